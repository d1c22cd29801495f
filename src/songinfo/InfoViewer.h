#pragma once

#include "app/state/HookTable.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>

#include <functional>

namespace sonarch {

struct ProgramState;
class InfoPages;

// The information panel InfoPanel in place of the title boxes: the read-only viewer (page
// arrows, counter, song page, print, gig guide, contact, close) or the editor (font lists and a
// formatting toolbar). At most one of viewer, editor and song-database panel is open; opening
// one closes the others first. The panel's display state is exposed as properties; the box's
// caret and selection live in cursor(), which the window keeps in step with its text box.
// The slideshow tmrInfo steps through the folder's pages.
class InfoViewer : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool viewerOpen READ viewerOpen NOTIFY panelChanged)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY panelChanged)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY panelChanged)
    Q_PROPERTY(bool viewButtonsVisible READ viewButtonsVisible NOTIFY panelChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY panelChanged)
    Q_PROPERTY(bool titlesVisible READ titlesVisible NOTIFY panelChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY panelChanged)
    Q_PROPERTY(bool textEnabled READ textEnabled NOTIFY panelChanged)
    Q_PROPERTY(int panelHeight READ panelHeight NOTIFY panelChanged)
    Q_PROPERTY(int boxHeight READ boxHeight NOTIFY panelChanged)
    Q_PROPERTY(QStringList fontNames READ fontNames NOTIFY fontListChanged)
public:
    static constexpr int kClosedHeight = 7200; // twips
    static constexpr int kOpenHeight = 8200;
    static inline const QStringList kFontSizes = {
        QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
        QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
        QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
        QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("72")};

    // The main window and the neighbours the toggles move. Assigned by the program;
    // in a test of the viewer alone empty entries are skipped.
    struct Hooks {
        std::function<int()> screenHeight; // twips
        // Sets the main window's height, keeping it on the screen.
        std::function<void(int twips)> setWindowHeight;
        std::function<bool()> DatabasePanelOpen;
        std::function<void()> ToggleDatabasePanel;
        std::function<void()> SelectVideoPosn;
        // Hides and shows the video panel when visible, so it is drawn above the title boxes.
        std::function<void()> RaiseVideoPanel;
        // The system's screen fonts (the font database's families).
        std::function<QStringList()> screenFonts;
        std::function<void()> printPage;
        SONARCH_HOOKS(screenHeight, setWindowHeight, DatabasePanelOpen, ToggleDatabasePanel, SelectVideoPosn,
                      RaiseVideoPanel, screenFonts, printPage)
    };

    InfoViewer(ProgramState& state, InfoPages& pages, QObject* parent = nullptr);

    Hooks& hooks() { return hooks_; }
    InfoPages& pages() { return pages_; }

    void ToggleInfoViewer();
    void ToggleInfoEditor();
    void CloseInfoViewer();

    bool viewerOpen() const { return InfoViewerOpen; }
    bool editorOpen() const;
    bool panelVisible() const { return panelVisible_; }
    bool viewButtonsVisible() const { return viewButtonsVisible_; }
    bool controlsVisible() const { return controlsVisible_; }
    bool titlesVisible() const { return titlesVisible_; }
    bool readOnly() const { return readOnly_; }
    bool textEnabled() const { return textEnabled_; }
    int panelHeight() const { return panelHeight_; }
    int boxHeight() const { return boxHeight_; }
    // Karaoke playback: the box enabled and read-only.
    void lockForKaraoke();

    // The box's caret and selection.
    QTextCursor& cursor() { return cursor_; }
    void setCursor(const QTextCursor& cursor) { cursor_ = cursor; }

    // Editor: the font lists (fonts are filled at the first opening).
    QStringList fontNames() const { return fontNames_; }
    void chooseFontName(const QString& name);
    void chooseFontSize(const QString& size);
    // Toolbar keys by their key text; false when the key's action did not run to its end.
    bool toolbarKey(const QString& key, bool pressed = false);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setAlignment(Qt::Alignment alignment);
    void setTextColour(const QColor& colour);
    void setBackColour(const QColor& colour);
    // Karaoke highlighting: the run of characters turns red or back to black.
    void colourText(int start, int length, bool red);
    void moveCaret(int position);
    int textLength() const;

    // The slideshow.
    QTimer& tmrInfo() { return tmrInfo_; }
    // Applies the configuration's interval (0 gives 10 s) and on/off state.
    void applyTimerConfig();
    void setTimerInterval(int ms);
    void tmrInfoTick();

Q_SIGNALS:
    void panelChanged();
    void fontListChanged();
    // The box should take the cursor (caret or selection moved by the logic) and the focus.
    void cursorMoved();
    // The colour dialogs of the "TextCol" and "BackCol" keys; the window answers with
    // setTextColour or setBackColour.
    void textColourRequested();
    void backColourRequested();
    // The "Karaoke" key.
    void karaokeKeyPressed();

private:
    void setWindow(int height);
    // The viewer or editor closes: the window back to its closed height, the title boxes shown.
    void closePanel();
    // On a screen taller than the closed window, the window opens to its full height and the
    // panel takes its tall size. False on a smaller screen.
    bool growOnTallScreen();
    void mergeFormat(const QTextCharFormat& format);
    void emitChanged() { Q_EMIT panelChanged(); }

    ProgramState& state_;
    InfoPages& pages_;
    Hooks hooks_;
    QTextCursor cursor_;
    QTimer tmrInfo_;
    bool InfoViewerOpen = false;
    bool panelVisible_ = false;
    bool viewButtonsVisible_ = false;
    bool controlsVisible_ = false;
    bool titlesVisible_ = true;
    bool readOnly_ = true;
    bool textEnabled_ = true;
    int panelHeight_ = 3915;
    int boxHeight_ = 4530;
    QStringList fontNames_;
};

} // namespace sonarch
