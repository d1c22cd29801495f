/*
 * Turns a skin folder into a MainSkinLoad, a plain record of pictures and colours; no control is
 * touched here. load reads the database picture, both sheets and then the colours, and hands the
 * sheets to cutSheets, which walks cutTable row by row. A failing step returns the record as
 * filled so far, so complete is set only after the last cut. The spelling of the target names is
 * what ties a picture to its control.
 */
#include "skins/MainSkin.h"

#include "database/SongDatabase.h"
#include "skins/SkinItems.h"

#include <QFileInfo>
#include <QImageReader>

namespace sonarch {

namespace {

// One column button and arrow for each sortable column of the database panel.
constexpr int kColumnButtons = SongDatabase::kButtonColumns;

QStringList elements(const QString& name, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(name + QLatin1Char('_') + QString::number(i));
    return names;
}

MainSkinCut panel(int x, int y, int w, int h, QStringList targets) {
    return {true, x, y, w, h, std::move(targets), {}};
}

MainSkinCut button(int x, int y, int w, int h, QStringList targets, QList<int> images = {}) {
    return {false, x, y, w, h, std::move(targets), std::move(images)};
}

QString inFolder(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

std::optional<QImage> readPicture(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

// Row order is part of the data. cutSheets appends to imageListB without using the numbers as
// positions, so the rows must keep images 1 to 24 ascending for image n to land at n - 1. The
// rectangles also set the smallest usable sheets: 635 by 617 pixels for Panels.bmp (587 + 48
// across, 602 + 15 down) and 381 by 167 for Buttons.bmp (303 + 78 across, 130 + 37 down).
const QList<MainSkinCut>& MainSkin::cutTable() {
    using L = QStringList;
    // Where this window names a control differently, the row names ours: the information viewer's
    // button bar is PanelViewButtons and the encoder panel PanelCdToMP3.
    static const QList<MainSkinCut> table = [] {
        QList<MainSkinCut> t;
        t << panel(1, 1, 632, 146, L{"PicTopPanel"}) << panel(55, 206, 531, 263, L{"PicTitleBoxes"})
          << panel(1, 206, 53, 262, L{"PicMixer"}) << panel(587, 206, 48, 262, L{"PicRightPanel"})
          << panel(1, 178, 632, 27, L{"imgStick"}) << panel(1, 148, 634, 29, L{"PanelViewButtons"})
          << panel(2, 472, 231, 128, L{"PanelCdToMP3"}) << panel(465, 471, 53, 127, L{"Image8", "Image9"})
          << panel(2, 602, 201, 15, L{"PanelVU"});
        // Names in one row share one picture, as the three sliders do. A row with several image
        // numbers puts the same picture in the list once for each number, so {10, 11, 12, 13, 14}
        // adds five equal entries.
        t << button(159, 53, 41, 17, L{"cmdPrint"}) << button(1, 53, 78, 17, L{"btnGigGuide"})
          << button(73, 35, 78, 17, L{"btnContact"}) << button(303, 35, 78, 17, L{"cmdCloseInfoViewer"})
          << button(148, 17, 71, 17, L{"cmdSearch", "imgAutoUpdate"})
          << button(76, 17, 71, 17, L{"CmdDataAdd"}) << button(224, 35, 78, 17, L{"cmdDeleteLine"})
          << button(152, 35, 71, 17, L{"CmdDeleteFile"}) << button(292, 17, 71, 17, L{"cmdClearAll"})
          << button(1, 17, 74, 17, L{"cmdAddToQueue"}) << button(220, 17, 71, 17, L{"cmdAutoSet"})
          << button(1, 35, 71, 17, L{"cmdDatabaseClose"})
          << button(174, 139, 17, 17, L{"Indent"} + elements(QStringLiteral("imgButon"), kColumnButtons))
          << button(210, 139, 17, 17, L{"ButtonBlue"}) << button(192, 139, 17, 17, L{"Button"})
          << button(161, 113, 80, 11, L{"lblPunchInOut"}) << button(1, 113, 159, 16, L{"imgEncoder"})
          << button(191, 1, 110, 15, L{"imgQuitEncoder"}) << button(278, 139, 14, 13, L{"lblRepeat"})
          << button(244, 139, 12, 7, L{"chkLoop", "Ball"}) << button(1, 1, 48, 15, L{"cmdAddAll"})
          << button(107, 1, 83, 15, L{"cmdDelete"}) << button(242, 113, 33, 12, L{"lblSpd"})
          << button(228, 148, 15, 8, L{"cmdSpeedUp"}) << button(228, 139, 15, 8, L{"cmdSpeedDown"})
          << button(1, 130, 33, 37, L{"cmdDown"}) << button(35, 130, 33, 37, L{"cmdUp"})
          << button(106, 130, 22, 37, L{"imgViewInfo"}) << button(129, 130, 22, 37, L{"imgEditInfo"})
          << button(69, 130, 36, 37, L{"imgDataBase"}) << button(50, 1, 56, 15, L{"cmdDeleteAll"})
          << button(259, 71, 11, 18, L{"SliderVolume", "SliderTreble", "SliderBass"})
          << button(1, 71, 42, 20, L{"BtnPlay"}, {1}) << button(44, 71, 42, 20, {}, {2})
          << button(87, 71, 42, 20, L{"BtnStop"}, {3}) << button(130, 71, 42, 20, {}, {4})
          << button(173, 71, 42, 20, L{"BtnFade"}, {5}) << button(216, 71, 42, 20, {}, {6})
          << button(130, 92, 42, 20, L{"BtnPause"}, {7}) << button(173, 92, 42, 20, {}, {8})
          << button(1, 92, 42, 20, {}, {9}) << button(44, 92, 42, 20, {}, {10, 11, 12, 13, 14})
          << button(295, 78, 11, 11, {}, {15}) << button(283, 78, 11, 11, {}, {16})
          << button(302, 1, 30, 15, L{"cmdSetPunchInOut"}) << button(216, 92, 48, 11, {}, {17})
          << button(266, 92, 48, 11, {}, {18, 19}) << button(266, 92, 49, 11, {}, {20, 21, 22, 23})
          << button(87, 92, 42, 20, {}, {24}) << button(293, 139, 12, 7, L{"cmdShuffle"})
          << button(201, 53, 71, 17, L{"imgCancelSearch"})
          << button(310, 139, 12, 9, L{"cmdSaveTBDefaults", "cmdSaveTB"})
          << button(179, 130, 8, 8, L{"imgVUAmber"}) << button(152, 130, 8, 8, L{"imgVUPurple"})
          << button(161, 130, 8, 8, L{"imgVUGreen"}) << button(170, 130, 8, 8, L{"imgVURed"})
          << button(152, 139, 10, 18, L{"cmdInfoLeft"}) << button(163, 139, 10, 18, L{"cmdInfoRight"})
          << button(152, 158, 196, 3, L{"imgSliderSong"}) << button(244, 147, 20, 10, L{"imgButtonSong"})
          << button(261, 139, 12, 7, L{"imgGreenBall"}) << button(244, 139, 12, 7, L{"imgRedBall"})
          << button(295, 78, 11, 11, L{"imgSize"})
          << button(271, 77, 11, 12, elements(QStringLiteral("imgDown"), kColumnButtons))
          << button(80, 53, 78, 17, L{"cmdCurrentSongInfo"});
        // This cut comes after the button rows, so if it alone does not fit, the other pictures
        // are already in the result and only complete stays false.
        t << panel(234, 471, 230, 128, L{"imgMpeg3"});
        return t;
    }();
    return table;
}

const QStringList& MainSkin::templateNames() {
    static const QStringList names = {"Indent",          "ButtonBlue", "Button",       "imgAutoUpdate",
                                      "imgCancelSearch", "imgRedBall", "imgGreenBall", "imgMpeg3"};
    return names;
}

const QStringList& MainSkin::backdropNames() {
    static const QStringList names = {"PicTopPanel", "PicTitleBoxes", "PicRightPanel"};
    return names;
}

// The position of an entry fixes which numbers of Colors.txt it gets, and readColourItems holds a
// label count for each position. An entry added or moved here needs the same change in its labels
// array. The colours stay invalid until they are read.
QList<MainSkinColour> MainSkin::colourTargets() {
    using L = QStringList;
    QStringList titles;
    for (int i = 0; i < 12; ++i)
        titles.append(QStringLiteral("Title_%1").arg(i));
    return {{L{"Dir1", "Drive1"}, false, {}},
            {L{"Dir1", "Drive1"}, true, {}},
            {L{"lstSongs"}, false, {}},
            {L{"lstSongs"}, true, {}},
            {L{"DBGrid1"}, false, {}},
            {L{"DBGrid1"}, true, {}},
            {titles, true, {}},
            {L{"lblSpeed", "lblTime"}, true, {}}};
}

bool MainSkin::readColours(const QString& path, QList<MainSkinColour>& colours) {
    return readColourItems(SkinItems(path), colours);
}

// Takes items by value, so the caller's own reading position does not move. A full file has 37
// items, 13 labels and 24 components: the first colour skips items 1 and 2 and reads 3 to 5, the
// second skips 6 and reads 7 to 9.
bool MainSkin::readColourItems(SkinItems items, QList<MainSkinColour>& colours) {
    // Labels before each colour: two, one, two, one, two, one, two, two.
    static const int labels[] = {2, 1, 2, 1, 2, 1, 2, 2};
    // Declared outside the loop so that components carry over: if the file ends after a first
    // colour of 10, 20, 30, the other seven become 10, 20, 30 too. Without any items all eight
    // colours are black.
    int rgb[3] = {0, 0, 0};
    const QList<MainSkinColour> targets = colourTargets();
    for (int c = 0; c < targets.size(); ++c) {
        for (int l = 0; l < labels[c]; ++l)
            items.next();
        for (int& component : rgb) {
            const auto item = items.next();
            if (!item)
                continue;
            bool ok = false;
            const qint64 value = SkinItems::leadingNumber(*item, &ok);
            // Text without a leading number counts as 0 and passes. Values from 256 to 32767 are
            // accepted and become 255 below, while 40000 or -1 stops the reading before this
            // colour is appended.
            if (!ok || value < 0 || value > 32767)
                return false;
            component = int(std::min<qint64>(value, 255));
        }
        MainSkinColour colour = targets.at(c);
        colour.colour = QColor(rgb[0], rgb[1], rgb[2]);
        colours.append(colour);
    }
    return true;
}

MainSkinLoad MainSkin::load(const QString& folder) {
    MainSkinLoad result;
    const QString databasePath = inFolder(folder, QStringLiteral("PanelDatabase.bmp"));
    if (!QFileInfo(databasePath).isFile())
        return result;
    result.found = true;
    const auto database = readPicture(databasePath);
    if (!database)
        return result;
    result.database = *database;
    const auto buttons = readPicture(inFolder(folder, QStringLiteral("Buttons.bmp")));
    if (!buttons)
        return result;
    const auto panels = readPicture(inFolder(folder, QStringLiteral("Panels.bmp")));
    if (!panels)
        return result;
    const QString colourPath = inFolder(folder, QStringLiteral("Colors.txt"));
    // A missing Colors.txt is no failure and leaves colours empty. A bad component ends the load
    // before any cut, so pictures stays empty while the database picture and the colours read
    // earlier are kept.
    if (QFileInfo(colourPath).isFile() && !readColours(colourPath, result.colours))
        return result;
    cutSheets(*buttons, *panels, result);
    return result;
}

void MainSkin::cutSheets(const QImage& buttons, const QImage& panels, MainSkinLoad& result) {
    for (const MainSkinCut& cut : cutTable()) {
        const QImage& sheet = cut.panelSheet ? panels : buttons;
        const QRect rect(cut.x, cut.y, cut.width, cut.height);
        // Checked before copying because QImage::copy fills the area outside the image with blank
        // pixels instead of failing. A null sheet has an empty rectangle and stops here too.
        if (!sheet.rect().contains(rect))
            return;
        const QImage picture = sheet.copy(rect);
        // Image 1 starts a new list, so entries already in result do not push the numbering along.
        // The flag records the emptying even when a later cut fails.
        if (!cut.images.isEmpty() && cut.images.first() == 1) {
            result.imageListEmptied = true;
            result.imageListB.clear();
        }
        for (int image : cut.images) {
            Q_UNUSED(image);
            result.imageListB.append(picture);
        }
        for (const QString& target : cut.targets)
            result.pictures.append({target, picture});
    }
    result.complete = true;
}

} // namespace sonarch
