/*
 * Runs one recording from the default sound device, or from a sound and picture source, as a small
 * state machine whose state is the start button's caption: Initialise, Start, Stop and back to
 * Initialise. StartCLick moves it forward: EncodeLineIn sets up inputs, output and profile,
 * StartEncoder waits for data to flow, and stopAction finishes the file, has it tagged and closes
 * the session. Timer1Tick can make the start or the stop in the user's place, and it keeps the
 * elapsed time. The output kind in the shared ProgramState selects the profile table, the inputs
 * and the file extension. The changed() signal tells the window to read the getters again.
 */
#include "encoding/DeviceEncoding.h"

#include "app/SubsystemHooks.h"
#include "encoding/EncoderProfiles.h"
#include "encoding/WmEncodingJobs.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/WMEncoder.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace sonarch {

namespace {
// Compared with WmOutputKind to tell sound from video. The kind's text is also used as the file
// extension and in the play file type, so it is more than a label.
const QString kWma = QStringLiteral("WMA");
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
// Rounds to the nearest second instead of cutting off: 10400 ms gives 10 and 10500 ms gives 11.
qint64 nowSeconds() {
    return qint64(std::llround(Clock::now().toMSecsSinceEpoch() / 1000.0));
}
} // namespace

// The three references are kept but not owned, so what they refer to must outlive this object.
DeviceEncoding::DeviceEncoding(ProgramState& state, WMEncoder& encoder, WmEncodingJobs& jobs, QObject* parent)
    : QObject(parent), state_(state), encoder_(encoder), jobs_(jobs) {
    timer1_.setInterval(500);
    connect(&timer1_, &QTimer::timeout, this, &DeviceEncoding::Timer1Tick);
    // A device that fails while it records has ended the recording: the user is told why, and
    // the session is not left showing a clock over nothing. Queued, so that the encoder has
    // finished with the archive before the box waits.
    connect(
        &encoder_, &WMEncoder::OnError, this,
        [this] {
            // While StartEncoder is still waiting, recording_ is false, so an error during the
            // start is reported there and not a second time here.
            if (!recording_)
                return;
            Prompter::current().message(QStringLiteral("Encoder Error\n\n") + encoder_.LastErrorText(),
                                        QStringLiteral("Sonarch"));
            // Tested again because events can run while the box is open, and the session may have
            // been ended in the meantime.
            if (recording_)
                startFailed();
        },
        Qt::QueuedConnection);
}

void DeviceEncoding::Load(const QString& mainFolder) {
    callHook(hooks_.ClearTag);
    startChecked_ = stopChecked_ = autoStopChecked_ = false;
    startTime_ = stopTime_ = QStringLiteral("00:00");
    autoMin_ = autoSec_ = 0;
    autoStopSeconds_ = 0;
    startCaption_ = kInitialise;
    startEnabled_ = true;
    status_.clear();
    time_.clear();
    windowCaption_.clear(); // a new load shows no earlier session's schedule
    lamp_ = 0;
    recording_ = false;
    // Must be set before GetProfiles below, which picks its table by this kind and also emits
    // changed() for the whole reset.
    state_.modes.WmOutputKind = kWma;
    OutputFolder = mainFolder;
    FileName.clear();
    GetProfiles();
}

// Any option other than 0 means video. Screen capture is switched off here, so a caller that wants
// it has to set ScreenCaptureSource after this call.
void DeviceEncoding::ChooseAudioVideo(int option) {
    ScreenCaptureSource = false;
    state_.modes.WmOutputKind = option == 0 ? kWma : QStringLiteral("WMV");
    GetProfiles();
}

void DeviceEncoding::GetProfiles() {
    profiles_.clear();
    if (state_.modes.WmOutputKind == kWma) {
        cropEnabled_ = false;
        cropText_.clear();
        // Taking the first twelve names keeps each row at its position in the full table, which
        // EncodeLineIn relies on when it looks up the chosen row.
        profiles_ = EncoderProfiles::WmaProfileNames().mid(0, 12);
        profileRow_ = 7; // "64 Kbps 44 Khz Stereo"
        vidInfo_.clear();
    } else {
        for (int row = 0; row < 16; ++row) {
            const QString name = EncoderProfiles::WmvProfileNames().at(row);
            const int bracket = name.indexOf(QLatin1Char('('));
            // The shortening is for display: a name of 43 characters or more loses everything from
            // its first bracket. EncodeLineIn matches against the full name in the table, so the
            // cut text must not be used to find a profile.
            profiles_.append(name.size() >= 43 && bracket >= 0 ? name.left(bracket) : name);
        }
        cropEnabled_ = true;
        // ChooseProfile works out the crop limit for the first row and emits changed() itself,
        // hence the return without a second signal.
        ChooseProfile(0);
        return;
    }
    Q_EMIT changed();
}

void DeviceEncoding::ChooseProfile(int row) {
    if (row < 0 || row >= profiles_.size())
        return;
    profileRow_ = row;
    if (state_.modes.WmOutputKind == kWma) {
        vidInfo_.clear();
    } else {
        vidInfo_ = EncoderProfiles::WmvProfileDetails().at(row);
        const int star = vidInfo_.indexOf(QLatin1Char('*'));
        // Reads up to three digits of height, starting two places after the star. In a text
        // beginning "320 * 240" the star is at 4, so the characters from 6 give 240. Without a
        // star, or with text that is no number, the height is 0.
        const int height = star >= 0 ? vidInfo_.mid(star + 2, 3).trimmed().toInt() : 0;
        cropMax_ = int(std::lround(height / 2.0));
        // The crop is taken from both top and bottom, so half the height is its limit. A crop of
        // 150 becomes 120 when a profile of height 240 is chosen, and it stays 120 if a taller one
        // is picked afterwards.
        CropPixels = std::min(CropPixels, cropMax_);
        cropText_ = QString::number(CropPixels);
    }
    Q_EMIT changed();
}

void DeviceEncoding::SetCrop(int pixels) {
    if (!cropEnabled_)
        return;
    CropPixels = std::clamp(pixels, 0, cropMax_);
    cropText_ = QString::number(CropPixels);
    Q_EMIT changed();
}

void DeviceEncoding::SetStartSchedule(bool checked, int hour, int minute) {
    startChecked_ = checked;
    startTime_ = two(hour) + QLatin1Char(':') + two(minute);
    // Before initialising, the choice is just stored, and StartCLick acts on it later. Once the
    // encoder is ready, a ticked schedule disables the button and leaves the start to the timer;
    // unticking it gives the button back.
    if (startCaption_ == kStart) {
        startEnabled_ = !checked;
        if (checked) {
            timer1_.start();
        } else {
            windowCaption_ = QStringLiteral("Line-In Encoding");
            timer1_.stop();
        }
    }
    Q_EMIT changed();
}

void DeviceEncoding::SetStopSchedule(bool checked, int hour, int minute) {
    stopChecked_ = checked;
    stopTime_ = two(hour) + QLatin1Char(':') + two(minute);
    // Stopping at a time and stopping after a length exclude each other: ticking one here or in
    // SetAutoStop unticks the other.
    if (checked) {
        autoStopChecked_ = false;
        autoStopSeconds_ = 0;
    }
    if (checked && startCaption_ == kStop) {
        if (!timer1_.isActive())
            timer1_.start();
    } else {
        windowCaption_ = QStringLiteral("Line-In Encoding");
    }
    Q_EMIT changed();
}

void DeviceEncoding::SetAutoStop(bool checked, int minutes, int seconds) {
    autoStopChecked_ = checked;
    autoMin_ = minutes;
    autoSec_ = seconds;
    // 2 minutes 30 seconds become 150. A length of zero counts as no limit, because the tick asks
    // for a value above 0.
    autoStopSeconds_ = checked ? qint64(minutes) * 60 + seconds : 0;
    if (checked)
        stopChecked_ = false;
    Q_EMIT changed();
}

// To be called after StartEncoder has returned true, so that the elapsed time counts from the
// first data and not from the key press. The button is enabled again because a scheduled start had
// disabled it.
void DeviceEncoding::startRecording() {
    lamp_ = 2;
    status_ = QStringLiteral("Encoder running........");
    startCaption_ = kStop;
    startEnabled_ = true;
    recording_ = true;
    startSeconds_ = nowSeconds();
}

// A start that failed leaves no recording to stop: the session goes back to be set up again
// rather than showing a clock over nothing and a completion for a file never made.
void DeviceEncoding::startFailed() {
    timer1_.stop();
    jobs_.DiscardIdleDeviceWork();
    lamp_ = 0;
    recording_ = false;
    startCaption_ = kInitialise;
    startEnabled_ = true;
    status_ = QStringLiteral("Encoder Stopped........");
    if (!(hooks_.WindowVisible && hooks_.WindowVisible()))
        callHook(hooks_.SetMainCaption, QStringLiteral("Encoder stopped..."));
    Q_EMIT changed();
}

void DeviceEncoding::StartCLick() {
    if (startCaption_ == kInitialise) {
        // The trimming is for this test alone; outputPath uses the name as typed.
        if (FileName.trimmed().isEmpty() || OutputFolder.isEmpty()) {
            Prompter::current().message(
                QStringLiteral("Select an output directory and enter a file name before initialising"),
                kTitle, MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        // Asked before anything is opened; the file itself is replaced only by a whole recording.
        if (QFileInfo::exists(outputPath()) &&
            Prompter::current().message(QStringLiteral("File already exists - overwrite?"), kTitle,
                                        MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
            return;
        status_ = QStringLiteral("Opening Encoder........");
        // Emitted before the devices are opened so that the window can show the status while
        // EncodeLineIn works.
        Q_EMIT changed();
        EncodeLineIn();
        // EncodeLineIn reports failure through this flag, which is cleared here for the next
        // attempt. The caption is still Initialise, so pressing the button again retries.
        if (DeviceInitFailed) {
            DeviceInitFailed = false;
            status_ = QStringLiteral("Encoder Stopped........");
            recording_ = false;
        } else {
            lamp_ = 1;
            startCaption_ = kStart;
            // With a scheduled start the timer must run from now on, since it makes the start.
            // Otherwise it stays off until the user presses Start.
            if (startChecked_) {
                startEnabled_ = false;
                timer1_.start();
            }
        }
    } else if (startCaption_ == kStart) {
        if (!StartEncoder()) {
            // StartEncoder has already told the user the reason, so this just puts the session
            // back.
            startFailed();
            return;
        }
        if (hooks_.WindowVisible && hooks_.WindowVisible())
            callHook(hooks_.SetMainCaption, QStringLiteral("Encoder running..."));
        startRecording();
        timer1_.start();
    } else if (startCaption_ == kStop) {
        stopAction();
        return;
    }
    Q_EMIT changed();
}

void DeviceEncoding::stopAction() {
    StopEncoder();
    // The muxer finishes the file (its index and header) only after the end of stream has run
    // through; a tag block appended before that would be overwritten or corrupt the file. Events
    // go on meanwhile, as they would under the completion box.
    if (encoder_.ArchiveState() == WMEncoder::Running) {
        QEventLoop loop;
        // The loop is the connection's context, so the connection ends with it and the lambda
        // cannot run on a destroyed loop.
        connect(&encoder_, &WMEncoder::OnArchiveStateChange, &loop, [&loop](int, int st) {
            if (st == WMEncoder::Stopped)
                loop.quit();
        });
        // Limits the wait to ten seconds, so an archive that does not report its stop cannot hold
        // the session open for good.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    status_ = QStringLiteral("Encoder Stopped");
    if (hooks_.WindowVisible && hooks_.WindowVisible())
        callHook(hooks_.SetMainCaption, QStringLiteral("Encoder stopped..."));
    timer1_.stop();
    lamp_ = 0;
    startCaption_ = kInitialise;
    Q_EMIT changed();
    Prompter::current().message(QStringLiteral("Encoding complete.... Files saved in ") + OutputFolder,
                                QStringLiteral("Encoding"), MsgButtons::Ok, MsgIcon::Information);
    recording_ = false;
    if (hooks_.SaveID3) {
        const CdTrackInfo& cd = state_.cd;
        // A session that made no file of its own (its start failed) must not tag a file of that
        // name the user had: the tag step is given the absent work file and says it cannot open it.
        hooks_.SaveID3(
            {FileName, cd.TagAlbum, cd.TagArtist, cd.TrackYears[1],
             QStringLiteral("Created ") +
                 QLocale(QLocale::English).toString(Clock::now().date(), QStringLiteral("dd MMMM yyyy"))},
            jobs_.LastJobMadeFile() ? OutputFileName : encoder_.LocalFileName());
    }
    state_.modes.LineInMode = false;
    // CloseStep calls StopEncoder a second time for this session, so everything StopEncoder does
    // has to tolerate being repeated.
    CloseStep();
}

// Puts the WMA pattern in the shared setting for as long as the hook runs, then restores the old
// value. This depends on the dialog being modal: a hook that returned early would leave the dialog
// with the restored value.
void DeviceEncoding::cmdSetTag_Click() {
    const QString kept = state_.config.PlayFileType;
    state_.config.PlayFileType = QStringLiteral("*.WMA");
    callHook(hooks_.ShowTagInfo);
    state_.config.PlayFileType = kept;
}

// The first matching case wins: a running encoder, then a scheduled start, then a stop setting
// alone. A start at 07:05 with a length of 2:30 reads "Encoding will begin at 07:05 and stop after
// 02 Mins 30 Secs", followed by the key hints.
QString DeviceEncoding::closeText() const {
    if (startCaption_ == kStop)
        return QStringLiteral("Encoder running - Press F10 to stop. Press Cancel to abort");
    const QString after = QStringLiteral(" and stop after ") + two(autoMin_) + QStringLiteral(" Mins ") +
                          two(autoSec_) + QStringLiteral(" Secs");
    const QString early = QStringLiteral(" - Press F10 to stop before preset time. Press Cancel to abort");
    if (startChecked_) {
        const QString begin = QStringLiteral("Encoding will begin at ") + startTime_;
        if (stopChecked_)
            return begin + QStringLiteral(" and stop at ") + stopTime_ + early;
        if (autoStopChecked_)
            return begin + after + early;
        return begin + QStringLiteral(" - Press F10 to stop. Press Cancel to abort");
    }
    if (stopChecked_)
        return QStringLiteral("Press F9 to start, encoding will stop at ") + stopTime_ + early;
    if (autoStopChecked_)
        return QStringLiteral("Press F9 to start, encoding will stop after ") + two(autoMin_) +
               QStringLiteral(" Mins ") + two(autoSec_) + QStringLiteral(" Secs") + early;
    return QStringLiteral("Encoder ready - Press F9 to start, F10 to stop. Press Cancel to abort");
}

bool DeviceEncoding::cmdQuit_Click() {
    // Nothing has been initialised in this state, so the window closes without a question. In the
    // other states Ok keeps the session going and any other answer aborts it.
    if (startCaption_ == kInitialise) {
        CloseStep();
        return true;
    }
    if (Prompter::current().message(closeText(), kTitle, MsgButtons::OkCancel, MsgIcon::Information) ==
        MsgAnswer::Ok)
        return false; // hidden: the session goes on under F9 and F10
    CloseStep();
    return true;
}

void DeviceEncoding::CloseStep() {
    ScreenCaptureSource = false;
    timer1_.stop();
    StopEncoder();
    jobs_.DiscardIdleDeviceWork();
    // A session that ends other than by its stop action must not leave the device mode on,
    // or later CD and file jobs would take their events as a device session's.
    state_.modes.LineInMode = false;
    startCaption_ = kInitialise;
    recording_ = false;
    // The hook must leave this object alive, because changed() is still emitted after it.
    callHook(hooks_.CloseWindow);
    Q_EMIT changed();
}

// Both the overwrite question and EncodeLineIn take the path from here, so the file asked about is
// the one set as output. The name "take1" with the WMA kind gives "take1.WMA".
QString DeviceEncoding::outputPath() const {
    return CaseInsensitivePath::resolve(OutputFolder,
                                        FileName + QLatin1Char('.') + state_.modes.WmOutputKind);
}

// The format must match the two-digit "07:05" form built by the schedule setters, because the tick
// compares the times as text.
QString DeviceEncoding::clockText() const {
    return Clock::now().time().toString(QStringLiteral("HH:mm"));
}

void DeviceEncoding::Timer1Tick() {
    const QString now = clockText();
    if (startChecked_ && !recording_)
        windowCaption_ =
            QStringLiteral("Line-In Encoding - Start Time ") + startTime_ + QStringLiteral(" Now ") + now;
    if (stopChecked_ && recording_)
        windowCaption_ =
            QStringLiteral("Line-In Encoding - Stop Time ") + stopTime_ + QStringLiteral(" Now ") + now;
    // The text matches for a whole minute, over many ticks; recording_ keeps the later ones from
    // starting again. A start time equal to the current minute takes effect on the next tick.
    if (startChecked_ && !recording_ && startTime_ == now) {
        if (!StartEncoder()) {
            startFailed();
            return;
        }
        startRecording();
    }
    if (stopChecked_ && recording_ && stopTime_ == now) {
        // stopAction lets events run while it waits, so the timer is stopped first and no further
        // tick can ask for another stop.
        timer1_.stop();
        stopAction();
        return;
    }
    if (recording_) {
        const qint64 elapsed = nowSeconds() - startSeconds_;
        // Minutes are not carried into hours: 3725 seconds show as 62:05.
        time_ = QStringLiteral("%1:%2")
                    .arg(elapsed / 60, 2, 10, QLatin1Char('0'))
                    .arg(elapsed % 60, 2, 10, QLatin1Char('0'));
        // The comparison is strict: a limit of 90 seconds stops at the first tick that reads 91.
        if (autoStopSeconds_ > 0 && autoStopChecked_ && elapsed > autoStopSeconds_) {
            timer1_.stop();
            stopAction();
            return;
        }
    }
    Q_EMIT changed();
}

// Prepares the encoder without starting it. Failure is reported through DeviceInitFailed, which
// the caller has to check and clear.
void DeviceEncoding::EncodeLineIn() {
    const bool wma = state_.modes.WmOutputKind == kWma;
    encoder_.EnableEncoderOptions(0, true);
    encoder_.EnableEncoderOptions(1, true);
    encoder_.AddSourceGroup(QStringLiteral("SG_1"));
    encoder_.AddSource(WMEncoder::Audio);
    if (!wma)
        encoder_.AddSource(WMEncoder::Video);
    const WmDisplayInfo& wm = state_.wm;
    encoder_.Description = wm.WmDescription;
    encoder_.Author = wm.WmAuthor;
    encoder_.Title = wm.WmTitle;
    encoder_.Copyright = wm.WmCopyright;
    encoder_.Rating = wm.WmRating;
    status_ = wma ? QStringLiteral("Setting default audio device.....")
                  : QStringLiteral("Setting default video device.....");
    Q_EMIT changed();
    encoder_.SetInput(WMEncoder::Audio, QStringLiteral("DEVICE://Default_Audio_Device"));
    if (!wma)
        encoder_.SetInput(WMEncoder::Video, ScreenCaptureSource
                                                ? QStringLiteral("ScreenCap://ScreenCapture1")
                                                : QStringLiteral("DEVICE://Default_Video_Device"));
    // Checked before the output is set, so a missing device ends the attempt without giving the
    // job a file.
    if (const QString problem = encoder_.InputsProblem(); !problem.isEmpty()) {
        Prompter::current().message(
            (wma ? QStringLiteral("Could not initialse default windows audio device.")
                 : QStringLiteral("Could not initialse default windows video device.")) +
                QStringLiteral("\n\n") + problem,
            QStringLiteral("Sonarch"));
        DeviceInitFailed = true;
        return;
    }
    jobs_.SetDeviceOutput(outputPath());
    // Read after SetDeviceOutput, as the job's file name follows from the output just given.
    OutputFileName = jobs_.EncFileName();
    const QStringList& table = wma ? EncoderProfiles::WmaProfileNames() : EncoderProfiles::WmvProfileNames();
    if (profileRow_ >= 0 && profileRow_ < table.size()) {
        for (const WmEncoderProfile& profile : encoder_.Profiles()) {
            // The match is on the exact full name. If no encoder profile bears it, SetProfile is
            // not called and the encoder keeps the profile it had.
            if (profile.Name == table.at(profileRow_)) {
                encoder_.SetProfile(profile);
                break;
            }
        }
    }
    encoder_.EnableEncoderOptions(2, true);
    if (!wma && CropPixels > 0) {
        // The other margin is about four thirds of CropPixels, with the fraction dropped: 100
        // gives 133.
        const int wide = int(CropPixels * 1.33333);
        encoder_.SetCropMargins(wide, CropPixels, wide, CropPixels);
    }
    encoder_.EnableEncoderOptions(3, true);
    status_ = QStringLiteral("Encoder ready........");
    Q_EMIT changed();
}

bool DeviceEncoding::StartEncoder() {
    if (!(hooks_.WindowVisible && hooks_.WindowVisible()))
        callHook(hooks_.SetMainCaption, QStringLiteral("Encoding from device...."));
    // Recording counts from the device's first data; until then (a bounded wait, kept by the
    // encoder) events go on.
    bool failed = false;
    bool flowing = false;
    QEventLoop loop;
    // Both signals are connected before StartEncoding because either may arrive during that call.
    // Quitting a loop that is not yet running has no effect, so the two flags record the result
    // and the wait below is skipped when one is already set.
    connect(&encoder_, &WMEncoder::OnError, &loop, [&] {
        failed = true;
        loop.quit();
    });
    connect(&encoder_, &WMEncoder::InputFlowing, &loop, [&] {
        flowing = true;
        loop.quit();
    });
    encoder_.StartEncoding();
    // There is no time limit here: the wait ends when the encoder emits one of the two signals.
    // Without an archive it is skipped, and the start counts as failed unless data was already
    // flowing.
    if (!failed && !flowing && encoder_.HasArchive())
        loop.exec();
    // An error outweighs data: if both signals came, the start has failed.
    if (flowing && !failed)
        return true;
    QString reason = encoder_.LastErrorText();
    if (reason.isEmpty())
        reason = QStringLiteral("The encoder could not be started.");
    Prompter::current().message(QStringLiteral("Encoder Error\n\n") + reason, QStringLiteral("Sonarch"));
    // Undoes the partial start, so the caller has just its own session state to reset.
    encoder_.StopEncoding();
    return false;
}

void DeviceEncoding::StopEncoder() {
    encoder_.StopEncoding();
    jobs_.RemoveEncSrc();
    // Set before the hooks below, so that the queue and folder they load are read with the pattern
    // of the kind just recorded, such as "*.WMV".
    state_.config.PlayFileType = QStringLiteral("*.") + state_.modes.WmOutputKind;
    callHook(hooks_.SetMainCaption,
             QStringLiteral("Sonarch - File Type : ") + state_.modes.WmOutputKind + QStringLiteral("   "));
    callHook(hooks_.LoadOutputTypeQueue);
    callHook(hooks_.MoveToFolder, OutputFolder);
}

} // namespace sonarch
