#include "radio/ui/FrmStations.h"
#include "app/ui/ControlPlacement.h"

#include "app/state/Twips.h"
#include "radio/WebRadio.h"
#include "radio/ui/FittedTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace sonarch {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h,
              const char* colour, bool centred = false) {
    auto* lbl = place<QLabel>(parent, name, l, t, w, h);
    lbl->setText(text);
    lbl->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    if (centred)
        lbl->setAlignment(Qt::AlignCenter);
    return lbl;
}

QLabel* panel(QWidget* parent, const char* name, double l, double t, double w, double h) {
    auto* lbl = place<QLabel>(parent, name, l, t, w, h);
    lbl->setFrameShape(QFrame::Panel);
    lbl->setFrameShadow(QFrame::Sunken);
    lbl->setWordWrap(true);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl->setStyleSheet(QStringLiteral("color: #C0C0C0; background: #202020;"));
    return lbl;
}

QPushButton* button(QWidget* parent, const char* name, const QString& tip, double l, double t, double w,
                    double h) {
    auto* b = place<QPushButton>(parent, name, l, t, w, h);
    b->setToolTip(tip);
    b->setText(tip.trimmed());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The buttons' looks: normal, pressed, and active (playing or paused).
void showLook(QPushButton* b, WebRadio::Look look) {
    switch (look) {
    case WebRadio::Look::Normal:
        b->setStyleSheet(QStringLiteral("background: #404040; color: #F1F1F1;"));
        break;
    case WebRadio::Look::Down:
        b->setStyleSheet(QStringLiteral("background: #202020; color: #FFFFC0;"));
        break;
    case WebRadio::Look::Active:
        b->setStyleSheet(QStringLiteral("background: #006000; color: #FFFFEA;"));
        break;
    }
}

void setItems(QComboBox* box, const QStringList& items, int row) {
    QStringList current;
    for (int i = 0; i < box->count(); ++i)
        current << box->itemText(i);
    if (current != items) {
        box->clear();
        box->addItems(items);
    }
    box->setCurrentIndex(row);
}

} // namespace

FrmStations::FrmStations(WebRadio& radio, QWidget* parent) : QDialog(parent), radio_(radio) {
    setObjectName(QStringLiteral("frmStations"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twipsToPixels(6675), twipsToPixels(5865));
    setStyleSheet(QStringLiteral("QDialog { background: #000000; }"));

    auto* banner = label(this, "Image1", QStringLiteral("Web Radio"), 450, 45, 1890, 705, "#FFFFEA", true);
    banner->setStyleSheet(QStringLiteral("color: #FFFFEA; font-size: 22px; font-weight: bold;"));
    label(this, "Label4", QStringLiteral("Filters"), 45, 765, 2745, 195, "#FFFFEA", true);
    chkGenre_ = place<QCheckBox>(this, "chkGenre", 165, 960, 855, 195);
    chkGenre_->setText(QStringLiteral("Genre"));
    // The box is drawn in the caption's colour, so its state shows on black: an outline when
    // clear, filled when checked.
    chkGenre_->setStyleSheet(QStringLiteral(
        "QCheckBox { color: #C0FFFF; background: #000000; spacing: 4px; }"
        "QCheckBox::indicator { width: 9px; height: 9px; border: 1px solid #C0FFFF; background: #000000; }"
        "QCheckBox::indicator:checked { background: #C0FFFF; }"));
    genre_ = place<QComboBox>(this, "cboStationGenre", 150, 1185, 2565, 315);
    chkCountry_ = place<QCheckBox>(this, "chkCountry", 165, 1590, 1080, 195);
    chkCountry_->setText(QStringLiteral("Country"));
    chkCountry_->setStyleSheet(chkGenre_->styleSheet());
    country_ = place<QComboBox>(this, "cboStationCountry", 150, 1815, 2565, 315);
    for (QComboBox* box : {genre_, country_})
        box->setStyleSheet(QStringLiteral("background: #C0C0C0; color: #000000;"));
    play_ = button(this, "img1", QStringLiteral(" Play "), 285, 2205, 645, 390);
    stop_ = button(this, "img2", QStringLiteral(" Stop "), 1110, 2205, 645, 390);
    pause_ = button(this, "img3", QStringLiteral(" Pause "), 1935, 2205, 645, 390);
    label(this, "Label3", QStringLiteral("Stations :"), 2835, 90, 705, 195, "#F1F1F1");
    label(this, "Label1", QStringLiteral("Selected >"), 3630, 90, 795, 210, "#F1F1F1");
    lblGenre_ = label(this, "lblGenre", QString(), 4470, 90, 2070, 210, "#FFFFEA", true);
    list_ = place<QListWidget>(this, "lstStations", 2850, 345, 3705, 2175);
    list_->setStyleSheet(QStringLiteral("background: #6B6B6B; color: #FFFFC0;"));
    skipBack_ = button(this, "imgSkipBack", QStringLiteral(" Skip Back "), 2850, 2550, 525, 315);
    skipBack_->setText(QStringLiteral("|<"));
    lblCount_ = label(this, "lblCount", QString(), 3375, 2625, 885, 180, "#C0FFFF", true);
    skipForward_ = button(this, "imgSkipForward", QStringLiteral(" Skip Forward "), 4275, 2550, 525, 315);
    skipForward_->setText(QStringLiteral(">|"));
    auto* timeHeading = label(this, "Label10", QStringLiteral("Time :"), 4845, 2610, 480, 210, "#F1F1F1");
    timeHeading->setStyleSheet(QStringLiteral("color: #F1F1F1; background: #000000;"));
    lblTime_ = label(this, "lblTime", QString(), 5385, 2610, 1140, 210, "#FFFFEA", true);
    lblTime_->setStyleSheet(QStringLiteral("color: #FFFFEA; background: #6B6B6B;"));
    label(this, "Label5", QStringLiteral("Title"), 150, 2670, 555, 195, "#C0FFFF");
    lblTitle_ = panel(this, "lblTitle", 150, 2910, 6405, 285);
    label(this, "Label6", QStringLiteral("Author"), 150, 3240, 555, 195, "#C0FFFF");
    lblAuthor_ = panel(this, "lblAuthor", 150, 3480, 6405, 285);
    label(this, "Label7", QStringLiteral("Copyright"), 150, 3840, 675, 195, "#C0FFFF");
    lblCopyright_ = panel(this, "lblCopyright", 150, 4080, 6405, 285);
    label(this, "Label8", QStringLiteral("Comment"), 150, 4440, 705, 195, "#C0FFFF");
    lblComment_ = panel(this, "lblComment", 150, 4680, 6405, 630);
    label(this, "Label9", QStringLiteral("Status"), 180, 5490, 555, 225, "#F1F1F1");
    // Two lines from under the comment to the foot of the window, so a failure's reason and its
    // address read whole.
    lblStatus_ = label(this, "lblStatus", QString(), 855, 5325, 3765, 525, "#F1F1F1", true);
    imgBuffer_ = place<QLabel>(this, "imgBuffer", 870, 5520, 3750, 150);
    imgBuffer_->setStyleSheet(QStringLiteral("background: #00A000;"));
    url_ = button(this, "imgURL", QString(), 4740, 5415, 930, 375);
    // Dimmed as the link it stands for is missing, yet still readable on black.
    noUrl_ = label(this, "imgNoURL", QStringLiteral("www"), 4740, 5415, 930, 375, "#8C8C8C", true);
    auto* quit = button(this, "cmdQuit", QString(), 5805, 5400, 690, 390);
    quit->setText(QStringLiteral("Quit"));

    connect(genre_, &QComboBox::activated, &radio_, &WebRadio::chooseGenre);
    connect(country_, &QComboBox::activated, &radio_, &WebRadio::chooseCountry);
    connect(chkGenre_, &QCheckBox::clicked, &radio_, &WebRadio::setGenreChecked);
    connect(chkCountry_, &QCheckBox::clicked, &radio_, &WebRadio::setCountryChecked);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row != radio_.stationRow())
            radio_.selectStation(row);
    });
    // A double click on a station plays it, as Play would.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        radio_.PlayPressed();
        radio_.PlayReleased();
    });
    connect(play_, &QPushButton::pressed, &radio_, &WebRadio::PlayPressed);
    connect(play_, &QPushButton::released, &radio_, &WebRadio::PlayReleased);
    connect(stop_, &QPushButton::pressed, &radio_, &WebRadio::StopPressed);
    connect(stop_, &QPushButton::released, &radio_, &WebRadio::StopReleased);
    connect(pause_, &QPushButton::pressed, &radio_, &WebRadio::PausePressed);
    connect(pause_, &QPushButton::released, &radio_, &WebRadio::PauseReleased);
    connect(skipBack_, &QPushButton::clicked, &radio_, &WebRadio::SkipBack);
    connect(skipForward_, &QPushButton::clicked, &radio_, &WebRadio::SkipForward);
    connect(url_, &QPushButton::clicked, &radio_, &WebRadio::UrlClicked);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(&radio_, &WebRadio::changed, this, &FrmStations::refresh);

    useDialogFont(this);
    widenToCaptions(this);
    fitRows();

    // The window sees every key before its controls.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
    refresh();
}

void FrmStations::open() {
    setWindowModality(Qt::ApplicationModal);
    radio_.setShown(true);
    // The window opens in the middle of the screen, wherever the main window stands.
    centreOnScreen(this);
    QDialog::open();
    // The activation: the lists are loaded each time the window opens. Coming back from the
    // window's own message boxes is no new activation.
    radio_.Activate();
}

void FrmStations::done(int result) {
    radio_.Closing();
    radio_.setShown(false);
    QDialog::done(result);
}

void FrmStations::fitRows() {
    // The headings take the width of their captions in the font found here, and the texts beside
    // them the rest of the row up to the list's right edge: the selected genre and country
    // ("Classical / Switzerland") and the time with three-digit minutes read whole.
    const int right = list_->geometry().right();
    constexpr int gap = 4;
    auto hug = [](QLabel* heading, int left) {
        const int width = heading->fontMetrics().horizontalAdvance(heading->text()) + 2;
        heading->setGeometry(left, heading->y(), width, heading->height());
        return left + width;
    };
    auto fill = [right](QWidget* text, int left) {
        text->setGeometry(left, text->y(), right + 1 - left, text->height());
    };
    auto* stationsHeading = findChild<QLabel*>(QStringLiteral("Label3"));
    auto* selectedHeading = findChild<QLabel*>(QStringLiteral("Label1"));
    const int afterSelected = hug(selectedHeading, hug(stationsHeading, stationsHeading->x()) + gap);
    fill(lblGenre_, afterSelected + gap);
    auto* timeHeading = findChild<QLabel*>(QStringLiteral("Label10"));
    fill(lblTime_, hug(timeHeading, skipForward_->geometry().right() + 1 + gap / 2) + gap / 2);
}

bool FrmStations::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F9 || key == Qt::Key_F10)
            radio_.KeyReleased(key);
    }
    return QDialog::eventFilter(watched, event);
}

void FrmStations::refresh() {
    const QSignalBlocker b1(genre_), b2(country_), b3(list_), b4(chkGenre_), b5(chkCountry_);
    setItems(genre_, radio_.genres(), radio_.genreRow());
    setItems(country_, radio_.countries(), radio_.countryRow());
    chkGenre_->setChecked(radio_.genreChecked());
    chkCountry_->setChecked(radio_.countryChecked());
    QStringList shown;
    for (int i = 0; i < list_->count(); ++i)
        shown << list_->item(i)->text();
    if (shown != radio_.stationNames()) {
        list_->clear();
        list_->addItems(radio_.stationNames());
    }
    list_->setCurrentRow(radio_.stationRow());
    list_->setVisible(radio_.listShown());
    // A long genre and country pair, or a time past 99 minutes, takes a smaller font; one still
    // longer is cut with an ellipsis, and the whole text is the tooltip.
    showFitted(lblGenre_, radio_.lblGenre(), 9);
    showFitted(lblTime_, radio_.lblTime(), 9);
    // A failure's reason comes first and its address after, over two lines: what still does
    // not fit is cut at the end with an ellipsis, and the whole text is the tooltip.
    const QString status = radio_.lblStatus().simplified();
    const int room = lblStatus_->contentsRect().width();
    QString statusShown = fitInLines(status, lblStatus_->font(), room, 2);
    // A reason and the address after it read best on a line each.
    static const QRegularExpression address(QStringLiteral("(?<=: )[a-z]+://"));
    const qsizetype at = status.indexOf(address);
    const QFontMetrics metrics(lblStatus_->font());
    if (statusShown.contains(QLatin1Char('\n')) && at > 0 &&
        metrics.horizontalAdvance(status.left(at).trimmed()) <= room)
        statusShown = status.left(at).trimmed() + QLatin1Char('\n') +
                      metrics.elidedText(status.mid(at), Qt::ElideRight, room);
    lblStatus_->setText(statusShown);
    lblStatus_->setToolTip(radio_.lblStatus());
    lblTitle_->setText(radio_.lblTitle());
    lblAuthor_->setText(radio_.lblAuthor());
    lblCopyright_->setText(radio_.lblCopyright());
    lblComment_->setText(radio_.lblComment());
    lblCount_->setText(radio_.lblCount());
    imgBuffer_->setVisible(radio_.bufferShown());
    imgBuffer_->setFixedWidth(twipsToPixels(radio_.bufferWidth()));
    skipBack_->setVisible(radio_.skipShown());
    skipForward_->setVisible(radio_.skipShown());
    url_->setVisible(radio_.urlShown());
    url_->setToolTip(radio_.urlTip());
    url_->setText(QStringLiteral("www ") + QString(QLatin1Char('.')).repeated(radio_.urlFrame() - 1));
    noUrl_->setVisible(!radio_.urlShown());
    showLook(play_, radio_.playLook());
    showLook(stop_, radio_.stopLook());
    showLook(pause_, radio_.pauseLook());
}

} // namespace sonarch
