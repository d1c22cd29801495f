/*
 * Holds the shown texts, captions, genre and visibility of a file's details and reports changes by
 * signals. The plain setters compare first and emit only on a real change. showTagLayout and
 * showMediaLayout pick the layout that the caption getters read, while showTag and showStreamLink
 * fill the fields through the setters. The two key filters decide whether a typed character may
 * enter a box.
 */
#include "songinfo/FileDetails.h"

#include "app/state/Id3v1Tag.h"
#include "songinfo/Genres.h"

namespace sonarch {

FileDetails::FileDetails(QObject* parent) : QObject(parent) {}

void FileDetails::setText(QString& member, const QString& text) {
    if (member == text)
        return;
    member = text;
    Q_EMIT textsChanged();
}

void FileDetails::setTitle(const QString& text) {
    setText(title_, text);
}

void FileDetails::setArtist(const QString& text) {
    setText(artist_, text);
}

void FileDetails::setAlbum(const QString& text) {
    setText(album_, text);
}

void FileDetails::setYear(const QString& text) {
    setText(year_, text);
}

void FileDetails::setComment(const QString& text) {
    setText(comment_, text);
}

void FileDetails::setGenre(int selection) {
    // Mapped before the comparison, so genre_ holds only mapped selections and a number that maps
    // to the current one emits nothing.
    const int bounded = Genres::selectionFor(selection);
    if (genre_ == bounded)
        return;
    genre_ = bounded;
    Q_EMIT genreChanged();
}

void FileDetails::setSongDuration(const QString& text) {
    if (songDuration_ == text)
        return;
    songDuration_ = text;
    Q_EMIT infoChanged();
}

void FileDetails::setBitrate(const QString& text) {
    if (bitrate_ == text)
        return;
    bitrate_ = text;
    Q_EMIT infoChanged();
}

void FileDetails::setFrequency(const QString& text) {
    if (frequency_ == text)
        return;
    frequency_ = text;
    Q_EMIT infoChanged();
}

QString FileDetails::titleCaption() const {
    return layout_ == Layout::Tag ? QStringLiteral("Title/Year") : QStringLiteral("Title");
}

QString FileDetails::albumCaption() const {
    return layout_ == Layout::Tag ? QStringLiteral("Album") : QStringLiteral("Copyright");
}

QString FileDetails::artistCaption() const {
    return layout_ == Layout::Tag ? QStringLiteral("Artist") : QStringLiteral("Author");
}

void FileDetails::setCommentCaption(const QString& caption) {
    if (commentCaption_ == caption)
        return;
    commentCaption_ = caption;
    Q_EMIT layoutChanged();
}

void FileDetails::setDurationCaption(const QString& caption) {
    if (durationCaption_ == caption)
        return;
    durationCaption_ = caption;
    Q_EMIT layoutChanged();
}

void FileDetails::setWebLinkShown(bool shown) {
    if (webLinkShown_ == shown)
        return;
    webLinkShown_ = shown;
    Q_EMIT layoutChanged();
}

// Writes the fields directly so that one layoutChanged covers them all; it is emitted even when
// nothing differs.
void FileDetails::showTagLayout(bool wma) {
    layout_ = Layout::Tag;
    frequencyShown_ = !wma;
    commentCaption_ = kCommentCaption;
    webLinkShown_ = false;
    Q_EMIT layoutChanged();
}

void FileDetails::showMediaLayout(bool streamLink) {
    layout_ = Layout::Media;
    frequencyShown_ = false;
    // Without a stream link the comment caption stays as it was, even a status caption left by an
    // earlier stream.
    if (streamLink)
        commentCaption_ = kStatusCaption;
    // The web link keeps its visibility: the media player shows it when a clip has a link.
    webLinkCaption_ = QStringLiteral("Web Site >>");
    Q_EMIT layoutChanged();
}

// Each changed field emits on its own, so a listener can see new and old values mixed until the
// comment is set.
void FileDetails::showTag(const Id3v1Tag& tag) {
    setGenre(Genres::selectionFor(tag.genre));
    setTitle(Id3v1Tag::shownText(tag.title));
    setArtist(Id3v1Tag::shownText(tag.artist));
    setAlbum(Id3v1Tag::shownText(tag.album));
    setYear(Id3v1Tag::shownText(tag.year));
    setComment(Id3v1Tag::shownText(tag.comment));
}

void FileDetails::setShownFile(const QString& path) {
    if (shownFile_ == path)
        return;
    shownFile_ = path;
    Q_EMIT shownFileChanged();
}

bool FileDetails::textsEmpty() const {
    return title_.isEmpty() && artist_.isEmpty() && album_.isEmpty() && year_.isEmpty() && comment_.isEmpty();
}

void FileDetails::BlankInfo() {
    setShownFile(QString());
    setTitle(QString());
    setArtist(QString());
    setAlbum(QString());
    setYear(QString());
    // The opening status outlives the blanking; ClearSongInfo removes it too, but leaves the web
    // link as it is.
    if (comment_ != kOpening)
        setComment(QString());
    setWebLinkShown(false);
}

void FileDetails::ClearSongInfo() {
    setShownFile(QString());
    setArtist(QString());
    setAlbum(QString());
    setYear(QString());
    setComment(QString());
    setTitle(QString());
}

void FileDetails::showStreamLink(bool somethingPlays) {
    // Blanking comes first, as it would wipe a ready status set before it.
    BlankInfo();
    setDurationCaption(kClipDurationCaption);
    setCommentCaption(kStatusCaption);
    setComment(somethingPlays ? kOpening : kReady);
    ShowFileDetails();
}

void FileDetails::ShowFileDetails() {
    if (!visible_) {
        visible_ = true;
        Q_EMIT visibleChanged();
    }
    // Emitted on every call, also when the details are already visible, and after visibleChanged
    // when they were not.
    Q_EMIT fileDetailsShown();
}

void FileDetails::hide() {
    if (!visible_)
        return;
    visible_ = false;
    Q_EMIT visibleChanged();
}

bool FileDetails::keyAccepted(Box box, qsizetype currentLength, QChar typed) {
    const char16_t code = typed.unicode();
    // Must precede the test below, which would let both line-break codes through.
    if (box == Box::Comment && (code == 13 || code == 10))
        return false;
    // Control codes such as Backspace (8) pass even when the box is full, so its text can still be
    // shortened.
    if (code <= 13)
        return true;
    const qsizetype width = box == Box::Year ? Id3v1Tag::kYearWidth : Id3v1Tag::kTitleWidth;
    // The length is counted before the key: a box one short of its width takes one more character,
    // a full one refuses.
    return currentLength < width;
}

bool FileDetails::trackTitleKeyAccepted(QChar typed) {
    // The characters Windows forbids in file names, plus the semicolon; Backspace is not among
    // them and passes.
    static const QString refused = QStringLiteral("/:;?<>*\"|\\");
    return !refused.contains(typed);
}

} // namespace sonarch
