/*
 * Checks how skin folders are read into memory, without opening a window. Tests write small texts
 * or altered sheets into a fresh folder, read them through SkinItems, MainSkin or MiniSkin, and
 * compare the values that come back. The item reader is tested first, on its own, since colours
 * and coordinates are lists of such items. The later tests use complete default skins and then
 * remove, shorten or replace one part, to show where a load stops and what it keeps from before
 * that point.
 */
#include "app/state/ProgramState.h"
#include "skins/DefaultSkins.h"
#include "skins/MainSkin.h"
#include "skins/MiniSkin.h"
#include "skins/SkinItems.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT leaves just this helper when the file cannot be opened; the calling test goes on and
    // fails at its own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SkinItemsTest, SplitsAtCommasAndLineEndsAndKeepsQuotedCommas) {
    // The quoted comma stays inside its item, a line end separates items as a comma does, and the
    // blank line gives no item: five items in all.
    SkinItems items = SkinItems::fromText(QStringLiteral("\"a, b\",1\r\n2,x\r\n\r\n3"));
    QStringList read;
    while (auto item = items.next())
        read << *item;
    EXPECT_EQ(read, (QStringList{"a, b", "1", "2", "x", "3"}));
    // An unquoted label with a comma is two items.
    SkinItems split = SkinItems::fromText(QStringLiteral("Back, colour,5"));
    split.next();
    EXPECT_EQ(split.next().value(), QStringLiteral("colour"));
}

// 127.5 and 128.5 both become 128, the even neighbour. Text after leading digits is dropped, so
// 12abc is 12, and text without digits in front is 0.
TEST(SkinItemsTest, NumbersRoundHalvesToEvenAndNonNumbersAreZero) {
    const struct {
        const char* item;
        qint64 value;
    } cases[] = {{"127.5", 128}, {"128.5", 128}, {"300", 300}, {"12abc", 12}, {"abc", 0}, {"-4", -4}};
    for (const auto& c : cases)
        EXPECT_EQ(SkinItems::leadingNumber(QLatin1String(c.item)), c.value) << c.item;
}

TEST(MainSkinColoursTest, ShortFilesKeepTheLastComponentsAndBadOnesStopTheLoad) {
    const QString folder = freshFolder();
    const QString path = folder + QStringLiteral("/Colors.txt");
    QList<MainSkinColour> colours;

    // Two labels come before the three components. 300 is limited to 255 and both halves round to
    // 128. The file ends after this one colour, so the other seven repeat its components.
    writeFile(path, "a,b,300,127.5,128.5\r\n");
    ASSERT_TRUE(MainSkin::readColours(path, colours));
    ASSERT_EQ(colours.size(), 8);
    for (const MainSkinColour& c : colours)
        EXPECT_EQ(c.colour, QColor(255, 128, 128));

    colours.clear();
    writeFile(path, "");
    ASSERT_TRUE(MainSkin::readColours(path, colours));
    EXPECT_EQ(colours.last().colour, QColor(Qt::black));

    colours.clear();
    // Label counts alternate, two for the first colour and one for the second. The third colour's
    // -1 ends the reading with false, unlike a value that is too large, which is limited.
    writeFile(path, "a,b,1,2,3\r\nt,4,5,6\r\nc,d,-1,0,0\r\n");
    EXPECT_FALSE(MainSkin::readColours(path, colours));
    EXPECT_EQ(colours.size(), 2); // the colours before the bad one stay
}

TEST(MainSkinTest, DefaultSkinLoadsWholeAndAShortSheetEndsTheLoadAtItsFirstOutsideCut) {
    const QString folder = freshFolder();
    DefaultSkins::writeMissing(folder);
    MainSkinLoad load = MainSkin::load(folder);
    EXPECT_TRUE(load.found);
    EXPECT_TRUE(load.complete);
    ASSERT_EQ(load.imageListB.size(), 24);
    EXPECT_EQ(load.imageListB.at(0).size(), QSize(42, 20));
    EXPECT_EQ(load.imageListB.at(14).size(), QSize(11, 11));
    EXPECT_EQ(load.imageListB.at(19).size(), QSize(49, 11));
    EXPECT_EQ(load.colours.size(), 8);

    // A button sheet 380 pixels wide: the panel cuts and the first three button cuts only.
    QImage buttons(QStringLiteral("%1/Buttons.bmp").arg(folder));
    buttons.copy(0, 0, 380, buttons.height()).save(folder + QStringLiteral("/Buttons.bmp"), "BMP");
    load = MainSkin::load(folder);
    EXPECT_FALSE(load.complete);
    // Cuts are taken in table order and the load ends at the first one outside its sheet, so the
    // pictures before it remain. The colours are still read in full.
    EXPECT_EQ(load.pictures.size(), 13);
    EXPECT_EQ(load.pictures.last().first, QStringLiteral("btnContact"));
    EXPECT_EQ(load.colours.size(), 8);

    // No PanelDatabase.bmp: not a skin, nothing read.
    QFile::remove(folder + QStringLiteral("/PanelDatabase.bmp"));
    load = MainSkin::load(folder);
    EXPECT_FALSE(load.found);
    EXPECT_TRUE(load.colours.isEmpty());
}

TEST(MiniSkinTest, LayoutFollowsTheVolumeKnobTravelRowsAndCollapsedSize) {
    const QString program = freshFolder(QStringLiteral("program"));
    DefaultSkins::writeMissing(program);
    const QString other = freshFolder(QStringLiteral("other"));

    // A folder without Panel.bmp falls back to the program folder.
    MiniSkinLoad skin = MiniSkin::load(other, program);
    ASSERT_TRUE(skin.found);
    EXPECT_EQ(skin.folder, program);
    EXPECT_EQ(skin.rowsPerPage, 5);
    // The volume knob at top 46 with a 9-pixel sprite and a travel of 31.
    skin.records.at(10).top = 46;
    skin.records.at(35).width = 390;
    skin.travel = 31;
    MiniPlayerLayout layout;
    layout.MiniSliderTop = 0;
    skin.applyTo(layout, 9);
    // The layout counts 15 units to a pixel: 46 * 15 = 690 for the top. The knob can move 31 - 9 =
    // 22 pixels, or 330 units, which puts the bottom at 1020 and gives 3.3 units for each of 100
    // levels.
    EXPECT_EQ(layout.MiniSliderTop, 690);
    EXPECT_EQ(layout.MiniSliderBottom, 1020);
    EXPECT_DOUBLE_EQ(layout.MiniSliderScale, 3.3);
    EXPECT_EQ(layout.MiniFullWidth, 390 * 15);
    EXPECT_EQ(layout.MiniRowsPerPage, 5);

    // Record 19 with X 0, W 7: cells 8 pixels apart.
    QImage sheet(200, 20, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    // Cell 5 starts at 5 * (7 + 1) = 40, so this pixel must turn up as its upper left corner.
    sheet.setPixel(40, 0, qRgb(255, 0, 0));
    skin.buttons = sheet;
    skin.records.at(18) = {0, 0, 7, 11, 1, 0, 0};
    EXPECT_EQ(skin.digitCells().at(5).pixel(0, 0), qRgb(255, 0, 0));

    // Rows 0 is 5, rows 3 is 3; a collapsed size of 2185 pixels leaves the old value.
    const struct {
        const char* tail;
        int rows;
        int collapsed;
    } cases[] = {{"\"Collapsed\",2184\r\n\"Direction\",1\r\n\"Rows\",3\r\n", 3, 2184 * 15},
                 {"\"Collapsed\",2185\r\n\"Direction\",1\r\n\"Rows\",0\r\n", 5, 3270}};
    for (const auto& c : cases) {
        const QString folder = freshFolder(QStringLiteral("mini"));
        DefaultSkins::writeMissing(folder);
        QString vu = DefaultSkins::vuText();
        // The default text is kept up to the Collapsed line and the case's tail replaces the rest,
        // so the items before it stay in their places.
        vu = vu.left(vu.indexOf(QStringLiteral("\"Collapsed\""))) + QLatin1String(c.tail);
        writeFile(folder + QStringLiteral("/vu.txt"), vu.toLatin1());
        skin = MiniSkin::load(folder, program);
        MiniPlayerLayout l;
        skin.applyTo(l, 9);
        EXPECT_EQ(l.MiniRowsPerPage, c.rows);
        EXPECT_EQ(l.MiniCollapsedSize, c.collapsed);
        EXPECT_EQ(l.MiniCollapseVertical, 1);
    }
}

TEST(MiniSkinTest, MissingTextFilesLeaveZerosAndFivePerPage) {
    const QString folder = freshFolder(QStringLiteral("bare"));
    DefaultSkins::writeMissing(folder);
    QFile::remove(folder + QStringLiteral("/CoOrds.txt"));
    QFile::remove(folder + QStringLiteral("/vu.txt"));
    const MiniSkinLoad skin = MiniSkin::load(folder, folder);
    ASSERT_TRUE(skin.found);
    MiniPlayerLayout layout;
    skin.applyTo(layout, 0);
    EXPECT_EQ(layout.MiniSliderTop, 0);
    EXPECT_EQ(layout.MiniFullWidth, 0);
    EXPECT_EQ(layout.MiniRowsPerPage, 5);
    // Without coordinates the records are all zeros, and a sprite of no size must come back null,
    // not as the whole sheet.
    EXPECT_TRUE(skin.sprite(1).isNull());
    EXPECT_EQ(skin.titleBack, QColor(Qt::black));
}

} // namespace
} // namespace sonarch::test
