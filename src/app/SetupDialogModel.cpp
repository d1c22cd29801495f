/*
 * Holds the logic behind the setup dialog, apart from its widgets. FillSetupDialog copies the
 * configuration into controls_, the click and change methods keep dependent controls in step, and
 * cmdOK copies the controls back and tells the rest of the program through hooks and signals. The
 * CD reader is set up on the first activation, after the controls are filled. controlsChanged
 * tells the view to redraw from controls_.
 */
#include "app/SetupDialogModel.h"

#include "platform/Clock.h"
#include "platform/FileAssociations.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace sonarch {

namespace {

// The values are used as indexes into kEncoderMenus and the option arrays and are stored as
// EncoderChoice, so their order must stay.
enum Encoder { Internal = 0, Blade = 1, Lame = 2, Xing = 3 };

// Gives two-digit texts from "00" up, so a row's index equals the number it shows.
QStringList numberedRows(int count) {
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows.append(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    return rows;
}

// seconds / 1000 to the nearest whole number, halves to the even neighbour.
int roundedSeconds(int milliseconds) {
    // 30500 ms gives 30 because 30 is even, 31500 ms gives 32, and 30501 ms gives 31.
    int seconds = milliseconds / 1000;
    const int rest = milliseconds % 1000;
    if (rest > 500 || (rest == 500 && seconds % 2 != 0))
        ++seconds;
    return seconds;
}

// A row of -1, meaning nothing selected, gives an empty text.
QString rowText(const QStringList& rows, int row) {
    return row >= 0 && row < rows.size() ? rows.at(row) : QString();
}

int flag(bool on) {
    return on ? 1 : 0;
}

} // namespace

const QString SetupDialogModel::kEncoderMenus[4] = {QStringLiteral("mnuInternal"), QStringLiteral("mnuBlade"),
                                                    QStringLiteral("mnuUseLameEncoder"),
                                                    QStringLiteral("mnuXing")};
// Runs parallel to xingQualityRows: row 2 reads "50   128Kb Normal" and stands for the stored
// quality 50. A change in one list needs the same change in the other.
const int SetupDialogModel::kXingQualities[5] = {1, 30, 50, 75, 100};

const QStringList& SetupDialogModel::hourRows() {
    static const QStringList rows = numberedRows(25);
    return rows;
}

const QStringList& SetupDialogModel::minuteRows() {
    static const QStringList rows = numberedRows(60);
    return rows;
}

const QStringList& SetupDialogModel::videoSizeRows() {
    static const QStringList rows = {QStringLiteral("Auto Size"), QStringLiteral("Standard"),
                                     QStringLiteral("Small"), QStringLiteral("Large")};
    return rows;
}

const QStringList& SetupDialogModel::deviceTypeRows() {
    // The row index itself is the type number exchanged with the reader, so rows must not be
    // sorted or inserted in between.
    static const QStringList rows = {
        QStringLiteral("AutoDetect"), QStringLiteral("ATAPI"),    QStringLiteral("CYBER"),
        QStringLiteral("DEC"),        QStringLiteral("GRUNDIG"),  QStringLiteral("HITACHI"),
        QStringLiteral("HP"),         QStringLiteral("IBM"),      QStringLiteral("IMS"),
        QStringLiteral("KODAK"),      QStringLiteral("MATSHITA"), QStringLiteral("MITSUMI"),
        QStringLiteral("MP"),         QStringLiteral("MS"),       QStringLiteral("NEC"),
        QStringLiteral("PHILIPS"),    QStringLiteral("PIONEER"),  QStringLiteral("PLASMON"),
        QStringLiteral("PLEXTOR"),    QStringLiteral("RICOH"),    QStringLiteral("SONY"),
        QStringLiteral("TOSHIBA"),    QStringLiteral("TEAC"),     QStringLiteral("YAMAHA"),
    };
    return rows;
}

const QStringList& SetupDialogModel::lameQualityRows() {
    static const QStringList rows = {
        QStringLiteral("1 High"),    QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4 Default"), QStringLiteral("5"), QStringLiteral("6"),
        QStringLiteral("7"),         QStringLiteral("8"), QStringLiteral("9 Low")};
    return rows;
}

const QStringList& SetupDialogModel::xingQualityRows() {
    static const QStringList rows = {QStringLiteral("1     96Kb"), QStringLiteral("30   112Kb"),
                                     QStringLiteral("50   128Kb Normal"), QStringLiteral("75   160Kb"),
                                     QStringLiteral("100 192Kb")};
    return rows;
}

SetupDialogModel::SetupDialogModel(ProgramState& state, QObject* parent) : QObject(parent), state_(state) {}

void SetupDialogModel::ensureLoaded() {
    if (loaded_)
        return;
    // Set before the fill, because the fill emits signals and a listener that comes back here must
    // not start a second one.
    loaded_ = true;
    FillSetupDialog();
}

bool SetupDialogModel::encoderMenuChecked(int choice) const {
    // The menu's check mark decides when the hook is set; the stored choice is only the fallback.
    if (hooks_.EncoderMenuChecked)
        return hooks_.EncoderMenuChecked(kEncoderMenus[choice]);
    return state_.config.EncoderChoice == choice;
}

void SetupDialogModel::checkEncoderMenu(int choice) {
    callHook(hooks_.CheckEncoderMenu, kEncoderMenus[choice]);
}

void SetupDialogModel::FillSetupDialog() {
    // Set here as well, since cmdDefaults fills the dialog directly and a later ensureLoaded must
    // not repeat it.
    loaded_ = true;
    const ConfigOptions& c = state_.config;
    SetupControls& ctl = controls_;

    ctl.chkAutoChange = c.AutoDetectFileType == 1;
    ctl.chkDefaultPlayer = c.SetAsDefaultPlayer == 1;
    // A stored value outside the list is skipped and the control keeps what it had. The other
    // range checks in this method work the same way.
    if (c.VideoSize >= 0 && c.VideoSize < videoSizeRows().size())
        ctl.cboVideoSize = c.VideoSize;
    ctl.chkFileTOC = c.AddCddbIdToFile == 1;

    // Kept for cmdCancel. Each fill takes them anew, including the one made by cmdDefaults.
    SavedDefaultDirectory = c.DefaultDirectory;
    SavedDefaultDrive = c.DefaultDrive;

    // The outside encoders: only Lame has a program here, looked for in the program folder,
    // then on PATH. An option once disabled stays so for the run.
    encoderOptionDisabled_[Blade] = true;
    encoderOptionDisabled_[Xing] = true;
    if (QStandardPaths::findExecutable(QStringLiteral("lame"), {state_.ProgramFolder}).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty())
        encoderOptionDisabled_[Lame] = true;
    for (int i = 0; i < 4; ++i)
        ctl.optEncoderEnabled[i] = !encoderOptionDisabled_[i];

    ctl.chkShowInfo = c.AutoShowInfo == 1;
    ctl.chkNormalize = c.NormalizeAfterRip == 1;
    // Goes through the change method so that the label follows the scroll bar.
    if (c.NormalizePercent >= 1 && c.NormalizePercent <= 100)
        scrNormalizeChange(c.NormalizePercent);
    if (c.UseCddbWhenRipping == 1)
        ctl.chkUseCDDB = true;

    if (c.InfoTimerInterval > 0) {
        // The range check applies to the rounded value: 60500 ms rounds to 60 and is shown, while
        // 400 ms rounds to 0 and leaves the control alone.
        const int seconds = roundedSeconds(c.InfoTimerInterval);
        // Only shown here: opening the dialog leaves the slideshow's own interval (30400 ms
        // stays 30400 ms); a move of the scroll bar sets it in whole seconds.
        if (seconds >= 1 && seconds <= 60) {
            controls_.scrInfoTimer = seconds;
            InfoTimerSeconds = seconds;
            controls_.lblInfoTimer = QString::number(seconds);
        }
    }
    if (c.InfoTimerOn == 1)
        ctl.chkInfoTimer = true;

    // The time is stored as HH:MM. "07:30" gives "07" at position 0 and "30" at position 3, which
    // are found in rows 7 and 30. A text not in the list gives -1 and selects nothing.
    const int hour = static_cast<int>(hourRows().indexOf(c.AlarmTime.mid(0, 2)));
    if (hour >= 0)
        lstHourClick(hour);
    const int minute = static_cast<int>(minuteRows().indexOf(c.AlarmTime.mid(3, 2)));
    if (minute >= 0)
        lstMinuteClick(minute);
    if (c.AlarmOn == 1)
        ctl.chkAlarmOn = true;

    // Each checked menu overwrites the selection before it, so if several are checked the last in
    // this order wins, with Xing ahead of all others.
    for (int choice : {Lame, Internal, Blade, Xing}) {
        if (encoderMenuChecked(choice))
            optEncoderClick(choice);
    }

    ctl.optBitType = c.LameFixedBitRate == 1 ? 1 : 0;
    // Stored qualities start at 1 and rows at 0, so quality 4 selects row 3, "4 Default". cmdOK
    // adds the 1 again.
    if (c.LameVbrQuality >= 1 && c.LameVbrQuality <= lameQualityRows().size())
        ctl.Combo1 = c.LameVbrQuality - 1;
    if (c.LameChannelMode >= 1 && c.LameChannelMode <= 3)
        lameChannelClick(c.LameChannelMode - 1);
    ctl.optFast = c.LameFast == 1;
    ctl.optCopywright = c.LameCopyright == 1;
    // Repeated after lameChannelClick because that call is skipped for a channel mode outside 1 to
    // 3, and the switch must then be disabled.
    ctl.chkHiQualityEnabled = c.LameChannelMode == 1;
    ctl.chkHiQuality = c.LameHighQuality == 1;

    // Without a reader hook the control keeps its present selection.
    if (reader_.DeviceType) {
        const int type = reader_.DeviceType();
        if (type >= 0 && type < deviceTypeRows().size())
            ctl.comboDeviceType = type;
    }
    if (reader_.CopyMode) {
        const int mode = reader_.CopyMode();
        if (mode >= 0 && mode <= 2)
            ctl.Option1 = mode;
    }

    ctl.optXingBitType = c.XingVbr != 0 ? 1 : 0;
    // The stored value is a quality, not a row, so it is searched for; 75 selects row 3. A quality
    // that is not in the table leaves the row as it was.
    for (int row = 0; row < 5; ++row) {
        if (kXingQualities[row] == c.XingVbrQuality)
            ctl.XingCombo2 = row;
    }
    ctl.chkXingHigh = c.XingHighFrequency == 1;
    ctl.chkXingBest = c.XingBestSampleRate == 1;
    ctl.chkXingSimple = c.XingSimpleStereo == 1;
    ctl.chkXingCopyright = c.XingCopyright == 1;
    ctl.chkXingOrig = c.XingOriginal == 1;
    ctl.chkXingMono = c.XingMono == 1;
    Q_EMIT controlsChanged();
}

void SetupDialogModel::Activate() {
    ensureLoaded();
    InitCDROM();
}

QString SetupDialogModel::queueCaption() const {
    const QString selected = hooks_.SelectedQueueText ? hooks_.SelectedQueueText() : QString();
    // Skips the first two characters of the file type pattern, so "*.mp3" would give "mp3".
    return state_.config.PlayFileType.mid(2, 3) + QStringLiteral("   ") + selected;
}

// Applies the whole dialog and then asks the view to hide. The info timer's interval is not
// written here because scrInfoTimerChange has already stored it; only its on/off switch is.
void SetupDialogModel::cmdOK() {
    ConfigOptions& c = state_.config;
    const SetupControls& ctl = controls_;

    c.SetAsDefaultPlayer = flag(ctl.chkDefaultPlayer);
    // A failure is reported by SetAsDefault itself, and the remaining options are still applied.
    SetAsDefault(c.SetAsDefaultPlayer);

    c.AutoDetectFileType = flag(ctl.chkAutoChange);
    // Stored before the two video hooks are called, so that they find the new size in the
    // configuration.
    c.VideoSize = ctl.cboVideoSize;
    callHook(hooks_.GetVideoSize);
    callHook(hooks_.SelectVideoPosn);
    c.AddCddbIdToFile = flag(ctl.chkFileTOC);
    c.AutoShowInfo = flag(ctl.chkShowInfo);

    c.XingVbr = ctl.optXingBitType == 0 ? 0 : 1;
    // With no row selected the stored quality stays, and the table is not read at -1.
    if (ctl.XingCombo2 >= 0 && ctl.XingCombo2 < 5)
        c.XingVbrQuality = kXingQualities[ctl.XingCombo2];
    c.XingHighFrequency = flag(ctl.chkXingHigh);
    c.XingBestSampleRate = flag(ctl.chkXingBest);
    c.XingSimpleStereo = flag(ctl.chkXingSimple);
    c.XingCopyright = flag(ctl.chkXingCopyright);
    c.XingOriginal = flag(ctl.chkXingOrig);
    c.XingMono = flag(ctl.chkXingMono);

    c.NormalizeAfterRip = flag(ctl.chkNormalize);
    c.NormalizePercent = ctl.scrNormalize;
    c.UseCddbWhenRipping = flag(ctl.chkUseCDDB);

    c.InfoTimerOn = flag(ctl.chkInfoTimer);
    callHook(hooks_.SetTimerOnMenu, ctl.chkInfoTimer);
    Q_EMIT infoTimerChanged();

    // At most one choice matches, so the order has no effect here. If none is selected,
    // EncoderChoice and the menu stay unchanged.
    for (int choice : {Lame, Blade, Internal, Xing}) {
        if (ctl.optEncoder != choice)
            continue;
        c.EncoderChoice = choice;
        checkEncoderMenu(choice);
        if (choice != Internal)
            callHook(hooks_.EnableBitRateList);
        break;
    }

    c.AlarmTime = rowText(hourRows(), ctl.lstHour) + QLatin1Char(':') + rowText(minuteRows(), ctl.lstMinute);
    // With neither an hour nor a minute selected both parts are empty and only the colon is left,
    // which becomes midnight.
    if (c.AlarmTime == QLatin1String(":"))
        c.AlarmTime = QStringLiteral("00:00");
    QString caption = queueCaption();
    c.AlarmOn = flag(ctl.chkAlarmOn);
    if (ctl.chkAlarmOn) {
        // The first five characters drop the seconds, so 14:05:59 is shown as 14:05.
        caption += QStringLiteral("           Alarm Time : ") + c.AlarmTime + QStringLiteral(": Now ") +
                   Clock::now().toString(QStringLiteral("HH:mm:ss")).left(5);
    }
    callHook(hooks_.SetCaption, caption);
    Q_EMIT alarmChanged();

    // The read speed is sent to the device only when the selected row differs from the stored one.
    if (ctl.SpeedCombo != c.CdReadSpeedIndex)
        ChangeSpeed();
    if (ctl.comboDeviceType >= 0)
        callHook(reader_.SetDeviceType, ctl.comboDeviceType);
    // Any selection other than 0 or 1 is passed on as mode 2. Device type and copy mode are both
    // set before SaveSettings, so that the saved settings include them.
    callHook(reader_.SetCopyMode, ctl.Option1 == 0 ? 0 : ctl.Option1 == 1 ? 1 : 2);
    callHook(reader_.SaveSettings);

    c.LameFixedBitRate = ctl.optBitType == 1 ? 1 : 0;
    c.LameVbrQuality = ctl.Combo1 + 1;
    // The channel buttons count from 0 and the stored mode from 1; without a valid selection the
    // stored mode is kept.
    if (ctl.lameChannel >= 0 && ctl.lameChannel <= 2)
        c.LameChannelMode = ctl.lameChannel + 1;
    c.LameFast = flag(ctl.optFast);
    c.LameCopyright = flag(ctl.optCopywright);
    c.LameHighQuality = flag(ctl.chkHiQuality);

    Q_EMIT hideRequested();
}

// Check boxes and lists reach the configuration only through cmdOK, so they need no undo here. The
// directory and drive go back to their values at the last fill, while values set by cmdDefaults
// remain.
void SetupDialogModel::cmdCancel() {
    state_.config.DefaultDirectory = SavedDefaultDirectory;
    state_.config.DefaultDrive = SavedDefaultDrive;
    Q_EMIT hideRequested();
}

// Writes the defaults straight to the configuration, without waiting for cmdOK, and then refills
// the controls from it.
void SetupDialogModel::cmdDefaults() {
    ConfigOptions& c = state_.config;
    c.EncoderChoice = Internal;
    // Must come before the refill: when the menu hook is set, FillSetupDialog takes the encoder
    // from the menu's check marks and not from EncoderChoice.
    checkEncoderMenu(Internal);
    c.LameFixedBitRate = 1;
    c.LameVbrQuality = 4;
    c.LameChannelMode = 1;
    c.LameFast = 0;
    c.LameCopyright = 0;
    c.LameHighQuality = 0;
    c.XingVbr = 0;
    c.XingVbrQuality = 50;
    c.XingCopyright = 0;
    c.XingOriginal = 0;
    c.XingHighFrequency = 0;
    c.XingBestSampleRate = 0;
    c.XingSimpleStereo = 0;
    c.XingMono = 0;
    c.DualVoiceOutput = 1;
    FillSetupDialog();
}

int SetupDialogModel::outputType() const {
    return reader_.OutputType ? reader_.OutputType() : 0;
}

void SetupDialogModel::setOutputType(int type) {
    callHook(reader_.SetOutputType, type);
}

// Only Lame and Xing have an options panel, and showing one hides the other. Choosing Internal or
// Blade leaves the panels as they are.
void SetupDialogModel::optEncoderClick(int index) {
    if (index < 0 || index > 3)
        return;
    controls_.optEncoder = index;
    if (index == Lame) {
        controls_.frmLameVisible = true;
        controls_.frmXingVisible = false;
    } else if (index == Xing) {
        controls_.frmLameVisible = false;
        controls_.frmXingVisible = true;
    }
    Q_EMIT controlsChanged();
}

// Index 0 here is the stored LameChannelMode 1.
void SetupDialogModel::lameChannelClick(int index) {
    controls_.lameChannel = index;
    // The high-quality switch exists for joint stereo only.
    controls_.chkHiQualityEnabled = index == 0;
    Q_EMIT controlsChanged();
}

void SetupDialogModel::lstHourClick(int row) {
    controls_.lstHour = row;
    controls_.lblAlarmTime = rowText(hourRows(), controls_.lstHour) + QLatin1Char(':') +
                             rowText(minuteRows(), controls_.lstMinute);
    Q_EMIT controlsChanged();
}

// Selecting the current hour again rebuilds the label from both lists and emits the signal, so the
// text is put together in one place.
void SetupDialogModel::lstMinuteClick(int row) {
    controls_.lstMinute = row;
    lstHourClick(controls_.lstHour);
}

// Reached by moving the scroll bar. FillSetupDialog avoids this method, since it would replace an
// interval of 30400 ms by 30000 ms.
void SetupDialogModel::scrInfoTimerChange(int seconds) {
    controls_.scrInfoTimer = seconds;
    InfoTimerSeconds = seconds;
    controls_.lblInfoTimer = QString::number(seconds);
    // The slideshow takes the new pace at once, also when the dialog is cancelled.
    state_.config.InfoTimerInterval = seconds * 1000;
    Q_EMIT infoTimerChanged();
    Q_EMIT controlsChanged();
}

void SetupDialogModel::scrNormalizeChange(int percent) {
    controls_.scrNormalize = percent;
    controls_.lblNormalize = QString::number(percent);
    Q_EMIT controlsChanged();
}

void SetupDialogModel::InitCDROM() {
    // The device list is built once; later activations keep the rows and the selected speed.
    if (cdromInitDone_)
        return;
    // For a caller that does not come through Activate. The controls must be filled before the
    // device rows and speeds are added.
    ensureLoaded();
    // The reader's settings are loaded before its device index is asked for below.
    callHook(reader_.LoadSettings);
    const int count = reader_.DeviceCount ? reader_.DeviceCount() : 0;
    if (count > 0) {
        QStringList rows;
        for (int i = 0; i < count; ++i) {
            const QString drive = reader_.DriveName ? reader_.DriveName(i) : QString();
            const QString name = reader_.DeviceName ? reader_.DeviceName(i) : QString();
            // Gives rows such as "<D:>  name"; a missing hook leaves its part empty.
            rows.append(QLatin1Char('<') + drive + QStringLiteral(">  ") + name);
        }
        controls_.DevComboRows = rows;
        const int index = reader_.DeviceIndex ? reader_.DeviceIndex() : 0;
        if (index >= 0 && index < count)
            DetectSpeed(index);
    }
    // Also set when no device was found, so a later activation does not search again.
    cdromInitDone_ = true;
    Q_EMIT controlsChanged();
}

void SetupDialogModel::DetectSpeed(int row) {
    // The row is checked against the filled device list, so DevComboRows must be set before this
    // is called.
    if (row < 0 || row >= controls_.DevComboRows.size())
        return;
    controls_.DevCombo = row;
    // The device in use is closed before the index changes, and the new one is opened before its
    // speeds are detected.
    callHook(reader_.CloseDevice);
    callHook(reader_.SetDeviceIndex, row);
    callHook(reader_.OpenDevice);
    controls_.SpeedComboRows = {QStringLiteral("Detecting...")};
    controls_.SpeedCombo = 0;
    // Detection may take seconds: the dialog draws "Detecting..." at once. No events run
    // meanwhile, so nothing else can reach the reader while it detects.
    Q_EMIT controlsChanged();
    callHook(reader_.DetectSpeeds);
    QStringList rows;
    const int count = reader_.SpeedCount ? reader_.SpeedCount() : 0;
    for (int i = 0; i < count; ++i)
        rows.append(reader_.SpeedText ? reader_.SpeedText(i) : QString());
    controls_.SpeedComboRows = rows;
    // The stored speed is an index into the previous list. With 4 speeds found, a stored 5 selects
    // nothing, while a stored 3 selects the last row.
    const int stored = state_.config.CdReadSpeedIndex;
    controls_.SpeedCombo = stored >= 0 && stored < rows.size() ? stored : -1;
    Q_EMIT controlsChanged();
}

void SetupDialogModel::ChangeSpeed() {
    const int row = controls_.SpeedCombo;
    const int count = reader_.SpeedCount ? reader_.SpeedCount() : 0;
    bool accepted = false;
    // The row is checked against the reader's own count before SpeedValue is asked for it, so an
    // empty selection of -1 sends nothing to the device.
    if (row >= 0 && row < count && reader_.SpeedValue && reader_.SetReadSpeed)
        accepted = reader_.SetReadSpeed(reader_.SpeedValue(row));
    // A speed that was refused or could not be sent is stored as row 0.
    state_.config.CdReadSpeedIndex = accepted ? row : 0;
}

bool SetupDialogModel::SetAsDefault(int makeDefault) {
    // The running program's path is used unless one has been set already, and it is kept for later
    // calls.
    if (programPath_.isEmpty())
        programPath_ = QCoreApplication::applicationFilePath();
    const FileAssociations::Result result =
        FileAssociations(state_.ProgramFolder, programPath_).SetAsDefault(makeDefault);
    // The message depends on the direction: a nonzero makeDefault was an attempt to take over the
    // file types, 0 an attempt to give them back.
    if (!result.ok) {
        const QString what = makeDefault != 0
                                 ? QStringLiteral("Sonarch could not be set as the default player.\n")
                                 : QStringLiteral("The previous default players could not be restored.\n");
        Prompter::current().message(what + result.error, QStringLiteral("Setup"), MsgButtons::Ok,
                                    MsgIcon::Warning);
    }
    return result.ok;
}

} // namespace sonarch
