/*
 * Turns one static table into the main window's menu bar, its submenus and the popup menus, and
 * finds a built menu again by its object name. The build walks the table once from top to bottom,
 * and each row looks up its parent among the menus already made, so a menu's row must stand above
 * the rows of its items. No pointer is kept here: the window's object tree holds the result, and
 * lookups search that tree.
 */
#include "app/ui/MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace sonarch {

namespace {

// Each value is one bit, so a row can join several: Separator | Hidden is 8 + 2 = 10, a separator
// that is added but not shown. Submenu and Separator choose what is created; the other bits set
// its starting state.
enum Flag { Plain = 0, Checkable = 1, Hidden = 2, Disabled = 4, Separator = 8, Submenu = 16 };

struct Entry {
    const char* parent; // "" for a menu of the bar; "popup" for a hidden popup menu
    // Object name of the action, and in a Submenu row of the QMenu too; later rows name it as
    // their parent. Keep it unique, since findChild returns a single match.
    const char* name;
    // Empty for separators, because addSeparator is called without a text.
    const char* caption;
    int flags;
};

// Menu bar, then popups. Within a menu, items stand in this order. The bar's menus carry Alt
// accelerators, the ampersand marking the letter; the caption reads the same.
const Entry kEntries[] = {
    {"", "mnuFile", "&File", Submenu},
    {"mnuFile", "mnuFileType", "Select Play File Type", Plain},
    {"mnuFile", "mnuSaveSongSet", "Save Song Set", Plain},
    {"mnuFile", "mnuLoadSongSet", "Load Song Set", Plain},
    {"mnuFile", "sepFile1", "", Separator},
    {"mnuFile", "mnuCreateDatabase", "Create New Database", Plain},
    {"mnuFile", "mnuDefaultDatabase", "Set Default Database", Plain},
    {"mnuFile", "sepFile2", "", Separator},
    {"mnuFile", "mnuQuit", "&Quit", Plain},

    {"", "mnuView", "&View", Submenu},
    {"mnuView", "mnuSongInfo", "&File Details", Plain},
    {"mnuView", "mnuPhoto", "&Photo", Plain},
    {"mnuView", "mnuSongSets", "&Song Sets", Plain},
    {"mnuView", "xxx", "", Separator},
    {"mnuView", "mnuVU", "VU Meter", Checkable | Disabled},
    {"mnuView", "sepView1", "", Separator},
    {"mnuView", "mnuCDDB", "CDDB", Plain},
    {"mnuView", "mnuWeb", "Web Links", Plain},
    {"mnuView", "mnuStations", "Web Radio", Plain},
    {"mnuView", "xmm", "", Separator | Hidden},
    {"mnuView", "mnuMiniPlayer", "Pocketdeck", Disabled},

    {"", "mnuConvert", "&Encode/Decode", Submenu},
    {"mnuConvert", "mnuCdToWav", "CD to WAV", Checkable},
    {"mnuConvert", "mnuCDtoMP3", "CD to MP3", Checkable},
    {"mnuConvert", "mnuCDtoWMA", "CD to WMA", Checkable},
    {"mnuConvert", "sepConvert1", "", Separator},
    {"mnuConvert", "mnuConvertFromFile", "Convert From File", Checkable},
    {"mnuConvert", "mnuLineIn", "Encode From Device", Plain},

    {"", "mnuSetup", "&Options", Submenu},
    {"mnuSetup", "mnuMainSetup", "General Setup", Plain},
    {"mnuSetup", "mnuAutoMix", "DJ Mix / Output Setup", Plain},
    {"mnuSetup", "mnuFilingSystem", "Filing System", Plain},
    {"mnuSetup", "sepSetup1", "", Separator},
    {"mnuSetup", "mnuSelectSkin", "Select Main Skin", Plain},
    {"mnuSetup", "mnuSelectSkinPlayer", "Select Pocketdeck Skin", Disabled},
    {"mnuSetup", "sepSetup2", "", Separator},
    {"mnuSetup", "mnuStopAfterSong", "Stop After Song", Checkable},
    {"mnuSetup", "mnuGoToDefault", "Go To Default Directory", Plain},
    {"mnuSetup", "mnuSetTimer", "Set Info Timer", Hidden},
    {"mnuSetup", "mnuTimerOn", "Info Timer On", Checkable | Hidden},
    {"mnuSetup", "mnuInternal", "Use Internal Encoder", Checkable | Hidden},
    {"mnuSetup", "mnuBlade", "Use Blade Encoder", Checkable | Hidden},
    {"mnuSetup", "mnuUseLameEncoder", "Use Lame Encoder", Checkable | Hidden},
    {"mnuSetup", "mnuXing", "Use Xing Encoder", Checkable | Hidden},

    {"", "mnuHelp", "&Help", Submenu},
    {"mnuHelp", "mnuContents", "Contents and Index", Plain},
    {"mnuHelp", "mnuAbout", "About Sonarch", Plain},
    {"mnuHelp", "mnuTips", "Tip Of The Day", Plain},
    {"mnuHelp", "mnuOnline", "On-line", Submenu},
    {"mnuOnline", "mnuUpdates", "Updates / Encoders / Stations", Disabled},
    {"mnuOnline", "mnuFreeSoftware", "Free Software / Portable Players", Plain},

    {"popup", "mnuLoop", "Loop", Submenu},
    {"mnuLoop", "mnuLoopSongSet", "Loop Song Set", Checkable},
    {"mnuLoop", "mnuLoopSong", "Loop Song", Checkable},
    {"mnuLoop", "mnuLoopOff", "Loop Off", Plain},

    {"popup", "mnuShuffle", "Shuffle", Submenu},
    {"mnuShuffle", "mnuOrdered", "Ordered", Plain},
    {"mnuShuffle", "mnuRandom", "Random", Plain},
    {"mnuShuffle", "mnuShuffleCancel", "Cancel", Plain},

    {"popup", "mnuStick", "StickMenu", Submenu},
    {"mnuStick", "mnuMaximize", "Maximize", Plain},
    {"mnuStick", "SQuit", "Quit", Plain},

    {"popup", "mnuPhotosize", "Photo Size", Submenu},
    {"mnuPhotosize", "mnuPhotoSquare", "128*128", Plain},
    {"mnuPhotosize", "mnuPhotoRectangle", "230*128", Plain},

    {"popup", "mnuCriteria", "Criteria", Submenu},
    {"mnuCriteria", "mnuFilter", "Filter using selected", Plain},
    {"mnuCriteria", "mnuFilterAutoSet", "Filter using 'Auto-Queue' criteria", Plain},
    {"mnuCriteria", "sepCriteria1", "", Separator},
    {"mnuCriteria", "mnuAdd", "Add selected to 'Auto-Queue' criteria", Plain},
    {"mnuCriteria", "mnuExclude", "Exclude selected from 'Auto-Queue' criteria", Plain},
    {"mnuCriteria", "mnuClearCriteria", "Clear 'Auto-Queue' criteria", Plain},
    {"mnuCriteria", "mnuViewCriteria", "View 'Auto-Queue' criteria", Plain},
    {"mnuCriteria", "sepCriteria2", "", Separator},
    {"mnuCriteria", "mnuSearch", "Search", Plain},
};

} // namespace

// Call it once for a window: a second run would add the whole table again under the same names.
// Items are appended, so the order of the rows is the order on screen.
void MainMenus::build(QMainWindow& window) {
    for (const Entry& e : kEntries) {
        const QString parentName = QString::fromLatin1(e.parent);
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromUtf8(e.caption);
        QAction* action = nullptr;
        if (e.flags & Submenu) {
            QMenu* menu = nullptr;
            // An empty parent puts the menu on the bar, "popup" makes one that hangs from no menu
            // and is owned by the window, and other names nest it. So mnuOnline, whose parent is
            // mnuHelp, becomes a submenu of Help.
            if (parentName.isEmpty())
                menu = window.menuBar()->addMenu(caption);
            else if (parentName == QLatin1String("popup"))
                menu = new QMenu(caption, &window);
            else
                menu = window.findChild<QMenu*>(parentName)->addMenu(caption);
            // Named before the next row is read, as the menu's items find it by this name.
            menu->setObjectName(name);
            // A menu's own entry is its menuAction; taking it here lets the flags below act on
            // menus as well as on items.
            action = menu->menuAction();
        } else {
            // The parent must come from an earlier row, because the pointer is used at once.
            QMenu* parent = window.findChild<QMenu*>(parentName);
            action = (e.flags & Separator) ? parent->addSeparator() : parent->addAction(caption);
        }
        // Menu and action can share a name because findChild also filters by type.
        action->setObjectName(name);
        // For mnuVU the flags are 1 + 4 = 5, so it becomes checkable, stays visible and starts
        // disabled.
        action->setCheckable(e.flags & Checkable);
        action->setVisible(!(e.flags & Hidden));
        action->setEnabled(!(e.flags & Disabled));
    }
}

// Searches the window's whole object tree, so a bar menu such as mnuFile is found as well as a
// popup. The result is null for an unknown name or before build has run, and the window keeps
// ownership.
QMenu* MainMenus::popup(const QMainWindow& window, const QString& name) {
    return window.findChild<QMenu*>(name);
}

} // namespace sonarch
