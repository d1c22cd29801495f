/*
 * Draws the disc lookup window and passes its clicks to the DiscLookup model, which holds the
 * state and does the work. The model answers in two ways: its changed signal makes showState copy
 * the state back into the widgets, and its calls through DiscLookupDialogs open further dialogs
 * over this window. showModal runs the order a visit needs: load, show, service check, then unload
 * as the dialog ends. While the model is busy the window is disabled and refuses to close, so the
 * client's work is not cut off by an unload.
 */
#include "cd/ui/frmCDDB.h"

#include "app/Sonarch.h"
#include "app/ui/ControlPlacement.h"
#include "cd/CdAudio.h"
#include "cd/ui/ProxyInfo.h"
#include "platform/ui/CddbDialogs.h"
#include "songinfo/ui/frmGetFileInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

namespace sonarch {

namespace {
// Positions and sizes are in twips, like the window's own size. The default width fills the right
// column: 5430 + 1935 = 7365, which leaves 150 of the 7515 at the edge.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width = 1935) {
    auto* b = place<QPushButton>(parent, name, left, top, width, 375);
    b->setText(text);
    return b;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
    auto* c = place<QCheckBox>(parent, name, left, top, width, 255);
    c->setText(text);
    return c;
}

// Returns only the value label, the part showState rewrites; the caption belongs to the frame and
// keeps its text. The caption ends at 820 and the value runs from 840 to 5025, inside the frame's
// 5160.
QLabel* discField(QGroupBox* frame, const char* name, const QString& caption, int top) {
    auto* label = new QLabel(caption, frame);
    place(label, 120, top, 700, 255);
    auto* field = place<QLabel>(frame, name, 840, top, 4185, 255);
    field->setAlignment(Qt::AlignCenter);
    field->setFrameShape(QFrame::Panel);
    field->setFrameShadow(QFrame::Sunken);
    return field;
}
} // namespace

// The model gets this object as its dialog host before any widget exists, so nothing may call
// showState until the body has created every widget that it writes to.
frmCDDB::frmCDDB(Sonarch& app, CdAudio& cd, QWidget* parent)
    : QDialog(parent), app_(app), model_(app, cd, *this) {
    setObjectName(QStringLiteral("frmCDDB"));
    setWindowTitle(QStringLiteral("CDDB"));
    // This call replaces the whole set of flags, so the dialog type, title bar and close button
    // have to be named along with the fixed-size hint.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(7515), twipsToPixels(6585));

    auto* heading = place<QLabel>(this, "Label1", 120, 120, 5160, 300);
    heading->setText(QStringLiteral("CDDB Internet Database"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    chkFileTOC_ =
        check(this, "chkFileTOC", QStringLiteral("Add ID to MP3 file when ripping CD"), 120, 480, 5160);
    chkCDDB_ = check(this, "chkCDDB", QStringLiteral("Use CDDB when ripping a CD"), 120, 780, 5160);

    const int right = 5430;
    auto* cmdGetData = button(this, "cmdGetData", QStringLiteral("Get Disk Info"), right, 120);
    GetDataFromFile_ = button(this, "GetDataFromFile", QStringLiteral("Get MP3 File Info"), right, 540);
    auto* cmdBrowser = button(this, "cmdBrowser", QStringLiteral("Music Browser"), right, 960);
    cmdDiscInfo_ = button(this, "cmdDiscInfo", QStringLiteral("Extended Info"), right, 1380);
    cmdUpdate_ = button(this, "cmdUpdate", QStringLiteral("Edit/Update Info"), right, 1800);
    cmdAddID_ = button(this, "cmdAddID", QStringLiteral("Add ID To MP3 File"), right, 2220);
    auto* cmdRegister = button(this, "cmdRegister", QStringLiteral("Registration Info"), right, 2640);
    auto* cmdOptions = button(this, "cmdOptions", QStringLiteral("Options"), right, 3060);
    auto* cmdAbout = button(this, "cmdAbout", QStringLiteral("About CDDB"), right, 3480);
    auto* cmdFlush = button(this, "cmdFlush", QStringLiteral("Flush Cache"), right, 3900);
    chkOffline_ = check(this, "chkOffline", QStringLiteral("Offline Mode"), right, 4350, 1935);
    auto* cmdPlay = button(this, "cmdPlay", QStringLiteral("Play"), right, 4740, 915);
    // Play and Stop share one button's width: 915 + a gap of 105 + 915 = 1935, so Stop starts 1020
    // to the right of Play.
    auto* cmdStop = button(this, "cmdStop", QStringLiteral("Stop"), right + 1020, 4740, 915);
    auto* cmdQuit = button(this, "cmdQuit", QStringLiteral("OK"), right, 5220);

    auto* frame = place<QGroupBox>(this, "Frame3", 120, 1110, 5160, 2400);
    frame->setTitle(QStringLiteral("Disc Info"));
    DiscTitle_ = discField(frame, "DiscTitle", QStringLiteral("Title"), 300);
    DiscArtist_ = discField(frame, "DiscArtist", QStringLiteral("Artist"), 600);
    DiscYear_ = discField(frame, "DiscYear", QStringLiteral("Year"), 900);
    DiscLabel_ = discField(frame, "DiscLabel", QStringLiteral("Label"), 1200);
    DiscGenre_ = discField(frame, "DiscGenre", QStringLiteral("Genre"), 1500);
    auto* notesCaption = new QLabel(QStringLiteral("Notes"), frame);
    place(notesCaption, 120, 1830, 700, 255);
    DiscNotes_ = place<QPlainTextEdit>(frame, "DiscNotes", 840, 1800, 4185, 495);
    DiscNotes_->setReadOnly(true);
    DiscNotes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    lblTrackCount_ = place<QLabel>(this, "lblTrackCount", 120, 3570, 5160, 255);
    lstTracks_ = place<QListWidget>(this, "lstTracks", 120, 3840, 5160, 1755);

    auto* statusCaption = place<QLabel>(this, "Label4", 120, 5745, 700, 255);
    statusCaption->setText(QStringLiteral("Status"));
    lblStatus_ = place<QLabel>(this, "lblStatus", 840, 5700, 6525, 315);
    lblStatus_->setAlignment(Qt::AlignCenter);
    // A label does not paint its own background by default; without this the black of the palette
    // below would not show behind the white text.
    lblStatus_->setAutoFillBackground(true);
    QPalette status = lblStatus_->palette();
    status.setColor(QPalette::Window, Qt::black);
    status.setColor(QPalette::WindowText, Qt::white);
    lblStatus_->setPalette(status);

    DiscLookup* m = &model_;
    // The boxes use clicked, not toggled: clicked comes only from the user, so the setChecked
    // calls in showState do not run back into the model's setters.
    connect(chkFileTOC_, &QCheckBox::clicked, this, [m](bool on) { m->setFileTOC(on); });
    connect(chkCDDB_, &QCheckBox::clicked, this, [m](bool on) { m->setCDDB(on); });
    connect(chkOffline_, &QCheckBox::clicked, this, [m](bool on) { m->setOffline(on); });
    connect(cmdGetData, &QPushButton::clicked, m, &DiscLookup::GetData);
    connect(GetDataFromFile_, &QPushButton::clicked, m, &DiscLookup::GetMp3FileInfo);
    connect(cmdBrowser, &QPushButton::clicked, m, &DiscLookup::ShowBrowser);
    connect(cmdDiscInfo_, &QPushButton::clicked, m, &DiscLookup::ExtendedInfo);
    connect(cmdUpdate_, &QPushButton::clicked, m, &DiscLookup::EditUpdate);
    connect(cmdAddID_, &QPushButton::clicked, m, &DiscLookup::AddID);
    connect(cmdRegister, &QPushButton::clicked, m, &DiscLookup::RegistrationInfo);
    connect(cmdOptions, &QPushButton::clicked, m, &DiscLookup::Options);
    connect(cmdAbout, &QPushButton::clicked, m, &DiscLookup::About);
    connect(cmdFlush, &QPushButton::clicked, m, &DiscLookup::FlushCache);
    connect(cmdPlay, &QPushButton::clicked, m, &DiscLookup::Play);
    connect(cmdStop, &QPushButton::clicked, m, &DiscLookup::Stop);
    // Ok runs before accept because accept leads to done, which unloads the model.
    connect(cmdQuit, &QPushButton::clicked, this, [this] {
        model_.Ok();
        accept();
    });
    // The selection goes straight into the model's field, with -1 when no row is current.
    // showState blocks this signal while it refills the list.
    connect(lstTracks_, &QListWidget::currentRowChanged, this, [m](int row) { m->selectedRow = row; });
    // Connected last, when every widget exists; the direct call after it fills the window with the
    // model's starting state.
    connect(&model_, &DiscLookup::changed, this, &frmCDDB::showState);
    showState();
}

// The override cursor belongs to the whole application, so a window destroyed while showing busy
// must take its own hourglass away.
frmCDDB::~frmCDDB() {
    if (busyShown_)
        QApplication::restoreOverrideCursor();
}

// Returns without a window when the application has no CdAudio child or when one is already open.
// The callback is stored before Load, so a SetTrackTitleEnabled call made during loading already
// reaches it.
void frmCDDB::showModal(Sonarch& app, bool fileInfoButton, QWidget* parent,
                        std::function<void(bool)> trackTitleEnabled) {
    auto* cd = app.findChild<CdAudio*>();
    // The load steps wait for the network before the window is modal: a second click on the
    // menu meanwhile opens no second window.
    static bool open = false;
    if (!cd || open)
        return;
    open = true;
    // Declared before the dialog, so it runs after the dialog is destroyed, whichever way the
    // function is left.
    const auto closed = qScopeGuard([] { open = false; });
    frmCDDB dialog(app, *cd, parent);
    dialog.trackTitleEnabled_ = std::move(trackTitleEnabled);
    dialog.model().Load(fileInfoButton);
    // The first thing the shown window does: its status line is on the screen when the
    // question about a proxy comes.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.model().LoadServiceCheck(); });
    dialog.exec();
}

// Runs on every change of the model, so each step must be repeatable and must not write back into
// the model.
void frmCDDB::showState() {
    const DiscLookup& m = model_;
    chkFileTOC_->setChecked(m.chkFileTOC);
    chkCDDB_->setChecked(m.chkCDDB);
    chkOffline_->setChecked(m.chkOffline);
    DiscTitle_->setText(m.discTitle);
    DiscArtist_->setText(m.discArtist);
    DiscYear_->setText(m.discYear);
    DiscLabel_->setText(m.discLabel);
    DiscGenre_->setText(m.discGenre);
    DiscNotes_->setPlainText(m.discNotes);
    lblTrackCount_->setText(m.trackCountText);
    {
        // Clearing the list would otherwise report row -1 and overwrite the model's selectedRow
        // before it is read below.
        const QSignalBlocker block(lstTracks_);
        QStringList shown;
        for (int i = 0; i < lstTracks_->count(); ++i)
            shown << lstTracks_->item(i)->text();
        // The list is rebuilt only when its texts differ, so a mere status change does not throw
        // away the scroll position.
        if (shown != m.rows) {
            lstTracks_->clear();
            lstTracks_->addItems(m.rows);
        }
        lstTracks_->setCurrentRow(m.selectedRow);
    }
    lblStatus_->setText(m.status);
    cmdDiscInfo_->setEnabled(m.discInfoEnabled);
    cmdUpdate_->setEnabled(m.updateEnabled);
    cmdAddID_->setEnabled(m.addIdEnabled);
    GetDataFromFile_->setEnabled(m.fileInfoEnabled);

    // While the client works off the window thread the window takes no input and shows the
    // hourglass; every way out of the work puts both back.
    if (m.busy() != busyShown_) {
        // Override cursors stack. Acting only when the busy state flips pairs one set with one
        // restore; two changes during the same work would otherwise leave an hourglass behind.
        busyShown_ = m.busy();
        setEnabled(!busyShown_);
        if (busyShown_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    // Paints at once instead of at the next turn of the event loop, so the status is visible even
    // if the caller goes on to block this thread.
    lblStatus_->repaint();
}

void frmCDDB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    model_.Activate();
}

// When the model is idle, the base class turns the close into reject, which ends in done, where
// the unload happens.
void frmCDDB::closeEvent(QCloseEvent* event) {
    if (model_.busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// OK, Escape and the close button all end here. Returning while busy keeps the dialog and its exec
// running. The flag is set before Unload, so a second call arriving meanwhile cannot unload twice.
void frmCDDB::done(int result) {
    if (model_.busy())
        return;
    if (!unloaded_) {
        unloaded_ = true;
        model_.Unload();
    }
    QDialog::done(result);
}

std::optional<CDDBControl::CddbDisc> frmCDDB::ChooseMatch(const QVector<CDDBControl::CddbDisc>& matches,
                                                          bool forFile) {
    return CddbDialogs::chooseMatch(matches, this, forFile);
}

int frmCDDB::ShowDiscDialog(CDDBControl::CddbDisc& disc, int mode) {
    return CddbDialogs::showDisc(disc, mode, this);
}

// The dialog edits the model's own client through a reference and blocks until closed, so the
// model can go on with the new settings when this returns.
void frmCDDB::ShowProxyInfo() {
    ProxyInfo dialog(model_.control(), this);
    dialog.exec();
}

void frmCDDB::ShowCddbOptions(CDDBControl::CddbOptions& options) {
    CddbDialogs::editOptions(options, this);
}

void frmCDDB::ShowCddbAbout() {
    CddbDialogs::about();
}

void frmCDDB::ShowServiceUserInfo(CDDBControl::UserInfo& info) {
    CddbDialogs::editUserInfo(info);
}

// showModal's callback is empty by default, and calling an empty std::function throws.
void frmCDDB::SetTrackTitleEnabled(bool enabled) {
    if (trackTitleEnabled_)
        trackTitleEnabled_(enabled);
}

// Only the address of the lookup is handed on, so it must outlive the window's use of it.
void frmCDDB::ShowFileInfo(FileLookupHost& lookup) {
    frmGetFileInfo::showModal(app_, &lookup, this);
}

} // namespace sonarch
