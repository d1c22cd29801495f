#include "songinfo/FileInfoDialogModel.h"

#include "app/state/CddbDisc.h"
#include "app/state/Id3v1Tag.h"
#include "app/state/ProgramState.h"
#include "jukebox/FolderBrowser.h"
#include "platform/Prompter.h"
#include "songinfo/FileLookupHost.h"
#include "songinfo/Genres.h"
#include "songinfo/TagOperations.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace sonarch {

namespace {
QString normalFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

bool readableFolder(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

// The genre the lookup genre map gives a disc's genre text; -1 when no row's word occurs in it,
// so a disc without a genre chooses nothing.
int mappedGenre(const QString& discGenre) {
    for (const Genres::MapRow& row : Genres::GenreMap())
        if (discGenre.contains(QLatin1String(row.word), Qt::CaseInsensitive))
            return row.number;
    return -1;
}

// A value the update sets, padded to its field's width. A value that does not fit stays "keep"
// (empty), as a year of five characters does.
QString padded(const QString& text, int width) {
    return text.size() > width ? QString() : text.leftJustified(width, QLatin1Char(' '));
}
} // namespace

FileInfoDialogModel::FileInfoDialogModel(ProgramState& state, TagOperations& tags, FileLookupHost* lookup,
                                         std::function<void()> closeMp3File, QObject* parent)
    : QObject(parent), state_(state), tags_(tags), lookup_(lookup), closeMp3File_(std::move(closeMp3File)) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileInfoDialogModel::folderChanged);
    if (!setFolderIfReadable(state.config.DefaultDirectory))
        setFolderIfReadable(QDir::homePath());
    state.CurrentCddbDisc.reset();
}

QStringList FileInfoDialogModel::drives() const {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots.append(volume.rootPath());
    roots.removeDuplicates();
    roots.sort();
    return roots;
}

QString FileInfoDialogModel::drive() const {
    return FolderBrowser::driveOf(folder_);
}

void FileInfoDialogModel::changeDrive(const QString& root) {
    ClearInfo();
    setFolderIfReadable(root);
    Q_EMIT changed();
}

QStringList FileInfoDialogModel::subfolders() const {
    return QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

void FileInfoDialogModel::changeFolder(const QString& path) {
    ClearInfo();
    setFolderIfReadable(path);
    Q_EMIT changed();
}

bool FileInfoDialogModel::setFolderIfReadable(const QString& path) {
    if (!readableFolder(path))
        return false;
    if (!folder_.isEmpty())
        watcher_.removePath(folder_);
    folder_ = normalFolder(path);
    watcher_.addPath(folder_);
    listFiles();
    chosenFile_.clear();
    return true;
}

void FileInfoDialogModel::listFiles() {
    files_ = QDir(folder_).entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void FileInfoDialogModel::folderChanged() {
    // Files saved or removed while the dialog is open, by this program or another.
    listFiles();
    if (!chosenFile_.isEmpty() && !files_.contains(chosenFile_)) {
        chosenFile_.clear();
        ClearInfo();
    }
    Q_EMIT changed();
}

QString FileInfoDialogModel::filePath() const {
    if (chosenFile_.isEmpty())
        return QString();
    return folder_.endsWith(QLatin1Char('/')) ? folder_ + chosenFile_
                                              : folder_ + QLatin1Char('/') + chosenFile_;
}

void FileInfoDialogModel::chooseFile(const QString& name) {
    ClearInfo();
    chosenFile_ = files_.contains(name) ? name : QString();
    if (chosenFile_.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    const QString path = filePath();
    if (const std::optional<Id3v1Tag> tag = Id3v1Tag::readFromFile(path)) {
        // As every window shows a field: a NUL-padded one without its padding. The look-up's track
        // choice and the update's "missing" and "incorrect" tests compare these same texts.
        fileTitle_ = Id3v1Tag::shownText(tag->title);
        fileArtist_ = Id3v1Tag::shownText(tag->artist);
        fileAlbum_ = Id3v1Tag::shownText(tag->album);
        fileYear_ = Id3v1Tag::shownText(tag->year);
        fileComment_ = Id3v1Tag::shownText(tag->comment);
        fileGenre_ = Genres::nameOf(tag->genre);
        fileGenreNumber_ = tag->genre;
    }
    idPresent_ = lookup_ && !lookup_->fileId(path).isEmpty();
    lookUpEnabled_ = true;
    Q_EMIT changed();
}

void FileInfoDialogModel::ClearInfo() {
    tracks_.clear();
    trackIndex_ = -1;
    matchedAlbum.clear();
    matchedArtist.clear();
    matchedYear.clear();
    matchedComment.clear();
    genreText.clear();
    fileTitle_.clear();
    fileAlbum_.clear();
    fileArtist_.clear();
    fileYear_.clear();
    fileGenre_.clear();
    fileComment_.clear();
    fileGenreNumber_ = -1;
    // The tick belongs to the file shown; left over, it would claim an identifier for a folder
    // or a file it was never read from.
    idPresent_ = false;
    lookUpEnabled_ = false;
    fullDiskInfoEnabled_ = false;
    updateEnabled_ = false;
    Q_EMIT changed();
}

void FileInfoDialogModel::setTrackIndex(int index) {
    trackIndex_ = index >= 0 && index < tracks_.size() ? index : -1;
}

void FileInfoDialogModel::setMatchedTexts(const QString& album, const QString& artist, const QString& year,
                                          const QString& comment, const QString& genre) {
    matchedAlbum = album;
    matchedArtist = artist;
    matchedYear = year;
    matchedComment = comment;
    genreText = genre;
}

void FileInfoDialogModel::LookUpFile() {
    if (chosenFile_.isEmpty())
        return;
    tracks_.clear();
    trackIndex_ = -1;
    matchedAlbum.clear();
    matchedArtist.clear();
    matchedYear.clear();
    matchedComment.clear();
    state_.CurrentCddbDisc = lookup_ ? lookup_->lookUpFile(filePath()) : std::nullopt;
    if (state_.CurrentCddbDisc)
        showDisc(*state_.CurrentCddbDisc);
    Q_EMIT changed();
}

void FileInfoDialogModel::showDisc(const CddbDisc& disc) {
    matchedArtist = disc.Artist;
    matchedAlbum = disc.Title;
    matchedYear = disc.Year;
    matchedComment = disc.Notes.left(kMatchedWidth);
    genreText = Genres::nameOf(mappedGenre(disc.Genre));
    tracks_ = disc.TrackTitles;
    trackIndex_ = tracks_.indexOf(fileTitle_);
    fullDiskInfoEnabled_ = true;
    updateEnabled_ = true;
    Q_EMIT changed();
}

void FileInfoDialogModel::FullDiskInfo() {
    if (!state_.CurrentCddbDisc) {
        Prompter::current().message(kNoDiskInfo, kCaption, MsgButtons::Ok, MsgIcon::None);
        return;
    }
    if (lookup_)
        lookup_->showDiscDialog(*state_.CurrentCddbDisc);
}

void FileInfoDialogModel::UpdateFile() {
    const QString trackText = trackIndex_ >= 0 ? tracks_.at(trackIndex_) : QString();
    if (trackText.isEmpty()) {
        Prompter::current().message(kSelectTrack, kSelectTrackTitle, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The MP3 player must let go of its file before a tag is written under it.
    if (state_.config.DualVoiceOutput == 0 && closeMp3File_)
        closeMp3File_();

    const QString trackTitle = trackText.left(Id3v1Tag::kTitleWidth);
    matchedAlbum = matchedAlbum.left(Id3v1Tag::kAlbumWidth);
    matchedArtist = matchedArtist.left(Id3v1Tag::kArtistWidth);
    matchedComment = matchedComment.left(Id3v1Tag::kCommentWidth);
    Q_EMIT changed();

    // Every value starts as "keep" (empty, genre -1).
    QString title, album, artist, year, comment;
    int genre = -1;
    const int boxGenre = Genres::numberOf(genreText);

    if (options_[IncorrectFields]) {
        // A field that keeps the file's value stays "keep", so its stored bytes (another
        // program's NUL padding, leading blanks) are not rewritten.
        const auto corrected = [](const QString& matched, const QString& file) {
            return !matched.isEmpty() && matched != file ? matched : QString();
        };
        title = trackTitle != fileTitle_ ? trackTitle : QString();
        album = corrected(matchedAlbum, fileAlbum_);
        artist = corrected(matchedArtist, fileArtist_);
        comment = corrected(matchedComment, fileComment_);
        year = corrected(matchedYear, fileYear_);
        genre = !genreText.isEmpty() && genreText != fileGenre_ ? boxGenre : fileGenreNumber_;
    }
    if (options_[MissingFields]) {
        const auto filled = [](QString& value, const QString& matched, const QString& file) {
            if (file.isEmpty() && !matched.isEmpty())
                value = matched;
        };
        if (fileTitle_.isEmpty())
            title = trackTitle;
        filled(album, matchedAlbum, fileAlbum_);
        filled(artist, matchedArtist, fileArtist_);
        filled(comment, matchedComment, fileComment_);
        filled(year, matchedYear, fileYear_);
        if (fileGenre_.isEmpty() && !genreText.isEmpty())
            genre = boxGenre;
    }
    // Padded, so that a value set from an empty file field writes a blank field, not "keep".
    const auto pad = [](QString& value, int width) {
        if (!value.isEmpty())
            value = padded(value, width);
    };
    pad(title, Id3v1Tag::kTitleWidth);
    pad(album, Id3v1Tag::kAlbumWidth);
    pad(artist, Id3v1Tag::kArtistWidth);
    pad(comment, Id3v1Tag::kCommentWidth);
    pad(year, Id3v1Tag::kYearWidth);

    const QString path = filePath();
    // The identifier first: when it cannot be written the file is left as it was and the user
    // is told, never shown "File updated".
    if (options_[FileId] && state_.CurrentCddbDisc && lookup_ &&
        !lookup_->writeFileId(*state_.CurrentCddbDisc, trackIndex_ + 1, path)) {
        Prompter::current().message(kCannotWrite + path, kUpdateFileTitle, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // SaveID3 has told the user when the file could not be written; nothing more to report then.
    if (!tags_.SaveID3(path, title, album, artist, year, comment, genre))
        return;
    Prompter::current().message(kFileUpdated, kUpdateFileTitle, MsgButtons::Ok, MsgIcon::Information);
}

} // namespace sonarch
