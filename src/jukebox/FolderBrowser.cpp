/*
 * Drives a folder and drive browser with its paged song titles, folder picture and automatic
 * switch of play type. A folder change goes through setDirPath, which records the path and its
 * drive, notifies listeners and then runs LoadFolder. That sets CurrentFolder in the shared
 * ProgramState before GetTitles and showPicture work from it. GetTitles may switch the play type
 * and reload the queue first, then fills TitleList, from which FillTitles shows one page. Flags in
 * ProgramState hold back parts of this during start-up, a search or a CD mode.
 */
#include "jukebox/FolderBrowser.h"
#include "app/state/Twips.h"

#include "app/state/PlayFileTypes.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"
#include "jukebox/TagFilter.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/PictureFile.h"
#include "platform/Prompter.h"
#include "platform/TextLineFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace sonarch {

namespace {
// The automatic switch looks for its type among the first names and checks the next ones.
constexpr int kNamesToDecide = 7;
// Counted from the name after the one that decided: if index 2 decides, indexes 3 to 11 are
// checked.
constexpr int kNamesToConfirm = 9;

constexpr int kSquarePhotoWidth = 1920; // twips: a 128-pixel picture between the side images
constexpr int kWidePhotoWidth = 3465;   // twips: the whole panel
} // namespace

FolderBrowser::FolderBrowser(ProgramState& state, JukeboxHooks& hooks, SongQueue& queue,
                             SongQueueFiles& files, QObject* parent)
    : QObject(parent), state_(state), hooks_(hooks), queue_(queue), files_(files) {}

// An empty path stays empty, so that setDirPath can refuse it.
QString FolderBrowser::cleanPath(const QString& path) {
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// For a folder, the executable permission is the right to enter it; readable alone would only
// allow listing names.
bool FolderBrowser::canOpen(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

// Until a folder has been set, the working directory stands in for it. Asking setDirPath for that
// same directory then counts as no change.
QString FolderBrowser::dirPath() const {
    return dirPath_.isEmpty() ? cleanPath(QDir::currentPath()) : dirPath_;
}

// Builds the tree as a flat list: root, the folders down to the shown one, then its subfolders.
// For "/home/music" the rows are "/" at depth 0, "/home" at 1, "/home/music" at 2 marked as the
// shown one, and its children at 3.
QList<FolderBrowser::FolderRow> FolderBrowser::folderRows() const {
    const QString path = dirPath();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QList<FolderRow> rows;
    rows.append({QStringLiteral("/"), QStringLiteral("/"), 0, parts.isEmpty()});
    QString walked;
    for (int i = 0; i < parts.size(); ++i) {
        walked += QLatin1Char('/') + parts.at(i);
        rows.append({walked, parts.at(i), i + 1, i == parts.size() - 1});
    }
    // The root already ends in a slash; adding another would give its children paths like
    // "//home".
    const QString base = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    const QStringList children =
        QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children)
        rows.append({base + child, child, static_cast<int>(parts.size()) + 1, false});
    return rows;
}

// False means that nothing moved: the path was empty, could not be opened, or is already shown.
// GotoDir relies on this to know that LoadFolder has not run.
bool FolderBrowser::setDirPath(const QString& path) {
    const QString clean = cleanPath(path);
    if (clean.isEmpty() || !canOpen(clean) || clean == dirPath())
        return false;
    dirPath_ = clean;
    const QString root = driveOf(clean);
    // Remembered before setDrive notifies, so a listener that answers with ChangeDrive is led back
    // to this same folder and causes no second move.
    lastFolderOnDrive_.insert(root, clean);
    setDrive(root);
    Q_EMIT dirPathChanged(clean);
    Q_EMIT folderRowsChanged();
    LoadFolder();
    return true;
}

void FolderBrowser::LoadFolder() {
    if (!state_.start.FolderEventsOn)
        return;
    const QString path = dirPath();
    // The file list follows the folder even during a search; the steps after the search test do
    // not.
    if (fileListPath_ != path) {
        fileListPath_ = path;
        Q_EMIT fileListPathChanged(path);
    }
    if (state_.SearchRunning)
        return;

    // CurrentFolder always ends in one slash, while dirPath has one only at the root.
    state_.CurrentFolder = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    const QString folderName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);

    if (!state_.InfoEditorOpen) {
        if (hooks_.ClearRTF)
            hooks_.ClearRTF();
        if (hooks_.GetRTF)
            hooks_.GetRTF();
    }
    // The title boxes hold the disc's tracks while a CD mode is on.
    if (state_.modes.CdToWavChecked || state_.modes.CdToMp3Mode || state_.modes.CdToWmaChecked)
        return;
    // Needs CurrentFolder to be set already, since the titles are read from there.
    GetTitles();
    showPicture(state_.CurrentFolder, {folderName});
}

void FolderBrowser::showPicture(const QString& folder, const QStringList& names) {
    showPicture(CaseInsensitiveFolder(folder), names);
}

void FolderBrowser::showPicture(const CaseInsensitiveFolder& folder, const QStringList& names) {
    // Later names and kinds win: a song's picture over its folder's, a JPEG over a bitmap over
    // a GIF.
    QString chosen;
    QSize size = kDefaultPictureSize;
    QStringList candidates;
    for (const QString& name : names)
        for (const QString& extension :
             {QStringLiteral(".GIF"), QStringLiteral(".BMP"), QStringLiteral(".JPG")})
            candidates << name + extension;
    QStringList paths;
    QList<bool> exists;
    for (const QString& candidate : std::as_const(candidates)) {
        bool there = false;
        paths << folder.resolve(candidate, &there);
        exists << there;
    }
    // There is no early exit, so the last readable picture stays. For names A and B the order is
    // A.GIF, A.BMP, A.JPG, B.GIF, B.BMP, B.JPG. A file whose size cannot be read is passed over
    // and the earlier choice stands.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!exists[i])
            continue;
        if (const std::optional<QSize> found = PictureFile::sizeOf(paths[i])) {
            chosen = paths[i];
            size = *found;
        }
    }
    // Kept for photoMissingText, which names what was looked for. The root folder has an empty
    // name, so it leaves nothing to report.
    photoNames_.clear();
    for (const QString& name : names)
        if (!name.isEmpty())
            photoNames_ << name;
    if (hooks_.SetMiniPhoto)
        hooks_.SetMiniPhoto(chosen);

    const int ownWidth = pixelsToTwips(size.width());
    const int configured = state_.config.PhotoWidth > 0 ? state_.config.PhotoWidth : kWidePhotoWidth;
    photoPicture_ = chosen;
    // Only the two standard widths are taken from the picture itself; other sizes get the
    // configured width, or the whole panel when none is set.
    photoWidth_ = (ownWidth == kWidePhotoWidth || ownWidth == kSquarePhotoWidth) ? ownWidth : configured;
    // Centres the picture: a 1920 twip width leaves (3465 - 1920) / 2 = 772.5 on each side.
    photoLeft_ = (kWidePhotoWidth - photoWidth_) / 2.0;
    Q_EMIT photoChanged();
}

QString FolderBrowser::photoMissingText() const {
    if (!photoPicture_.isEmpty() || photoNames_.isEmpty())
        return {};
    QStringList files;
    for (const QString& name : photoNames_)
        files << name + QStringLiteral(".jpg");
    return QStringLiteral("No picture: looked for ") + files.join(QStringLiteral(", ")) +
           QStringLiteral(" (or .bmp, .gif)");
}

// Asks for a name, then for confirmation, and only then checks the name. Leaving either prompt
// ends it without a message.
void FolderBrowser::NewFolder() {
    const QString shown = dirPath();
    const std::optional<QString> name =
        Prompter::current().input(QStringLiteral("Enter name of new directory"),
                                  QStringLiteral("Add Directory to ") + shown, QString());
    if (!name || name->isEmpty())
        return;
    const QString newPath =
        shown.endsWith(QLatin1Char('/')) ? shown + *name : shown + QLatin1Char('/') + *name;
    if (Prompter::current().message(QStringLiteral("Create directory - ") + newPath,
                                    QStringLiteral("New Directory"), MsgButtons::OkCancel,
                                    MsgIcon::None) != MsgAnswer::Ok)
        return;
    // One new folder in the one shown: no separators, no "." or "..", and a name that the
    // per-type folder memory (a line file) can hold.
    const bool plainName = !name->contains(QLatin1Char('/')) && *name != QLatin1String(".") &&
                           *name != QLatin1String("..") && fitsOnOneLine(*name);
    // The order matters: mkdir runs only for a plain name, and the move only after mkdir
    // succeeded. A failure at any of the three gives the same message.
    if (!plainName || !QDir().mkdir(newPath) || !setDirPath(newPath)) {
        Prompter::current().message(QStringLiteral("Cannot create directory - Path/File access error"),
                                    QStringLiteral("Create directory"), MsgButtons::Ok, MsgIcon::Warning);
    }
}

void FolderBrowser::GoToDefaultDirectory() {
    setDirPath(state_.config.DefaultDirectory);
}

// Goes to the folder remembered for the current play type, or to the default directory when the
// type has no row or nothing is remembered.
void FolderBrowser::GotoDir() {
    const int row = folderRowFor(typeNameOf(state_.config.PlayFileType));
    const QString remembered = row >= 0 ? state_.FolderPerFileType.value(row) : QString();
    const QString target = remembered.isEmpty() ? state_.config.DefaultDirectory : remembered;
    // A move runs LoadFolder through the folder list's change; otherwise list the folder still
    // shown, so the title boxes are always rebuilt for the type.
    if (!setDirPath(target))
        LoadFolder();
    if (hooks_.BlankInfo)
        hooks_.BlankInfo();
    if (hooks_.UseMediaPlayer)
        hooks_.UseMediaPlayer();
    if (hooks_.ClearAutoQueueCriteria)
        hooks_.ClearAutoQueueCriteria();
}

// A drive is the mount point that holds the path; "/" stands in when no volume is found.
QString FolderBrowser::driveOf(const QString& path) {
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(root);
}

void FolderBrowser::refreshDrives() {
    drives_.clear();
    // Mounts under /run/media stay in the list although /run is otherwise left out:
    // "/run/media/disk" is kept, "/run/user" is not. Comparing with a trailing slash keeps a
    // folder such as "/developer" from matching "/dev".
    const auto isSystemArea = [](const QString& root) {
        for (const char* area : {"/proc", "/sys", "/dev", "/run"}) {
            const QString prefix = QLatin1String(area);
            if (root == prefix || root.startsWith(prefix + QLatin1Char('/')))
                return !root.startsWith(QLatin1String("/run/media/"));
        }
        return false;
    };
    // The first entry for a root wins, so a volume mounted twice at one place is listed once.
    const auto add = [this](const QString& root, const QString& name) {
        for (const DriveEntry& entry : std::as_const(drives_)) {
            if (entry.root == root)
                return;
        }
        QString text = root;
        if (!name.isEmpty() && name != root)
            text += QStringLiteral(" [") + name + QLatin1Char(']');
        drives_.append({root, text});
    };
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::cleanPath(volume.rootPath());
        // Containers bind-mount single files; only folders can be browsed.
        if (!volume.isValid() || isSystemArea(root) || !QFileInfo(root).isDir())
            continue;
        add(root, volume.name());
    }
    // Makes sure that the shown folder's drive is listed even if the filter above dropped it.
    add(driveOf(dirPath()), QString());
    std::sort(drives_.begin(), drives_.end(),
              [](const DriveEntry& a, const DriveEntry& b) { return a.root < b.root; });
    Q_EMIT drivesChanged();
    // Comes after drivesChanged, so listeners have the new list before they are told which entry
    // is current.
    setDrive(driveOf(dirPath()));
}

void FolderBrowser::setDrive(const QString& root) {
    if (drive_ == root)
        return;
    drive_ = root;
    Q_EMIT driveChanged(root);
}

QString FolderBrowser::folderOnDrive(const QString& root) const {
    // Each drive keeps the folder last shown on it, as a drive's current folder does.
    const QString last = lastFolderOnDrive_.value(root);
    return !last.isEmpty() && canOpen(last) ? last : root;
}

void FolderBrowser::ChangeDrive(const QString& root) {
    if (!state_.start.FolderEventsOn)
        return;
    // During a search the move is tried once, without a retry prompt.
    if (state_.SearchRunning) {
        setDirPath(folderOnDrive(root));
        return;
    }
    QString shownText = root;
    for (const DriveEntry& entry : std::as_const(drives_)) {
        if (entry.root == root)
            shownText = entry.text;
    }
    // Each retry looks up the folder afresh, so a drive that has become ready in the meantime is
    // opened.
    while (true) {
        const QString target = folderOnDrive(root);
        if (canOpen(target)) {
            // Set here as well because setDirPath returns early when the target is already the
            // shown folder.
            setDrive(root);
            setDirPath(target);
            return;
        }
        if (Prompter::current().message(
                QStringLiteral("Not ready reading Drive ") + shownText.toUpper() + QStringLiteral(" Retry?"),
                QStringLiteral("Change Drive"), MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
            break;
    }
    // Back to the drive of the folder still shown; the list has to be told even when the
    // drive it shows did not change here.
    const QString shownDrive = driveOf(dirPath());
    setDrive(shownDrive);
    Q_EMIT driveChanged(drive_);
    // The nested call is for the shown folder's own drive, so if that fails too, this test is
    // false there and the calls end.
    if (shownDrive != root)
        ChangeDrive(shownDrive);
}

QString FolderBrowser::listingPattern() const {
    return state_.modes.WavToMp3Mode ? QStringLiteral("*.WAV") : state_.config.PlayFileType;
}

// Finds the one type a folder appears to hold. The first known type among the leading names
// decides, and a different known type among the names checked after it gives an empty result.
// Unknown names are ignored, and names beyond the checked range have no say.
QString FolderBrowser::detectedType(const QStringList& names) {
    const int count = static_cast<int>(names.size());
    int first = 0;
    QString type;
    for (; first < std::min<int>(kNamesToDecide, count); ++first) {
        type = TagFilter(names.at(first));
        if (!type.isEmpty())
            break;
    }
    if (type.isEmpty())
        return QString();
    for (int k = first + 1; k < count && k <= first + kNamesToConfirm; ++k) {
        const QString other = TagFilter(names.at(k));
        if (!other.isEmpty() && other != type)
            return QString();
    }
    return type;
}

// Switches only when the detected type differs from the current one and no song is playing, since
// the switch replaces the queue.
void FolderBrowser::switchPlayTypeFor(const QStringList& names) {
    // Without the hook the window counts as visible.
    const bool visible = !hooks_.MainWindowVisible || hooks_.MainWindowVisible();
    if (state_.modes.EncodeJobActive || state_.config.AutoDetectFileType == 0 ||
        state_.modes.SuppressTypeSwitch || !visible)
        return;
    const QString type = detectedType(names);
    if (type.isEmpty() || patternFor(type) == state_.config.PlayFileType || state_.player.IsPlaying)
        return;
    // The queue of the type being left is kept, as a switch from the menu keeps it; otherwise
    // the user's changes to it would be lost with the switch.
    files_.SaveSongQueue();
    // Changed between the save and the load, so that saving still sees the old type and loading
    // sees the new one.
    state_.config.PlayFileType = patternFor(type);
    if (hooks_.SortByColumn)
        hooks_.SortByColumn(1);
    files_.ShowTypeCaption();
    queue_.ClearQueue();
    files_.LoadSongQueue();
}

void FolderBrowser::setTitleBoxes(const QStringList& boxes) {
    titleBoxes_ = boxes;
    Q_EMIT titleBoxesChanged();
}

void FolderBrowser::GetTitles() {
    if (!state_.start.MainWindowActivated)
        return;
    // Blanked before any early return, so an empty folder does not keep the previous folder's
    // titles.
    setTitleBoxes(QStringList(kTitleBoxes));
    state_.TitleList.clear();
    titlePageStart_ = 0;

    const QDir folder(state_.CurrentFolder);
    // Must come before the listing below: it may change PlayFileType, from which listingPattern
    // takes the extension.
    switchPlayTypeFor(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));

    const QStringList names =
        CaseInsensitivePath::filesWithExtension(state_.CurrentFolder, extensionOf(listingPattern()));
    if (names.isEmpty())
        return;
    state_.TitleList = names;
    // Reached only when matching files were found, so a folder without any never replaces the
    // remembered one.
    const int row = folderRowFor(typeNameOf(state_.config.PlayFileType));
    if (row >= 0)
        state_.FolderPerFileType[row] = dirPath();
    FillTitles();
}

QString FolderBrowser::displayTitle(const QString& name) const {
    if (state_.CddbTitlesPresent)
        return name;
    // The pattern without its star is as long as the extension with its dot: "*.MP3" gives 4, and
    // "Song.mp3" becomes "Song".
    const qsizetype extensionLength = listingPattern().size() - 1;
    return name.left(std::max<qsizetype>(0, name.size() - extensionLength));
}

void FolderBrowser::FillTitles() {
    const int count = static_cast<int>(state_.TitleList.size());
    if (count == 0)
        return;
    // PageDown adds a full page without checking, and this takes it back. With one title more than
    // there are boxes, the second page shows that title and a further PageDown stays on it.
    if (titlePageStart_ >= count)
        titlePageStart_ -= kTitleBoxes;
    if (titlePageStart_ < 0)
        titlePageStart_ = 0;
    // Boxes after the last title stay empty, and TitlePress ignores them.
    QStringList boxes(kTitleBoxes);
    for (int i = 0; i < kTitleBoxes && titlePageStart_ + i < count; ++i)
        boxes[i] = displayTitle(state_.TitleList.at(titlePageStart_ + i));
    setTitleBoxes(boxes);
}

void FolderBrowser::PageUp() {
    titlePageStart_ = std::max(0, titlePageStart_ - kTitleBoxes);
    FillTitles();
}

void FolderBrowser::PageDown() {
    titlePageStart_ += kTitleBoxes;
    FillTitles();
}

void FolderBrowser::TitlePress(int box) {
    if (box < 0 || box >= kTitleBoxes || titleBoxes_.at(box).isEmpty())
        return;
    // The queue receives the text as shown, which has no extension unless CDDB titles are present.
    queue_.Append(state_.CurrentFolder, titleBoxes_.at(box));
}

// Covers the whole list and not just the visible page, with the same text as the boxes.
QStringList FolderBrowser::allTitles() const {
    QStringList titles;
    titles.reserve(state_.TitleList.size());
    for (const QString& name : state_.TitleList)
        titles.append(displayTitle(name));
    return titles;
}

// Changes only the width on show; the configured width is untouched, and the next showPicture
// works the width out again.
void FolderBrowser::setPhotoWidth(int twips) {
    photoWidth_ = twips;
    photoLeft_ = (kWidePhotoWidth - photoWidth_) / 2.0;
    Q_EMIT photoChanged();
}

} // namespace sonarch
