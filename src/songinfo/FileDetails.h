#pragma once

#include <QObject>
#include <QString>

namespace sonarch {

struct Id3v1Tag;

// The state of the file-details panel in the main window's corner area: the loaded song's
// length, bit rate and frequency, its five tag texts and genre, and the panel's layout and
// captions. The panel widget mirrors it; the tag operations, the song loading and the queue
// write into it.
//
// Two layouts, chosen each time a song is loaded by the jukebox's engine test:
// - Tag: "Title/Year", "Album", "Artist", "Comment" and "Genre", all editable, with the
//   update button, bit rate and frequency (the frequency hidden for WMA files).
// - Media: "Title", then "Author" (the artist box, moved up) and "Copyright" (the album box,
//   moved down), a two-line comment ("Status" for a stream link), all locked; genre, year,
//   bit rate, frequency and the update button hidden.
class FileDetails : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged)
    Q_PROPERTY(QString artist READ artist WRITE setArtist NOTIFY textsChanged)
    Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY textsChanged)
    Q_PROPERTY(QString year READ year WRITE setYear NOTIFY textsChanged)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY textsChanged)
    Q_PROPERTY(int genre READ genre WRITE setGenre NOTIFY genreChanged)
    Q_PROPERTY(QString songDuration READ songDuration WRITE setSongDuration NOTIFY infoChanged)
    Q_PROPERTY(QString bitrate READ bitrate WRITE setBitrate NOTIFY infoChanged)
    Q_PROPERTY(QString frequency READ frequency WRITE setFrequency NOTIFY infoChanged)
    Q_PROPERTY(Layout layout READ layout NOTIFY layoutChanged)
    Q_PROPERTY(bool frequencyShown READ frequencyShown NOTIFY layoutChanged)
    Q_PROPERTY(QString titleCaption READ titleCaption NOTIFY layoutChanged)
    Q_PROPERTY(QString albumCaption READ albumCaption NOTIFY layoutChanged)
    Q_PROPERTY(QString artistCaption READ artistCaption NOTIFY layoutChanged)
    Q_PROPERTY(QString commentCaption READ commentCaption WRITE setCommentCaption NOTIFY layoutChanged)
    Q_PROPERTY(QString durationCaption READ durationCaption WRITE setDurationCaption NOTIFY layoutChanged)
    Q_PROPERTY(QString webLinkCaption READ webLinkCaption NOTIFY layoutChanged)
    Q_PROPERTY(bool webLinkShown READ webLinkShown WRITE setWebLinkShown NOTIFY layoutChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    enum class Layout { Tag, Media };
    Q_ENUM(Layout)

    // The boxes whose typed characters are limited.
    enum class Box { Title, Artist, Album, Year, Comment };

    static inline const QString kMenuCaption = QStringLiteral("&File Details");
    static inline const QString kUpdateTagTip = QStringLiteral(" Update Tag Info ");
    static inline const QString kOpening = QStringLiteral("Opening.........");
    static inline const QString kReady = QStringLiteral("Ready.........");
    static inline const QString kSongDurationCaption = QStringLiteral("Song Duration");
    static inline const QString kClipDurationCaption = QStringLiteral("Clip duration");
    static inline const QString kCommentCaption = QStringLiteral("Comment");
    static inline const QString kStatusCaption = QStringLiteral("Status");

    explicit FileDetails(QObject* parent = nullptr);

    QString title() const { return title_; }
    QString artist() const { return artist_; }
    QString album() const { return album_; }
    QString year() const { return year_; }
    QString comment() const { return comment_; }
    void setTitle(const QString& text);
    void setArtist(const QString& text);
    void setAlbum(const QString& text);
    void setYear(const QString& text);
    void setComment(const QString& text);

    // The genre box's selection: a genre number 0..79, or -1 for nothing selected.
    int genre() const { return genre_; }
    void setGenre(int selection);

    // Label texts written by the song loading.
    QString songDuration() const { return songDuration_; }
    QString bitrate() const { return bitrate_; }
    QString frequency() const { return frequency_; }
    void setSongDuration(const QString& text);
    void setBitrate(const QString& text);
    void setFrequency(const QString& text);

    Layout layout() const { return layout_; }
    bool frequencyShown() const { return frequencyShown_; }
    QString titleCaption() const;
    QString albumCaption() const;
    QString artistCaption() const;
    QString commentCaption() const { return commentCaption_; }
    QString durationCaption() const { return durationCaption_; }
    QString webLinkCaption() const { return webLinkCaption_; }
    bool webLinkShown() const { return webLinkShown_; }
    void setCommentCaption(const QString& caption);
    void setDurationCaption(const QString& caption);
    void setWebLinkShown(bool shown);

    // The tag layout; for WMA files the frequency stays hidden.
    void showTagLayout(bool wma);
    // The media layout; a stream link's comment box is captioned "Status".
    void showMediaLayout(bool streamLink);

    // The five texts and the genre of a tag block; a genre number outside the list selects
    // nothing, so the previous song's genre never lingers.
    void showTag(const Id3v1Tag& tag);

    // The file whose tag the boxes hold, the only file the update button may write; empty while
    // they hold no file's tag (nothing loaded, blanked, cleared), and the update then writes
    // nothing, so a user never loses a field they were not shown.
    QString shownFile() const { return shownFile_; }
    void setShownFile(const QString& path);
    // The five text boxes are empty.
    bool textsEmpty() const;

    // Empties title, artist, album and year, and the comment unless it holds the stream
    // status "Opening........." (a stream still opening keeps saying so); hides the web link.
    // The genre is left as it is. The boxes then hold no file's tag.
    void BlankInfo();
    // Empties the five text boxes; they then hold no file's tag.
    void ClearSongInfo();
    // A stream link was chosen in the queue: blank, caption the duration and the comment for a
    // stream, say whether it is opening (something plays) or ready, and show the panel.
    void showStreamLink(bool somethingPlays);

    // The "&File Details" command: shows the panel and announces it, so the corner area hides
    // the photo and the song-set list and places the video panel again.
    void ShowFileDetails();
    // Another view took the corner area.
    void hide();
    bool isVisible() const { return visible_; }

    // The input limits, applied to each typed character before it enters a box: Enter and
    // line feed never enter the comment; other characters up to code 13 (backspace, tab)
    // always pass; any other character is refused while the box already holds its field's
    // width (30, the year 4). Pasting is not limited; writing the tag cuts to the width.
    static bool keyAccepted(Box box, qsizetype currentLength, QChar typed);
    // The encoder panel's track start title becomes part of file names: the ten characters
    // / : ; ? < > * " | \ are refused there.
    static bool trackTitleKeyAccepted(QChar typed);

Q_SIGNALS:
    void textsChanged();
    void genreChanged();
    void infoChanged();
    void layoutChanged();
    void visibleChanged();
    // The boxes now hold another file's tag, or none (the update button is only enabled with one).
    void shownFileChanged();
    // ShowFileDetails ran (also when the panel was already shown).
    void fileDetailsShown();

private:
    void setText(QString& member, const QString& text);

    QString title_;
    QString artist_;
    QString album_;
    QString year_;
    QString comment_;
    QString shownFile_;
    int genre_ = -1;
    QString songDuration_;
    QString bitrate_;
    QString frequency_;
    Layout layout_ = Layout::Tag;
    bool frequencyShown_ = true;
    QString commentCaption_ = kCommentCaption;
    QString durationCaption_ = kSongDurationCaption;
    QString webLinkCaption_ = QStringLiteral("Web Address >>");
    bool webLinkShown_ = false;
    bool visible_ = false;
};

} // namespace sonarch
