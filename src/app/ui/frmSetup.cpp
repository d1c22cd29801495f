/*
 * Builds the setup dialog in code and keeps its controls in step with a SetupDialogModel, which
 * holds the values and does the work behind the buttons. User input travels one way, either
 * straight into a field of the model's controls or into a model slot. The model answers with
 * controlsChanged, and showControls then copies the whole state back into the widgets with their
 * signals blocked, so a refresh is not taken for input. Closing also goes through the model: OK,
 * Cancel and Escape call it, and the dialog hides when it emits hideRequested.
 */
#include "app/ui/frmSetup.h"

#include "app/SetupDialogModel.h"
#include "app/ui/ControlPlacement.h"
#include "app/ui/UpScrollBar.h"
#include "platform/ui/CdOutputTypeDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace sonarch {

namespace {

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

QComboBox* combo(const char* name, const QStringList& rows, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(rows);
    // Adding rows to an empty combo box selects the first one; -1 shows no choice until
    // showControls sets the model's row.
    box->setCurrentIndex(-1);
    return box;
}

// A vertical scroll bar whose up arrow raises the value.
QScrollBar* upScrollBar(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* bar = new UpScrollBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    // The range also clamps later values: with 1 to 60, a 0 from the model puts the bar at 1.
    // Callers connect valueChanged after this, so the first clamp from 0 to 1 does not reach the
    // model.
    bar->setRange(minimum, maximum);
    bar->setFixedHeight(60);
    return bar;
}

// Selects the button of id, or none for -1 (an exclusive group refuses to uncheck its last one).
void selectOption(QButtonGroup* group, int id) {
    // With no button checked, checkedId is -1 too, so asking for -1 again ends here.
    if (group->checkedId() == id)
        return;
    const QSignalBlocker blocker(group);
    // With exclusivity off, the loop must clear the old button itself. For id 2 with button 0
    // checked, it unchecks 0 and checks 2; for -1 no id matches and all end unchecked.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(group->id(button) == id);
    group->setExclusive(true);
}

// Shows the given rows and chooses one of them, where -1 means none. The list is refilled only
// when its texts differ, since showControls calls this for every combo box at each refresh.
void selectRow(QComboBox* box, const QStringList& rows, int row) {
    const QSignalBlocker blocker(box);
    QStringList current;
    for (int i = 0; i < box->count(); ++i)
        current.append(box->itemText(i));
    if (current != rows) {
        box->clear();
        box->addItems(rows);
    }
    // Comes after the refill, because the row counts in the new list and addItems would otherwise
    // leave the first row chosen.
    box->setCurrentIndex(row);
}

void selectRow(QListWidget* list, int row) {
    // currentRowChanged also fires for changes made by code, so without the blocker a refresh
    // would call lstHourClick or lstMinuteClick in the model.
    const QSignalBlocker blocker(list);
    if (row < 0)
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
    else
        list->setCurrentRow(row);
}

} // namespace

// Builds the groups, connects them, then loads and shows the model's values. The model is kept by
// reference and must outlive the dialog. Widgets created with the dialog as parent move to their
// group box when its layout takes them; findChild still reaches them, as it searches the whole
// tree.
frmSetup::frmSetup(SetupDialogModel& model, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      model_(model) {
    // A fixed dialog with no control box: no minimise, maximise or close button.
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    setModal(true);

    auto* layout = new QGridLayout(this);
    // Holds the dialog at the size its layout asks for, so it grows or shrinks by itself when
    // showControls shows or hides an encoder group.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 0, 1);

    // Encoder
    auto* encoder = new QGroupBox(QStringLiteral("Encoder"), this);
    auto* encoderLayout = new QHBoxLayout(encoder);
    // The ids are the positions in these lists: Internal 0, Blade 1, Lame 2, Xing 3. The model
    // receives and returns these numbers, so reordering the captions changes their meaning.
    optEncoder_ = addOptions({"optEncoder_0", "optEncoder_1", "optEncoder_2", "optEncoder_3"},
                             {"Internal", "Blade", "Lame", "Xing"});
    for (QAbstractButton* button : optEncoder_->buttons())
        encoderLayout->addWidget(button);
    left->addWidget(encoder);
    connect(optEncoder_, &QButtonGroup::idClicked, &model_, &SetupDialogModel::optEncoderClick);

    // CDDB
    auto* cddb = new QGroupBox(QStringLiteral("CDDB Internet Database"), this);
    auto* cddbLayout = new QVBoxLayout(cddb);
    cddbLayout->addWidget(addCheck("chkUseCDDB", "Use CDDB when ripping a CD", &SetupControls::chkUseCDDB));
    cddbLayout->addWidget(addCheck("chkFileTOC", "Add ID to MP3 file", &SetupControls::chkFileTOC));
    left->addWidget(cddb);

    // Alarm
    auto* alarm = new QGroupBox(QStringLiteral("Alarm Time"), this);
    auto* alarmLayout = new QGridLayout(alarm);
    lstHour_ = new QListWidget(alarm);
    lstHour_->setObjectName(QStringLiteral("lstHour"));
    lstHour_->addItems(SetupDialogModel::hourRows());
    lstMinute_ = new QListWidget(alarm);
    lstMinute_->setObjectName(QStringLiteral("lstMinute"));
    lstMinute_->addItems(SetupDialogModel::minuteRows());
    for (QListWidget* list : {lstHour_, lstMinute_}) {
        list->setFixedSize(48, 60);
        // Done before the lists are connected, so the model does not hear of it.
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
    }
    lblAlarmTime_ = label(QString(), alarm);
    lblAlarmTime_->setObjectName(QStringLiteral("lblAlarmTime"));
    alarmLayout->addWidget(lstHour_, 0, 0, 2, 1);
    alarmLayout->addWidget(lstMinute_, 0, 1, 2, 1);
    auto* alarmText = new QHBoxLayout;
    alarmText->addWidget(label(QStringLiteral("Alarm Time "), alarm));
    alarmText->addWidget(lblAlarmTime_);
    alarmLayout->addLayout(alarmText, 0, 2);
    alarmLayout->addWidget(addCheck("chkAlarmOn", "Alarm On", &SetupControls::chkAlarmOn), 1, 2);
    left->addWidget(alarm);
    // The row number is what the model gets, and moving with the arrow keys counts as well as a
    // click.
    connect(lstHour_, &QListWidget::currentRowChanged, &model_, &SetupDialogModel::lstHourClick);
    connect(lstMinute_, &QListWidget::currentRowChanged, &model_, &SetupDialogModel::lstMinuteClick);

    // Info
    auto* info = new QGroupBox(QStringLiteral("Info"), this);
    auto* infoLayout = new QGridLayout(info);
    scrInfoTimer_ = upScrollBar("scrInfoTimer", 1, 60, info);
    lblInfoTimer_ = label(QString(), info);
    lblInfoTimer_->setObjectName(QStringLiteral("lblInfoTimer"));
    auto* timerText = new QHBoxLayout;
    timerText->addWidget(label(QStringLiteral("Timer"), info));
    timerText->addWidget(lblInfoTimer_);
    timerText->addWidget(label(QStringLiteral("seconds"), info));
    infoLayout->addWidget(scrInfoTimer_, 0, 0, 2, 1);
    infoLayout->addLayout(timerText, 0, 1);
    infoLayout->addWidget(addCheck("chkInfoTimer", "Info Timer On", &SetupControls::chkInfoTimer), 1, 1);
    infoLayout->addWidget(
        addCheck("chkShowInfo", "Open info viewer if pages exist", &SetupControls::chkShowInfo), 2, 0, 1, 2);
    left->addWidget(info);
    // Reports each change of value, whether from dragging, the arrows or the keyboard; the model
    // supplies the text for lblInfoTimer.
    connect(scrInfoTimer_, &QScrollBar::valueChanged, &model_, &SetupDialogModel::scrInfoTimerChange);

    // Video
    auto* video = new QGroupBox(QStringLiteral("Video Window"), this);
    auto* videoLayout = new QVBoxLayout(video);
    cboVideoSize_ = combo("cboVideoSize", SetupDialogModel::videoSizeRows(), video);
    videoLayout->addWidget(cboVideoSize_);
    left->addWidget(video);
    left->addStretch();
    // activated comes from a user's choice only, not from setCurrentIndex. The row is stored
    // directly, without a model slot.
    connect(cboVideoSize_, &QComboBox::activated, this,
            [this](int row) { model_.controls().cboVideoSize = row; });

    // Ripper settings
    auto* ripper = new QGroupBox(QStringLiteral("Ripper Settings"), this);
    auto* ripperLayout = new QGridLayout(ripper);
    // These two start empty: their rows come from the model through showControls, unlike the fixed
    // lists of the other combo boxes.
    DevCombo_ = combo("DevCombo", {}, ripper);
    SpeedCombo_ = combo("SpeedCombo", {}, ripper);
    comboDeviceType_ = combo("comboDeviceType", SetupDialogModel::deviceTypeRows(), ripper);
    ripperLayout->addWidget(label(QStringLiteral("CD-ROM"), ripper), 0, 0);
    ripperLayout->addWidget(DevCombo_, 0, 1, 1, 2);
    ripperLayout->addWidget(label(QStringLiteral("Speed"), ripper), 1, 0);
    ripperLayout->addWidget(SpeedCombo_, 1, 1);
    ripperLayout->addWidget(label(QStringLiteral("Drive Type >>"), ripper), 2, 0);
    ripperLayout->addWidget(comboDeviceType_, 2, 1);
    auto* copyMode = new QGroupBox(QStringLiteral(" Copy Mode "), ripper);
    auto* copyLayout = new QVBoxLayout(copyMode);
    Option1_ = addOptions({"Option1_0", "Option1_1", "Option1_2"},
                          {"&Normal", "&Burst-Copy", "&Sectorsynchronization"});
    for (QAbstractButton* button : Option1_->buttons())
        copyLayout->addWidget(button);
    ripperLayout->addWidget(copyMode, 3, 0, 1, 2);
    ripperLayout->addWidget(addCheck("chkNormalize", "Normalize after ripping", &SetupControls::chkNormalize),
                            4, 0, 1, 2);
    scrNormalize_ = upScrollBar("scrNormalize", 1, 100, ripper);
    lblNormalize_ = label(QString(), ripper);
    lblNormalize_->setObjectName(QStringLiteral("lblNormalize"));
    auto* normalize = new QHBoxLayout;
    normalize->addWidget(scrNormalize_);
    normalize->addWidget(lblNormalize_);
    normalize->addWidget(label(QStringLiteral("percent"), ripper));
    // Spans two rows in the third column, so the level stands beside both the copy mode box and
    // the normalize check.
    ripperLayout->addLayout(normalize, 3, 2, 2, 1);
    auto* outputType = new QPushButton(QStringLiteral("Select Output Type"), ripper);
    outputType->setObjectName(QStringLiteral("cmdOutputType"));
    ripperLayout->addWidget(outputType, 5, 0);
    ripperLayout->addWidget(
        label(QStringLiteral("      Select CPM /  16 bit for MP3         Best - 44,100 Hz 16 bit 172 KB/s"),
              ripper),
        5, 1, 1, 2);
    right->addWidget(ripper);
    connect(DevCombo_, &QComboBox::activated, &model_, &SetupDialogModel::DetectSpeed);
    connect(SpeedCombo_, &QComboBox::activated, this,
            [this](int row) { model_.controls().SpeedCombo = row; });
    connect(comboDeviceType_, &QComboBox::activated, this,
            [this](int row) { model_.controls().comboDeviceType = row; });
    connect(Option1_, &QButtonGroup::idClicked, this, [this](int id) { model_.controls().Option1 = id; });
    connect(scrNormalize_, &QScrollBar::valueChanged, &model_, &SetupDialogModel::scrNormalizeChange);
    connect(outputType, &QPushButton::clicked, this, [this] {
        // An empty result leaves the model's output type as it was.
        if (const std::optional<int> type = CdOutputTypeDialog::choose(model_.outputType(), this))
            model_.setOutputType(*type);
    });

    // Lame and Xing options share one place; the encoder option shows one of them.
    frmLame_ = new QGroupBox(QStringLiteral("Lame Encoder Options"), this);
    frmLame_->setObjectName(QStringLiteral("frmLame"));
    auto* lameLayout = new QGridLayout(frmLame_);
    // Here 0 is variable and 1 is fixed bit rate, the reverse of the Xing pair below.
    optBitType_ =
        addOptions({"optBitType_0", "optBitType_1"}, {"Use Variable Bit Rate", "Use Fixed Bit Rate"});
    lameLayout->addWidget(optBitType_->button(0), 0, 0);
    lameLayout->addWidget(optBitType_->button(1), 1, 0);
    Combo1_ = combo("Combo1", SetupDialogModel::lameQualityRows(), frmLame_);
    lameLayout->addWidget(label(QStringLiteral("VBR Quality 1=High 9=Low"), frmLame_), 2, 0);
    lameLayout->addWidget(Combo1_, 2, 1);
    auto* output = new QGroupBox(QStringLiteral("Output"), frmLame_);
    auto* outputLayout = new QVBoxLayout(output);
    // One group, so the three exclude each other and the model keeps a single lameChannel: 0 joint
    // stereo, 1 stereo, 2 mono.
    lameChannel_ = addOptions({"optJStereo", "optStereo", "optMono"}, {"Joint Stereo", "Stereo", "Mono"});
    for (QAbstractButton* button : lameChannel_->buttons())
        outputLayout->addWidget(button);
    lameLayout->addWidget(output, 0, 1, 2, 1);
    lameLayout->addWidget(addCheck("chkHiQuality", "Hi Quality Mode", &SetupControls::chkHiQuality), 3, 0);
    lameLayout->addWidget(addCheck("optFast", "Fast Mode", &SetupControls::optFast), 3, 1);
    lameLayout->addWidget(addCheck("optCopywright", "Is Copyright", &SetupControls::optCopywright), 4, 0);
    right->addWidget(frmLame_);
    connect(optBitType_, &QButtonGroup::idClicked, this,
            [this](int id) { model_.controls().optBitType = id; });
    // Stores the row index, counted from 0, not the text of the row.
    connect(Combo1_, &QComboBox::activated, this, [this](int row) { model_.controls().Combo1 = row; });
    connect(lameChannel_, &QButtonGroup::idClicked, &model_, &SetupDialogModel::lameChannelClick);

    frmXing_ = new QGroupBox(QStringLiteral("Xing Encoder Options"), this);
    frmXing_->setObjectName(QStringLiteral("frmXing"));
    auto* xingLayout = new QGridLayout(frmXing_);
    // Here 0 is fixed and 1 is variable, the other way round from optBitType, so a value cannot be
    // carried from one field to the other unchanged.
    optXingBitType_ =
        addOptions({"optXingBitType_0", "optXingBitType_1"}, {"Use Fixed Bit Rate", "Use Variable Bit Rate"});
    xingLayout->addWidget(optXingBitType_->button(0), 0, 0);
    xingLayout->addWidget(optXingBitType_->button(1), 1, 0);
    XingCombo2_ = combo("XingCombo2", SetupDialogModel::xingQualityRows(), frmXing_);
    xingLayout->addWidget(label(QStringLiteral("VBR Quality 1=Low"), frmXing_), 2, 0);
    xingLayout->addWidget(XingCombo2_, 2, 1);
    xingLayout->addWidget(addCheck("chkXingHigh", "High Frequency Mode", &SetupControls::chkXingHigh), 3, 0);
    xingLayout->addWidget(addCheck("chkXingBest", "Best Sample Rate", &SetupControls::chkXingBest), 3, 1);
    xingLayout->addWidget(addCheck("chkXingSimple", "Force Simple Stereo", &SetupControls::chkXingSimple), 4,
                          0);
    xingLayout->addWidget(addCheck("chkXingCopyright", "Is Copyright", &SetupControls::chkXingCopyright), 4,
                          1);
    xingLayout->addWidget(addCheck("chkXingOrig", "Is Original", &SetupControls::chkXingOrig), 5, 0);
    xingLayout->addWidget(addCheck("chkXingMono", "Downmix To Mono", &SetupControls::chkXingMono), 5, 1);
    right->addWidget(frmXing_);
    right->addStretch();
    connect(optXingBitType_, &QButtonGroup::idClicked, this,
            [this](int id) { model_.controls().optXingBitType = id; });
    connect(XingCombo2_, &QComboBox::activated, this,
            [this](int row) { model_.controls().XingCombo2 = row; });

    // Bottom row
    auto* bottom = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(addCheck("chkAutoChange",
                               "Automatically determine file type when moving around directories",
                               &SetupControls::chkAutoChange));
    checks->addWidget(
        addCheck("chkDefaultPlayer", "Set Sonarch as the default player", &SetupControls::chkDefaultPlayer));
    bottom->addLayout(checks);
    bottom->addStretch();
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdOK", "OK"}, {"cmdCancel", "Cancel"}, {"cmdDefaults", "Set Defaults"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        // By default a push button in a dialog takes Enter while it has the focus. Turned off, so
        // that Cancel or Set Defaults does not take Enter from OK.
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    layout->addLayout(bottom, 1, 0, 1, 2);
    // Enter anywhere in the dialog is OK; Escape is Cancel (reject).
    findChild<QPushButton*>(QStringLiteral("cmdOK"))->setDefault(true);
    // The buttons are found by the names given in the table above; renaming one there must be
    // matched here, or findChild returns null.
    connect(findChild<QPushButton*>(QStringLiteral("cmdOK")), &QPushButton::clicked, &model_,
            &SetupDialogModel::cmdOK);
    connect(findChild<QPushButton*>(QStringLiteral("cmdCancel")), &QPushButton::clicked, &model_,
            &SetupDialogModel::cmdCancel);
    connect(findChild<QPushButton*>(QStringLiteral("cmdDefaults")), &QPushButton::clicked, &model_,
            &SetupDialogModel::cmdDefaults);

    // Each controlsChanged redraws the whole dialog, so a model slot need not say which control it
    // altered.
    connect(&model_, &SetupDialogModel::controlsChanged, this, &frmSetup::showControls);
    // The dialog is hidden, not destroyed, so its widgets and connections serve the next showing
    // too.
    connect(&model_, &SetupDialogModel::hideRequested, this, &QWidget::hide);

    // Creating the dialog is its load: the controls are filled from the settings once.
    model_.ensureLoaded();
    // Called directly, so the first fill does not depend on ensureLoaded emitting controlsChanged.
    showControls();
    // Comes last, because the size depends on which encoder group showControls has made visible.
    centreOnScreen(this);
}

// Wires a check box in both directions through one pointer to member. With
// &SetupControls::chkAlarmOn, ticking the box sets that field to true, and showControls later
// reads the same field through checks_ to set the box. A new check box therefore needs only this
// call and a place in a layout.
QCheckBox* frmSetup::addCheck(const char* name, const char* caption, bool SetupControls::*member) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), this);
    box->setObjectName(QString::fromLatin1(name));
    checks_.append({box, member});
    connect(box, &QCheckBox::toggled, this, [this, member](bool on) { model_.controls().*member = on; });
    return box;
}

// Makes one radio button per name, with its position as its id. Both lists need the same length,
// as captions are read by the index of names. The group, not the parent widget, decides which
// buttons exclude each other, so sets created under the same dialog stay independent.
QButtonGroup* frmSetup::addOptions(const QStringList& names, const QStringList& captions) {
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < names.size(); ++i) {
        auto* button = new QRadioButton(captions.at(i), this);
        button->setObjectName(names.at(i));
        // The explicit id matters: left to itself, the group hands out negative ids, and
        // selectOption could not match them to the model's values.
        group->addButton(button, i);
    }
    return group;
}

// Copies the model's state into all the controls. It runs at the end of the constructor and on
// each controlsChanged, possibly while a model slot is still at work, so it must not feed changes
// back.
void frmSetup::showControls() {
    const SetupControls& c = model_.controls();
    selectOption(optEncoder_, c.optEncoder);
    // Covers the ids 0 to 3 of the encoder group; another encoder needs this bound and
    // optEncoderEnabled extended together.
    for (int i = 0; i < 4; ++i)
        optEncoder_->button(i)->setEnabled(c.optEncoderEnabled[i]);
    frmLame_->setVisible(c.frmLameVisible);
    frmXing_->setVisible(c.frmXingVisible);

    for (const auto& [box, member] : checks_) {
        // setChecked raises toggled when the state changes, which would write to the model in the
        // middle of a refresh.
        const QSignalBlocker blocker(box);
        box->setChecked(c.*member);
    }
    // Set apart from the loop above, which handles only the checked state.
    findChild<QCheckBox*>(QStringLiteral("chkHiQuality"))->setEnabled(c.chkHiQualityEnabled);

    selectRow(lstHour_, c.lstHour);
    selectRow(lstMinute_, c.lstMinute);
    lblAlarmTime_->setText(c.lblAlarmTime);
    {
        // Without the blocker, setValue would call scrInfoTimerChange from within the refresh.
        const QSignalBlocker blocker(scrInfoTimer_);
        scrInfoTimer_->setValue(c.scrInfoTimer);
    }
    // The text comes from the model, not from the bar, so the two agree only while the model's
    // value lies in the bar's range.
    lblInfoTimer_->setText(c.lblInfoTimer);
    selectRow(cboVideoSize_, SetupDialogModel::videoSizeRows(), c.cboVideoSize);

    // Rows and chosen row are taken from the same state, so the index fits the list it is shown
    // with.
    selectRow(DevCombo_, c.DevComboRows, c.DevCombo);
    selectRow(SpeedCombo_, c.SpeedComboRows, c.SpeedCombo);
    // Painted now rather than by the event loop: the reader may be detecting speeds right after
    // this, and "Detecting..." must show meanwhile.
    if (SpeedCombo_->isVisible())
        SpeedCombo_->repaint();
    selectRow(comboDeviceType_, SetupDialogModel::deviceTypeRows(), c.comboDeviceType);
    selectOption(Option1_, c.Option1);
    {
        const QSignalBlocker blocker(scrNormalize_);
        scrNormalize_->setValue(c.scrNormalize);
    }
    lblNormalize_->setText(c.lblNormalize);

    selectOption(optBitType_, c.optBitType);
    selectRow(Combo1_, SetupDialogModel::lameQualityRows(), c.Combo1);
    selectOption(lameChannel_, c.lameChannel);
    selectOption(optXingBitType_, c.optXingBitType);
    selectRow(XingCombo2_, SetupDialogModel::xingQualityRows(), c.XingCombo2);
}

// Runs at every show and keeps no flag of its own, so doing the setup once per run rests on
// Activate.
void frmSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog's activation: the CD reader's lists are set up once per run.
    model_.Activate();
}

// Escape and a close request arrive here while the dialog is visible. QDialog::reject is not
// called, so rejected and finished are not emitted, and the dialog stays open until the model
// emits hideRequested.
void frmSetup::reject() {
    model_.cmdCancel();
}

} // namespace sonarch
