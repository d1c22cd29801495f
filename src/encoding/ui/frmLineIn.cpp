/*
 * Shows a DeviceEncoding session and passes the user's input on to it. Input goes one way, from
 * widget signals to the device's setters and fields; state comes back through the device's changed
 * signal, on which showState redraws the widgets from the device. The session's state lives in the
 * device, so the window can be hidden and shown again without losing it. A final close comes
 * either from closeEvent, which runs the device's close step, or from closeFromLogic after that
 * step; closing_ keeps the two from running it twice.
 */
#include "encoding/ui/frmLineIn.h"

#include "encoding/DeviceEncoding.h"
#include "encoding/ui/ProfileComboBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace sonarch {

namespace {
// Fills a list with two-digit numbers from 00, so that a row's index is also its value and the
// schedule code can pass currentIndex() straight on. A count of 24 gives 00 to 23, with 7 shown as
// 07.
QComboBox* timeList(QWidget* parent, const char* name, int count) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    for (int i = 0; i < count; ++i)
        list->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    return list;
}
} // namespace

frmLineIn::frmLineIn(DeviceEncoding& device, const QString& mainFolder, QWidget* parent)
    : QDialog(parent), device_(device) {
    setObjectName(QStringLiteral("frmLineIn"));
    setWindowTitle(QStringLiteral("Encode From Device"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    auto* form = new QFormLayout(this);
    audio_ = new QRadioButton(QStringLiteral("Audio"), this);
    audio_->setObjectName(QStringLiteral("AudioVideo_0"));
    audio_->setChecked(true);
    video_ = new QRadioButton(QStringLiteral("Video"), this);
    video_->setObjectName(QStringLiteral("AudioVideo_1"));
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(audio_);
    kinds->addWidget(video_);
    form->addRow(kinds);
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("Dir1"));
    form->addRow(QStringLiteral("Output directory"), folder_);
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("txtFileName"));
    form->addRow(QStringLiteral("Output file name"), fileName_);
    profiles_ = new ProfileComboBox(this);
    profiles_->setObjectName(QStringLiteral("cboBitRate"));
    form->addRow(QStringLiteral("Profile"), profiles_);
    vidInfo_ = new QLabel(this);
    vidInfo_->setObjectName(QStringLiteral("lblVidInfo"));
    form->addRow(QStringLiteral("Video profile details"), vidInfo_);
    crop_ = new QSpinBox(this);
    crop_->setObjectName(QStringLiteral("VScrCrop"));
    cropLabel_ = new QLabel(this);
    cropLabel_->setObjectName(QStringLiteral("lblCrop"));
    auto* cropRow = new QHBoxLayout;
    cropRow->addWidget(crop_);
    cropRow->addWidget(cropLabel_);
    cropRow->addWidget(new QLabel(QStringLiteral("pixels"), this));
    form->addRow(QStringLiteral("Crop video border"), cropRow);

    const char* names[6] = {"cboStartHour", "cboStartMin", "cboStopHour",
                            "cboStopMin",   "cboAutoMin",  "cboAutoSecs"};
    // Lists 0 and 2 are hours and get 24 rows; the others are minutes or seconds and get 60.
    for (int i = 0; i < 6; ++i)
        lists_[i] = timeList(this, names[i], (i == 0 || i == 2) ? 24 : 60);
    startCheck_ = new QCheckBox(QStringLiteral("Auto start at"), this);
    startCheck_->setObjectName(QStringLiteral("chkStartTime"));
    stopCheck_ = new QCheckBox(QStringLiteral("Auto stop at"), this);
    stopCheck_->setObjectName(QStringLiteral("chkStopTime"));
    autoStop_ = new QCheckBox(QStringLiteral("Auto stop after"), this);
    autoStop_->setObjectName(QStringLiteral("chkAutoStop"));
    QCheckBox* checks[3] = {startCheck_, stopCheck_, autoStop_};
    // Each check box owns two neighbouring lists: i = 1 puts lists_[2] and lists_[3], the stop
    // hour and minute, behind stopCheck_. The order of the names above must keep to this pairing.
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(checks[i]);
        row->addWidget(lists_[2 * i]);
        row->addWidget(lists_[2 * i + 1]);
        form->addRow(row);
    }
    start_ = new QPushButton(this);
    start_->setObjectName(QStringLiteral("cmdStart"));
    auto* setTag = new QPushButton(QStringLiteral("Set Tag"), this);
    setTag->setObjectName(QStringLiteral("cmdSetTag"));
    auto* quit = new QPushButton(QStringLiteral("Close"), this);
    quit->setObjectName(QStringLiteral("cmdQuit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(setTag);
    buttons->addWidget(quit);
    form->addRow(buttons);
    // The state lamp: three images in one place, one shown at a time.
    auto* lampRow = new QHBoxLayout;
    // The order is that of the device's Lamp() number, which showState uses as an index: 0
    // stopped, 1 ready, 2 recording.
    static const struct {
        const char* name;
        const char* text;
        Qt::GlobalColor colour;
    } kLamps[] = {{"imgStopped", "Stopped", Qt::darkGray}, {"imgReady", "Ready", Qt::darkGreen},
                  {"imgRecording", "Recording", Qt::red}};
    for (int i = 0; i < 3; ++i) {
        QPixmap picture(14, 14);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(kLamps[i].colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(picture.rect().adjusted(1, 1, -1, -1));
        // Lets go of the pixmap before the label takes it; the painter would otherwise stay active
        // on it until the end of the loop body.
        painter.end();
        auto* lamp = new QWidget(this);
        lamp->setObjectName(QLatin1String(kLamps[i].name));
        auto* row = new QHBoxLayout(lamp);
        row->setContentsMargins(0, 0, 0, 0);
        auto* image = new QLabel(lamp);
        image->setPixmap(picture);
        row->addWidget(image);
        row->addWidget(new QLabel(QLatin1String(kLamps[i].text), lamp));
        lamps_[i] = lamp;
        lampRow->addWidget(lamp);
    }
    lampRow->addStretch();
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("lblTime"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    form->addRow(lampRow);
    form->addRow(QStringLiteral("Time"), time_);
    form->addRow(QStringLiteral("Status"), status_);

    // Load comes before the connections, so a change it signals does not reach showState early;
    // the two calls at the end of the constructor bring the window up to date.
    device_.Load(mainFolder);
    connect(&device_, &DeviceEncoding::changed, this, &frmLineIn::showState);
    connect(audio_, &QRadioButton::clicked, this, [this] { device_.ChooseAudioVideo(0); });
    connect(video_, &QRadioButton::clicked, this, [this] { device_.ChooseAudioVideo(1); });
    connect(folder_, &QLineEdit::textChanged, this, [this](const QString& t) { device_.OutputFolder = t; });
    connect(fileName_, &QLineEdit::textChanged, this, [this](const QString& t) { device_.FileName = t; });
    // activated is emitted for the user's choice only, so setting the row in showState does not
    // come back here as a new choice.
    connect(profiles_, &QComboBox::activated, this, [this](int row) { device_.ChooseProfile(row); });
    connect(crop_, &QSpinBox::valueChanged, this, [this](int v) { device_.SetCrop(v); });
    // Each of these three lambdas sends the tick and both times together, so the device gets a
    // complete schedule whichever of the three widgets changed.
    auto schedule = [this] {
        device_.SetStartSchedule(startCheck_->isChecked(), lists_[0]->currentIndex(),
                                 lists_[1]->currentIndex());
    };
    auto stopSchedule = [this] {
        device_.SetStopSchedule(stopCheck_->isChecked(), lists_[2]->currentIndex(),
                                lists_[3]->currentIndex());
    };
    auto after = [this] {
        device_.SetAutoStop(autoStop_->isChecked(), lists_[4]->currentIndex(), lists_[5]->currentIndex());
    };
    connect(startCheck_, &QCheckBox::clicked, this, schedule);
    connect(stopCheck_, &QCheckBox::clicked, this, stopSchedule);
    connect(autoStop_, &QCheckBox::clicked, this, after);
    for (int i : {0, 1})
        connect(lists_[i], &QComboBox::activated, this, schedule);
    for (int i : {2, 3})
        connect(lists_[i], &QComboBox::activated, this, stopSchedule);
    for (int i : {4, 5})
        connect(lists_[i], &QComboBox::activated, this, after);
    connect(start_, &QPushButton::clicked, this, [this] { device_.StartCLick(); });
    connect(setTag, &QPushButton::clicked, this, [this] { device_.cmdSetTag_Click(); });
    connect(quit, &QPushButton::clicked, this, [this] {
        // Hiding raises no close event, so closing_ stays false, the close step does not run and
        // the menu item can show this same window again.
        if (!device_.cmdQuit_Click())
            hide(); // the session goes on; a close has already come through closeFromLogic
    });
    folder_->setText(device_.OutputFolder);
    showState();
}

// Runs on every change of the device, so it must be repeatable and must not feed values back. It
// leaves the folder and file name fields alone, so text being typed is not overwritten.
void frmLineIn::showState() {
    start_->setText(device_.StartCaption());
    start_->setEnabled(device_.StartEnabled());
    status_->setText(device_.Status());
    time_->setText(device_.TimeText());
    setWindowTitle(device_.WindowCaption().isEmpty() ? QStringLiteral("Encode From Device")
                                                     : device_.WindowCaption());
    {
        const QSignalBlocker blocker(profiles_);
        // The count and the first row tell whether the device has put up another profile list;
        // otherwise the rows stay in place. The count is compared first, so at(0) is reached only
        // when both lists have a row.
        if (profiles_->count() != device_.ProfileRows().size() ||
            (profiles_->count() > 0 && profiles_->itemText(0) != device_.ProfileRows().at(0))) {
            profiles_->clear();
            profiles_->addItems(device_.ProfileRows());
        }
        profiles_->setCurrentIndex(device_.ProfileRow());
        // Set by hand because the blocker also silences currentTextChanged, which normally updates
        // the tooltip.
        profiles_->setToolTip(profiles_->currentText());
    }
    vidInfo_->setText(device_.VidInfo());
    {
        // valueChanged fires for changes from code too. Without the blocker, an audio session's
        // range of 0 to 0 would send SetCrop(0) and wipe the border kept in CropPixels.
        const QSignalBlocker blocker(crop_);
        // The crop border is kept for the run, but only a video session has one to show.
        crop_->setEnabled(device_.CropEnabled());
        // The range must precede the value, since a spin box clamps to its present range: 8 set
        // while the range is still 0 to 0 would become 0.
        crop_->setRange(0, device_.CropEnabled() ? device_.CropMaximum() : 0);
        crop_->setValue(device_.CropEnabled() ? device_.CropPixels : 0);
    }
    cropLabel_->setText(device_.CropText());
    {
        const QSignalBlocker a(stopCheck_), b(autoStop_);
        stopCheck_->setChecked(device_.StopScheduled());
        autoStop_->setChecked(device_.AutoStopChecked());
    }
    // Keeps exactly one lamp visible even for a number out of range: 3 would light the recording
    // lamp.
    const int lit = std::clamp(device_.Lamp(), 0, 2);
    for (int i = 0; i < 3; ++i)
        lamps_[i]->setVisible(i == lit);
}

void frmLineIn::closeFromLogic() {
    if (closing_)
        return;
    // Set before close(), so that closeEvent skips its own branch and the close step is not run
    // again.
    closing_ = true;
    close();
    // Deferred, because the call may come from this window's own Close button, whose handler is
    // still running.
    deleteLater();
}

void frmLineIn::closeEvent(QCloseEvent* event) {
    // The title bar's close stops at once: no question, no completion box, no tag block.
    if (!closing_) {
        // Set before the close step: if that step asks for the window to be closed, lineInWindow()
        // already gives null and closeFromLogic would return at once.
        closing_ = true;
        device_.CloseStep();
        deleteLater();
    }
    QDialog::closeEvent(event);
}

} // namespace sonarch
