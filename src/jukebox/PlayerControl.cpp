/*
 * Plays queue entries on one of three engines: the MP3 control, the two-voice output or the media
 * player. StartQueueItem picks the route, GetSong opens the entry and fills in its length,
 * details, picture and pages, and the engine's events then move the time text and the knob. Song
 * ends, natural or requested, meet in FinishSong, which puts the volume back and goes on to the
 * next entry unless StopRequested is set. The flags live in the shared ProgramState, so a stop
 * request has to be set before an engine is stopped. Encoding and CD modes leave this path early
 * through hooks.
 */
#include "jukebox/PlayerControl.h"
#include "app/state/Twips.h"

#include "app/state/PlayFileTypes.h"
#include "app/state/VolumeCurve.h"
#include "jukebox/Jukebox.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Dws2x.h"
#include "platform/Prompter.h"
#include "platform/WavInfo.h"
#include "songinfo/FileDetails.h"
#include "songinfo/Karaoke.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace sonarch {

namespace {
const QString kOpenTitle = QStringLiteral("Open");
const QString kPlayTitle = QStringLiteral("Play");
const QString kDecodeTitle = QStringLiteral("Decode");
const QString kDecodingToWav = QStringLiteral("Decoding to WAV");
const QString kFilesSavedIn = QStringLiteral("Files saved in ");

// Halves go to the even neighbour, as every rounding of positions and lengths here does.
qint64 roundEven(double value) {
    // nearbyint follows the current rounding mode, which is to nearest even by default: 2.5 gives
    // 2 and 3.5 gives 4, where llround would give 3 and 4.
    return static_cast<qint64>(std::nearbyint(value));
}

QString twoDigits(qint64 value) {
    // Two is the least width, not a limit: 5 becomes "05" and 125 stays "125".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString minutesSeconds(qint64 seconds) {
    // There is no hours part, so long songs run on in minutes: 3725 seconds give 62 minutes and 5
    // seconds, "62:05".
    const qint64 m = seconds / 60;
    return twoDigits(m) + QLatin1Char(':') + twoDigits(seconds - 60 * m);
}

// The file a box is about and what is wrong with it, to follow the box's own text.
QString aboutFile(const QString& path, const QString& reason) {
    return QStringLiteral("\n\n") + QDir::toNativeSeparators(path) +
           (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason);
}

// Why a file did not open on the two-voice output, which says only that it did not.
QString twoVoiceOpenFailure(const Dws2x& dws, const QString& path) {
    // The tests go from the output to the file and then to its contents, and the first that fits
    // is told. The last reason is reached by elimination: the file exists, can be read and has
    // bytes, yet no voice opened.
    if (!dws.isOutputOpen())
        return PlayerControl::tr("The sound output is not open.");
    const QFileInfo file(path);
    if (!file.exists())
        return PlayerControl::tr("The file cannot be found.");
    if (!file.isReadable())
        return PlayerControl::tr("The file cannot be read.");
    if (file.size() == 0)
        return PlayerControl::tr("The file is empty.");
    return PlayerControl::tr("The file holds no sound that can be played.");
}

bool checked(const std::function<bool()>& hook) {
    // An empty hook answers no. A question asked through this helper therefore has to be one where
    // no is the right answer when nothing has filled the hook.
    return hook && hook();
}

} // namespace

PlayerControl::PlayerControl(ProgramState& state, Jukebox& jukebox, Dws2x& dws, FileDetails& details,
                             QObject* parent)
    : QObject(parent), state_(state), jukebox_(jukebox), dws_(dws), details_(details), tags_(details, *this) {
    // This timer has two users: the buffering display and the Fade Stop ramp, told apart by
    // StreamBuffering in onTimer1. The ramp takes 2 off the volume at each tick, so a fade from
    // level 80 needs 40 ticks, about 4 seconds.
    timer1_.setInterval(100);
    // The media player's position is polled twice a second while it plays; the other two engines
    // report theirs through the signals connected below.
    tmrMPlayer_.setInterval(500);
    connect(&timer1_, &QTimer::timeout, this, &PlayerControl::onTimer1);
    connect(&tmrMPlayer_, &QTimer::timeout, this, &PlayerControl::onMPlayerTick);

    connect(&mp3_, &Mp3Play::PositionChanged, this, &PlayerControl::onPositionChanged);
    connect(&mp3_, &Mp3Play::PlayEnded, this, &PlayerControl::onPlayEnded);
    connect(&dws_, &Dws2x::StreamProgress, this,
            [this](int, int, int secondsRemaining) { onStreamProgress(secondsRemaining); });
    // The signal's argument is dropped: onStreamEnded looks at CurrentVoice and NextVoice to
    // decide whether the song is over.
    connect(&dws_, &Dws2x::StreamEnded, this, [this](int) { onStreamEnded(); });
    connect(&mp_, &MediaPlayer::ReadyStateChange, this, &PlayerControl::onReadyStateChange);
    connect(&mp_, &MediaPlayer::EndOfStream, this, [this](int) { onEndOfStream(); });
    connect(&mp_, &MediaPlayer::PlayStateChange, this, &PlayerControl::onPlayStateChange);
    connect(&mp_, &MediaPlayer::MediaError, this, &PlayerControl::onMediaError);
    // The flag is set before the timer starts because onTimer1 tests it first; without it a tick
    // would lower the volume instead of showing the progress.
    connect(&mp_, &MediaPlayer::BufferingChange, this, [this](bool buffering) {
        state_.player.StreamBuffering = buffering;
        if (buffering)
            timer1_.start();
        else
            timer1_.stop();
    });
}

PlayerControl::~PlayerControl() = default;

// ---------------------------------------------------------------------------------------------
// The entry and the tag host

int PlayerControl::queueIndex() const {
    // QueueIndex keeps a number even when the queue is empty, so emptiness is tested apart and
    // gives -1.
    return state_.queue.isEmpty() ? -1 : state_.QueueIndex;
}

// Holds one look at a song's folder for as long as an opening lasts. Scopes nest: startSong makes
// one, and the scope inside GetSong finds it set for the same entry and leaves it alone. Only the
// scope that filled opening_ empties it again, so an inner one does not take the files away from
// the steps that still follow in the outer one.
class PlayerControl::OpeningScope {
public:
    OpeningScope(PlayerControl& player, int index) : player_(player) {
        const QString folder = player.entryFolder(index);
        const QString title = player.entryTitle(index);
        // An index outside the queue makes no look at all, and opening() then gives null for it. A
        // look already held for this folder and title is shared instead of being made again.
        if (index < 0 || index >= player.state_.queue.size() ||
            (player.opening_ && player.opening_->isFor(folder, title)))
            return;
        // The extension is taken from the play type at this moment, while isFor compares folder
        // and title alone. The play type is therefore expected to stay the same while a scope
        // lives.
        player.opening_.emplace(folder, title, extensionOf(player.state_.config.PlayFileType));
        owner_ = true;
    }
    ~OpeningScope() {
        if (owner_)
            player_.opening_.reset();
    }
    // A copy would also count as owner and would empty opening_ at its own end, while the first
    // scope is still in use.
    OpeningScope(const OpeningScope&) = delete;
    OpeningScope& operator=(const OpeningScope&) = delete;

private:
    PlayerControl& player_;
    bool owner_ = false;
};

// Gives the held look when it belongs to this entry, else null. Callers treat null as a cue to
// resolve the path themselves, so they also work outside an opening.
const SongFiles* PlayerControl::opening(int index) const {
    if (!opening_ || index < 0 || index >= state_.queue.size())
        return nullptr;
    const QueueEntry& entry = state_.queue.at(index);
    return opening_->isFor(entry.folder, entry.title) ? &*opening_ : nullptr;
}

QString PlayerControl::entryPath(int index) const {
    if (index < 0 || index >= state_.queue.size())
        return {};
    // During an opening the path comes from the folder look already made; at other times the queue
    // works it out.
    if (const SongFiles* files = opening(index))
        return files->path();
    return jukebox_.queue().filePath(index);
}

QString PlayerControl::playFileType() const {
    return state_.config.PlayFileType;
}

bool PlayerControl::dualVoiceOutput() const {
    return dualVoice();
}

QString PlayerControl::entryTitle(int index) const {
    // An index outside the queue gives an empty text, which is why OpeningScope can ask for folder
    // and title before it checks the range.
    return index >= 0 && index < state_.queue.size() ? state_.queue.at(index).title : QString();
}

QString PlayerControl::entryFolder(int index) const {
    return index >= 0 && index < state_.queue.size() ? state_.queue.at(index).folder : QString();
}

QString PlayerControl::typeUpper() const {
    // Play types are patterns such as "*.MP3". Comparing them in upper case makes the spelling of
    // the stored setting irrelevant.
    return state_.config.PlayFileType.toUpper();
}

QString PlayerControl::dirPathText() const {
    return jukebox_.browser().dirPath();
}

QString PlayerControl::durationText(qint64 seconds) {
    // A negative length counts as zero and shows "00:00".
    return minutesSeconds(std::max<qint64>(0, seconds));
}

// ---------------------------------------------------------------------------------------------
// Engine choice

bool PlayerControl::ensureOutputForDualVoice() {
    // Returns true when the two-voice output is open at the end of the call. Otherwise the
    // settings have been moved to the standard output and the user has been told, so a caller has
    // to test the choice of output again afterwards.
    if (dws_.isOutputOpen()) {
        state_.player.DirectSoundReady = 1;
        return true;
    }
    // The two-voice output is chosen but closed (it failed at start, or was closed for the
    // standard output): open it now, or play on the standard output rather than on nothing.
    if (dws_.InitOutput(state_.player.DirectSoundDevice, 2048, 4)) {
        state_.player.DirectSoundReady = 1;
        // The buffer length and the master volume are given again after each opening made here,
        // before a voice is started on the output.
        dws_.SetBufferSeconds(state_.config.DirectSoundBufferSecs);
        dws_.SetMasterVolume(100);
        return true;
    }
    // These three change together. If the setting stayed on two voices, the next UseMediaPlayer
    // would try to open the output again and show the same box.
    state_.player.DirectSoundReady = 0;
    state_.config.DualVoiceOutput = 0;
    state_.player.ActiveOutputEngine = 0;
    Prompter::current().message(kOutputFailText, kOutputFailTitle, MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

void PlayerControl::switchToDualVoice() {
    if (hooks_.ChangeAudioTypeToDualVoice) {
        hooks_.ChangeAudioTypeToDualVoice();
        return;
    }
    // The running song is stopped before the setting changes, because stopEngine picks the engine
    // by that setting: changed first, it would stop the two voices and leave the MP3 control
    // playing.
    if (state_.player.IsPlaying)
        StopAll();
    state_.config.DualVoiceOutput = 1;
    state_.player.ActiveOutputEngine = 1;
    ensureOutputForDualVoice();
}

// Answers whether the media player plays the current type, but is more than a question: it may
// open the two-voice output, switch to it, lay out the details panel and show or hide the speed
// buttons. The rules run in order and a later one overrides an earlier one, so their order
// matters.
bool PlayerControl::UseMediaPlayer() {
    const QString t = typeUpper();
    const auto is = [&t](const char* type) { return t == QLatin1String(type); };
    if (dualVoice() && !dws_.isOutputOpen())
        ensureOutputForDualVoice();

    bool result = true;
    // Types that the MP3 control or the two voices may take. For "*.MP2" this gives false, which
    // stands with two voices; on the standard output the later test for types other than "*.MP3"
    // turns it to true. "*.MP3" keeps false on both outputs.
    if (is("*.MP3") || is("*.MP2") || is("*.MPG") || is("*.MPEG") || is("*.WAV") || is("*.DWD") || is("*.SA"))
        result = false;
    if (is("*.WAV") && !dualVoice())
        result = true;
    if ((is("*.DWD") || is("*.SA")) && !dualVoice()) {
        switchToDualVoice();
        // Only the two-voice output plays these; without it the media player tries them.
        if (!dualVoice())
            result = true;
    }
    if (!is("*.MP3") && !dualVoice())
        result = true;
    // WMA is set to false for a moment so that it gets the tag layout below. The answer goes back
    // to true further down, because the media player does play it.
    if (is("*.WMA"))
        result = false;

    if (result)
        details_.showMediaLayout(isStreamType(state_.config.PlayFileType));
    else
        details_.showTagLayout(is("*.WMA"));
    // The speed buttons belong to the engines other than the media player, so they start as the
    // opposite of the answer and are then taken away case by case.
    bool speed = !result;
    if (is("*.WMA")) {
        speed = false;
        result = true;
    }
    if (state_.modes.FileToWmMode)
        speed = false;
    // These modes answer false whatever the type. StartQueueItem relies on it: a true would start
    // the media player before its tests for the encoding and CD modes are reached. The panel
    // layout chosen above stays as it is.
    const EncodeModeFlags& m = state_.modes;
    if (m.CdToMp3Mode || m.WavToMp3Mode || m.Mp3ToWavMode || m.CdToWavChecked || m.CdToWmaChecked) {
        speed = false;
        result = false;
    }
    set(speedButtonsShown_, speed);
    return result;
}

void PlayerControl::SetWMVolume() {
    // The mixer's level is turned into hundredths of a decibel, the scale this player takes. Other
    // code changes VolumeLevel and calls this, so the conversion stays in one place.
    mp_.setVolume(hundredthsOfDecibelForLevel(state_.mixer.VolumeLevel));
}

// ---------------------------------------------------------------------------------------------
// Opening a song

void PlayerControl::showStereo(int channelMode) {
    // A file whose channels are not known shows neither picture rather than a wrong one.
    set(stereoPicture_, channelMode == 2 ? int(Stereo) : channelMode == 1 ? int(Mono) : 0);
}

// Opens an entry on the engine of the play type and fills in its length, details, picture and
// pages, without starting it. False means that nothing is ready to start: a mode whose rows are
// not opened here, an index outside the queue, or a file that did not open.
bool PlayerControl::GetSong(int index) {
    const EncodeModeFlags& m = state_.modes;
    // A CD mode's queue holds track rows, which name no file to open (in CD to WAV too: opening
    // one on the standard output says "Cannot open file" and the rip never starts).
    if (m.CdToMp3Mode || m.WavToMp3Mode || m.CdToWmaChecked || m.CdToWavChecked || state_.queue.isEmpty())
        return false;
    if (index < 0 || index >= state_.queue.size())
        return false;
    // Counted before the opening is tried, so a failed load counts too. StartQueueItem compares
    // the number to learn whether selecting a row has already loaded the entry.
    ++songLoads_;
    const OpeningScope scope(*this, index);
    // This cannot be null: the index was checked above, and the scope has either made the look for
    // this entry or found it.
    const SongFiles& files = *opening(index);
    // The paused song has to end before the new length is stored, because its end handling reads
    // SongTotalUnits for the closing mark of a karaoke recording.
    if (state_.player.IsPaused)
        releasePause();
    mp3_.CloseFile();
    details_.BlankInfo();

    PlayerState& p = state_.player;
    const QString title = entryTitle(index);
    const QString file = files.path();
    qint64 frames = 0;
    const bool mediaPlayer = UseMediaPlayer();
    if (mediaPlayer) {
        // The opening decodes the song's first sound at the volume the player has then, and that
        // sound keeps it: the volume is set before the file is given, not after.
        SetWMVolume();
        mp_.setFileName(file);
        // A failed opening reaches onMediaError, which raises this flag and tells the user. It is
        // left set here; showMediaPlayerStart takes it back and skips that one start.
        if (p.MediaErrorRaised)
            return false;
        // The clip's own description fields are shown for ordinary media files. A WMA file has its
        // details read by tags_ instead, and a stream gets neither.
        const bool wma = typeUpper() == QLatin1String("*.WMA");
        if (!isStreamType(state_.config.PlayFileType) && !wma) {
            details_.setComment(mp_.GetMediaInfoString(MediaPlayer::ClipDescription));
            details_.setArtist(mp_.GetMediaInfoString(MediaPlayer::ClipAuthor));
            details_.setTitle(mp_.GetMediaInfoString(MediaPlayer::ClipTitle));
            details_.setAlbum(mp_.GetMediaInfoString(MediaPlayer::ClipCopyright));
            details_.setCommentCaption(FileDetails::kCommentCaption);
        }
        if (wma)
            tags_.GetTag(index);
        // The picture gets no width while the song is merely open; onReadyStateChange places it
        // once the clip is to be played.
        mp_.setLeft(0);
        mp_.setWidth(0);
        p.SongSeconds = static_cast<qint64>(mp_.Duration());
        p.SongDurationText = durationText(p.SongSeconds);
        // For the media player the unit of position is the second, so length and total are the
        // same number. The other branch counts in frames; the knob code works with either because
        // it always divides by this total.
        p.SongTotalUnits = p.SongSeconds;
        set(timeText_, p.SongDurationText);
        details_.setSongDuration(p.SongDurationText);
        if (hooks_.GetVideoSize) {
            hooks_.GetVideoSize();
        } else {
            p.VideoHeight = mp_.ImageSourceHeight() * kTwipsPerPixel;
            p.VideoWidth = mp_.ImageSourceHeight() > 0 ? mp_.ImageSourceWidth() * kTwipsPerPixel : 0;
        }
        details_.setBitrate(QLatin1Char(' ') + QString::number(mp_.Bandwidth() / 1000) +
                            QStringLiteral("000"));
        set(stereoPicture_, int(Stereo));
    } else {
        const QString mp3File = files.companion(QStringLiteral(".MP3"));
        int r = Mp3Play::Opened;
        // A decode has to run through the MP3 control, so the two voices are closed and the
        // setting is turned off. ActiveOutputEngine is not touched: it still holds 1 if two voices
        // were in use, and onPlayEnded reads that to open them again.
        if (m.Mp3ToWavMode) {
            if (state_.config.DualVoiceOutput == 1) {
                dws_.CloseOutput();
                state_.config.DualVoiceOutput = 0;
            }
            tags_.GetTag(index);
            // The WAV the overwrite question asked about is the one replaced, whatever its case.
            r = mp3_.OpenFile(
                mp3File, CaseInsensitivePath::resolve(state_.CurrentFolder, title + QStringLiteral(".WAV")));
        } else {
            tags_.GetTag(index);
            // With two voices the file is not opened at this point and r keeps Opened, so the
            // error handling below is passed over; the file is read for its header further down.
            if (!dualVoice())
                r = mp3_.OpenFile(mp3File, QString());
        }
        if (!dualVoice()) {
            // A file can open and still give no usable header: a bit rate or frequency of -1
            // counts as a failure too.
            const bool unreadable = mp3_.FileBitRate() == -1 || mp3_.Frequency() == -1;
            if (r != Mp3Play::Opened || unreadable) {
                if (m.Mp3ToWavMode && r == Mp3Play::DiskFull) {
                    Prompter::current().message(
                        QStringLiteral("Free disk space error - cannot save decoded file to ") +
                            dirPathText(),
                        kOpenTitle, MsgButtons::Ok, MsgIcon::None);
                } else if (m.Mp3ToWavMode) {
                    Prompter::current().message(
                        QStringLiteral("This file has incorrect header information and cannot be decoded") +
                            aboutFile(mp3File, mp3_.lastError()),
                        kOpenTitle, MsgButtons::Ok, MsgIcon::None);
                } else if (unreadable) {
                    const MsgAnswer answer = Prompter::current().message(
                        QDir::toNativeSeparators(mp3File) + QLatin1Char('\n') + mp3_.lastError() +
                            QStringLiteral(
                                "\n\nFormat not supported in this mode, switch to the dual voice output?"),
                        kOpenTitle, MsgButtons::YesNo, MsgIcon::None);
                    // Yes changes the output and nothing more. The song is not tried again here:
                    // the call still closes the file and returns false, and a new start plays it
                    // on the two voices.
                    if (answer == MsgAnswer::Yes) {
                        state_.config.DualVoiceOutput = 1;
                        p.ActiveOutputEngine = 1;
                        ensureOutputForDualVoice();
                    }
                } else {
                    Prompter::current().message(QStringLiteral("Cannot open file") +
                                                    aboutFile(mp3File, mp3_.lastError()),
                                                kOpenTitle, MsgButtons::Ok, MsgIcon::None);
                }
                // Tells StartQueueItem that the user has seen a box for this entry, so that it
                // does not open the file a second time.
                ++openFailuresShown_;
                mp3_.CloseFile();
                return false;
            }
        }
        // One hundredth of the frames, so that a position divided by it is a percentage: 11500
        // frames give 115, and frame 5750 is then 50. A file of 50 frames or fewer gives 0, and
        // onPositionChanged then leaves the bar alone.
        if (m.Mp3ToWavMode)
            p.DecodeProgressBase = roundEven(mp3_.FrameCount() / 100.0);
        if (dualVoice() && !m.Mp3ToWavMode) {
            // Read for its header; the two-voice output plays it. An MP3 or MP2 is opened only
            // here: the MP3 control's frame index gives its exact length. Any other file (a WAV,
            // an MPEG film) is measured by the two-voice output.
            const bool mpegAudio =
                mp3_.OpenFile(file, QString()) == Mp3Play::Opened &&
                (typeUpper() == QLatin1String("*.MP3") || typeUpper() == QLatin1String("*.MP2"));
            const qint64 ms = mpegAudio ? std::llround(mp3_.Duration() * 1000.0) : Dws2x::FileLength(file);
            // The two voices are measured in time. Turning that into frames of kDirectSoundFrameMs
            // lets the knob and the karaoke marks count in frames on this output too.
            p.DirectSoundFrames = roundEven(ms / kDirectSoundFrameMs);
            frames = p.DirectSoundFrames;
            p.SongSeconds = roundEven(ms / 1000.0);
        } else {
            p.SongSeconds = roundEven(mp3_.Duration());
            frames = mp3_.FrameCount();
        }
        p.SongTotalUnits = frames;
        p.SongDurationText = durationText(p.SongSeconds);
        set(timeText_, p.SongDurationText);
        // Karaoke needs a report at each frame, so that a line changes close to its mark;
        // otherwise one in 32 is enough for the time and the knob. loadKaraokeFile has to have set
        // KaraokeOn before this.
        mp3_.setNotifyInterval(state_.karaoke.KaraokeOn ? 1 : 32);
        if (!dualVoice()) {
            // Only the standard output takes the speed here. With two voices it goes along as the
            // rate when startDirectSound plays the file.
            mp3_.SetSpeed(p.PlaySpeed);
            details_.setBitrate(QString::number(mp3_.FileBitRate()));
            details_.setFrequency(QString::number(mp3_.Frequency()));
            showStereo(mp3_.ChannelMode());
        } else {
            details_.setBitrate(QString::number(mp3_.FileBitRate()));
            details_.setFrequency(QString::number(mp3_.Frequency()));
            // The MP3 control reads no channels from a WAV: its own header has them.
            WavInfo wav;
            showStereo(mp3_.ChannelMode() > 0   ? mp3_.ChannelMode()
                       : readWavInfo(file, wav) ? wav.channels
                                                : 0);
            // Closed once the header values have been shown, since the two-voice output does the
            // playing.
            mp3_.CloseFile();
        }
        details_.setSongDuration(p.SongDurationText);
        // A song that rounds to 0 seconds would divide by zero, so it keeps the former value.
        // 11500 frames in 300 seconds are 38.33 per second and are stored as 38.
        if (p.SongSeconds != 0)
            p.UnitsPerSecond = roundEven(double(frames) / double(p.SongSeconds));
    }
    // From here on both branches are alike. The length fields are already set for listeners of the
    // signal, and the details are filled in, which BuildMarquee needs for title, album and artist.
    Q_EMIT songOpened(p.SongDurationText);
    LoadSongPhoto(index);
    LoadSongPages(index);
    BuildMarquee();
    if (hooks_.LoadTB)
        hooks_.LoadTB(index);
    // Remembers whether this entry has a marked range; startSong then decodes that range instead
    // of the whole file.
    if (m.Mp3ToWavMode)
        set(punchRangeUsed_, state_.queue.at(index).PunchInUse);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pictures, pages, marquee

namespace {
// The last component of a folder text ending with "/"; empty for the root.
QString folderNameOf(const QString& folder) {
    // "/music/Albums/" loses its last slash and gives "Albums". "/" becomes empty and gives an
    // empty name, which callers use to leave the folder's picture out.
    QString trimmed = folder;
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}
} // namespace

void PlayerControl::LoadSongPhoto(int index) {
    const QString folder = entryFolder(index);
    if (folder.isEmpty())
        return;
    QStringList names;
    const QString folderName = folderNameOf(folder);
    if (!folderName.isEmpty())
        names << folderName;
    // The order counts: showPicture takes the last picture it finds, so one named after the song
    // wins over one named after the folder.
    names << entryTitle(index);
    if (const SongFiles* files = opening(index))
        jukebox_.browser().showPicture(files->names(), names);
    else
        jukebox_.browser().showPicture(folder, names);
}

void PlayerControl::LoadSongPages(int index) {
    // While this hook says yes, the pages shown are left as they are, whatever song is opened.
    if (checked(hooks_.InfoTimerOn))
        return;
    if (!checked(hooks_.InfoTimerRunning) && hooks_.ClearInfoText)
        hooks_.ClearInfoText();
    const QString folder = entryFolder(index);
    const SongFiles* files = opening(index);
    const QString folderPageName = folderNameOf(folder) + QStringLiteral(".RTF");
    const QString folderPage =
        files ? files->named(folderPageName) : CaseInsensitivePath::resolve(folder, folderPageName);
    const QString songPage =
        files ? files->companion(QStringLiteral(".RTF"))
              : CaseInsensitivePath::resolve(folder, entryTitle(index) + QStringLiteral(".RTF"));
    if (hooks_.LoadRTF) {
        hooks_.LoadRTF(folderPage);
        hooks_.LoadRTF(songPage);
    }
    const bool autoShow = state_.config.AutoShowInfo == 1;
    // The viewer opens for the song's own page; a page of the folder alone does not open it. The
    // hook is a toggle, so the panel's state is asked first, else an open viewer would be closed.
    if (QFile::exists(songPage)) {
        if (autoShow && !checked(hooks_.InfoPanelVisible) && hooks_.ToggleInfoViewer)
            hooks_.ToggleInfoViewer();
    } else if (autoShow && hooks_.CloseInfoViewer) {
        hooks_.CloseInfoViewer();
    }
}

void PlayerControl::BuildMarquee() {
    // A song without a title tag uses the title of the selected queue row, which need not be
    // QueueIndex. Empty album or artist tags leave their separators standing. "Tide", "Coast" and
    // "Trio" give "Tide - Coast - Trio   ", repeated four times.
    QString title = details_.title();
    if (title.isEmpty())
        title = entryTitle(jukebox_.queue().selectedRow());
    const QString line = title + QStringLiteral(" - ") + details_.album() + QStringLiteral(" - ") +
                         details_.artist() + QStringLiteral("   ");
    state_.MarqueeText = line.repeated(4);
}

// ---------------------------------------------------------------------------------------------
// Start

void PlayerControl::PlayPressed() {
    // The press shows the button down and drops an old stop request, which would otherwise make
    // FinishSong halt the queue after the coming song. The start itself is made by StartQueueItem.
    if (state_.player.IsPlaying || state_.player.IsPaused)
        return;
    set(playPicture_, int(PlayDown));
    state_.StopRequested = false;
}

void PlayerControl::ShowStopPressed() {
    if (state_.player.IsPaused)
        return;
    set(stopPicture_, int(StopDown));
}

void PlayerControl::SetActivityLight(bool green) {
    set(lampGreen_, green);
}

void PlayerControl::ClearSongTime() {
    set(timeText_, QString());
}

void PlayerControl::PlayPictureBack() {
    set(playPicture_, int(PlayUp));
}

void PlayerControl::StartQueueItem() {
    // FinishSong sets the playing state to false before it calls this for the next entry, so the
    // chain from song to song passes this test.
    if (state_.player.IsPlaying)
        return;
    state_.OutputFolder = state_.CurrentFolder;
    state_.karaoke.KaraokeIndex = 1;
    state_.karaoke.KaraokeCount = 0;
    // This mode is handed over before a row is selected, so no song is opened for playing on its
    // way.
    if (state_.modes.FileToWmMode) {
        if (hooks_.StartFileToWm)
            hooks_.StartFileToWm();
        return;
    }
    SongQueue& queue = jukebox_.queue();
    // Selecting the first entry opens it, and the start opens it again: one look at its folder
    // serves both.
    std::optional<OpeningScope> scope;
    if (queue.selectedRow() < 0 && queue.count() > 0) {
        scope.emplace(*this, 0);
        // The selection loads the entry itself where it can; loading it twice would only say
        // the same open failure twice.
        const int loadsBefore = songLoads_;
        const int failuresBefore = openFailuresShown_;
        queue.select(0);
        state_.QueueIndex = 0;
        if (songLoads_ == loadsBefore)
            GetSong(0);
        // The entry has just said that it does not open: the start would open it again only to
        // say so a second time.
        if (openFailuresShown_ != failuresBefore) {
            set(playPicture_, int(PlayUp));
            return;
        }
    }
    // An index left over from a longer queue falls back to the first entry. With an empty queue it
    // becomes 0 as well, and the start functions then tell the user that nothing is queued.
    if (state_.QueueIndex < 0 || state_.QueueIndex >= queue.count())
        state_.QueueIndex = 0;
    if (UseMediaPlayer()) {
        showMediaPlayerStart();
        return;
    }
    if (state_.modes.WavToMp3Mode) {
        if (hooks_.StartWavToMp3)
            hooks_.StartWavToMp3();
        return;
    }
    if (state_.modes.CdToWavChecked || state_.modes.CdToMp3Mode || state_.modes.CdToWmaChecked) {
        if (hooks_.StartCdExtraction)
            hooks_.StartCdExtraction();
        return;
    }
    startSong();
}

void PlayerControl::showMediaPlayerStart() {
    const bool database = checked(hooks_.DatabasePanelVisible);
    if (state_.queue.isEmpty()) {
        Prompter::current().message(
            database ? QStringLiteral("Nothing in queue - Select a title in the database, and click the "
                                      "'Add to queue' button")
                     : QStringLiteral("Nothing in queue - Click on a title to add it to the queue"),
            kPlayTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // The opening made for the details has already failed and has been reported. The flag is used
    // up here, so the next start tries the file again.
    if (state_.player.MediaErrorRaised) {
        state_.player.MediaErrorRaised = false;
        return;
    }
    SetWMVolume();
    mp_.OpenMedia(entryPath(state_.QueueIndex));
    if (typeUpper() == QLatin1String("*.WMA"))
        tags_.GetTag(state_.QueueIndex);
    // onReadyStateChange acts on a ready clip only when this is set; a clip that GetSong opened
    // just for its details therefore does not count as started.
    state_.PlayWhenReady = true;
    // The media player starts the sound as soon as it has opened the clip; the ready event then
    // shows the playing state.
    mp_.Play();
}

void PlayerControl::startSong() {
    set(playPicture_, int(PlayUp));
    PlayerState& p = state_.player;
    if (p.IsPlaying || p.IsPaused)
        return;
    // Ends anything the MP3 control still holds before the song's file is opened again.
    mp3_.Stop();
    const bool decoding = state_.modes.Mp3ToWavMode;
    if (decoding && !state_.queue.isEmpty()) {
        const QString wav = CaseInsensitivePath::resolve(state_.CurrentFolder, entryTitle(state_.QueueIndex) +
                                                                                   QStringLiteral(".WAV"));
        // The question comes before GetSong, because GetSong hands the WAV's path to the MP3
        // control. A No leaves without opening anything.
        if (QFile::exists(wav)) {
            const MsgAnswer answer = Prompter::current().message(
                QStringLiteral("WAV file already exists - overwrite?"), QStringLiteral("MP3 to WAV"),
                MsgButtons::YesNo, MsgIcon::Warning);
            // The decode writes a side file that takes the WAV's name only when it is complete, so
            // a stopped or failed decode leaves this file as it was.
            if (answer != MsgAnswer::Yes)
                return;
        }
    }
    if (state_.queue.isEmpty()) {
        Prompter::current().message(
            checked(hooks_.DatabasePanelVisible)
                ? QStringLiteral("Nothing in song queue - Select a title in the database, and click the "
                                 "'Add to queue' button")
                : QStringLiteral("Nothing in song queue - Click on a song title to add it to the song queue"),
            kPlayTitle, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // The start's steps (karaoke marks, the voice, the opening) look at the song's folder once.
    const OpeningScope scope(*this, state_.QueueIndex);
    // This comes before the voice is prepared and the song is opened: it may move the setting to
    // the standard output, and it sets KaraokeOn, from which GetSong takes its report interval.
    loadKaraokeFile();
    // The two-voice output starts opening the song at once, so GStreamer opens it while the
    // song's details are read; the start below takes that voice over, at the volume it starts at.
    if (state_.player.DirectSoundReady != 0 && dualVoice() && !decoding) {
        // The same volumes that startDirectSound will use: the mixer's level for a plain start,
        // and 0 for a voice that comes in during a mix and is raised by the fade-in.
        const int volume = state_.djMix.MixState == 0 ? state_.mixer.VolumeLevel : 0;
        dws_.Prepare(entryPath(state_.QueueIndex), volume, volume);
    }
    if (!GetSong(state_.QueueIndex))
        return;

    set(shuffleVisible_, false);
    // Saved after GetSong, whose release of a paused song may still put the earlier volume back.
    // FinishSong returns to this value after a fade has lowered the level.
    p.RestoreVolume = state_.mixer.VolumeLevel;
    mp3_.SetVolume(state_.mixer.VolumeLevel, state_.mixer.VolumeLevel);
    const QString title = entryTitle(state_.QueueIndex);
    if (jukebox_.hooks().SetCaption)
        jukebox_.hooks().SetCaption(SongQueue::selectionCaption(state_, title));
    set(playPicture_, int(PlayPlaying));
    // Set before the engine is started: when a voice fails to open, startDirectSound calls
    // StopAll, and the false that this leaves in IsPlaying is how the code below learns of the
    // failure.
    setPlaying(true);
    set(lampGreen_, true);

    const QueueEntry& entry = state_.queue.at(state_.QueueIndex);
    // Only a decode uses the marked range; playback runs the whole song. The range ends 80 frames
    // ahead of the out mark: with PunchOutFrames 4080 the last frame given is 4000.
    if (punchRangeUsed_ && decoding) {
        mp3_.PlayFrames(entry.PunchInFrames, entry.PunchOutFrames - 80);
        set(trackProgress_, kDecodingToWav);
    } else {
        if (p.DirectSoundReady != 0 && dualVoice() && !decoding) {
            startDirectSound(entryPath(state_.QueueIndex));
            if (!p.IsPlaying)
                return;
        } else {
            mp3_.Play();
        }
        // The folder list is locked while files are being decoded. StopAll, the message after an
        // abort and decodeCompletion release it again.
        if (decoding) {
            set(foldersEnabled_, false);
            set(trackProgress_, kDecodingToWav);
        }
    }
    set(vuTimerOn_, true);
}

void PlayerControl::startDirectSound(const QString& file) {
    DjMixSettings& mix = state_.djMix;
    // A larger PlaySpeed gives a smaller rate value: 100 gives 1000 and 120 gives 800.
    const int rate = 2000 - 10 * state_.player.PlaySpeed;
    const int volume = state_.mixer.VolumeLevel;
    // 0 means that no voice was tried, -1 that one failed to open, and a positive number is the
    // voice itself. Only -1 leads to the box at the end.
    int opened = 0;
    if (mix.MixState == 0) {
        if (mix.CurrentVoice != 0)
            dws_.CloseStream(mix.CurrentVoice);
        mix.CurrentVoice = 0;
        // When the mix is on and the incoming voice is already set, no other is started; opened
        // stays 0 and no failure is told.
        if (!(mix.NextVoice != 0 && state_.config.UseDjMix != 0)) {
            mix.CurrentVoice = dws_.PlayFile(file, volume, volume, rate);
            opened = mix.CurrentVoice;
        }
    } else {
        set(mixText_, QStringLiteral("Mixing"));
        // The new song comes in silently on the second voice while the first one goes on, and the
        // fade-in raises it. MixState moves on from the 1 set by onStreamProgress to 2.
        mix.NextVoice = dws_.PlayFile(file, 0, 0, rate);
        opened = mix.NextVoice;
        mix.MixState = 2;
        if (hooks_.StartFadeIn)
            hooks_.StartFadeIn();
    }
    if (opened == -1) {
        // The song is ended before the box shows. The failed voice is held as -1, which XaudioStop
        // counts as a voice, so the normal end of song runs.
        StopAll();
        Prompter::current().message(QStringLiteral("Open failed on ") + file + QStringLiteral("\n\n") +
                                        twoVoiceOpenFailure(dws_, file),
                                    kPlayTitle, MsgButtons::Ok, MsgIcon::Critical);
    }
}

// ---------------------------------------------------------------------------------------------
// Karaoke

void PlayerControl::loadKaraokeFile() {
    KaraokeMarks& k = state_.karaoke;
    const int i = state_.QueueIndex;
    const SongFiles* files = opening(i);
    const QString path =
        files ? files->companion(QStringLiteral(".KAK"))
              : CaseInsensitivePath::resolve(entryFolder(i), entryTitle(i) + QStringLiteral(".KAK"));
    // Marks are counted from 1 and slot 0 stays unused, so two slots leave room for the first
    // mark. Fresh lists also drop the marks of the song before.
    k.KaraokeFrames = QList<qint64>(2);
    k.KaraokeTextPos = QList<qint64>(2);
    // While a recording runs, the song's existing marks are not loaded over the ones being made.
    if (!QFile::exists(path) || k.KaraokeRecording) {
        k.KaraokeOn = false;
        return;
    }
    // The two-voice output reports its position in whole seconds, while the MP3 control reports
    // each frame during karaoke. No keeps the two voices, and karaoke then follows the coarser
    // reports.
    if (checked(hooks_.InfoPanelVisible) && state_.config.DualVoiceOutput == 1) {
        const MsgAnswer answer =
            Prompter::current().message(QStringLiteral("Switch to standard output for Karaoke?"),
                                        QStringLiteral("Karaoke"), MsgButtons::YesNo, MsgIcon::None);
        if (answer == MsgAnswer::Yes) {
            state_.config.DualVoiceOutput = 0;
            state_.player.ActiveOutputEngine = 0;
            dws_.CloseOutput();
        }
    }
    // A count of 1 stands for no pairs, since pairs run from 1 to the count less one. Set before
    // the reading, it leaves valid marks behind when the file cannot be read.
    k.KaraokeCount = 1;
    // A file that cannot be read leaves no pairs; the song still plays.
    readKaraokeFile(path, k);
    k.KaraokeOn = true;
    if (hooks_.LockInfoTextForKaraoke)
        hooks_.LockInfoTextForKaraoke();
}

void PlayerControl::finishKaraokeRecording(qint64 closingFrames) {
    KaraokeMarks& k = state_.karaoke;
    // The closing pair goes after the last mark made: after four marks KaraokeIndex is 5, so the
    // pair lands in slot 5, the lists grow to 6, the count becomes 6 and the file is written with
    // 5 as its last pair.
    const qint64 i = std::max<qint64>(1, k.KaraokeIndex);
    k.KaraokeFrames.resize(i + 1);
    k.KaraokeTextPos.resize(i + 1);
    k.KaraokeFrames[i] = closingFrames;
    // One past the text, because updateKaraoke takes 1 off the distance between two marks. With a
    // last line from 90 in a text of 100, 101 - 90 - 1 colours 10 characters.
    k.KaraokeTextPos[i] = (hooks_.InfoTextLength ? hooks_.InfoTextLength() : 0) + 1;
    k.KaraokeCount = i + 1;
    k.KaraokeMarkRequest = false;
    const int q = state_.QueueIndex;
    // A file that cannot be written is left out; recording ends all the same.
    if (q >= 0 && q < state_.queue.size())
        writeKaraokeFile(CaseInsensitivePath::resolve(entryFolder(q), entryTitle(q) + QStringLiteral(".KAK")),
                         k, i);
    k.KaraokeRecording = false;
    if (hooks_.KaraokeButtonOff)
        hooks_.KaraokeButtonOff();
}

void PlayerControl::updateKaraoke(qint64 position, bool scrollAhead) {
    KaraokeMarks& k = state_.karaoke;
    // The request is answered at the next position report, so that the mark gets the player's own
    // position and not one guessed at the key press. The caret gives its place in the text.
    if (k.KaraokeMarkRequest) {
        const qint64 i = k.KaraokeIndex;
        if (k.KaraokeFrames.size() < i + 2) {
            k.KaraokeFrames.resize(i + 2);
            k.KaraokeTextPos.resize(i + 2);
        }
        k.KaraokeFrames[i] = position;
        k.KaraokeTextPos[i] = hooks_.InfoCaretPosition ? hooks_.InfoCaretPosition() : 0;
        k.KaraokeMarkRequest = false;
        k.KaraokeIndex = i + 1;
    }
    if (!k.KaraokeOn || !checked(hooks_.InfoViewerOpen))
        return;
    // The loaded pairs are 1 .. KaraokeCount - 1; past them highlighting has ended.
    const qint64 i = k.KaraokeIndex;
    const qint64 last = std::min<qint64>(k.KaraokeCount - 1, k.KaraokeFrames.size() - 1);
    // A line changes up to 29 units early: a mark at 1000 is taken from position 971 on. At most
    // one pair is taken for each report, so a jump ahead is caught up over several reports.
    if (i < 1 || i > last || position + 30 <= k.KaraokeFrames[i])
        return;
    const auto colour = [this](qint64 start, qint64 length, bool red) {
        if (hooks_.ColourInfoText)
            hooks_.ColourInfoText(int(start), int(std::max<qint64>(0, length)), red);
    };
    // The line before goes back to its normal colour. Marks at 10 and 25 give a length of 14,
    // which leaves out the character just before the next mark; marks at the same place give -1,
    // which the helper turns to 0.
    if (i > 1)
        colour(k.KaraokeTextPos[i - 1], k.KaraokeTextPos[i] - k.KaraokeTextPos[i - 1] - 1, false);
    // The last pair only closes the line before it, so nothing is coloured red from there.
    if (i + 1 <= last) {
        if (scrollAhead && hooks_.MoveInfoCaret)
            hooks_.MoveInfoCaret(int(k.KaraokeTextPos[i + 1]));
        colour(k.KaraokeTextPos[i], k.KaraokeTextPos[i + 1] - k.KaraokeTextPos[i] - 1, true);
    }
    k.KaraokeIndex = i + 1;
}

// ---------------------------------------------------------------------------------------------
// Position displays

void PlayerControl::updatePositionDisplay(qint64 position, qint64 elapsed, qint64 total, KnobMemory& memory) {
    const qint64 shown = std::max<qint64>(0, elapsed);
    set(timeText_, state_.player.SongDurationText + QStringLiteral(" / ") + minutesSeconds(shown));
    Q_EMIT positionShown(position, total, shown);
    // A length of 0 (not known yet, a live stream) leaves the knob where it is.
    if (total <= 0)
        return;
    // Dividing by the units in one step of travel turns the position into knob steps: half the
    // song is half of kKnobTravel. The clamp keeps the knob on its track when a position lies
    // before the start or past the end.
    const double px = std::clamp(position / (total / kKnobTravel), 0.0, kKnobTravel);
    if (px == 0)
        memory.main = 0;
    // The knob is drawn when the remembered step lies below the new one. After a move back from
    // 200 to 150 the memory becomes 149, so the next test sees a change and draws it at 150.
    if (memory.main > px)
        memory.main = px - 1;
    if (memory.main < px) {
        set(knobLeft_, kKnobStart + 15 * px);
        memory.main = px;
    }
}

void PlayerControl::onPositionChanged(int frame) {
    // While the user drags the knob, reports are dropped, or the display would pull it out of the
    // hand.
    if (state_.player.KnobDragging)
        return;
    updateKaraoke(frame, true);
    const qint64 ups = state_.player.UnitsPerSecond;
    const qint64 elapsed = ups > 0 ? roundEven(double(frame) / double(ups)) : 0;
    updatePositionDisplay(frame, elapsed, state_.player.SongTotalUnits, mp3Memory_);
    if (state_.modes.Mp3ToWavMode && state_.player.DecodeProgressBase > 0)
        set(decodeBarWidth_, roundEven(double(frame) / double(state_.player.DecodeProgressBase)) * 31.3);
}

void PlayerControl::onStreamProgress(int secondsRemaining) {
    PlayerState& p = state_.player;
    if (p.KnobDragging)
        return;
    // This output tells the time left, so the position is the length less that time. At 0 seconds
    // left it equals DirectSoundFrames.
    const qint64 position =
        p.DirectSoundFrames - roundEven(qint64(secondsRemaining) * 1000 / kDirectSoundFrameMs);
    updateKaraoke(position, false);
    const qint64 elapsed = p.UnitsPerSecond > 0 ? roundEven(double(position) / double(p.UnitsPerSecond)) : 0;

    DjMixSettings& mix = state_.djMix;
    // A crossfade needs something to fade into: a later entry in the queue, or a loop mode that
    // starts one again.
    const bool another = state_.QueueIndex < jukebox_.queue().count() - 1 || p.LoopMode > 0;
    // Without the crossfade (its timers come with the DJ mix) a request is left pending.
    if (another && hooks_.StartFadeOut) {
        const ConfigOptions& c = state_.config;
        const qint64 remaining = p.SongSeconds - elapsed;
        // Whichever of the two limits is larger starts the mix: with 12 seconds left and a
        // FadeOutPosition of 15 the request is made. A fade-out already running stops later
        // reports from asking again.
        if ((remaining < c.FadeOutPosition || remaining < c.FadeOutTime) && c.UseDjMix == 1 &&
            !checked(hooks_.FadeOutRunning))
            mix.StartMixRequest = true;
        // The request is tested apart from the automatic limits, so one that is already pending is
        // served as well. With the mix turned off it is dropped here and the display goes on.
        if (mix.StartMixRequest) {
            if (hooks_.MiniListEnabled)
                hooks_.MiniListEnabled(false);
            mix.StartMixRequest = false;
            p.SkipMiniNextSong = true;
            if (c.UseDjMix == 1) {
                set(mixText_, QStringLiteral("Mixing"));
                // From now on MixState is not 0, which makes startDirectSound put the next song on
                // the second voice instead of closing the first.
                mix.MixState = 1;
                hooks_.StartFadeOut();
                return;
            }
        }
    }
    updatePositionDisplay(position, elapsed, p.DirectSoundFrames, dwsMemory_);
}

void PlayerControl::onMPlayerTick() {
    PlayerState& p = state_.player;
    if (!p.IsPlaying || p.KnobDragging)
        return;
    const qint64 seconds = static_cast<qint64>(mp_.CurrentPosition());
    // The position comes first here, while updatePositionDisplay puts the length first.
    const QString text = minutesSeconds(seconds) + QStringLiteral(" / ") + p.SongDurationText;
    set(timeText_, text);
    Q_EMIT mediaTimeShown(text);
    Q_EMIT positionShown(seconds, p.SongTotalUnits, seconds);
    // A clip of no known length shows its running time but leaves the knob where it is.
    if (p.SongTotalUnits <= 0)
        return;
    const double offset = std::min(seconds / (p.SongTotalUnits / kKnobTravel), kKnobTravel);
    if (offset == 0) {
        // Unlike the frame displays, this one redraws on each difference, forward or back, so its
        // memory needs no correction after a seek.
        mediaKnobMemory_ = 0;
    } else if (offset != mediaKnobMemory_) {
        set(knobLeft_, kKnobStart + offset * kTwipsPerPixel);
        mediaKnobMemory_ = offset;
    }
}

// ---------------------------------------------------------------------------------------------
// MP3 and two-voice events

void PlayerControl::onPlayEnded() {
    // GetSong turned the two voices off for the decode. They are opened again before FinishSong,
    // which may start the next entry and needs to find the user's choice of output in place.
    if (state_.modes.Mp3ToWavMode && state_.player.ActiveOutputEngine == 1) {
        state_.config.DualVoiceOutput = 1;
        dws_.InitOutput(state_.player.DirectSoundDevice, 2048, 4);
        dws_.SetBufferSeconds(state_.config.DirectSoundBufferSecs);
    }
    FinishSong(Variant::Mp3);
}

void PlayerControl::onStreamEnded() {
    if (hooks_.VuPeakToFullScale)
        hooks_.VuPeakToFullScale();
    // With both voices set, the end of one is part of a crossfade and the song goes on with the
    // other. XaudioStop sets both to 0 before it calls this, so a stop does get through to
    // FinishSong.
    if (state_.djMix.CurrentVoice > 0 && state_.djMix.NextVoice > 0)
        return;
    FinishSong(Variant::DirectSound);
}

// ---------------------------------------------------------------------------------------------
// Media player events

void PlayerControl::onReadyStateChange(int readyState) {
    if (state_.modes.CdToWmaChecked || readyState != MediaPlayer::Complete || !state_.PlayWhenReady)
        return;
    // Cleared at once, so that a further ready report for the same clip does not start it again.
    state_.PlayWhenReady = false;
    PlayerState& p = state_.player;
    // The clip's own picture size, or the large window's when that is chosen.
    if (hooks_.GetVideoSize) {
        hooks_.GetVideoSize();
    } else if (mp_.ImageSourceHeight() <= 0) {
        p.VideoWidth = p.VideoHeight = 0;
    } else if (state_.config.VideoSize == 3) {
        p.VideoWidth = 9570;
        p.VideoHeight = 6570;
    } else {
        p.VideoWidth = mp_.ImageSourceWidth() * kTwipsPerPixel;
        p.VideoHeight = mp_.ImageSourceHeight() * kTwipsPerPixel;
    }
    if (p.VideoHeight > 0) {
        // The station list gives way to the picture, and the details panel is then laid out again
        // for the play type.
        if (checked(hooks_.StationsVisible)) {
            if (hooks_.UnloadStations)
                hooks_.UnloadStations();
            UseMediaPlayer();
        }
        set(videoPanelVisible_, true);
        if (hooks_.SelectVideoPosn) {
            hooks_.SelectVideoPosn();
        } else {
            mp_.setLeft(0);
            mp_.setTop(0);
            mp_.setWidth(7965);
            mp_.setHeight(3915);
        }
    }
    set(knobEnabled_, typeUpper() != QLatin1String("*.WMV") && p.SongSeconds != 0);
    set(vuTimerOn_, true);
    // Made ready before Play, since the end of this clip may come through two reports and the flag
    // lets just one of them finish the song.
    mediaEndHandled_ = false;
    mp_.Play();
    setPlaying(true);
    set(lampGreen_, true);
    set(playPicture_, int(PlayDown));
    tmrMPlayer_.start();
}

void PlayerControl::onEndOfStream() {
    tmrMPlayer_.stop();
    // The stopped report just before may have ended the song already (a pending stop request).
    if (mediaEndHandled_)
        return;
    mediaEndHandled_ = true;
    onPlayEnded();
}

void PlayerControl::endStreamBuffering() {
    // A stream stopped or failed while it buffered never reports the end of its buffering: the
    // progress ticks must not go on writing a stale percentage.
    if (!state_.player.StreamBuffering)
        return;
    state_.player.StreamBuffering = false;
    // A Fade Stop uses the same timer, so it is left running when one is under way.
    if (!state_.player.FadeStopActive)
        timer1_.stop();
}

void PlayerControl::onPlayStateChange(int /*oldState*/, int newState) {
    if (newState != MediaPlayer::Stopped)
        return;
    endStreamBuffering();
    setPlaying(false);
    set(videoPanelVisible_, false);
    set(vuTimerOn_, false);
    // A requested stop ends the song here. A natural stop is left to onEndOfStream, so that the
    // two reports together run the end handling once.
    if (state_.StopRequested && !mediaEndHandled_) {
        mediaEndHandled_ = true;
        onPlayEnded();
    }
}

QString PlayerControl::openErrorText(const MediaPlayer& mp) {
    // A stream that is not found, refused or on an unknown host: the reason tells them apart.
    if (mp.ErrorFromNetwork() && !mp.ErrorDescription().isEmpty())
        return kOpenErrorText + QLatin1Char('\n') + mp.ErrorDescription();
    return kOpenErrorText;
}

void PlayerControl::onMediaError() {
    endStreamBuffering();
    if (mp_.ErrorCode() == MediaPlayer::kErrorNotFound) {
        // A file is named; a station's address is not (its status line repeats the text), but what
        // happened to it is told (not found, refused, no such host).
        const QString clip = mp_.GetMediaInfoString(MediaPlayer::ClipFileName);
        // A drive letter parses as a scheme of one letter, so "C:/a.mp3" counts as a file, as does
        // a path without a scheme; "http" has four letters and counts as an address.
        const bool file = !clip.isEmpty() && QUrl(clip).scheme().size() <= 1;
        Prompter::current().message(file ? kOpenErrorText + aboutFile(clip, QString()) : openErrorText(mp_),
                                    kOpenTitle, MsgButtons::Ok, MsgIcon::Warning);
    } else if (mp_.ErrorDescription() != QLatin1String("An unknown error has occurred.")) {
        Prompter::current().message(mp_.ErrorDescription(), QStringLiteral("Media Error"), MsgButtons::Ok,
                                    MsgIcon::Critical);
    }
    const bool stations = checked(hooks_.StationsVisible);
    StopAll();
    if (stations && hooks_.RadioPlayButtonReady)
        hooks_.RadioPlayButtonReady();
    // Raised after StopAll, as the last step: this may run inside the opening call in GetSong,
    // which looks at the flag as soon as the call returns.
    state_.player.MediaErrorRaised = true;
}

// ---------------------------------------------------------------------------------------------
// Transport

void PlayerControl::setPlaying(bool playing) {
    // The signal goes out on a change and not on a repeat. waitForStop listens for it, so the
    // playing state is changed through here and not by writing the flag.
    if (state_.player.IsPlaying == playing)
        return;
    state_.player.IsPlaying = playing;
    Q_EMIT playingChanged(playing);
}

void PlayerControl::setVolumeLevel(int level) {
    if (state_.mixer.VolumeLevel == level)
        return;
    state_.mixer.VolumeLevel = level;
    Q_EMIT volumeLevelChanged(level);
}

void PlayerControl::clearPause() {
    // A paused song that ends takes its pause with it; otherwise Play, Stop and Fade Stop would
    // stay dead until Pause is pressed again.
    state_.player.IsPaused = false;
    set(pausePicture_, int(PauseUp));
    // The pause belongs to the output as a whole, not to one voice. With no voice left it is
    // lifted here, or the next song would start on a paused output.
    if (dws_.isPaused() && state_.djMix.CurrentVoice <= 0 && state_.djMix.NextVoice <= 0)
        dws_.Resume();
}

void PlayerControl::releasePause() {
    // A paused song about to be replaced is ended as a stopped song, so the new one can start.
    clearPause();
    if (!state_.player.IsPlaying)
        return;
    // Set before the engine is stopped, so that FinishSong does not go on to the next entry while
    // GetSong is opening another. The engines' own paused states then pick the branch, since
    // IsPaused is already cleared.
    state_.StopRequested = true;
    if (mp_.PlayState() == MediaPlayer::Paused) {
        mp_.Stop();
        tmrMPlayer_.stop();
        mediaEndHandled_ = true;
        onPlayEnded();
    } else if (dws_.isPaused()) {
        XaudioStop();
    } else if (mp3_.isPaused()) {
        mp3_.Stop();
    }
}

void PlayerControl::stopEngine() {
    // The media player is asked for its actual state first, because it can be the one playing
    // under either output setting. Its polling timer stops with it.
    if (mp_.PlayState() == MediaPlayer::Playing) {
        mp_.Stop();
        tmrMPlayer_.stop();
        if (isStreamType(state_.config.PlayFileType) && hooks_.SaveLink)
            hooks_.SaveLink();
    } else if (dualVoice()) {
        XaudioStop();
    } else {
        mp3_.Stop();
    }
}

void PlayerControl::waitForStop() {
    // A stop that ran its end handling at once has already cleared the flag, and there is nothing
    // to wait for.
    if (!state_.player.IsPlaying)
        return;
    // The engines report their stop through events, so they must be let run; the wait ends at
    // the end handling or after 2 s, whichever comes first.
    QEventLoop loop;
    // The loop is the context of the connection, so the connection goes when the loop does at the
    // end of this function.
    connect(this, &PlayerControl::playingChanged, &loop, [&loop](bool playing) {
        if (!playing)
            loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
}

void PlayerControl::StopAll() {
    set(foldersEnabled_, true);
    state_.player.VideoHeight = 0;
    set(videoPanelVisible_, false);
    const EncodeModeFlags& m = state_.modes;
    // The encoding and CD modes hand their stop to hooks and return: no engine here plays for
    // them, so waiting for the end of a song would be pointless.
    if (m.FileToWmMode) {
        set(stopPicture_, int(StopUp));
        state_.StopRequested = true;
        if (hooks_.StopEncoding)
            hooks_.StopEncoding();
        return;
    }
    // This holds while the encoder is writing its file. At other times CD to WMA goes on to the
    // next branch and is stopped like the other extractions.
    if (m.CdToWmaChecked && checked(hooks_.EncoderArchiving)) {
        set(trackProgress_, QStringLiteral("Aborting, please wait....."));
        state_.StopRequested = true;
        if (hooks_.StopEncoding)
            hooks_.StopEncoding();
        return;
    }
    if (m.CdToWavChecked || m.CdToMp3Mode || m.WavToMp3Mode || m.CdToWmaChecked) {
        state_.StopRequested = true;
        if (hooks_.AbortExtract)
            hooks_.AbortExtract();
        if (hooks_.CheckForBlade)
            hooks_.CheckForBlade();
        workFiles_.removeAll();
        set(stopPicture_, int(StopUp));
        return;
    }
    // A paused song takes no stop; it has to be resumed first. releasePause ends one that is about
    // to be replaced.
    if (state_.player.IsPaused)
        return;
    set(stopPicture_, int(StopUp));
    state_.StopRequested = true;
    if (state_.PlayWhenReady && !state_.player.IsPlaying) {
        // Stopped before the media player was ready: the start is called off, and no song is
        // left to take the request.
        state_.PlayWhenReady = false;
        mp_.Stop();
        state_.StopRequested = false;
    }
    stopEngine();
    // With the station list open this returns at once, and the end handling follows when the
    // player reports its stop.
    if (!checked(hooks_.StationsVisible))
        waitForStop();
    set(mixText_, QString());
}

void PlayerControl::TogglePause() {
    PlayerState& p = state_.player;
    if (!p.IsPlaying)
        return;
    if (p.IsPaused) {
        // As for stopping, the media player's own state decides first and the output setting
        // chooses between the other two.
        if (mp_.PlayState() == MediaPlayer::Paused)
            mp_.Play();
        else if (dualVoice())
            dws_.Resume();
        else
            mp3_.Play();
        set(pausePicture_, int(PauseUp));
        p.IsPaused = false;
        return;
    }
    if (mp_.PlayState() == MediaPlayer::Playing) {
        if (mp_.Duration() == 0)
            return; // a live stream cannot be paused
        mp_.Pause();
    } else if (dualVoice()) {
        dws_.Pause();
    } else {
        mp3_.Pause();
    }
    set(pausePicture_, int(PauseLit));
    p.IsPaused = true;
}

void PlayerControl::PausePressed() {
    if (!state_.player.IsPlaying)
        return;
    set(pausePicture_, int(state_.player.IsPaused ? PauseLitDown : PauseDown));
}

void PlayerControl::FadePressed() {
    if (state_.player.IsPaused || !state_.player.IsPlaying)
        return;
    set(fadePicture_, int(FadeDown));
}

void PlayerControl::FadeStop() {
    if (state_.player.IsPaused || !state_.player.IsPlaying)
        return;
    set(fadePicture_, int(FadeUp));
    state_.player.FadeStopActive = true;
    // Set when the fade begins, not when it ends, so a song that runs out during the ramp does not
    // start the next one. The volume is saved as well, because the ramp lowers VolumeLevel itself.
    state_.StopRequested = true;
    state_.player.RestoreVolume = state_.mixer.VolumeLevel;
    timer1_.start();
}

void PlayerControl::onTimer1() {
    // Buffering comes first and returns, so no volume is lowered meanwhile. 40 per cent shows
    // "40%" with a width of 1500; before any progress the width is -1.
    if (state_.player.StreamBuffering) {
        const int n = mp_.BufferingProgress();
        if (n <= 0)
            Q_EMIT bufferingShown(QStringLiteral("Buffering............."), -1);
        else
            Q_EMIT bufferingShown(QString::number(n) + QLatin1Char('%'), n * 37.5);
        return;
    }
    const bool directSound = state_.player.DirectSoundReady == 1 && state_.config.DualVoiceOutput == 1;
    const bool mediaPlayer = UseMediaPlayer();
    // Two down at each tick: from 3 it goes to 1, and the next tick would give -1, which counts as
    // 0 and ends the song.
    int level = state_.mixer.VolumeLevel - 2;
    if (level <= 0) {
        level = 0;
        setVolumeLevel(0);
        // The timer is stopped before the engines, whose end handling can run inside the stop and
        // put the volume back.
        timer1_.stop();
        if (directSound)
            XaudioStop();
        else
            mp3_.Stop();
        if (mediaPlayer)
            mp_.Stop();
        // The end handling has put the volume back already when it ran inside the stop.
        level = state_.mixer.VolumeLevel;
    }
    setVolumeLevel(level);
    if (directSound)
        dws_.SetVolume(state_.djMix.CurrentVoice, level, level);
    else
        mp3_.SetVolume(level, level);
    if (mediaPlayer)
        SetWMVolume();
}

void PlayerControl::XaudioStop() {
    DjMixSettings& mix = state_.djMix;
    // Something was played on the two voices (a voice that failed to open counts).
    const bool voices =
        mix.CurrentVoice != 0 || mix.NextVoice != 0 || (state_.player.IsPlaying && dualVoice());
    // A voice that failed to open is held as -1 and has nothing to close, hence the test for more
    // than 0.
    if (mix.CurrentVoice > 0)
        dws_.CloseStream(mix.CurrentVoice);
    mix.CurrentVoice = 0;
    if (mix.NextVoice > 0)
        dws_.CloseStream(mix.NextVoice);
    mix.NextVoice = 0;
    mix.MixState = 0;
    if (dws_.isPaused())
        dws_.Resume();
    if (hooks_.StopFadeTimers)
        hooks_.StopFadeTimers();
    // Only a song of the two voices ends here: a song of the MP3 player ends through its own
    // stop, which must still find the stop request.
    if (voices) {
        // The voices are already cleared and the fade timers stopped here, so the end handling may
        // start another song without meeting remains of this one.
        setPlaying(false);
        onStreamEnded();
    }
}

void PlayerControl::KnobPressed() {
    // The media player is held still during the drag, and KnobReleased plays it again. IsPaused is
    // not set, so the song still counts as playing.
    if (UseMediaPlayer() && state_.player.IsPlaying)
        mp_.Pause();
    state_.player.KnobDragging = true;
}

void PlayerControl::KnobMoved(double leftTwips) {
    if (!state_.player.KnobDragging)
        return;
    set(knobLeft_, std::clamp(leftTwips, kKnobStart, kKnobEnd));
}

void PlayerControl::KnobReleased() {
    PlayerState& p = state_.player;
    // Cleared before anything else, so that position reports move the knob again even when nothing
    // is playing.
    p.KnobDragging = false;
    if (!p.IsPlaying)
        return;
    // Undoes the display's sum: the distance from the start of the track goes back to knob steps,
    // which each engine then turns into its own unit: seconds, milliseconds or frames.
    const double px = (knobLeft_ - kKnobStart) / kTwipsPerPixel;
    if (UseMediaPlayer()) {
        mp_.setCurrentPosition(px * (p.SongTotalUnits / kKnobTravel));
        mp_.Play();
    } else if (p.DirectSoundReady != 0 && dualVoice()) {
        dws_.Seek(state_.djMix.CurrentVoice,
                  roundEven(px * (p.DirectSoundFrames / kKnobTravel) * kDirectSoundFrameMs), 1);
    } else {
        mp3_.Seek(int(roundEven(px * (p.SongTotalUnits / kKnobTravel))));
    }
}

// ---------------------------------------------------------------------------------------------
// End of song

void PlayerControl::FinishSong(Variant variant) {
    // The closing karaoke pair needs the song's length, read before the file is closed.
    const qint64 closingFrames = state_.player.SongTotalUnits;
    // The file is released before anything below can open the next one.
    mp3_.CloseFile();

    set(shuffleVisible_, true);
    set(stereoPicture_, 0);
    set(knobLeft_, kKnobStart);
    set(vuTimerOn_, false);
    if (state_.karaoke.KaraokeRecording)
        finishKaraokeRecording(closingFrames);
    set(lampGreen_, false);
    set(playPicture_, int(PlayUp));
    setPlaying(false);
    // A song that ends on its own during a Fade Stop takes the ramp with it: a tick after the
    // volume is put back would lower it again and stop whatever starts next.
    if (state_.player.FadeStopActive && !state_.player.StreamBuffering)
        timer1_.stop();
    state_.player.FadeStopActive = false;
    if (state_.player.IsPaused)
        clearPause();

    // A fade has brought the level down, perhaps to 0. The level saved at the start of the song,
    // or at the start of the fade, is put back before another song can begin.
    const int restore = state_.player.RestoreVolume;
    mp3_.SetVolume(restore, restore);
    setVolumeLevel(restore);

    SongQueue& queue = jukebox_.queue();
    const int q = state_.QueueIndex;
    const int c = queue.count();
    const bool mp3Variant = variant == Variant::Mp3;
    PlayerState& p = state_.player;
    const bool miniVisible = checked(hooks_.MiniVisible);
    // There is a later entry: with 5 in the queue this holds for indexes 0 to 3, and 4 takes the
    // other branch.
    if (q < c - 1) {
        if (!state_.StopRequested) {
            // Loop mode 2 repeats the same entry, so the index stays; otherwise it moves on by
            // one.
            if (p.LoopMode != 2)
                state_.QueueIndex = q + 1;
            queue.select(state_.QueueIndex);
            if (miniVisible) {
                // The mini player's title scrolls on only when the next song starts; after "Stop
                // after song" playback has ended and the title stands still.
                if (hooks_.MiniStartMarquee && !queue.stopAfterSong())
                    hooks_.MiniStartMarquee();
                // The crossfade sets this flag when it begins. It is used up here and holds back
                // one step of the mini player.
                if (!mp3Variant && p.SkipMiniNextSong) {
                    p.SkipMiniNextSong = false;
                } else if (!checked(hooks_.MiniListShowsSets) && p.LoopMode != 2 && hooks_.MiniNextSong) {
                    hooks_.MiniNextSong();
                }
            }
            // With stop after song the next entry has been selected but is not started, so the
            // following Play begins there.
            if (!queue.stopAfterSong())
                StartQueueItem();
        } else if (mp3Variant && state_.modes.Mp3ToWavMode) {
            Prompter::current().message(QStringLiteral("Decoding aborted....") + kFilesSavedIn +
                                            dirPathText(),
                                        kDecodeTitle, MsgButtons::Ok, MsgIcon::None);
            set(foldersEnabled_, true);
        }
    } else {
        if (mp3Variant && state_.modes.Mp3ToWavMode)
            decodeCompletion(state_.StopRequested);
        // Loop mode 1 begins again at the first entry after the last one has ended, and a
        // requested stop breaks the loop.
        if (!state_.StopRequested && p.LoopMode == 1 && !state_.modes.Mp3ToWavMode) {
            state_.QueueIndex = 0;
            queue.select(0);
            if (hooks_.MiniGetSongs)
                hooks_.MiniGetSongs();
            StartQueueItem();
        }
        if (!state_.StopRequested && p.LoopMode == 2 && !state_.modes.Mp3ToWavMode) {
            queue.select(state_.QueueIndex);
            if (hooks_.MiniSelectRow)
                hooks_.MiniSelectRow(state_.QueueIndex);
            StartQueueItem();
        }
    }
    // Cleared last, since the tests above still need it. The request belongs to the song that has
    // just ended and must not reach the next one.
    state_.StopRequested = false;
}

void PlayerControl::decodeCompletion(bool stopped) {
    const QString folder = dirPathText();
    if (stopped) {
        Prompter::current().message(QStringLiteral("Decoding stopped....") + kFilesSavedIn + folder,
                                    kDecodeTitle, MsgButtons::Ok, MsgIcon::None);
    } else {
        Prompter::current().message(QStringLiteral("Decoding complete....") + kFilesSavedIn + folder,
                                    kDecodeTitle, MsgButtons::Ok, MsgIcon::None);
        set(decodeBarWidth_, 0.0);
    }
    // The next decode shows its status again, whatever the panel showed in between; the play
    // bar keeps no time of the decoded song.
    set(trackProgress_, QString());
    ClearSongTime();
    set(foldersEnabled_, true);
    state_.SavedPlayFileType.clear();
    // The type changes first because the view, the caption and the stored queue loaded below are
    // those of the play type.
    state_.config.PlayFileType = QStringLiteral("*.WAV");
    if (jukebox_.hooks().SortByColumn)
        jukebox_.hooks().SortByColumn(1);
    if (jukebox_.hooks().SetCaption)
        jukebox_.hooks().SetCaption(QStringLiteral("Sonarch - File Type : ") +
                                    typeNameOf(state_.config.PlayFileType) + QStringLiteral("   "));
    jukebox_.queue().ClearQueue();
    jukebox_.files().LoadSongQueue();
    // LoadFolder lists the folder already shown, where the new WAV files are, while GotoDir would
    // go to the folder remembered for the type.
    jukebox_.browser().LoadFolder();
    if (hooks_.QuitEncoderMode)
        hooks_.QuitEncoderMode();
}

} // namespace sonarch
