#pragma once

#include "app/state/HookTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextDocument;

namespace sonarch {

struct ProgramState;
class PageReader;

// The information pages of the browsed folder: the page files (an RTF document followed by one
// line "{\bc\<colour>;-bc}" holding the page's background colour), the page list of the folder
// with its counter, and the text the information box shows (document() and backColour()).
// Loading never tells the user anything; a page that cannot be read leaves the box as it was.
// A page of more than kLargePageBytes is read on a worker thread into a new document that takes
// the old one's place, with the page's colour, once it is whole (pageLoaded then tells who shows
// it); a page loaded or a box cleared meanwhile replaces the one still being read. That document
// is laid out a slice at a time (PageLayout), so that a box showing it never waits for the whole.
class InfoPages : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString pageNumberText READ pageNumberText NOTIFY pageListChanged)
    Q_PROPERTY(bool gigGuideVisible READ gigGuideVisible NOTIFY pageListChanged)
    Q_PROPERTY(bool contactVisible READ contactVisible NOTIFY pageListChanged)
    Q_PROPERTY(int backColour READ backColour NOTIFY backColourChanged)
public:
    static constexpr int kDefaultBackColour = 13156270; // red 174, green 191, blue 200
    static inline const QString kFilter = QStringLiteral("Rich Text (*.RTF)");
    // A page up to this size reads in a few milliseconds and is shown at once.
    static constexpr qsizetype kLargePageBytes = 16 * 1024;

    // The viewer's state and toggles that listing the pages opens or closes.
    struct Hooks {
        std::function<bool()> InfoPanelVisible;
        std::function<void()> ToggleInfoViewer;
        std::function<void()> CloseInfoViewer;
        // The selected queue row; -1 when none.
        std::function<int()> SelectedQueueRow;
        SONARCH_HOOKS(InfoPanelVisible, ToggleInfoViewer, CloseInfoViewer, SelectedQueueRow)
    };

    explicit InfoPages(ProgramState& state, QObject* parent = nullptr);
    ~InfoPages() override;

    Hooks& hooks() { return hooks_; }
    QTextDocument& document() { return *document_; }

    // Loads a page file into the box and applies its colour line (a large page once it is read).
    // False when the file could not be loaded as rich text (the box is unchanged).
    bool LoadRTF(const QString& path);
    // Rebuilds the page list of CurrentFolder, shows its first page and opens or closes the
    // viewer by AutoShowInfo.
    void GetRTF();
    // Empties the box and gives it the default background colour.
    void ClearRTF();

    // The three parts of a colour value red + 256 x green + 65536 x blue.
    static void SplitColour(qint64 colour, int& red, int& green, int& blue);
    // The background colour a page file's last line gives; nullopt-like false when the line has
    // no marker.
    static bool colourFromLine(const QString& line, int& colour);
    // The page file's bytes: the document as RTF and the colour line.
    static QByteArray pageBytes(const QTextDocument& document, int backColour);

    // The box's file name: setting it loads that file as it is, without its colour line.
    QString fileName() const { return fileName_; }
    void setFileName(const QString& path);

    // The editor's "save" key: asks for a file (starting at the selected queue entry, or the
    // browsed folder), confirms an overwrite and writes the page whole. True when written.
    bool SavePage();
    // Writes the page to path after the overwrite question, and before it a question naming what
    // the page held that the box could not take; false on No or a write failure.
    bool SavePageTo(const QString& path);
    // The editor's "load" key.
    void OpenPage();

    // The viewer's buttons.
    void btnGigGuideClick();
    void btnContactClick();
    void cmdInfoLeftClick();
    void cmdInfoRightClick();
    void cmdCurrentSongInfoClick();
    // The slideshow's step (tmrInfo); editorOpen stops it.
    void slideshowStep(bool editorOpen);

    int backColour() const { return backColour_; }
    void setBackColour(int colour);

    QStringList InfoPageFiles() const { return InfoPageFiles_; } // slot 0 unused
    int InfoPageIndex() const { return InfoPageIndex_; }
    int InfoPageCount() const { return InfoPageCount_; }
    QString pageNumberText() const;
    bool gigGuideVisible() const { return gigGuideVisible_; }
    bool contactVisible() const { return contactVisible_; }

Q_SIGNALS:
    void pageListChanged();
    void backColourChanged(int colour);
    // The box's text was replaced (a page was loaded or cleared); document() may be a new
    // document since, the old one being deleted once control returns to the event loop.
    void pageLoaded();

private:
    void showSpecial(const QString& name);
    void loadSlot(int index);
    // Shows a page's RTF (checked to be rich text): at once, or from the worker when large. The
    // colour, when given, becomes the background as the page is shown.
    void showPage(const QByteArray& rtf, std::optional<int> colour);
    void pageShown(std::optional<int> colour);

    ProgramState& state_;
    Hooks hooks_;
    QTextDocument* document_;
    PageReader* reader_;
    QString fileName_;
    // What the page shown held and the box could not take (RichText::unkeptContent).
    QStringList unkept_;
    int backColour_ = kDefaultBackColour;
    QStringList InfoPageFiles_ = QStringList(2);
    int InfoPageIndex_ = 0;
    int InfoPageCount_ = 0;
    bool gigGuideVisible_ = false;
    bool contactVisible_ = false;
};

} // namespace sonarch
