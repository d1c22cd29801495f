#pragma once

#include "app/SetupHooks.h"
#include "app/SubsystemHooks.h"
#include "app/state/ProgramState.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace sonarch {

// What the Setup dialog's controls show, one member per control (named after it). A list's or
// option group's row is -1 when none is selected. The dialog shows these and writes the user's
// changes back; they keep their values between showings, as the hidden dialog's controls do.
struct SetupControls {
    int optEncoder = -1; // 0 Internal, 1 Blade, 2 Lame, 3 Xing
    bool optEncoderEnabled[4] = {true, true, true, true};
    bool frmLameVisible = true;
    bool frmXingVisible = false;

    bool chkUseCDDB = false;
    bool chkFileTOC = false;

    int lstHour = -1;
    int lstMinute = -1;
    QString lblAlarmTime;
    bool chkAlarmOn = false;

    int scrInfoTimer = 30; // seconds, 1 to 60
    QString lblInfoTimer;
    bool chkInfoTimer = false;
    bool chkShowInfo = true;

    int cboVideoSize = -1;

    QStringList DevComboRows;
    int DevCombo = -1;
    QStringList SpeedComboRows;
    int SpeedCombo = -1;
    int comboDeviceType = -1;
    int Option1 = -1; // copy mode
    bool chkNormalize = false;
    int scrNormalize = 1; // percent, 1 to 100
    QString lblNormalize;

    int optBitType = -1;  // 0 variable, 1 fixed
    int Combo1 = -1;      // VBR quality row
    int lameChannel = -1; // 0 optJStereo, 1 optStereo, 2 optMono
    bool chkHiQualityEnabled = true;
    bool chkHiQuality = false;
    bool optFast = false;
    bool optCopywright = false;

    int optXingBitType = -1; // 0 fixed, 1 variable
    int XingCombo2 = -1;
    bool chkXingHigh = false;
    bool chkXingBest = false;
    bool chkXingSimple = false;
    bool chkXingCopyright = false;
    bool chkXingOrig = false;
    bool chkXingMono = false;

    bool chkAutoChange = false;
    bool chkDefaultPlayer = false;
};

// The logic of the Setup dialog frmSetup: fills the controls from the settings, writes them back
// on OK, and holds the dialog's CD-reader operations and file associations. The model lives for
// the whole run; it fills once at its first use (the dialog's first showing, or a CD operation)
// and afterwards only on Set Defaults, so a later showing shows the controls as they were left.
class SetupDialogModel : public QObject {
    Q_OBJECT
public:
    explicit SetupDialogModel(ProgramState& state, QObject* parent = nullptr);

    // Rows of the lists, in the dialog's order.
    static const QStringList& hourRows();       // "00".."24"
    static const QStringList& minuteRows();     // "00".."59"
    static const QStringList& videoSizeRows();  // "Auto Size", "Standard", "Small", "Large"
    static const QStringList& deviceTypeRows(); // the 24 drive types
    static const QStringList& lameQualityRows();
    static const QStringList& xingQualityRows();
    static const int kXingQualities[5]; // XingVbrQuality of each row

    SetupControls& controls() { return controls_; }
    const SetupControls& controls() const { return controls_; }
    SetupHooks& hooks() { return hooks_; }
    CdReaderHooks& reader() { return reader_; }

    // The executable the desktop entry starts; defaults to this program.
    void setProgramPath(const QString& path) { programPath_ = path; }

    // The dialog's load: fills once per run (FillSetupDialog); later calls do nothing.
    void ensureLoaded();
    void FillSetupDialog();
    // The dialog's activation: InitCDROM.
    void Activate();

    void cmdOK();
    void cmdCancel();
    void cmdDefaults();
    // The reader's output type: the window shows the reader's own dialog on cmdOutputType and
    // hands the choice here; the reader keeps it and saves it with its settings at OK.
    int outputType() const;
    void setOutputType(int type);

    void optEncoderClick(int index);
    void lameChannelClick(int index); // 0 optJStereo, 1 optStereo, 2 optMono
    void lstHourClick(int row);
    void lstMinuteClick(int row);
    void scrInfoTimerChange(int seconds);
    void scrNormalizeChange(int percent);

    // The CD reader's drive and speed lists, filled once per run (also for the CD modes and the
    // disc lookup, before the dialog is ever shown).
    void InitCDROM();
    bool cdromInitDone() const { return cdromInitDone_; }
    // A drive row chosen (DevCombo's click): that drive becomes the reader's and its speeds are
    // detected and listed, with row CdReadSpeedIndex selected.
    void DetectSpeed(int row);
    // Sets the read speed of SpeedCombo's row; CdReadSpeedIndex becomes that row, or 0 when the
    // drive refuses it.
    void ChangeSpeed();

    // Makes the program the default player (1) or restores the previous players (0). A failure
    // is told to the user; nothing is changed then.
    bool SetAsDefault(int makeDefault);

    QString SavedDefaultDirectory;
    QString SavedDefaultDrive;
    int InfoTimerSeconds = 0;

    static const QString kEncoderMenus[4]; // by EncoderChoice

Q_SIGNALS:
    // The controls changed: the dialog shows them again.
    void controlsChanged();
    // OK or Cancel: the dialog hides (it is never unloaded during the run).
    void hideRequested();
    // tmrInfo's interval or enabled state changed (InfoTimerInterval, InfoTimerOn).
    void infoTimerChanged();
    // tmrAlarm switched on or off (AlarmOn), or the alarm time changed.
    void alarmChanged();

private:
    bool encoderMenuChecked(int choice) const;
    void checkEncoderMenu(int choice);
    void selectEncoder(int index);
    QString queueCaption() const;

    ProgramState& state_;
    SetupHooks hooks_;
    CdReaderHooks reader_;
    SetupControls controls_;
    QString programPath_;
    bool loaded_ = false;
    bool cdromInitDone_ = false;
    bool encoderOptionDisabled_[4] = {false, false, false, false};
};

} // namespace sonarch
