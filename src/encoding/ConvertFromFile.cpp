/*
 * Runs a batch that converts the queued files one after another to WMA or WMV. The menu click
 * picks a conversion, saves the queue and play file type, and enters the mode through
 * FileEnc(false). StartFileJob then hands one entry to the encoder, and CompleteFileEnc tags the
 * result and starts the next entry or calls endBatch. The steps share ProgramState, above all
 * PlayFileType, WmOutputKind and the queue, so their order matters. Work outside this class goes
 * through hooks, and the two MP3 conversions leave this path after the common set-up.
 */
#include "encoding/ConvertFromFile.h"

#include "app/SubsystemHooks.h"
#include "encoding/WmEncodingJobs.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Prompter.h"

#include <QDate>
#include <QFile>
#include <QLocale>

namespace sonarch {

namespace {
QString createdComment() {
    return QStringLiteral("Created ") +
           QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("dd MMMM yyyy"));
}
} // namespace

const QVector<ConvertFromFile::Conversion>& ConvertFromFile::Conversions() {
    using S = SetUp;
    // PlayType is a pattern such as "*.WAV"; other methods cut off the star to get the extension.
    // The rows are static, so the pointers that find returns stay valid.
    static const QVector<Conversion> rows = {
        {"WAVtoMP3", "WAV to MP3", "Convert WAV to MP3", "*.WAV", "", S::Mp3Mode},
        {"WAVtoWMA", "WAV to WMA", "Convert WAV to WMA", "*.WAV", "WMA", S::ChangeTag},
        {"MP3toWAV", "MP3 to WAV", "Decode MP3 to WAV", "*.MP3", "", S::Mp3Mode},
        {"MP3toWMA", "MP3 to WMA", "Convert MP3 to WMA", "*.MP3", "WMA", S::TypeChange},
        {"WMAtoWMA", "WMA to WMA", "Convert WMA to WMA", "*.WMA", "WMA", S::ChangeTag},
        {"AVItoWMV", "AVI to WMV", "Convert AVI to WMV", "*.AVI", "WMV", S::TypeChange},
        {"MOVtoWMV", "MOV to WMV", "Convert MOV to WMV", "*.MOV", "WMV", S::TypeChange},
        {"MPGtoWMV", "MPG to WMV", "Convert MPG to WMV", "*.MPG", "WMV", S::TypeChange},
        {"Option1", "MPEG to WMV", "Convert MPEG to WMV", "*.MPEG", "WMV", S::TypeChange},
        {"WMVtoWMV", "WMV to WMV", "Convert WMV to WMV", "*.WMV", "WMV", S::TypeChange},
    };
    return rows;
}

// Keys are compared exactly, case included. No row has an empty key, so the "" of a cancelled
// dialog gives null like an unknown key does.
const ConvertFromFile::Conversion* ConvertFromFile::find(const QString& key) {
    for (const Conversion& c : Conversions())
        if (c.Key == key)
            return &c;
    return nullptr;
}

ConvertFromFile::ConvertFromFile(ProgramState& state, WmEncodingJobs& jobs, QObject* parent)
    : QObject(parent), state_(state), jobs_(jobs) {}

void ConvertFromFile::setMenuChecked(bool on) {
    if (menuChecked_ == on)
        return;
    // Stored before the signal goes out, so a slot that reads menuChecked sees the new value.
    menuChecked_ = on;
    Q_EMIT menuCheckedChanged(on);
}

// Acts as a toggle: with the mode on, the click asks the encoder side to quit; otherwise it offers
// the choice of conversion and sets the mode up.
void ConvertFromFile::mnuConvertFromFile_Click() {
    if (menuChecked_) {
        callHook(hooks_.QuitEncoderMode);
        return;
    }
    state_.modes.ConvertMode.clear();
    if (hooks_.ShowConvertDialog)
        state_.modes.ConvertMode = hooks_.ShowConvertDialog();
    const Conversion* conversion = find(state_.modes.ConvertMode);
    if (!conversion) {
        state_.modes.ConvertMode.clear();
        return;
    }
    jobs_.SetProgressWidth(0);
    callHook(hooks_.StopAll);
    callHook(hooks_.SwitchMenu);
    setMenuChecked(true);
    if (!ConfirmAbortDeviceSession())
        return;
    state_.modes.EncodeJobActive = true;
    // Has to be taken before PlayFileType is overwritten with the source type below. FileEnc(true)
    // puts it back when the mode is left without a finished batch.
    state_.SavedPlayFileType = state_.config.PlayFileType;

    jobs_.SetTrackProgress(conversion->Progress);
    // The user's queue is saved before the steps below empty it; endBatch loads it again.
    callHook(hooks_.SaveSongQueue);
    // The MP3 rows have an empty OutputKind and leave the previous WmOutputKind as it was.
    if (!conversion->OutputKind.isEmpty())
        state_.modes.WmOutputKind = conversion->OutputKind;
    state_.config.PlayFileType = conversion->PlayType;
    switch (conversion->Before) {
    case SetUp::ChangeTag:
        callHook(hooks_.ChangeTag);
        break;
    case SetUp::TypeChange:
    case SetUp::Mp3Mode:
        callHook(hooks_.StopAll);
        callHook(hooks_.SortAndCaption);
        callHook(hooks_.ClearQueue);
        if (conversion->Before == SetUp::Mp3Mode)
            callHook(hooks_.ChangeTag);
        break;
    }
    if (conversion->Before == SetUp::Mp3Mode) {
        // The MP3 modes are the MP3 side's: the WAV to MP3 mode asks for the tag values first.
        if (conversion->Key == QLatin1String("WAVtoMP3"))
            callHook(hooks_.ShowTagInfo);
        callHook(hooks_.StartMp3Conversion, conversion->Key);
        return;
    }
    // Needs WmOutputKind and PlayFileType already set for the chosen conversion, since FileEnc
    // picks the bit rate list by the first and loads the folder after the second has changed.
    FileEnc(false);
    callHook(hooks_.ShowTagInfo);
}

// A missing hook counts as no session. Any answer other than Yes keeps the session and returns
// false.
bool ConvertFromFile::ConfirmAbortDeviceSession() {
    if (!hooks_.DeviceSessionActive || !hooks_.DeviceSessionActive())
        return true;
    if (Prompter::current().message(kDeviceQuestion, QStringLiteral("Line-In"), MsgButtons::YesNo,
                                    MsgIcon::Information) != MsgAnswer::Yes)
        return false;
    callHook(hooks_.AbortDeviceSession);
    return true;
}

void ConvertFromFile::FileEnc(bool leave) {
    if (!leave) {
        state_.modes.FileToWmMode = true;
        callHook(hooks_.StopMp3Player);
        jobs_.GetKBPS(state_.modes.WmOutputKind == QLatin1String("WMA") ? 1 : 2);
        callHook(hooks_.SaveMixer);
        clearQueue();
        callHook(hooks_.LoadFolder);
        callHook(hooks_.EncoderLook, true);
        callHook(hooks_.GetTitles);
        return;
    }
    callHook(hooks_.StopEncodingJob);
    state_.modes.FileToWmMode = false;
    state_.modes.WavToMp3Mode = false;
    callHook(hooks_.PlayPictureBack);
    callHook(hooks_.EncoderLook, false);
    jobStarted_ = false;
    clearQueue();
    callHook(hooks_.LoadMixer);
    // Empty after a normal batch end, because endBatch clears it first. When the mode is left
    // early, a source type of "*.WAV" goes back to, say, "*.MP3", and clearing the saved value
    // keeps a second leave from restoring it again.
    if (!state_.SavedPlayFileType.isEmpty()) {
        state_.config.PlayFileType = state_.SavedPlayFileType;
        callHook(hooks_.ChangeTag);
        state_.SavedPlayFileType.clear();
    }
}

// The index must lie within the queue. With PlayFileType "*.MP3" and kind WMA, the title "Song"
// gives Song.WMA in the current folder. With "*.WMA" the extensions match, so if the source exists
// the name becomes SongCopy.WMA, even when the source lies in another folder.
QString ConvertFromFile::OutputFor(int index) const {
    const QueueEntry& entry = state_.queue.at(index);
    const QString extension = state_.config.PlayFileType.mid(1);
    const QString source = CaseInsensitivePath::resolve(entry.folder, entry.title + extension);
    const QString kind =
        state_.modes.WmOutputKind == QLatin1String("WMA") ? QStringLiteral(".WMA") : QStringLiteral(".WMV");
    // Encoding a file onto itself would destroy the source before it is read.
    const bool sameType = extension.compare(kind, Qt::CaseInsensitive) == 0;
    const QString name =
        sameType && QFile::exists(source) ? entry.title + QStringLiteral("Copy") : entry.title;
    return CaseInsensitivePath::resolve(state_.CurrentFolder, name + kind);
}

void ConvertFromFile::clearQueue() {
    state_.queue.clear();
    // The queue list shows the emptied queue at once.
    callHook(hooks_.ClearQueue);
}

void ConvertFromFile::StartFileJob() {
    // Play or F4 while a file is converted changes nothing of the running job.
    if (jobStarted_)
        return;
    // With nothing queued the mode stays on, so the user can add titles and press Play again.
    if (state_.queue.isEmpty()) {
        Prompter::current().message(kNothingToEncode, QStringLiteral("Play"));
        return;
    }
    jobs_.SetProgressWidth(0);
    int row = hooks_.SelectedEntry ? hooks_.SelectedEntry() : -1;
    // No selection, or one outside the queue, falls back to the first entry. The queue is known to
    // be non-empty here, so row 0 exists.
    if (row < 0 || row >= state_.queue.size()) {
        row = 0;
        callHook(hooks_.SelectEntry, 0);
        state_.QueueIndex = 0;
    }
    const QString output = OutputFor(row);
    // A file the user already has is replaced only after a Yes, and only by a finished file.
    if (QFile::exists(output) &&
        Prompter::current().message(kOverwriteQuestion, QStringLiteral("Convert"), MsgButtons::YesNo,
                                    MsgIcon::Warning) != MsgAnswer::Yes) {
        // A refused overwrite skips just this entry. The next one is selected before the method
        // calls itself, because the new call reads its row from the selection.
        if (row + 1 < state_.queue.size()) {
            callHook(hooks_.SelectEntry, row + 1);
            state_.QueueIndex = row + 1;
            StartFileJob();
        } else if (filesMade_ > 0) {
            // The last entry was refused, but earlier ones produced files, so the batch is closed
            // as usual. If no file was made, the mode simply stays on.
            endBatch(false);
        }
        return;
    }
    jobs_.SetTrackProgress(QStringLiteral("Opening encoder....."));
    const QueueEntry& entry = state_.queue.at(row);
    const QString source =
        CaseInsensitivePath::resolve(entry.folder, entry.title + state_.config.PlayFileType.mid(1));
    // Set ahead of EncodeWM, so a completion arriving during that call would clear the flag rather
    // than be overwritten by it.
    jobStarted_ = true;
    // The stop that set the mode up is no stop of this batch (F4 starts without Play's press).
    state_.StopRequested = false;
    jobs_.EncodeWM(source, output, state_.modes.WmOutputKind);
}

void ConvertFromFile::CompleteFileEnc() {
    // Must be cleared before the next entry is started, since StartFileJob returns at once while
    // it is set.
    jobStarted_ = false;
    callHook(hooks_.PlayPictureBack);
    const QString file = jobs_.EncFileName();
    const bool failed = jobs_.LastJobFailed();
    const int row = hooks_.SelectedEntry ? hooks_.SelectedEntry() : state_.QueueIndex;
    const QString mode = state_.modes.ConvertMode;
    // A stopped or failed job leaves no file of its own to tag.
    const bool made = !failed && jobs_.LastJobMadeFile();
    if (made)
        ++filesMade_;
    // Tags are written for WMA output alone; WMV files are left untagged.
    if (made && state_.modes.WmOutputKind == QLatin1String("WMA") && hooks_.SaveID3) {
        const CdTrackInfo& cd = state_.cd;
        // The row is checked because the selection may lie outside the queue by now; the title is
        // then empty. The year comes from slot 1 whatever the row is.
        TagTexts tag{row >= 0 && row < state_.queue.size() ? state_.queue.at(row).title : QString(),
                     cd.TagAlbum, cd.TagArtist, cd.TrackYears[1], createdComment()};
        // WAV sources are excluded and keep the TAG Info values even without an artist. For the
        // others GetTag has to run before PanelTag is read.
        if (mode != QLatin1String("WAVtoWMA") && cd.TagArtist.isEmpty() && hooks_.PanelTag) {
            // Without TAG Info values the source's own tag goes over to the new file.
            callHook(hooks_.GetTag, state_.QueueIndex);
            tag = hooks_.PanelTag();
        }
        hooks_.SaveID3(tag, file);
    }
    // No work file of the program's is named Temp.WAV in the output folder (a rip's lives in the
    // private work folder): a file of that name there is the user's and stays.
    if (!failed && row >= 0 && row + 1 < state_.queue.size() && !state_.StopRequested) {
        // Reached only after a job that did not fail, with no stop requested and another entry
        // waiting. A failure therefore ends the batch even if entries remain.
        callHook(hooks_.SelectEntry, row + 1);
        state_.QueueIndex = row + 1;
        if (hooks_.StartQueueItem)
            hooks_.StartQueueItem();
        else
            StartFileJob();
        return;
    }
    endBatch(failed);
}

// Reports the outcome and leaves the mode. A failure takes precedence over a stop in the choice of
// message.
void ConvertFromFile::endBatch(bool failed) {
    filesMade_ = 0;
    const QString folder = hooks_.FolderListPath ? hooks_.FolderListPath() : state_.CurrentFolder;
    // A job the encoder could not finish is no finished file: say so instead of "complete".
    const QString text = failed ? kFailed : state_.StopRequested ? kStopped : kComplete;
    Prompter::current().message(text + folder, QStringLiteral("Encoding"), MsgButtons::Ok,
                                MsgIcon::Information);
    setMenuChecked(false);
    // The play type becomes that of the output, so after MP3 to WMA the list shows "*.WMA".
    state_.config.PlayFileType =
        state_.modes.WmOutputKind == QLatin1String("WMA") ? QStringLiteral("*.WMA") : QStringLiteral("*.WMV");
    state_.modes.EncodeJobActive = false;
    // Cleared before FileEnc(true), which would otherwise replace the output type just set with
    // the type saved at the start.
    state_.SavedPlayFileType.clear();
    FileEnc(true);
    callHook(hooks_.SortAndCaption);
    callHook(hooks_.ClearQueue);
    // Comes after the queue has been emptied by FileEnc and ClearQueue; loaded earlier, the saved
    // queue would be wiped again.
    callHook(hooks_.LoadSongQueue);
    callHook(hooks_.LoadFolder);
    callHook(hooks_.ClearSongTime);
}

} // namespace sonarch
