#include "skins/MiniPlayerList.h"

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// A main queue of n titles with its selection, as the mini list sees it.
struct FakeMain {
    // The callbacks capture this object's address, so it must outlive the list and stay where it
    // is.
    QStringList titles;
    int selected = -1;
    int loadedSet = -1;
    QStringList sets;
    MiniListHost host() {
        MiniListHost h;
        h.queueTitles = [this] { return titles; };
        h.queueSelected = [this] { return selected; };
        h.selectQueue = [this](int i) { selected = i; };
        h.songSetNames = [this] { return sets; };
        h.loadSongSet = [this](int i) { loadedSet = i; };
        return h;
    }
    explicit FakeMain(int n) {
        for (int i = 0; i < n; ++i)
            titles << QStringLiteral("Song %1").arg(i);
        sets = {QStringLiteral("A"), QStringLiteral("B")};
    }
};

// With five rows a page, entry 7 of 12 lies on the page starting at 5, in row 7 - 5 = 2.
TEST(MiniPlayerListTest, GetSongsShowsThePageOfTheSelectedEntry) {
    FakeMain main(12);
    main.selected = 7;
    MiniPlayerList list(main.host());
    list.GetSongs();
    EXPECT_EQ(list.rows(), main.titles.mid(5, 5));
    EXPECT_EQ(list.selectedRow(), 2);
    EXPECT_EQ(main.selected, 7);

    // With nothing selected, loading picks the first entry and writes that back, so the queue goes
    // from -1 to 0.
    FakeMain none(12);
    MiniPlayerList first(none.host());
    first.GetSongs();
    EXPECT_EQ(first.selectedRow(), 0);
    EXPECT_EQ(none.selected, 0);

    FakeMain empty(0);
    MiniPlayerList nothing(empty.host());
    nothing.GetSongs();
    EXPECT_TRUE(nothing.rows().isEmpty());
    EXPECT_EQ(nothing.count(), 0);
}

TEST(MiniPlayerListTest, PagingAndStepsStopAtTheEnds) {
    FakeMain main(12);
    main.selected = 11;
    MiniPlayerList list(main.host());
    list.GetSongs();
    // Twelve titles give pages at 0, 5 and 10, the last holding only entries 10 and 11.
    EXPECT_EQ(list.pageOffset(), 10);
    list.pageDown(); // the last page stays, its first row selected
    EXPECT_EQ(list.pageOffset(), 10);
    EXPECT_EQ(main.selected, 10);
    list.forward();
    EXPECT_FALSE(list.forward()); // the last entry
    EXPECT_EQ(main.selected, 11);
    // Two pages up lead from offset 10 to 0 and end on the page's last row, 4.
    list.pageUp();
    list.pageUp();
    EXPECT_EQ(list.pageOffset(), 0);
    EXPECT_EQ(list.selectedRow(), 4);
    EXPECT_EQ(main.selected, 4);
    while (list.back()) {
    }
    EXPECT_EQ(main.selected, 0);

    // Three titles do not fill a page, and paging up then leaves no row selected.
    FakeMain three(3);
    MiniPlayerList short3(three.host());
    short3.GetSongs();
    short3.pageUp();
    EXPECT_EQ(short3.selectedRow(), -1);

    // Rows per page from the skin.
    list.rowsPerPage = 3;
    list.GetSongs();
    EXPECT_EQ(list.rows().size(), 3);
}

TEST(MiniPlayerListTest, SongSetViewPagesWithoutLoadingAndStepsTheQueueDirectly) {
    FakeMain main(4);
    main.selected = 2;
    MiniPlayerList list(main.host());
    list.showsSets = true;
    list.GetSongSets();
    EXPECT_EQ(list.rows(), main.sets);
    // Two sets fit on one page; paging either way clears the row and loads nothing, while
    // selectRow does load.
    list.pageDown();
    list.pageUp();
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(main.loadedSet, -1);
    list.selectRow(1);
    EXPECT_EQ(main.loadedSet, 1);
    // Even with sets on view, forward moves the queue, from 2 to 3, the last of four.
    list.forward();
    EXPECT_EQ(main.selected, 3);
    EXPECT_FALSE(list.forward());
}

TEST(MiniPlayerListTest, MarqueeIsTheTitleLineSixTimesOver) {
    const QString text = MiniPlayerList::marqueeText(QStringLiteral("entry"), QStringLiteral("Song"),
                                                     QStringLiteral("Album"), QStringLiteral("Band"));
    // "Song - Album - Band" is 19 characters, 22 with its three spaces, and 6 * 22 = 132.
    EXPECT_EQ(text.size(), 132);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Song - Album - Band   Song")));
    // An empty entry gives no text even when a title is known; an entry without a title stands in
    // for it.
    EXPECT_TRUE(MiniPlayerList::marqueeText({}, QStringLiteral("Song"), {}, {}).isEmpty());
    EXPECT_TRUE(MiniPlayerList::marqueeText(QStringLiteral("entry"), {}, {}, {})
                    .startsWith(QStringLiteral("entry - ")));
}

} // namespace
} // namespace sonarch::test
