/*
 * Lays out the encoder panel over the main window's corner and keeps it in step with the rest of
 * the program. EncoderModes decides which controls show (applyLook), the Windows Media jobs supply
 * the bit-rate list (followJobs), and the player supplies decode progress (followPlayer). The
 * modes, the MP3 batch, the jobs and the player share one status label, and the last three share
 * one bar, so the latest writer is what the user sees. Choices made here travel the other way,
 * into the configuration, the batch and the jobs.
 */
#include "encoding/ui/PanelCdToMP3.h"

#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "app/ui/ControlPlacement.h"
#include "app/ui/Form1.h"
#include "encoding/EncoderModes.h"
#include "encoding/Mp3Batch.h"
#include "encoding/WmEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "encoding/ui/Form2.h"
#include "encoding/ui/frmDirectories.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "platform/Mp3Play.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

namespace sonarch {

namespace {

// Places inside the panel, in twips; the panel covers the corner panel, which is 3450 x 1905
// twips but grows to hold the photo's 128 pixel rows whole (1920 twips). A
// skin may give lblPunchInOut, cmdSetPunchInOut and imgQuitEncoder pictures of their own sizes
// (at most 80 x 11, 30 x 15 and 110 x 15 pixels), which these places leave room for.
const QRect kPanel = twipsRect(5880, 570, 3450, 1920);
// Twips inside the panel. The left column spans 60 to 1650 and the right one 1770 to 3360; a
// full-width control ends at 3390, inside the panel's 3450. Controls that belong to different
// modes share these rows.
constexpr int kLeft = 60;
constexpr int kRight = 1770;
constexpr int kColumn = 1590;
constexpr int kFullWidth = 3330;
constexpr int kLabelRow = 330;
constexpr int kInputRow = 555;
constexpr int kListLabelRow = 930;
constexpr int kListRow = 1155;
constexpr int kBarTop = 1470;

} // namespace

// Inside the class this name hides the free function place, which is why the members below call it
// as sonarch::place.
QRect PanelCdToMP3::place() {
    return kPanel;
}

// The window's menus should exist by now: each menu item is looked up once here for its
// connection, and one that is not found is skipped without a message.
PanelCdToMP3::PanelCdToMP3(Sonarch& app, Form1& window, QWidget* parent)
    : QWidget(parent), app_(app), window_(window) {
    setObjectName(QStringLiteral("PanelCdToMP3"));
    setGeometry(kPanel);
    // It covers the corner panel's pictures and details while it shows.
    setAutoFillBackground(true);

    lblTrackProgress_ = sonarch::place<QLabel>(this, "lblTrackProgress", kLeft, 30, kFullWidth, 270);
    imgQuitEncoder_ = sonarch::place<QLabel>(this, "imgQuitEncoder", 1740, 1680, 1650, 225);
    imgQuitEncoder_->setText(QStringLiteral("Quit Encoder"));
    imgQuitEncoder_->setAlignment(Qt::AlignCenter);
    imgQuitEncoder_->setFrameShape(QFrame::Panel);
    imgQuitEncoder_->setFrameShadow(QFrame::Raised);
    imgQuitEncoder_->setToolTip(QStringLiteral(" Quit Encoder "));
    imgQuitEncoder_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches its mouse releases.
    imgQuitEncoder_->installEventFilter(this);

    label11_ = sonarch::place<QLabel>(this, "Label11", kLeft, kLabelRow, kColumn, 225);
    label11_->setText(QStringLiteral("Track start title"));
    txtTrackTitle_ = sonarch::place<QLineEdit>(this, "txtTrackTitle", kLeft, kInputRow, kColumn, 330);
    txtTrackTitle_->setText(QStringLiteral("Track"));
    lblSampleRate_ = sonarch::place<QLabel>(this, "lblSampleRate", kRight, kListLabelRow, kColumn, 225);
    lblSampleRate_->setText(QStringLiteral("VBR"));
    cboSampleRate_ = sonarch::place<QComboBox>(this, "cboSampleRate", kRight, kListRow, kColumn, 300);
    cboSampleRate_->addItems(
        {QStringLiteral("Off"), QStringLiteral("Hi"), QStringLiteral("Mid"), QStringLiteral("Low")});
    lblBtRate_ = sonarch::place<QLabel>(this, "lblBtRate", kLeft, kListLabelRow, kColumn, 225);
    lblBtRate_->setText(QStringLiteral("BitRate"));
    cboBitRate_ = sonarch::place<QComboBox>(this, "cboBitRate", kLeft, kListRow, kColumn, 300);
    // Takes the space of the low bit-rate list, 930 to 1440, and so ends just above the bar at
    // 1470. followJobs moves the list up when these details are needed.
    lblVidInfo_ = sonarch::place<QLabel>(this, "lblVidInfo", kLeft, kListLabelRow, kFullWidth, 510);
    lblVidInfo_->setWordWrap(true);
    lblVidInfo_->hide();

    lblPunchInOut_ = sonarch::place<QLabel>(this, "lblPunchInOut", kRight, kLabelRow, 1200, 225);
    lblPunchInOut_->setText(QStringLiteral("Punch"));
    chkUseInOut_ = sonarch::place<QCheckBox>(this, "chkUseInOut", kRight, kInputRow, kColumn, 330);
    chkUseInOut_->setText(QStringLiteral("In/Out used"));
    chkUseInOut_->setEnabled(false); // an indicator only
    // Sits on the same spot as txtTrackTitle; applyLook sets the visibility of both from the
    // current mode.
    cmdSetPunchInOut_ = sonarch::place<QPushButton>(this, "cmdSetPunchInOut", kLeft, kInputRow, kColumn, 330);
    cmdSetPunchInOut_->setText(QStringLiteral("Punch In/Out"));
    cmdSetPunchInOut_->setToolTip(QStringLiteral(" Punch In/Out "));

    ssPanel2_ = sonarch::place<QWidget>(this, "SSPanel2", kLeft, kBarTop, kFullWidth, 210);
    shape1_ = new QProgressBar(ssPanel2_);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setGeometry(0, 0, ssPanel2_->width(), ssPanel2_->height());
    // The bar works in percent; sources that report a width in twips are converted before they
    // reach it.
    shape1_->setRange(0, 100);
    shape1_->setTextVisible(false);
    // The green bar runs over a red background.
    shape1_->setStyleSheet(QStringLiteral("QProgressBar { background: #8a1c1c; border: 1px solid #404040; }"
                                          "QProgressBar::chunk { background: #1faa2f; }"));
    // Created after the bar under the same parent, so it is stacked above it and its text is drawn
    // over the bar.
    lblBladeEncTime_ = new QLabel(ssPanel2_);
    lblBladeEncTime_->setObjectName(QStringLiteral("lblBladeEncTime"));
    lblBladeEncTime_->setGeometry(0, 0, ssPanel2_->width(), ssPanel2_->height());
    lblBladeEncTime_->setAlignment(Qt::AlignCenter);
    lblBladeEncTime_->hide();

    EncoderModes& modes = app_.encoderModes();
    Mp3Batch& batch = app_.mp3Batch();
    WmEncodingJobs& jobs = app_.wmEncoding().jobs();
    // These hooks capture the panel, so it must live as long as the modes may call them. A menu
    // that does not exist counts as unchecked.
    modes.hooks().MenuChecked = [this](const QString& menu) {
        QAction* item = window_.menuItem(menu);
        return item && item->isChecked();
    };
    modes.hooks().SetMenuChecked = [this](const QString& menu, bool on) {
        if (QAction* item = window_.menuItem(menu))
            item->setChecked(on);
    };
    connect(&modes, &EncoderModes::lookChanged, this, &PanelCdToMP3::applyLook);
    connect(&modes, &EncoderModes::trackProgressText, lblTrackProgress_, &QLabel::setText);
    connect(&batch, &Mp3Batch::trackProgressText, lblTrackProgress_, &QLabel::setText);
    connect(&batch, &Mp3Batch::progressPercent, shape1_, &QProgressBar::setValue);
    // An empty text is the signal to hide the time, which would otherwise lie over the bar.
    connect(&batch, &Mp3Batch::elapsedText, this, [this](const QString& text) {
        lblBladeEncTime_->setText(text);
        lblBladeEncTime_->setVisible(!text.isEmpty());
    });
    connect(&batch, &Mp3Batch::activityLightGreen, this, &PanelCdToMP3::setLight);
    connect(&modes, &EncoderModes::activityLightGreen, this, &PanelCdToMP3::setLight);
    connect(&jobs, &WmEncodingJobs::changed, this, &PanelCdToMP3::followJobs);
    connect(&jobs, &WmEncodingJobs::trackProgressSet, lblTrackProgress_, &QLabel::setText);
    // Turns a width into a percentage of the job bar's full width: 1575 of 3150 twips gives 50.
    // The full width is a public field, so it is read at each signal, and a width of 0 or less
    // shows an empty bar instead of dividing by it.
    connect(&jobs, &WmEncodingJobs::progressWidthSet, this, [this, &jobs](int twips) {
        shape1_->setValue(jobs.ProgressBarWidth > 0 ? qBound(0, twips * 100 / jobs.ProgressBarWidth, 100) : 0);
    });
    connect(&app_.player(), &PlayerControl::displayChanged, this, &PanelCdToMP3::followPlayer);
    connect(cboSampleRate_, &QComboBox::activated, this, &PanelCdToMP3::vbrClicked);
    // activated reports just the user's own choice, so when followJobs sets the row from the job's
    // list it does not come back here as a click.
    connect(cboBitRate_, &QComboBox::activated, this, [this](int row) {
        cboBitRate_->setToolTip(cboBitRate_->currentText());
        app_.wmEncoding().jobs().SelectBitRateRow(row);
    });
    // Unlike activated, this also fires when code resets the list to "Off", so the batch learns of
    // it. An empty selection, -1, is passed on as 0.
    connect(cboSampleRate_, &QComboBox::currentIndexChanged, this,
            [this](int index) { app_.mp3Batch().setVbrIndex(qMax(0, index)); });
    connect(txtTrackTitle_, &QLineEdit::textChanged, this,
            [this](const QString& text) { app_.mp3Batch().setTrackTitleBase(text); });
    // These three entries choose an encoder from here. chooseEncoder walks four, since the fourth
    // one's check mark must be cleared as well.
    for (int i = 0; i < 3; ++i) {
        if (QAction* item = window_.menuItem(SetupDialogModel::kEncoderMenus[i]))
            connect(item, &QAction::triggered, this, [this, i] { chooseEncoder(i); });
    }
    // Setup's OK with an outside encoder: no VBR list, so the bit rate is chosen again.
    app_.setup().hooks().EnableBitRateList = [this] {
        cboSampleRate_->setCurrentIndex(0);
        cboBitRate_->setEnabled(true);
    };
    // Setup's OK changes the configured encoder at once; the VBR list follows it.
    connect(&app_.setup(), &SetupDialogModel::hideRequested, this, &PanelCdToMP3::applyLook);
    // One player serves every punch dialog this panel opens; as a child of the panel it is deleted
    // with it.
    mp32_ = new Mp3Play(this);
    mp32_->setObjectName(QStringLiteral("MP32"));
    connect(cmdSetPunchInOut_, &QPushButton::clicked, this, &PanelCdToMP3::openPunchEditor);
    if (QAction* filing = window_.menuItem(QStringLiteral("mnuFilingSystem"))) {
        connect(filing, &QAction::triggered, this, [this] {
            frmDirectories dialog(app_.state().config, app_.state().ProgramFolder, &window_);
            dialog.exec();
        });
    }
    // The signals connected above report later changes only, so the present state is drawn once by
    // hand.
    followJobs();
    applyLook();
}

// Makes the label act like a button: a left release counts if the pointer is still over it, so
// dragging off cancels. The type test must come before the cast to QMouseEvent. Returning true
// keeps the release from the label.
bool PanelCdToMP3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgQuitEncoder_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        imgQuitEncoder_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        app_.encoderModes().QuitEncoderMode();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Hides the player's controls on entering the encoder look and brings them back on leaving. The
// flag limits the work to the moment of change, because applyLook runs far more often than the
// look flips.
void PanelCdToMP3::applyWindowLook() {
    const EncoderModes& modes = app_.encoderModes();
    static const char* const kPlayerOnly[] = {"BtnFade",  "BtnPause",      "lblRepeat",     "chkLoop",
                                              "PanelVU",  "imgSliderSong", "imgButtonSong", "lblSpd",
                                              "lblSpeed", "cmdSpeedUp",    "cmdSpeedDown",  "imgSize"};
    if (modes.encoderLook() && !windowInEncoderLook_) {
        windowInEncoderLook_ = true;
        for (const char* name : kPlayerOnly) {
            QWidget* control = window_.findChild<QWidget*>(QLatin1String(name));
            // Only controls that were showing are recorded, so one that was already hidden stays
            // hidden afterwards. isHidden tests the control's own setting and so works even before
            // the window itself is shown.
            if (control && !control->isHidden()) {
                hiddenByLook_.append(control);
                control->hide();
            }
        }
    } else if (!modes.encoderLook() && windowInEncoderLook_) {
        windowInEncoderLook_ = false;
        // The guarded pointers turn null if a control was deleted in the meantime, and such
        // entries are skipped.
        for (const QPointer<QWidget>& control : std::as_const(hiddenByLook_))
            if (control)
                control->show();
        hiddenByLook_.clear();
    }
    if (QWidget* time = window_.findChild<QWidget*>(QStringLiteral("lblTime")))
        time->setVisible(modes.timeVisible());
}

// displayChanged can arrive for other reasons, so text and bar are compared with what was last
// taken from the player. Without that, an unrelated change would overwrite an encoder's progress
// with old player values.
void PanelCdToMP3::followPlayer() {
    const PlayerControl& player = app_.player();
    if (player.trackProgress() != playerText_) {
        playerText_ = player.trackProgress();
        // An empty player text is remembered but not shown, which leaves the encoder's status in
        // place.
        if (!playerText_.isEmpty())
            lblTrackProgress_->setText(playerText_);
    }
    if (player.decodeBarWidth() != playerBar_) {
        playerBar_ = player.decodeBarWidth();
        // The decode bar runs over the same 3150 twips as the encoders' bar.
        shape1_->setValue(qBound(0, int(playerBar_ * 100.0 / 3150.0), 100));
    }
}

void PanelCdToMP3::setLight(bool green) {
    // The status light is the play bar's Ball.
    app_.player().SetActivityLight(green);
    // When the light leaves green the elapsed time is taken off the bar too.
    if (!green)
        lblBladeEncTime_->hide();
}

// Brings the bit-rate controls into line with the jobs' list. It runs on every changed signal,
// progress included, so the parts that would disturb the user are touched just when they differ.
void PanelCdToMP3::followJobs() {
    const WmEncodingJobs& jobs = app_.wmEncoding().jobs();
    const BitRateList& list = jobs.bitRateList();
    QStringList rows;
    for (int i = 0; i < cboBitRate_->count(); ++i)
        rows << cboBitRate_->itemText(i);
    // Refilling clears the current row, so it is done just for a list that really changed.
    if (rows != list.Rows) {
        cboBitRate_->clear();
        cboBitRate_->addItems(list.Rows);
    }
    // Filling an empty combo box makes row 0 current, so a list with nothing chosen (-1) has to be
    // set back explicitly.
    if (cboBitRate_->currentIndex() != list.Selected)
        cboBitRate_->setCurrentIndex(list.Selected);
    cboBitRate_->setToolTip(list.ToolTip);
    lblBtRate_->setText(list.Label.isEmpty() ? QStringLiteral("BitRate") : list.Label);
    // The WMV list stands higher, with the profile's details under it (the list's own tops).
    const bool high = list.LabelTop < 600;
    // The default LabelTop of 675 keeps the low rows, 930 and 1155; a value under 600 moves label
    // and list to 330 and 555.
    sonarch::place(lblBtRate_, kLeft, high ? kLabelRow : kListLabelRow, kColumn, 225);
    // The list's width is not copied but sorted into two sizes: the default 1590 keeps the column,
    // and anything wider takes the full 3330.
    sonarch::place(cboBitRate_, kLeft, high ? kInputRow : kListRow,
                   list.Width > kColumn ? kFullWidth : kColumn, 300);
    lblVidInfo_->setText(list.VidInfo);
    // The details need both conditions, the same pair applyLook tests, so either method may run
    // last with the same result.
    lblVidInfo_->setVisible(list.VidInfoVisible && app_.encoderModes().encoderLook());
    // The media encoder's jobs turn the light when their state changes.
    if (jobs.BallRed() != jobsBallRed_) {
        // The last colour is remembered so that a progress tick does not switch the light again
        // and undo what the MP3 batch or the modes set. The light takes green as true, hence the
        // negation.
        jobsBallRed_ = jobs.BallRed();
        app_.player().SetActivityLight(!jobsBallRed_);
    }
}

// Edits the range of the selected queue entry. An empty queue ends in a message instead, worded by
// whether the database panel is showing; that hook may be unset, so it is tested before it is
// called.
void PanelCdToMP3::openPunchEditor() {
    ProgramState& state = app_.state();
    SongQueue& queue = app_.jukebox().queue();
    if (queue.count() == 0) {
        const auto& visible = app_.player().hooks().DatabasePanelVisible;
        Prompter::current().message(
            visible && visible()
                ? QStringLiteral("Nothing in song queue - Select a title in the database, and click the 'Add "
                                 "to queue' button")
                : QStringLiteral("Nothing in song queue - Click on a song title to add it to the song queue"),
            QStringLiteral("Punch In/Out"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // With no row selected the first is taken, and the queue's own selection moves with it, so the
    // user sees which song is being edited.
    if (queue.selectedRow() < 0)
        queue.select(0);
    // The dialog lives on the stack, so its destructor stops the shared player before this method
    // returns. If load fails, exec is skipped.
    Form2 dialog(state.queue, qMax(0, queue.selectedRow()), *mp32_, &window_);
    if (dialog.load())
        dialog.exec();
}

void PanelCdToMP3::chooseEncoder(int choice) {
    // The configuration holds the choice; every batch reads it when it starts.
    app_.state().config.EncoderChoice = choice;
    // The four entries act as one exclusive group: choice 1 ticks the second and unticks the
    // others.
    for (int i = 0; i < 4; ++i) {
        if (QAction* item = window_.menuItem(SetupDialogModel::kEncoderMenus[i]))
            item->setChecked(i == choice);
    }
    // Choices other than 0 switch VBR to "Off"; if that changes the row, the currentIndexChanged
    // connection passes it to the batch.
    if (choice != 0)
        cboSampleRate_->setCurrentIndex(0);
    applyLook();
}

// A VBR setting takes the place of a fixed bit rate: "Mid", row 2, disables the bit-rate list,
// while "Off", row 0, enables it. While the VBR list is hidden the bit-rate list is left as it is.
void PanelCdToMP3::vbrClicked() {
    if (!cboSampleRate_->isVisible())
        return;
    cboBitRate_->setEnabled(cboSampleRate_->currentIndex() <= 0);
}

// Redraws everything that depends on the mode. It reads the modes afresh and keeps no record of
// the previous look, so it may be called at any time and repeatedly; applyWindowLook guards its
// own one-time steps.
void PanelCdToMP3::applyLook() {
    const EncoderModes& modes = app_.encoderModes();
    applyWindowLook();
    // A skin's picture on the punch button says what it does; its text would not fit beside it.
    if (!cmdSetPunchInOut_->icon().isNull() && !cmdSetPunchInOut_->text().isEmpty()) {
        cmdSetPunchInOut_->setText(QString());
        cmdSetPunchInOut_->setFlat(true);
    }
    // The panel lies over other widgets in the same corner, so showing it is not enough; raise
    // puts it in front of its siblings.
    setVisible(modes.encoderLook());
    if (modes.encoderLook())
        raise();

    lblVidInfo_->setVisible(modes.encoderLook() && app_.wmEncoding().jobs().bitRateList().VidInfoVisible);
    txtTrackTitle_->setVisible(modes.trackTitleVisible());
    label11_->setVisible(modes.trackTitleVisible());
    cboBitRate_->setVisible(modes.bitRateVisible());
    lblBtRate_->setVisible(modes.bitRateVisible());
    cboSampleRate_->setVisible(modes.vbrVisible());
    cboSampleRate_->setEnabled(modes.vbrVisible());
    lblSampleRate_->setVisible(modes.vbrVisible());
    lblPunchInOut_->setVisible(modes.punchControlsVisible());
    chkUseInOut_->setVisible(modes.punchControlsVisible());
    // The box is disabled for the user, so its mark comes from the modes alone.
    chkUseInOut_->setChecked(modes.useInOutChecked());
    cmdSetPunchInOut_->setVisible(modes.punchControlsVisible());
    // The View menu belongs to the window but depends on the mode, so it is switched here with the
    // rest.
    if (QAction* view = window_.menuItem(QStringLiteral("mnuView")))
        view->setEnabled(modes.viewMenuEnabled());
}

} // namespace sonarch
