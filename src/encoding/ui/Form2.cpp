/*
 * Builds the punch dialog and ties its widgets to two helpers: a PunchEditor, which holds the
 * start and end frames, and a borrowed Mp3Play, which previews the song. The caller constructs the
 * dialog, calls load, and runs it only if load returns true. Frames reported by the player are
 * kept in position_, and the Punch In/Punch Out button hands that frame to the editor. Button
 * captions double as state: the click handlers read "Play", "Test" or "Punch In" to decide what a
 * press does, so changing a caption changes behaviour.
 */
#include "encoding/ui/Form2.h"

#include "platform/CaseInsensitivePath.h"
#include "platform/Mp3Play.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace sonarch {

namespace {
// Returns the same pointer with its concrete type, so a widget can be created, named and assigned
// in one expression.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

// Builds widgets and connections but opens no file; the slider range and the frame labels stay
// unset until load. The queue and the player are held by reference and must outlive the dialog.
Form2::Form2(QList<QueueEntry>& queue, int row, Mp3Play& player, QWidget* parent)
    : QDialog(parent), editor_(queue), queue_(queue), row_(row), mp32_(player) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Punch In/Out"));
    auto* panel = named(new QWidget(this), "PanelPunchInOut");
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(panel);
    auto* g = new QGridLayout(panel);
    g->addWidget(new QLabel(QStringLiteral("Song Title"), panel), 0, 0);
    lblSongTitile_ = named(new QLabel(panel), "lblSongTitile");
    g->addWidget(lblSongTitile_, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Total Frames This Song"), panel), 1, 0);
    lblTotalFrames_ = named(new QLabel(panel), "lblTotalFrames");
    g->addWidget(lblTotalFrames_, 1, 1);
    cmdPunchInOutPlay_ = named(new QPushButton(QStringLiteral("Play"), panel), "cmdPunchInOutPlay");
    cmdPunchInOutTest_ = named(new QPushButton(QStringLiteral("Test"), panel), "cmdPunchInOutTest");
    chkPunchInOutActivate_ =
        named(new QCheckBox(QStringLiteral("Use when decoding"), panel), "chkPunchInOutActivate");
    auto* clearAll = named(new QPushButton(QStringLiteral("Clear All"), panel), "cmdClearAll");
    g->addWidget(cmdPunchInOutPlay_, 2, 0);
    g->addWidget(cmdPunchInOutTest_, 2, 1);
    g->addWidget(chkPunchInOutActivate_, 2, 2);
    g->addWidget(clearAll, 2, 3);
    slider_ = named(new QSlider(Qt::Horizontal, panel), "Slider");
    lblPosn_ = named(new QLabel(panel), "lblPosn");
    g->addWidget(slider_, 3, 0, 1, 3);
    g->addWidget(lblPosn_, 3, 3);
    cmdPunchInOutSet_ = named(new QPushButton(QStringLiteral("Punch In"), panel), "cmdPunchInOutSet");
    QFont bold = cmdPunchInOutSet_->font();
    bold.setBold(true);
    cmdPunchInOutSet_->setFont(bold);
    // There is no playing frame to mark yet; playClicked enables this button when it starts
    // playback.
    cmdPunchInOutSet_->setEnabled(false);
    g->addWidget(cmdPunchInOutSet_, 4, 0, 1, 4);
    // Each frame has a column pair of its own: its heading, its number and its two nudges beside
    // "Adjust", so that no nudge stands under the other frame's heading.
    g->addWidget(new QLabel(QStringLiteral("Start Frame"), panel), 5, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("End Frame"), panel), 5, 3, 1, 2);
    lblStartFrame_ = named(new QLabel(panel), "lblStartFrame");
    lblEndFrame_ = named(new QLabel(panel), "lblEndFrame");
    g->addWidget(lblStartFrame_, 6, 1, 1, 2);
    g->addWidget(lblEndFrame_, 6, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Adjust"), panel), 7, 0);
    auto* sLess = named(new QPushButton(QStringLiteral("<<"), panel), "cmdStartFrameLess");
    auto* sMore = named(new QPushButton(QStringLiteral(">>"), panel), "cmdStartFrameMore");
    auto* eLess = named(new QPushButton(QStringLiteral("<<"), panel), "cmdEndFrameLess");
    auto* eMore = named(new QPushButton(QStringLiteral(">>"), panel), "cmdEndFrameMore");
    g->addWidget(sLess, 7, 1);
    g->addWidget(sMore, 7, 2);
    g->addWidget(eLess, 7, 3);
    g->addWidget(eMore, 7, 4);
    auto* ok = named(new QPushButton(QStringLiteral("OK"), panel), "cmdPunchInOutOK");
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), panel), "cmdPunchInOutCancel");
    ok->setDefault(true);
    g->addWidget(ok, 8, 2);
    g->addWidget(cancel, 8, 3);

    // The nudges act on the press, one frame each.
    connect(sLess, &QPushButton::pressed, this, [this] {
        editor_.startLess();
        refresh();
    });
    connect(sMore, &QPushButton::pressed, this, [this] {
        editor_.startMore();
        refresh();
    });
    connect(eLess, &QPushButton::pressed, this, [this] {
        editor_.endLess();
        refresh();
    });
    connect(eMore, &QPushButton::pressed, this, [this] {
        editor_.endMore();
        refresh();
    });
    // Unticking the box also fires its toggled signal if it was ticked, so the editor's flag
    // follows through the connection below.
    connect(clearAll, &QPushButton::clicked, this, [this] {
        editor_.clearAll();
        chkPunchInOutActivate_->setChecked(false);
    });
    // toggled fires for changes made in code as well as by the user, so load's setChecked passes
    // through here too.
    connect(chkPunchInOutActivate_, &QCheckBox::toggled, this,
            [this](bool on) { editor_.setUseWhenDecoding(on); });
    connect(cmdPunchInOutPlay_, &QPushButton::clicked, this, &Form2::playClicked);
    connect(cmdPunchInOutTest_, &QPushButton::clicked, this, &Form2::testClicked);
    connect(cmdPunchInOutSet_, &QPushButton::clicked, this, &Form2::setClicked);
    // Seeking hangs on the release, not on valueChanged, because the player's own position reports
    // move the slider and would otherwise seek back into the player.
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        mp32_.Seek(slider_->value());
        lblPosn_->setText(QString::number(slider_->value()));
    });
    // position_ is the frame setClicked will mark, so it must follow the player and not the
    // slider, which can be dragged elsewhere.
    connect(&mp32_, &Mp3Play::PositionChanged, this, [this](int frame) {
        position_ = frame;
        lblPosn_->setText(QString::number(frame));
        slider_->setValue(frame);
    });
    // At the natural end of playback no button was pressed, so the captions are put back here;
    // otherwise the next click would take the stop branch.
    connect(&mp32_, &Mp3Play::PlayEnded, this, [this] {
        cmdPunchInOutPlay_->setText(QStringLiteral("Play"));
        cmdPunchInOutTest_->setText(QStringLiteral("Test"));
        slider_->setValue(slider_->minimum());
    });
    // The editor's ok has to run before the dialog closes. Cancel goes straight to reject and
    // skips it.
    connect(ok, &QPushButton::clicked, this, [this] {
        editor_.ok();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The player belongs to the caller and outlives the dialog, so playback is stopped and the file
// closed however the dialog ends, including after a failed load.
Form2::~Form2() {
    mp32_.Stop();
    mp32_.CloseFile();
}

// The order matters: the file must be open before FrameCount can be asked, and the editor needs
// that count before its flag and frames can be shown. A row outside the queue returns false
// without a message.
bool Form2::load() {
    if (row_ < 0 || row_ >= queue_.size())
        return false;
    const QueueEntry& entry = queue_[row_];
    file_ = CaseInsensitivePath::resolve(entry.folder, entry.title + QStringLiteral(".MP3"));
    lblSongTitile_->setText(entry.title);
    mp32_.setNotifyInterval(1);
    if (mp32_.OpenFile(file_, QString()) != 0) {
        Prompter::current().message(QStringLiteral("Song Open Error"), QString());
        return false;
    }
    editor_.open(row_, mp32_.FrameCount());
    chkPunchInOutActivate_->setChecked(editor_.useWhenDecoding());
    const int total = editor_.totalFrames();
    // Frames start at 1 and end one below the count: 5000 frames give 1 to 4999. A count of 0 or 1
    // gives the single value 1 instead of a reversed range.
    slider_->setRange(1, qMax(1, total - 1));
    // A tenth of the song, rounded to nearest: 5004 frames give 500 and 5005 give 501. The lower
    // bound of 1 covers songs under 5 frames, which would round to 0.
    slider_->setTickInterval(qMax(1, int(total / 10.0 + 0.5)));
    lblTotalFrames_->setText(QString::number(total));
    refresh();
    return true;
}

// Call after each edit that moves a frame. An end frame above 0 stands for "a range is set";
// without one there is nothing to test or to use when decoding.
void Form2::refresh() {
    lblStartFrame_->setText(QString::number(editor_.start()));
    lblEndFrame_->setText(QString::number(editor_.end()));
    cmdPunchInOutTest_->setEnabled(editor_.end() > 0);
    chkPunchInOutActivate_->setEnabled(editor_.end() > 0);
}

// Starts or stops the preview by the button's caption. Either way the mark button returns to
// "Punch In", so a pair left half done begins again with its start.
void Form2::playClicked() {
    cmdPunchInOutSet_->setText(QStringLiteral("Punch In"));
    // Once load has set the range the slider cannot fall below 1; the 0 case covers a slider still
    // at its default range.
    const int from = slider_->value() == 0 ? 1 : slider_->value();
    if (cmdPunchInOutPlay_->text() == QLatin1String("Play")) {
        cmdPunchInOutSet_->setEnabled(true);
        // Closes whatever a test run may have left open before opening the song afresh.
        mp32_.CloseFile();
        mp32_.OpenFile(file_, QString());
        mp32_.setNotifyInterval(1);
        mp32_.PlayFrames(from, mp32_.FrameCount() - 1);
        cmdPunchInOutPlay_->setText(QStringLiteral("Stop"));
    } else {
        mp32_.Stop();
        mp32_.CloseFile();
        cmdPunchInOutSet_->setEnabled(false);
        if (editor_.end() > 0)
            cmdPunchInOutTest_->setEnabled(true);
        cmdPunchInOutPlay_->setText(QStringLiteral("Play"));
    }
}

// Plays just the editor's range, from start to end, and uses its own caption as the switch between
// starting and stopping.
void Form2::testClicked() {
    if (cmdPunchInOutTest_->text() == QLatin1String("Test")) {
        mp32_.CloseFile();
        mp32_.OpenFile(file_, QString());
        mp32_.PlayFrames(editor_.start(), editor_.end());
        cmdPunchInOutTest_->setText(QStringLiteral("Stop"));
    } else {
        mp32_.Stop();
        mp32_.CloseFile();
        cmdPunchInOutTest_->setText(QStringLiteral("Test"));
    }
}

// Marks the range in two presses. Pressed at frame 120 and again at 480, it calls punchIn(120) and
// then punchOut(480), with the caption telling the two apart.
void Form2::setClicked() {
    if (cmdPunchInOutSet_->text() == QLatin1String("Punch In")) {
        editor_.punchIn(position_);
        cmdPunchInOutSet_->setText(QStringLiteral("Punch Out"));
        refresh();
        return;
    }
    editor_.punchOut(position_);
    cmdPunchInOutSet_->setText(QStringLiteral("Punch In"));
    refresh();
    // While the song plays, the Play button reads "Stop", so this call takes the stop branch: it
    // ends playback and disables this button.
    playClicked();
}

} // namespace sonarch
