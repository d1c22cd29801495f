#include "encoding/ui/PanelCdToMP3.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/EncoderModes.h"
#include "encoding/Mp3Batch.h"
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
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace sonarch {

namespace {
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

QStringList PanelCdToMP3::mp3BitRates() {
    QStringList rows;
    for (int rate : {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
        rows << QStringLiteral("%1 Kbps").arg(rate);
    return rows;
}

PanelCdToMP3::PanelCdToMP3(Sonarch& app, Form1& window, QWidget* parent)
    : QWidget(parent), app_(app), window_(window) {
    setObjectName(QStringLiteral("PanelCdToMP3"));
    auto* grid = new QGridLayout(this);
    label11_ = named(new QLabel(QStringLiteral("Track start title"), this), "Label11");
    txtTrackTitle_ = named(new QLineEdit(QStringLiteral("Track"), this), "txtTrackTitle");
    lblBtRate_ = named(new QLabel(QStringLiteral("BitRate"), this), "lblBtRate");
    cboBitRate_ = named(new QComboBox(this), "cboBitRate");
    cboBitRate_->addItems(mp3BitRates());
    cboBitRate_->setCurrentText(QStringLiteral("128 Kbps"));
    lblSampleRate_ = named(new QLabel(QStringLiteral("VBR"), this), "lblSampleRate");
    cboSampleRate_ = named(new QComboBox(this), "cboSampleRate");
    cboSampleRate_->addItems(
        {QStringLiteral("Off"), QStringLiteral("Hi"), QStringLiteral("Mid"), QStringLiteral("Low")});
    shape1_ = named(new QProgressBar(this), "Shape1");
    shape1_->setRange(0, 100);
    shape1_->setTextVisible(false);
    lblBladeEncTime_ = named(new QLabel(this), "lblBladeEncTime");
    lblBladeEncTime_->hide();
    lblTrackProgress_ = named(new QLabel(this), "lblTrackProgress");
    ball_ = named(new QLabel(this), "Ball");
    ball_->setFixedSize(12, 12);
    ball_->setStyleSheet(QStringLiteral("background: red; border-radius: 6px;"));
    lblPunchInOut_ = named(new QLabel(QStringLiteral("Punch"), this), "lblPunchInOut");
    chkUseInOut_ = named(new QCheckBox(this), "chkUseInOut");
    chkUseInOut_->setEnabled(false); // an indicator only
    cmdSetPunchInOut_ = named(new QPushButton(QStringLiteral("Punch In/Out"), this), "cmdSetPunchInOut");
    imgQuitEncoder_ = named(new QPushButton(QStringLiteral("Quit Encoder"), this), "imgQuitEncoder");
    grid->addWidget(label11_, 0, 0);
    grid->addWidget(txtTrackTitle_, 0, 1);
    grid->addWidget(lblBtRate_, 1, 0);
    grid->addWidget(cboBitRate_, 1, 1);
    grid->addWidget(lblSampleRate_, 2, 0);
    grid->addWidget(cboSampleRate_, 2, 1);
    grid->addWidget(ball_, 3, 0);
    grid->addWidget(lblTrackProgress_, 3, 1);
    grid->addWidget(shape1_, 4, 0, 1, 2);
    grid->addWidget(lblBladeEncTime_, 4, 0, 1, 2);
    grid->addWidget(lblPunchInOut_, 5, 0);
    grid->addWidget(chkUseInOut_, 5, 1);
    grid->addWidget(cmdSetPunchInOut_, 6, 0);
    grid->addWidget(imgQuitEncoder_, 6, 1);

    EncoderModes& modes = app_.encoderModes();
    Mp3Batch& batch = app_.mp3Batch();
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
    connect(&batch, &Mp3Batch::elapsedText, this, [this](const QString& text) {
        lblBladeEncTime_->setText(text);
        lblBladeEncTime_->show();
    });
    const auto light = [this](bool green) {
        ball_->setStyleSheet(green ? QStringLiteral("background: green; border-radius: 6px;")
                                   : QStringLiteral("background: red; border-radius: 6px;"));
        if (!green)
            lblBladeEncTime_->hide();
    };
    connect(&batch, &Mp3Batch::activityLightGreen, this, light);
    connect(&modes, &EncoderModes::activityLightGreen, this, light);
    connect(imgQuitEncoder_, &QPushButton::clicked, &modes, &EncoderModes::QuitEncoderMode);
    connect(cboSampleRate_, &QComboBox::activated, this, &PanelCdToMP3::vbrClicked);
    connect(cboBitRate_, &QComboBox::activated, this, [this] {
        cboBitRate_->setToolTip(cboBitRate_->currentText());
        app_.mp3Batch().setBitRateText(cboBitRate_->currentText());
    });
    connect(cboSampleRate_, &QComboBox::currentIndexChanged, this,
            [this](int index) { app_.mp3Batch().setVbrIndex(qMax(0, index)); });
    connect(txtTrackTitle_, &QLineEdit::textChanged, this,
            [this](const QString& text) { app_.mp3Batch().setTrackTitleBase(text); });
    const char* const encoders[] = {"mnuInternal", "mnuBlade", "mnuUseLameEncoder"};
    for (int i = 0; i < 3; ++i) {
        if (QAction* item = window_.menuItem(QLatin1String(encoders[i])))
            connect(item, &QAction::triggered, this, [this, i] { chooseEncoder(i); });
    }
    mp32_ = new Mp3Play(this);
    mp32_->setObjectName(QStringLiteral("MP32"));
    connect(cmdSetPunchInOut_, &QPushButton::clicked, this, &PanelCdToMP3::openPunchEditor);
    if (QAction* filing = window_.menuItem(QStringLiteral("mnuFilingSystem"))) {
        connect(filing, &QAction::triggered, this, [this] {
            frmDirectories dialog(app_.state().config, app_.state().ProgramFolder, &window_);
            dialog.exec();
        });
    }
    app_.mp3Batch().setEncoderChoice(app_.state().config.EncoderChoice);
    applyLook();
}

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
    if (queue.selectedRow() < 0)
        queue.select(0);
    Form2 dialog(state.queue, qMax(0, queue.selectedRow()), *mp32_, &window_);
    if (dialog.load())
        dialog.exec();
}

void PanelCdToMP3::chooseEncoder(int choice) {
    app_.state().config.EncoderChoice = choice;
    app_.mp3Batch().setEncoderChoice(choice);
    const char* const encoders[] = {"mnuInternal", "mnuBlade", "mnuUseLameEncoder", "mnuXing"};
    for (int i = 0; i < 4; ++i) {
        if (QAction* item = window_.menuItem(QLatin1String(encoders[i])))
            item->setChecked(i == choice);
    }
    if (choice != 0) {
        cboSampleRate_->setCurrentIndex(0);
        cboSampleRate_->setEnabled(false);
    } else {
        cboSampleRate_->setEnabled(true);
    }
}

void PanelCdToMP3::vbrClicked() {
    if (!cboSampleRate_->isVisible())
        return;
    cboBitRate_->setEnabled(cboSampleRate_->currentIndex() <= 0);
}

void PanelCdToMP3::applyLook() {
    const EncoderModes& modes = app_.encoderModes();
    setVisible(modes.encoderLook());
    txtTrackTitle_->setVisible(modes.trackTitleVisible());
    label11_->setVisible(modes.trackTitleVisible());
    cboBitRate_->setVisible(modes.bitRateVisible());
    lblBtRate_->setVisible(modes.bitRateVisible());
    cboSampleRate_->setVisible(modes.vbrVisible());
    cboSampleRate_->setEnabled(modes.vbrVisible());
    lblSampleRate_->setVisible(modes.vbrVisible());
    lblPunchInOut_->setVisible(modes.punchControlsVisible());
    chkUseInOut_->setVisible(modes.punchControlsVisible());
    chkUseInOut_->setChecked(modes.useInOutChecked());
    cmdSetPunchInOut_->setVisible(modes.punchControlsVisible());
    if (QAction* view = window_.menuItem(QStringLiteral("mnuView")))
        view->setEnabled(modes.viewMenuEnabled());
}

} // namespace sonarch
