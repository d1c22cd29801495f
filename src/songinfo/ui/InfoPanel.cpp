/*
 * Builds the panel that shows and edits an information page: a text box with a strip above it that
 * holds either the page buttons or the editing controls. The page, caret, visibility and heights
 * belong to the viewer and its pages; the panel passes user input on to them and redraws when
 * their signals come. Caret moves travel both ways, and the box borrows the pages' document
 * instead of copying it. As that document can be replaced at any load, a visible box takes the new
 * one at once and a hidden box when it is next shown.
 */
#include "songinfo/ui/InfoPanel.h"

#include "app/KeyShortcuts.h"
#include "app/state/Twips.h"
#include "songinfo/InfoPages.h"
#include "songinfo/InfoViewer.h"
#include "songinfo/Karaoke.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace sonarch {
namespace {

// The view and edit pictures (37 pixels high) stand at the foot of the title panel, inside it.
constexpr int kOpenerTop = 3300;

// Positions are in twips, 15 to the pixel, so a left of 270 becomes 18 pixels. The button keeps
// its default size unless the caller resizes it, and the parent owns it. The object name is what
// findChild and style sheets go by.
QToolButton* imageButton(const char* name, const QString& text, const QString& tip, QWidget* parent, int left,
                         int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->move(twipsToPixels(left), twipsToPixels(top));
    return button;
}

// Red is in the lowest byte and blue in the third, the reverse of Qt's own QRgb order. For example
// 33023 is 0x80FF, which gives red 255, green 128 and blue 0. Bits above the third byte are
// ignored.
QColor colourOf(int value) {
    return QColor(value & 255, (value >> 8) & 255, (value >> 16) & 255);
}

} // namespace

// The surface must not be null: it becomes the parent, and showState and addOpeners search it for
// the title panel. The viewer, karaoke and keys objects are held by reference and must outlive the
// panel.
InfoPanel::InfoPanel(InfoViewer& viewer, Karaoke& karaoke, KeyShortcuts& keys, QWidget* surface)
    : QWidget(surface), viewer_(viewer), karaoke_(karaoke), keys_(keys) {
    setObjectName(QStringLiteral("InfoPanel"));
    setGeometry(twipsRect(-15, 2625, 9600, 3915));
    setAutoFillBackground(true);

    box_ = new QTextEdit(this);
    box_->setObjectName(QStringLiteral("RT_0"));
    box_->setDocument(&viewer_.pages().document());
    box_->setReadOnly(true);
    // Two filters are needed because a QTextEdit gets its key events itself, while mouse events go
    // to its viewport.
    box_->installEventFilter(this);
    box_->viewport()->installEventFilter(this);

    // Both bars must exist before showState runs at the end of the constructor, as it uses them
    // without a null check.
    buildViewButtons();
    buildControls();
    addOpeners(surface);

    connect(&viewer_, &InfoViewer::panelChanged, this, &InfoPanel::showState);
    // Karaoke moves the caret on every position event: the box follows without taking the focus.
    // A hidden box still showing an earlier page follows once it takes the new one.
    connect(&viewer_, &InfoViewer::cursorMoved, this, [this] {
        if (box_->document() == &viewer_.pages().document())
            box_->setTextCursor(viewer_.cursor());
    });
    // The logic's caret follows every move the user makes in the box.
    const auto follow = [this] { viewer_.setCursor(box_->textCursor()); };
    // A caret set by the cursorMoved handler above also raises these signals, so the viewer's own
    // move comes back to it through setCursor.
    connect(box_, &QTextEdit::cursorPositionChanged, this, follow);
    connect(box_, &QTextEdit::selectionChanged, this, follow);
    connect(&viewer_.pages(), &InfoPages::backColourChanged, this, &InfoPanel::showBackColour);
    // A large page arrives as a new document, which the box takes when it is shown. A hidden box
    // lets go of the page it held at once, as that document is deleted soon after.
    connect(&viewer_.pages(), &InfoPages::pageLoaded, this, [this] {
        // isVisible is also false while a parent is hidden, so a panel on a hidden window counts
        // as hidden here and takes the page in showEvent.
        if (isVisible()) {
            takePage();
        } else if (box_->document() != &viewer_.pages().document()) {
            const QSignalBlocker quiet(box_); // the logic's caret stays on the new page
            box_->setDocument(nullptr);
        }
    });
    connect(&viewer_, &InfoViewer::textColourRequested, this, [this] {
        // A cancelled dialog returns an invalid QColor. It is passed on unchecked, so
        // setTextColour, like setBackColour below, is also called with invalid colours.
        const QColor colour = QColorDialog::getColor(box_->textColor(), this);
        viewer_.setTextColour(colour);
    });
    connect(&viewer_, &InfoViewer::backColourRequested, this, [this] {
        const QColor colour = QColorDialog::getColor(colourOf(viewer_.pages().backColour()), this);
        viewer_.setBackColour(colour);
    });
    // These hooks let the viewer reach widgets without knowing them. This one holds the panel's
    // pointer, so it may be called only while the panel lives.
    viewer_.hooks().printPage = [this] { printPage(); };
    viewer_.hooks().screenFonts = [] { return QFontDatabase::families(); };
    viewer_.hooks().RaiseVideoPanel = [surface] {
        // Looked up on each call, so the video panel may be created after this one. A hidden video
        // panel stays hidden; only a visible one is shown afresh and brought to the front.
        QWidget* video = surface->findChild<QWidget*>(QStringLiteral("PanelVideo"));
        if (video && video->isVisible()) {
            video->hide();
            video->show();
            video->raise();
        }
    };
    // The signals connected above report later changes only, so the present colour and state are
    // fetched once here.
    showBackColour(viewer_.pages().backColour());
    showState();
}

// Runs whenever the panel becomes visible, including from setVisible in showState, and so catches
// up with a page loaded while it was hidden.
void InfoPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    takePage();
}

void InfoPanel::takePage() {
    // Compared by address: a page already in the box is left alone, which avoids a second layout
    // and keeps its caret and scroll position.
    QTextDocument* page = &viewer_.pages().document();
    if (box_->document() == page)
        return;
    // Taken with the scroll bar shown, the page is laid out once, at the width it is shown at,
    // rather than again when the bar appears; a page that fits gives the bar up again (and a page
    // that fits lays out quickly).
    const Qt::ScrollBarPolicy policy = box_->verticalScrollBarPolicy();
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box_->setDocument(page);
    box_->setVerticalScrollBarPolicy(policy);
}

// Prints the selected text if there is a selection, otherwise the whole document in the box.
void InfoPanel::printPage() {
    // Straight to the default printer, without a dialog; without a printer nothing happens.
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull())
        return;
    QPrinter printer(target, QPrinter::HighResolution);
    const QTextCursor cursor = box_->textCursor();
    if (cursor.hasSelection()) {
        // QTextDocument prints as a whole, so the selection is copied with its formatting into a
        // temporary document that lives just for this print.
        QTextDocument selection;
        QTextCursor(&selection).insertFragment(cursor.selection());
        selection.print(&printer);
    } else {
        box_->document()->print(&printer);
    }
}

// Fills the strip used for reading pages. It lies over the same place as the editing controls,
// both ending at 405 twips where the text box begins, and showState sets which of them is visible.
void InfoPanel::buildViewButtons() {
    InfoPages& pages = viewer_.pages();
    viewButtons_ = new QWidget(this);
    viewButtons_->setObjectName(QStringLiteral("PanelViewButtons"));
    viewButtons_->setGeometry(twipsRect(30, 0, 9555, 405));
    connect(imageButton("cmdInfoLeft", QStringLiteral("<"), QStringLiteral("Previous Page"), viewButtons_,
                        270, 90),
            &QToolButton::clicked, &pages, &InfoPages::cmdInfoLeftClick);
    connect(
        imageButton("cmdInfoRight", QStringLiteral(">"), QStringLiteral("Next Page"), viewButtons_, 885, 90),
        &QToolButton::clicked, &pages, &InfoPages::cmdInfoRightClick);
    pageNumber_ = new QLabel(viewButtons_);
    pageNumber_->setObjectName(QStringLiteral("lblInfoPageNumber"));
    pageNumber_->setAlignment(Qt::AlignCenter);
    pageNumber_->setGeometry(twipsRect(390, 120, 495, 240));
    connect(imageButton("cmdCurrentSongInfo", QStringLiteral("Song"), QString(), viewButtons_, 1140, 75),
            &QToolButton::clicked, &pages, &InfoPages::cmdCurrentSongInfoClick);
    // Sends the same key name as the toolbar's print action, so both buttons take one path through
    // the viewer.
    connect(imageButton("cmdPrint", QStringLiteral("Print"), QString(), viewButtons_, 3270, 75),
            &QToolButton::clicked, this, [this] { viewer_.toolbarKey(QStringLiteral("print")); });
    gigGuide_ = imageButton("btnGigGuide", QStringLiteral("Gig Guide"), QString(), viewButtons_, 4335, 75);
    // The downcast holds because imageButton has just created a QToolButton.
    connect(static_cast<QToolButton*>(gigGuide_), &QToolButton::clicked, &pages,
            &InfoPages::btnGigGuideClick);
    contact_ = imageButton("btnContact", QStringLiteral("Contact"), QString(), viewButtons_, 5940, 75);
    connect(static_cast<QToolButton*>(contact_), &QToolButton::clicked, &pages, &InfoPages::btnContactClick);
    connect(imageButton("cmdCloseInfoViewer", QStringLiteral("Close"), QString(), viewButtons_, 7950, 75),
            &QToolButton::clicked, &viewer_, &InfoViewer::CloseInfoViewer);
    // The lambda outlives this method. Its captured reference stays good because it refers to the
    // InfoPages object itself, not to a local copy.
    const auto showList = [this, &pages] {
        pageNumber_->setText(pages.pageNumberText());
        gigGuide_->setVisible(pages.gigGuideVisible());
        contact_->setVisible(pages.contactVisible());
    };
    connect(&pages, &InfoPages::pageListChanged, this, showList);
    showList();
}

// Fills the editing strip: font name and size, the toolbar and the quit button. The choices go to
// the viewer, which applies them; nothing here changes the text directly.
void InfoPanel::buildControls() {
    controls_ = new QWidget(this);
    controls_->setObjectName(QStringLiteral("PanelControls"));
    controls_->setGeometry(twipsRect(30, 15, 9570, 390));
    auto* font = new QLabel(QStringLiteral("Font"), controls_);
    font->move(twipsToPixels(60), twipsToPixels(105));

    fontName_ = new QComboBox(controls_);
    fontName_->setObjectName(QStringLiteral("CboFontName"));
    fontName_->setGeometry(twipsRect(450, 30, 2025, 330));
    fontSize_ = new QComboBox(controls_);
    fontSize_->setObjectName(QStringLiteral("CboFontSize"));
    fontSize_->setGeometry(twipsRect(2490, 30, 705, 330));
    fontSize_->addItems(InfoViewer::kFontSizes);
    connect(&viewer_, &InfoViewer::fontListChanged, this, [this] {
        // Clearing and refilling would otherwise send index changes for entries the user never
        // chose. The connections below use activated, which fires only on a user's choice, so
        // resetting the size to its first entry does not reach chooseFontSize either.
        const QSignalBlocker blocker(fontName_);
        fontName_->clear();
        fontName_->addItems(viewer_.fontNames());
        fontSize_->setCurrentIndex(0);
    });
    connect(fontName_, &QComboBox::activated, this, [this](int index) {
        viewer_.chooseFontName(fontName_->itemText(index));
        // Gives the focus back to the text, so the user can go on typing after choosing a font.
        box_->setFocus();
    });
    connect(fontSize_, &QComboBox::activated, this, [this](int index) {
        viewer_.chooseFontSize(fontSize_->itemText(index));
        box_->setFocus();
    });

    toolbar_ = new QToolBar(controls_);
    toolbar_->setObjectName(QStringLiteral("Toolbar"));
    toolbar_->setGeometry(twipsRect(3225, 0, 4860, 390));
    // Each row holds the key name, the tooltip and the caption. The key name is both the action's
    // object name and the string toolbarKey receives, so a change to it must be matched in the
    // viewer and in the Karaoke lookup below.
    static const char* const keys[][3] = {{"clear", "Clear", "C"},
                                          {"load", "Load", "L"},
                                          {"save", "Save", "S"},
                                          {"print", "Print", "P"},
                                          {"bold", "Bold", "B"},
                                          {"italic", "Italic", "I"},
                                          {"underline", "Underline", "U"},
                                          {"lft", "Align Left", "<"},
                                          {"centre", "Align Centre", "="},
                                          {"rht", "Align Right", ">"},
                                          {"TextCol", "Text Colour", "T"},
                                          {"BackCol", "Back Colour", "K"},
                                          {"Karaoke", "Record Karaoke Positions", "R"}};
    for (const auto& key : keys) {
        QAction* action = toolbar_->addAction(QLatin1String(key[2]));
        const QString name = QLatin1String(key[0]);
        action->setObjectName(name);
        action->setToolTip(QLatin1String(key[1]));
        const bool check = name == QStringLiteral("bold") || name == QStringLiteral("italic") ||
                           name == QStringLiteral("underline");
        action->setCheckable(check);
        // For the three checkable keys pressed is the new state; for the others it is false. The
        // box gets the focus back only if toolbarKey returns true.
        connect(action, &QAction::triggered, this, [this, name](bool pressed) {
            if (viewer_.toolbarKey(name, pressed))
                box_->setFocus();
        });
    }
    // The 13 keys share the toolbar's width, so none of them is pushed into an overflow menu.
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setContentsMargins(0, 0, 0, 0);
    // Spacing and margins must be zero, since the width calculated below leaves no allowance for
    // them.
    if (QLayout* row = toolbar_->layout()) {
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);
    }
    const QList<QAction*> actions = toolbar_->actions();
    // The division rounds down: 4860 twips are 324 pixels, and 324 / 13 gives 24 for each key with
    // 12 pixels left over. Rounding up would make the keys wider than the bar.
    const int keyWidth = actions.isEmpty() ? 0 : toolbar_->width() / int(actions.size());
    for (QAction* action : actions) {
        if (QWidget* key = toolbar_->widgetForAction(action)) {
            key->setFixedSize(keyWidth, toolbar_->height());
            key->setFocusPolicy(Qt::NoFocus);
        }
    }
    // The toolbar is the parent of actions it creates from a text, so findChild can find this one
    // by its name. As the action is also the connection's context, the connection ends with it.
    if (QAction* karaoke = toolbar_->findChild<QAction*>(QStringLiteral("Karaoke"))) {
        const auto show = [karaoke](int picture) {
            karaoke->setText(picture == Karaoke::kPictureRecording ? QStringLiteral("R*")
                                                                   : QStringLiteral("R"));
        };
        connect(&karaoke_, &Karaoke::keyPictureChanged, karaoke, show);
    }

    auto* quit = new QPushButton(QStringLiteral("Quit Editor"), controls_);
    quit->setObjectName(QStringLiteral("cmdQuitEditor"));
    quit->move(twipsToPixels(8235), twipsToPixels(30));
    // The same slot as the edit opener's, so one toggle both enters and leaves the editor.
    connect(quit, &QPushButton::clicked, &viewer_, &InfoViewer::ToggleInfoEditor);
}

// The openers are placed outside this panel because they must be reachable while it is hidden.
// Inside the title panel they disappear with it when showState hides it; without a title panel
// they sit on the surface.
void InfoPanel::addOpeners(QWidget* surface) {
    QWidget* titles = surface->findChild<QWidget*>(QStringLiteral("PanelTitles"));
    QWidget* host = titles ? titles : surface;
    // Side by side at the foot of the strip right of the title boxes (22 pixels each of its 48).
    auto* view = imageButton("imgViewInfo", QStringLiteral("Info"), QStringLiteral(" View Info "), host, 8775,
                             kOpenerTop);
    auto* edit = imageButton("imgEditInfo", QStringLiteral("Edit"), QStringLiteral(" Edit Info "), host, 9135,
                             kOpenerTop);
    for (QToolButton* opener : {view, edit})
        opener->resize(twipsToPixels(330), twipsToPixels(555)); // the skin's pictures' size
    connect(view, &QToolButton::clicked, &viewer_, &InfoViewer::ToggleInfoViewer);
    connect(edit, &QToolButton::clicked, &viewer_, &InfoViewer::ToggleInfoEditor);
}

// readableBars sets palettes on the bars' controls and not on the panel itself, so it does not
// trigger this handler again.
void InfoPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        readableBars();
}

// The bars take the window's colours, which a skin may make dark: their captions and keys are
// then drawn light, so they stay readable on any skin.
void InfoPanel::readableBars() {
    // Lightness runs from 0 to 255, so 128 is the middle. A window colour of (60, 60, 70) has a
    // lightness of 65, counts as dark and gets the light text.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QColor text = dark ? QColor(230, 232, 240) : QColor(20, 20, 24);
    for (QWidget* bar : {controls_, viewButtons_}) {
        if (!bar)
            continue;
        // The search is recursive, so it also reaches the tool buttons inside the toolbar. Combo
        // boxes and the quit button match none of the casts and keep their colours.
        for (QWidget* control : bar->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(control) || qobject_cast<QToolBar*>(control) ||
                qobject_cast<QToolButton*>(control)) {
                // Starts from the control's own palette so that only the two text roles change:
                // labels draw with WindowText, buttons with ButtonText.
                QPalette palette = control->palette();
                palette.setColor(QPalette::WindowText, text);
                palette.setColor(QPalette::ButtonText, text);
                control->setPalette(palette);
            }
        }
    }
}

// Copies the viewer's whole state to the widgets on each change, so it can be called at any time
// after construction and as often as needed.
void InfoPanel::showState() {
    setVisible(viewer_.panelVisible());
    viewButtons_->setVisible(viewer_.viewButtonsVisible());
    controls_->setVisible(viewer_.controlsVisible());
    // Must come before the box is placed, because the box's limit is taken from the new height.
    // With a panel of 3915 twips the box gets at most 3915 - 405 = 3510, even if the viewer asks
    // for 3525.
    resize(width(), twipsToPixels(viewer_.panelHeight()));
    // The box ends inside the panel, also where its own height would reach 15 twips past it.
    box_->setGeometry(twipsRect(15, 405, 9495, std::min(viewer_.boxHeight(), pixelsToTwips(height()) - 405)));
    box_->setReadOnly(viewer_.readOnly());
    box_->setEnabled(viewer_.textEnabled());
    if (QWidget* titles = parentWidget()->findChild<QWidget*>(QStringLiteral("PanelTitles")))
        titles->setVisible(viewer_.titlesVisible());
    // Raised so that the panel covers its siblings on the surface where they overlap.
    if (viewer_.panelVisible())
        raise();
}

// Changes just the Base role, which QTextEdit paints behind its text, and leaves the other colours
// of the box as they were.
void InfoPanel::showBackColour(int colour) {
    QPalette palette = box_->palette();
    palette.setColor(QPalette::Base, colourOf(colour));
    box_->setPalette(palette);
}

bool InfoPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The caret is handed over before boxClicked, so the viewer has the clicked place by then.
        // A click where the caret already stood raises no cursor signal, so the connections in the
        // constructor would not cover it.
        viewer_.setCursor(box_->textCursor());
        karaoke_.boxClicked();
    } else if (watched == box_ && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key sends repeated releases, which are skipped so that a shortcut runs once, on
        // the real release. A release that ViewerKeyUp handles stops here and the box never sees
        // it.
        if (!key->isAutoRepeat() && keys_.ViewerKeyUp(key->key(), viewer_.viewerOpen()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sonarch
