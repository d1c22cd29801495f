/*
 * Switches the information panel between closed, viewer and editor, applies the editor's
 * formatting at the caret, and drives the slideshow. The toggles change the display flags first
 * and then emit panelChanged once for the whole set, so listeners see a consistent panel.
 * Formatting goes through cursor_, which belongs to the document InfoPages currently shows and is
 * made anew at each pageLoaded; cursorMoved then tells the text box to follow. The editor's open
 * flag lives in the shared ProgramState, the viewer's in this object.
 */
#include "songinfo/InfoViewer.h"

#include "app/state/ProgramState.h"
#include "platform/Prompter.h"
#include "platform/RichText.h"
#include "songinfo/InfoPages.h"

#include <QTextBlock>
#include <QTextDocument>

namespace sonarch {

InfoViewer::InfoViewer(ProgramState& state, InfoPages& pages, QObject* parent)
    : QObject(parent), state_(state), pages_(pages), cursor_(&pages.document()) {
    tmrInfo_.setObjectName(QStringLiteral("tmrInfo"));
    // A starting value only: the timer does not run until it is started, which applyTimerConfig
    // does when the configuration says so.
    tmrInfo_.setInterval(30000);
    connect(&tmrInfo_, &QTimer::timeout, this, &InfoViewer::tmrInfoTick);
    // A loaded page starts with the caret at its top.
    connect(&pages_, &InfoPages::pageLoaded, this, [this] { cursor_ = QTextCursor(&pages_.document()); });
    // Lets InfoPages::GetRTF open and close this viewer. The functions hold this object's address,
    // so the viewer must still exist whenever GetRTF runs.
    InfoPages::Hooks& h = pages_.hooks();
    h.InfoPanelVisible = [this] { return panelVisible_; };
    h.ToggleInfoViewer = [this] { ToggleInfoViewer(); };
    h.CloseInfoViewer = [this] { CloseInfoViewer(); };
}

bool InfoViewer::editorOpen() const {
    return state_.InfoEditorOpen;
}

void InfoViewer::setWindow(int height) {
    // The window keeps its place (it is only moved up where the taller window would leave the
    // screen): centring it at each toggle made it jump with every song once pages open the
    // viewer by themselves.
    if (hooks_.setWindowHeight)
        hooks_.setWindowHeight(height);
}

// Each toggle first calls the other to close what is open, so InfoViewerOpen and InfoEditorOpen
// must not both be set: the two would then call each other without end.
void InfoViewer::ToggleInfoViewer() {
    if (state_.InfoEditorOpen)
        ToggleInfoEditor();
    if (hooks_.DatabasePanelOpen && hooks_.DatabasePanelOpen() && hooks_.ToggleDatabasePanel)
        hooks_.ToggleDatabasePanel();
    if (InfoViewerOpen) {
        // Cleared before closePanel, which emits panelChanged: listeners read the flag at that
        // moment.
        InfoViewerOpen = false;
        viewButtonsVisible_ = false;
        closePanel();
        return;
    }
    panelVisible_ = false;
    InfoViewerOpen = false;
    titlesVisible_ = true;
    viewButtonsVisible_ = false;
    // On a screen of 7200 twips or less the window keeps its height and the panel takes these
    // lower sizes instead of 4915 and 4525.
    if (!growOnTallScreen()) {
        panelHeight_ = 3900;
        boxHeight_ = 3500;
    }
    controlsVisible_ = false;
    viewButtonsVisible_ = true;
    panelVisible_ = true;
    readOnly_ = true;
    InfoViewerOpen = true;
    titlesVisible_ = false;
    emitChanged();
    if (hooks_.SelectVideoPosn)
        hooks_.SelectVideoPosn();
}

void InfoViewer::closePanel() {
    setWindow(kClosedHeight);
    panelVisible_ = false;
    titlesVisible_ = true;
    emitChanged();
    if (hooks_.SelectVideoPosn)
        hooks_.SelectVideoPosn();
    if (hooks_.RaiseVideoPanel)
        hooks_.RaiseVideoPanel();
}

// Without a screenHeight hook the height counts as 0, so the window is left alone.
bool InfoViewer::growOnTallScreen() {
    const int screen = hooks_.screenHeight ? hooks_.screenHeight() : 0;
    if (screen <= kClosedHeight)
        return false;
    setWindow(kOpenHeight);
    panelHeight_ = 4915;
    boxHeight_ = 4525;
    return true;
}

void InfoViewer::CloseInfoViewer() {
    if (InfoViewerOpen)
        ToggleInfoViewer();
}

// Mirrors ToggleInfoViewer, but makes the box writable and shows the formatting controls. Closing
// leaves those flags as they are, since each opening sets its own.
void InfoViewer::ToggleInfoEditor() {
    if (InfoViewerOpen)
        ToggleInfoViewer();
    if (hooks_.DatabasePanelOpen && hooks_.DatabasePanelOpen() && hooks_.ToggleDatabasePanel)
        hooks_.ToggleDatabasePanel();
    if (state_.InfoEditorOpen) {
        state_.InfoEditorOpen = false;
        closePanel();
        return;
    }
    growOnTallScreen();
    readOnly_ = false;
    textEnabled_ = true;
    controlsVisible_ = true;
    viewButtonsVisible_ = false;
    panelVisible_ = true;
    state_.InfoEditorOpen = true;
    titlesVisible_ = false;
    emitChanged();
    if (hooks_.SelectVideoPosn)
        hooks_.SelectVideoPosn();
    // Runs until a list has been filled, so an empty answer from screenFonts is asked for again at
    // the next opening. The first size, 8, and the alphabetically first font are then applied at
    // the caret, or to a selection if there is one.
    if (fontNames_.isEmpty()) {
        QStringList fonts = hooks_.screenFonts ? hooks_.screenFonts() : QStringList();
        // A font of one name from several makers is one font to the page, which names no maker.
        for (QString& font : fonts)
            font = RichText::fontFamilyName(font);
        fonts.removeDuplicates();
        fonts.sort(Qt::CaseInsensitive);
        fontNames_ = fonts;
        Q_EMIT fontListChanged();
        chooseFontSize(kFontSizes.first());
        if (!fontNames_.isEmpty())
            chooseFontName(fontNames_.first());
    }
}

// Changes only the box's flags; the panel neither opens nor closes. Opening the editor makes the
// box writable again.
void InfoViewer::lockForKaraoke() {
    textEnabled_ = true;
    readOnly_ = true;
    emitChanged();
}

// Merging touches only the properties set in format, so turning on bold keeps the font, size and
// colour.
void InfoViewer::mergeFormat(const QTextCharFormat& format) {
    cursor_.mergeCharFormat(format);
    Q_EMIT cursorMoved();
}

void InfoViewer::chooseFontName(const QString& name) {
    QTextCharFormat f;
    f.setFontFamilies({name});
    mergeFormat(f);
}

void InfoViewer::chooseFontSize(const QString& size) {
    bool ok = false;
    const double points = size.toDouble(&ok);
    if (!ok || points <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeFormat(f);
}

void InfoViewer::setBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
}

void InfoViewer::setItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeFormat(f);
}

void InfoViewer::setUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeFormat(f);
}

// Alignment belongs to the paragraph, so it changes the caret's whole paragraph, or each one the
// selection touches, and needs a block format instead of mergeFormat.
void InfoViewer::setAlignment(Qt::Alignment alignment) {
    QTextBlockFormat f;
    f.setAlignment(alignment);
    cursor_.mergeBlockFormat(f);
    Q_EMIT cursorMoved();
}

void InfoViewer::setTextColour(const QColor& colour) {
    // An invalid colour, which QColorDialog returns on cancel, changes nothing.
    if (!colour.isValid())
        return;
    QTextCharFormat f;
    f.setForeground(colour);
    mergeFormat(f);
}

void InfoViewer::setBackColour(const QColor& colour) {
    // Red and green at 255 with blue 0 give 255 + 65280 = 65535.
    if (colour.isValid())
        pages_.setBackColour(colour.red() + 256 * colour.green() + 65536 * colour.blue());
}

// pressed matters to bold, italic and underline alone. Only a save that wrote nothing gives false;
// a declined clear and an unknown key both give true.
bool InfoViewer::toolbarKey(const QString& key, bool pressed) {
    if (key == QStringLiteral("clear")) {
        if (Prompter::current().message(QStringLiteral("Clear all Info? Y/N"), QStringLiteral("Clear"),
                                        MsgButtons::YesNo, MsgIcon::Warning) == MsgAnswer::Yes)
            pages_.ClearRTF();
    } else if (key == QStringLiteral("load")) {
        pages_.OpenPage();
    } else if (key == QStringLiteral("save")) {
        if (!pages_.SavePage())
            return false;
    } else if (key == QStringLiteral("print")) {
        if (hooks_.printPage)
            hooks_.printPage();
    } else if (key == QStringLiteral("bold")) {
        setBold(pressed);
    } else if (key == QStringLiteral("italic")) {
        setItalic(pressed);
    } else if (key == QStringLiteral("underline")) {
        setUnderline(pressed);
    } else if (key == QStringLiteral("lft")) {
        setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); // the box's edge, whichever way the text runs
    } else if (key == QStringLiteral("centre")) {
        setAlignment(Qt::AlignHCenter);
    } else if (key == QStringLiteral("rht")) {
        setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    } else if (key == QStringLiteral("TextCol")) {
        Q_EMIT textColourRequested();
    } else if (key == QStringLiteral("BackCol")) {
        Q_EMIT backColourRequested();
    } else if (key == QStringLiteral("Karaoke")) {
        Q_EMIT karaokeKeyPressed();
    }
    return true;
}

// characterCount includes the closing paragraph separator, so an empty document counts 1 and gives
// 0 here.
int InfoViewer::textLength() const {
    // The box counts a paragraph break as one character, as the document's positions do.
    return std::max(0, pages_.document().characterCount() - 1);
}

void InfoViewer::colourText(int start, int length, bool red) {
    if (length < 1 || start < 0)
        return;
    // Cuts the run at the end of the text: start 8 and length 5 in a text of 10 colour positions 8
    // and 9. A run starting at or past the end is dropped.
    const int end = std::min(start + length, textLength());
    if (end <= start)
        return;
    // A cursor of its own does the colouring, so cursor_ does not travel with the highlighted run.
    QTextCursor run(&pages_.document());
    run.setPosition(start);
    run.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    run.mergeCharFormat(f);
    // Nothing stays selected; the caret stays where it was put.
    cursor_.clearSelection();
    Q_EMIT cursorMoved();
}

void InfoViewer::moveCaret(int position) {
    // Clamped because setPosition refuses a position outside the document. Moving without
    // KeepAnchor also drops the selection.
    cursor_.setPosition(std::clamp(position, 0, textLength()));
    Q_EMIT cursorMoved();
}

void InfoViewer::applyTimerConfig() {
    // The default is written back to the configuration, so later readers of InfoTimerInterval get
    // 10000 as well. Negative values are replaced too.
    if (state_.config.InfoTimerInterval <= 0)
        state_.config.InfoTimerInterval = 10000;
    tmrInfo_.setInterval(state_.config.InfoTimerInterval);
    if (state_.config.InfoTimerOn == 1)
        tmrInfo_.start();
    else
        tmrInfo_.stop();
}

// Changes the running timer only; the configured interval stays, and applyTimerConfig brings it
// back.
void InfoViewer::setTimerInterval(int ms) {
    if (ms > 0)
        tmrInfo_.setInterval(ms);
}

// The timer keeps running while the editor is open; passing the flag makes the step do nothing, so
// the page being edited is not replaced.
void InfoViewer::tmrInfoTick() {
    pages_.slideshowStep(state_.InfoEditorOpen);
}

} // namespace sonarch
