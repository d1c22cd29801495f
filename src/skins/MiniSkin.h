#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace sonarch {

struct MiniPlayerLayout;

// One record of CoOrds.txt: the sprite rectangle in Buttons.bmp (or the size of a sized
// control), visibility and place, all in pixels.
struct MiniSkinRecord {
    int x = 0, y = 0, width = 0, height = 0, visible = 0, left = 0, top = 0;
};

// What a mini-skin folder holds, read as the mini player applies it. Items a short file lacks
// keep the value read last (0 before the first), as the records share their working values.
struct MiniSkinLoad {
    bool found = false;
    QString folder; // the folder used: the one asked for, or the program folder
    QImage panel;
    std::optional<QImage> buttons; // none when Buttons.bmp is missing or unreadable
    std::array<MiniSkinRecord, 38> records{};
    std::array<QPoint, 19> leds{}; // pixels
    QColor titleBack, titleText, listBack, listText;
    int titleFontSize = 0;
    bool titleBold = false;
    int travel = 0;
    std::optional<int> collapsedSize; // pixels; none when its twips leave the 16-bit range
    int collapseVertical = 0;
    int rowsPerPage = 5;

    const MiniSkinRecord& record(int number) const { return records.at(number - 1); }
    // The sprite of a record from the sheet; null when there is no sheet, the rectangle leaves
    // it or a value leaves the 16-bit range.
    QImage sprite(int number) const;
    QImage sprite(const QRect& rect) const;
    // The twelve cells of the time display (record 19): digits 0 to 9 and two separators.
    QList<QImage> digitCells() const;
    // The geometry the mini player takes from this skin. volumeKnobHeight is the volume knob's
    // height in pixels after the load.
    void applyTo(MiniPlayerLayout& layout, int volumeKnobHeight) const;
};

// What one record of CoOrds.txt does, and to which controls of the mini player (an element
// "name(i)" is "name_i"; FrmMiniPlayer is the window itself).
struct MiniSkinTarget {
    enum Kind { Sprite = 1, Placed = 2, Shown = 4, Sized = 8, DigitStrip = 16 };
    QString label; // the record's label in the program's own skin
    QStringList controls;
    int kind = 0;
};

// Mini-player skins: Panel.bmp, Buttons.bmp, CoOrds.txt (38 records) and vu.txt.
class MiniSkin {
public:
    static constexpr int kRecords = 38;
    // The 38 records in file order: the one description of the mini skin's format.
    static const QList<MiniSkinTarget>& table();
    // Reads the skin of folder; a folder without Panel.bmp falls back to programFolder.
    static MiniSkinLoad load(const QString& folder, const QString& programFolder);
};

} // namespace sonarch
