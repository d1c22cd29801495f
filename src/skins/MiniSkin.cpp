/*
 * Reads a mini-player skin folder into a MiniSkinLoad, cuts sprites from its button sheet on
 * request and turns its pixel sizes into the layout's units. load takes both text files strictly
 * in order through SkinItems, which leaves a number unchanged once the items run out. Working
 * values are reused from step to step, so the order of the reads decides what a short file yields.
 * Record numbers count from 1 and match the positions in table.
 */
#include "skins/MiniSkin.h"

#include "app/state/ProgramState.h"
#include "skins/SkinItems.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <limits>

namespace sonarch {

namespace {

QString inFolder(const QString& folder, const char* name) {
    return folder + QLatin1Char('/') + QLatin1String(name);
}

bool fits16(int value) {
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// Clamps only the colour and leaves rgb as read: a component of 300 gives 255 in the colour but
// stays 300 for a later read that finds no item.
void readColour(SkinItems& items, int (&rgb)[3], QColor& colour) {
    items.next(); // label
    for (int& component : rgb)
        items.nextNumber(component);
    colour = QColor(std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255), std::clamp(rgb[2], 0, 255));
}

QStringList elements(const char* name, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QLatin1String(name) + QLatin1Char('_') + QString::number(i));
    return names;
}

} // namespace

// The row order is the file format. The code below picks the volume slider, the digit strip and
// the window by their numbers 11, 19 and 36, so a row inserted or moved ahead of them would make
// it use the wrong records.
const QList<MiniSkinTarget>& MiniSkin::table() {
    using L = QStringList;
    using T = MiniSkinTarget;
    constexpr int shown = T::Sprite | T::Placed | T::Shown;
    constexpr int placed = T::Sprite | T::Placed;
    static const QList<MiniSkinTarget> records = {
        {"Back", L{"ButtonBack", "ImageButton_0"}, shown},
        {"BackPress", L{"ButtonBackPress"}, placed},
        {"Play", L{"ButtonPlay", "ImageButton_1"}, shown},
        {"PlayPress", L{"ButtonPlayPress"}, placed},
        {"Pause", L{"ButtonPause", "ImageButton_2"}, shown},
        {"PausePress", L{"ButtonPausePress"}, placed},
        {"Forward", L{"ButtonForward", "ImageButton_3"}, shown},
        {"ForwardPress", L{"ButtonForwardPress"}, placed},
        {"Up", L{"cmdUp"}, shown},
        {"Down", L{"cmdDown"}, shown},
        {"Volume", L{"SLiderVolume"}, shown},
        {"Treble", L{"SliderTreble"}, shown},
        {"Bass", L{"SliderBass"}, shown},
        {"ShowList", L{"cmdShowList"}, shown},
        {"HideList", L{"cmdHideList"}, shown},
        {"ListType", L{"cmdListType"}, shown},
        {"SongQueue", L{"lblSongQueue"}, shown},
        {"SongSets", L{"lblSongSets"}, placed},
        {"Digits", elements("Number", 10) + elements("imgColon", 3) + elements("Time", 8), T::DigitStrip},
        {"LedOff", L{"imgVUPurple"}, T::Sprite},
        {"LedRed", L{"imgVURed"}, T::Sprite},
        {"LedAmber", L{"imgVUAmber"}, T::Sprite},
        {"LedGreen", L{"imgVUGreen"}, T::Sprite},
        {"MainScreen", L{"cmdFullScreen"}, shown},
        {"Quit", L{"cmdQuit"}, shown},
        {"Knob", L{"imgButtonSong"}, shown},
        {"Track", L{"imgSLiderSong"}, shown},
        {"LoadSkin", L{"cmdLoadSkin"}, shown},
        {"Loop", L{"cmdLoop"}, shown},
        {"LoopOn", L{"cmdLoopOn"}, placed},
        {"Title", L{"Picture1"}, T::Placed | T::Shown},
        {"Defaults", L{"cmdSaveDefaults"}, shown},
        {"SaveTB", L{"cmsSaveTB"}, shown},
        {"Photo", L{"Photo"}, T::Placed | T::Sized | T::Shown},
        {"List", L{"lstSongSets"}, T::Placed | T::Sized},
        {"Window", L{"FrmMiniPlayer"}, T::Sized},
        {"Mono", L{"Mono"}, placed | T::Sized},
        {"Stereo", L{"Stereo"}, placed | T::Sized},
    };
    return records;
}

QImage MiniSkinLoad::sprite(const QRect& rect) const {
    // QImage::copy takes a null rectangle to mean the whole image, so sizes of 0, as a missing
    // CoOrds.txt leaves them, must be turned away first.
    if (!buttons || !fits16(rect.x()) || !fits16(rect.y()) || !fits16(rect.width()) ||
        !fits16(rect.height()) || rect.width() <= 0 || rect.height() <= 0 || !buttons->rect().contains(rect))
        return {};
    return buttons->copy(rect);
}

QImage MiniSkinLoad::sprite(int number) const {
    const MiniSkinRecord& r = record(number);
    return sprite(QRect(r.x, r.y, r.width, r.height));
}

// Cells lie one pixel apart: with x 2 and width 9 they start at 2, 12, 22 and so on up to 112. A
// cell outside the sheet becomes a null image, so the list keeps its twelve entries and index k
// still means cell k.
QList<QImage> MiniSkinLoad::digitCells() const {
    const MiniSkinRecord& r = record(19);
    QList<QImage> cells;
    for (int k = 0; k < 12; ++k)
        cells.append(sprite(QRect(r.x + k * (r.width + 1), r.y, r.width, r.height)));
    return cells;
}

// Layout values are 15 to the pixel. With top 20, travel 60 and a knob 10 high, MiniSliderTop is
// 300, MiniSliderBottom is 300 + 900 - 150 = 1050 and MiniSliderScale is 7.5, a hundredth of the
// way between them.
void MiniSkinLoad::applyTo(MiniPlayerLayout& layout, int volumeKnobHeight) const {
    const MiniSkinRecord& volume = record(11);
    layout.MiniSliderTop = volume.top * 15;
    layout.MiniSliderBottom =
        int(std::lround(double(volume.top) * 15 + double(travel) * 15 - double(volumeKnobHeight) * 15));
    layout.MiniSliderScale = (layout.MiniSliderBottom - layout.MiniSliderTop) / 100.0;
    layout.MiniFullWidth = record(36).width * 15;
    layout.MiniFullHeight = record(36).height * 15;
    if (collapsedSize)
        layout.MiniCollapsedSize = *collapsedSize * 15;
    layout.MiniCollapseVertical = collapseVertical;
    layout.MiniRowsPerPage = rowsPerPage;
}

MiniSkinLoad MiniSkin::load(const QString& folder, const QString& programFolder) {
    MiniSkinLoad skin;
    skin.folder = folder;
    if (!QFileInfo(inFolder(skin.folder, "Panel.bmp")).isFile()) {
        // The fallback replaces the folder as a whole, so the pictures and texts of two skins are
        // not mixed.
        skin.folder = programFolder;
        if (!QFileInfo(inFolder(skin.folder, "Panel.bmp")).isFile())
            return skin;
    }
    skin.found = true;
    skin.panel = QImageReader(inFolder(skin.folder, "Panel.bmp")).read();
    QImage buttons = QImageReader(inFolder(skin.folder, "Buttons.bmp")).read();
    if (!buttons.isNull())
        skin.buttons = buttons;

    // Seven working values shared by all records.
    MiniSkinRecord work;
    SkinItems coords(inFolder(skin.folder, "CoOrds.txt"));
    coords.next(); // title
    for (int i = 0; i < kRecords; ++i) {
        coords.next(); // label
        coords.nextNumber(work.x);
        coords.nextNumber(work.y);
        coords.nextNumber(work.width);
        coords.nextNumber(work.height);
        coords.nextNumber(work.visible);
        coords.nextNumber(work.left);
        coords.nextNumber(work.top);
        skin.records.at(i) = work;
        const int number = i + 1;
        // Record 19 is already stored, so this changes only what a short file carries over: x 2
        // and width 9 go on as 112.
        if (number == 19)
            work.x += 11 * (work.width + 1); // the cutter ends on the last cell
        // Also done after storing: if the file ends at record 36, records 37 and 38 get no size
        // instead of the window's.
        if (number == 36 || number == 37)
            work.visible = work.width = work.height = 0;
    }

    SkinItems vu(inFolder(skin.folder, "vu.txt"));
    vu.next(); // title
    // The 19 places follow the title without labels. work still holds the last record's left and
    // top, which the LEDs take when vu.txt is missing or empty.
    for (QPoint& led : skin.leds) {
        vu.nextNumber(work.left);
        vu.nextNumber(work.top);
        led = QPoint(work.left, work.top);
    }
    int rgb[3] = {0, 0, 0};
    readColour(vu, rgb, skin.titleBack);
    readColour(vu, rgb, skin.titleText);
    // Single values share rgb[0] with the colours, so a missing one takes whatever was read into
    // it last: a file ending after the list text colour gives travel that colour's red.
    int& first = rgb[0];
    vu.next();
    vu.nextNumber(first);
    skin.titleFontSize = first;
    vu.next();
    vu.nextNumber(first);
    skin.titleBold = first == 1;
    readColour(vu, rgb, skin.listBack);
    readColour(vu, rgb, skin.listText);
    vu.next();
    vu.nextNumber(first);
    skin.travel = first;
    vu.next();
    vu.nextNumber(first);
    // At 15 twips to the pixel, 2184 gives 32760 and still fits 16 bits, while 2185 would give
    // 32775.
    if (first >= -2184 && first <= 2184)
        skin.collapsedSize = first;
    vu.next();
    vu.nextNumber(first);
    skin.collapseVertical = first;
    vu.next();
    vu.nextNumber(first);
    // Paging needs at least one row; a negative count would never move.
    skin.rowsPerPage = first <= 0 ? 5 : first;
    return skin;
}

} // namespace sonarch
