#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace sonarch {

class FileDetails;
struct ProgramState;

// The "TAG Info" dialog's logic: before a rip, conversion or device job produces files, the user
// gives the ID3 values (artist, album, year, genre) and the Windows Media display information
// (title, author, copyright, description) they are to carry. OK writes them into the shared
// state where the jobs pick them up; Cancel leaves them, except that the display information
// was already emptied when the dialog was shown. Every showing is a new model.
class CdInfoDialogModel : public QObject {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("TAG Info");
    static inline const QString kCopyTagCaption = QStringLiteral("Copy tag from file");
    static inline const QString kCopyMp3TagCaption = QStringLiteral("Copy Tag from MP3 File");
    static inline const QString kCopyWmaTagCaption = QStringLiteral("Copy Tag from WMA File");
    // The encoder panel's rate label as laid out; it reads "Bitrate" when set up for MP3 rates.
    static inline const QString kRateLabelAsLaidOut = QStringLiteral("BitRate");
    static constexpr int kTagYears = 40; // TrackYears rows 1..40 take the year

    // What the dialog looks at when it is shown, beyond the program state.
    struct Context {
        QString rateLabelCaption = kRateLabelAsLaidOut; // the encoder panel's lblBtRate
        bool lineInShown = false;                       // the device-encoding window is shown
    };

    // Shows the dialog: decides which options and fields are offered from the conversion last
    // chosen, the encoder modes, the play file type and the output kind, and empties the
    // Windows Media display information.
    CdInfoDialogModel(ProgramState& state, FileDetails& details, const Context& context,
                      QObject* parent = nullptr);

    // The genre box offers the main window's genre list, in its order, nothing chosen.
    QStringList genres() const;

    bool useFileNameShown() const { return useFileNameShown_; }
    bool copyTagShown() const { return copyTagShown_; }
    QString copyTagCaption() const { return copyTagCaption_; }

    // Enabled states: the Windows Media title, the other three Windows Media fields, and the
    // ID3 fields (artist, album, year and the genre box).
    bool wmTitleEnabled() const { return wmTitleEnabled_; }
    bool wmFieldsEnabled() const { return wmFieldsEnabled_; }
    bool id3Enabled() const { return id3Enabled_; }

    bool useFileName() const { return useFileName_; }
    bool copyTag() const { return copyTag_; }
    // "Use File Name": ticked, each converted file is titled after its source and the title box
    // is disabled; unticked, the box is enabled again.
    void setUseFileName(bool ticked);
    // "Copy Tag from ... File": ticked, the source files' tags are copied and the ID3 fields are
    // disabled (OK leaves the tag values alone); unticked, they are enabled again.
    void setCopyTag(bool ticked);

    // The fields' texts; the genre box's text chooses the entry it names (none when it names none).
    QString artist, album, year, genreText;
    QString wmTitle, wmAuthor, wmCopyright, wmDescription;

    // OK: stores the values. The ID3 values only while their fields are enabled; the display
    // information always.
    void accept();

Q_SIGNALS:
    void enablingChanged();

private:
    ProgramState& state_;
    FileDetails& details_;
    bool useFileNameShown_ = false;
    bool copyTagShown_ = false;
    QString copyTagCaption_ = kCopyTagCaption;
    bool wmTitleEnabled_ = true;
    bool wmFieldsEnabled_ = true;
    bool id3Enabled_ = true;
    bool useFileName_ = false;
    bool copyTag_ = false;
};

} // namespace sonarch
