/*
 * Saves the song queue to text files and loads it back, both for the per-type queue files and for
 * the song sets the user names. QueueList parses and writes the lines; SongQueueFiles picks the
 * path, talks to the user and applies the result. A load keeps a fixed order: parse the file,
 * report lines left out, replace the queue, take over the play type, then refresh the caption,
 * which reads that type. The type is also part of the queue file's name, so it is checked before
 * that file is touched.
 */
#include "jukebox/SongQueueFiles.h"

#include "app/ConfigFile.h"
#include "app/state/PlayFileTypes.h"
#include "jukebox/SongQueue.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Prompter.h"
#include "platform/TextLineFile.h"

#include <QDir>
#include <QFileInfo>

namespace sonarch {

namespace {
const QString kSongSetFilter = QStringLiteral("Song Set (*.QPL *.qpl)");
const QString kSongSetExtension = QStringLiteral(".QPL");

// The known-type test matters as much as the "*." prefix: it keeps an arbitrary name out of the
// paths that queueFilePath builds.
bool isKnownPattern(const QString& line) {
    return line.startsWith(QLatin1String("*.")) && isKnownPlayType(typeNameOf(line));
}

bool endsWithQpl(const QString& name) {
    return name.right(3).toUpper() == QLatin1String("QPL");
}
} // namespace

std::optional<QueueList> QueueList::read(const QString& path) {
    // No folder or title is longer than a path; a longer line is refused with its entry.
    TextLineReader file(path);
    if (!file.exists())
        return std::nullopt;
    QueueList list;
    // The bound counts the pairs read, refused ones included, so even a huge file ends the loop.
    // The dereference below relies on atEnd() having just been false.
    for (int pairs = 0; !file.atEnd() && pairs < kMaxQueueEntries; ++pairs) {
        const QString folder = *file.text();
        // Kept now, because reading the title below makes lastLineTooLong() speak of the title
        // instead.
        const bool folderRefused = file.lastLineTooLong();
        if (!folderRefused && folder.startsWith(QLatin1Char('*'))) {
            if (isKnownPattern(folder))
                list.playFileType = folder;
            break;
        }
        // The title is read even when its folder was refused; otherwise it would be taken for the
        // next folder and the later pairs would be shifted by one line.
        const std::optional<QString> title = file.text();
        if (!title)
            break; // a folder without its title was never written by a save
        if (!folderRefused && !file.lastLineTooLong())
            list.entries.append(QueueEntry{folder, *title});
    }
    if (!file.tooLongLines().isEmpty())
        list.problem = tooLongLinesMessage(path, file.tooLongLines(), file.maxLineBytes());
    return list;
}

bool QueueList::write(const QString& path, const QList<QueueEntry>& entries, const QString& playFileType) {
    TextLineWriter file;
    for (const QueueEntry& entry : entries) {
        file.text(entry.folder);
        file.text(entry.title);
    }
    // The type goes last because read() stops at the first folder line that starts with "*";
    // entries after it would be lost.
    file.text(playFileType);
    return file.save(path);
}

SongQueueFiles::SongQueueFiles(ProgramState& state, JukeboxHooks& hooks, SongQueue& queue,
                               std::function<void()> gotoDir, QObject* parent)
    : QObject(parent), state_(state), hooks_(hooks), queue_(queue), gotoDir_(std::move(gotoDir)) {}

// The type is not checked here; SaveSongQueue and LoadSongQueue call isKnownPattern before they
// touch the file.
QString SongQueueFiles::queueFilePath(const QString& playFileType) const {
    return state_.ProgramFolder + QStringLiteral("/Data/SQ") + typeNameOf(playFileType) +
           QStringLiteral(".dat");
}

void SongQueueFiles::ShowTypeCaption() {
    if (hooks_.SetCaption)
        hooks_.SetCaption(ConfigFile::idleCaption(state_.config.PlayFileType));
}

bool SongQueueFiles::SaveSongQueue() {
    const QString& type = state_.config.PlayFileType;
    // The type names the file: anything but a known type could point outside the Data folder.
    const QString path = queueFilePath(type);
    if (!isKnownPattern(type) || !QueueList::write(path, state_.queue, type)) {
        Prompter::current().message(QStringLiteral("The song queue could not be saved to ") + path,
                                    QStringLiteral("Save"), MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    return true;
}

// An unknown type returns as quietly as a missing file. The path uses the type from before the
// load, which the file's type line may then replace.
void SongQueueFiles::LoadSongQueue() {
    if (!isKnownPattern(state_.config.PlayFileType))
        return;
    const std::optional<QueueList> list = QueueList::read(queueFilePath(state_.config.PlayFileType));
    if (!list)
        return;
    tellProblem(*list);
    queue_.replaceEntries(list->entries);
    if (list->playFileType)
        state_.config.PlayFileType = *list->playFileType;
    ShowTypeCaption();
}

void SongQueueFiles::restoreWorkingFolder() const {
    // A file dialog may move the process's folder; song-set names are relative to the program's.
    if (!state_.ProgramFolder.isEmpty())
        QDir::setCurrent(state_.ProgramFolder);
}

void SongQueueFiles::SaveSongSet() {
    if (queue_.count() == 0) {
        Prompter::current().message(QStringLiteral("Song Queue Empty!"), QStringLiteral("Save"),
                                    MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    QString name = Prompter::current().saveFileName(QStringLiteral("Save Song Set"), state_.ProgramFolder,
                                                    kSongSetFilter);
    // Runs before the cancel test, since the dialog may have moved the folder even when the user
    // picks nothing.
    restoreWorkingFolder();
    if (name.isEmpty())
        return;
    // The extension goes on before the existence test, so typing "rock" over rock.QPL asks too.
    if (!endsWithQpl(name))
        name += kSongSetExtension;
    if (QFileInfo::exists(name) &&
        Prompter::current().message(QStringLiteral("File already exists, overwrite?"), QStringLiteral("Save"),
                                    MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    if (!QueueList::write(name, state_.queue, state_.config.PlayFileType)) {
        Prompter::current().message(QStringLiteral("The song set could not be saved to ") + name,
                                    QStringLiteral("Save"), MsgButtons::Ok, MsgIcon::Critical);
    }
}

// On failure playFileType stays as passed in, which is empty in both callers, so finishSongSetLoad
// keeps the current type. A set with overlong lines still loads its remaining entries once the
// user has been told.
bool SongQueueFiles::readSongSetInto(const QString& path, std::optional<QString>& playFileType) {
    const std::optional<QueueList> list = QueueList::read(path);
    if (!list) {
        Prompter::current().message(QStringLiteral("The song set could not be read: ") + path,
                                    QStringLiteral("Load"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    tellProblem(*list);
    queue_.replaceEntries(list->entries);
    playFileType = list->playFileType;
    return true;
}

void SongQueueFiles::tellProblem(const QueueList& list) const {
    if (!list.problem.isEmpty())
        Prompter::current().message(list.problem, QStringLiteral("Load"), MsgButtons::Ok, MsgIcon::Warning);
}

// A cancelled dialog or an unreadable file still reaches finishSongSetLoad, without a type, so
// sorting, caption and folder are refreshed; a wrong extension returns early.
void SongQueueFiles::LoadSongSet() {
    const QString name = Prompter::current().openFileName(QStringLiteral("Load Song Set"),
                                                          state_.ProgramFolder, kSongSetFilter);
    restoreWorkingFolder();
    std::optional<QString> playFileType;
    if (!name.isEmpty()) {
        if (!endsWithQpl(name)) {
            Prompter::current().message(QStringLiteral("This is not a song set file"), QStringLiteral("Load"),
                                        MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        readSongSetInto(name, playFileType);
    }
    finishSongSetLoad(playFileType);
}

void SongQueueFiles::finishSongSetLoad(const std::optional<QString>& playFileType) {
    // The type must be set before the caption and gotoDir_ below, which both depend on it.
    if (playFileType)
        state_.config.PlayFileType = *playFileType;
    if (hooks_.SortByColumn)
        hooks_.SortByColumn(1);
    ShowTypeCaption();
    if (gotoDir_)
        gotoDir_();
}

void SongQueueFiles::readSongSetNames() {
    songSetNames_.clear();
    // Cutting by length works for "Rock.QPL" and "Rock.qpl" alike: both lose four characters and
    // become "Rock".
    for (const QString& file :
         CaseInsensitivePath::filesWithExtension(state_.ProgramFolder, kSongSetExtension))
        songSetNames_.append(file.chopped(kSongSetExtension.size()));
    Q_EMIT songSetNamesChanged(songSetNames_);
}

void SongQueueFiles::ListSongSets() {
    readSongSetNames();
    Q_EMIT songSetsShown();
    if (!songSetNames_.isEmpty() && hooks_.SelectVideoPosn)
        hooks_.SelectVideoPosn();
}

void SongQueueFiles::LoadSelectedSongSet(const QString& name) {
    if (name.isEmpty())
        return;
    std::optional<QString> playFileType;
    // The list dropped the extension and with it its case, so resolve looks for the actual file,
    // such as rock.qpl for "rock" and ".QPL".
    readSongSetInto(CaseInsensitivePath::resolve(state_.ProgramFolder, name + kSongSetExtension),
                    playFileType);
    finishSongSetLoad(playFileType);
}

} // namespace sonarch
