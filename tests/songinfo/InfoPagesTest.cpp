/*
 * Tests how information pages are listed, shown, coloured, paged and saved, using real files in a
 * fresh folder. A page file is an RTF document followed by a text line that holds the background
 * colour. The tests write such files, let GetRTF list the folder named in the program state, and
 * then read back the shared document, the colour and the counter. File dialogs and questions are
 * answered from queues, which have to be filled before the call that asks.
 */
#include "songinfo/InfoPages.h"

#include "app/state/ProgramState.h"
#include "platform/RichText.h"
#include "songinfo/InfoViewer.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

class InfoPagesTest : public ::testing::Test {
protected:
    // The body can use folder although it is declared further down, since members are initialised
    // before the body runs. CurrentFolder carries a closing slash, while folder does not.
    InfoPagesTest() {
        state.ProgramFolder = freshProgramFolder();
        state.CurrentFolder = folder + QLatin1Char('/');
    }

    // A page file: an RTF document of text, then the given last line (empty: none).
    QString page(const QString& name, const QString& text, const QByteArray& colourLine = {}) {
        QTextDocument document;
        document.setPlainText(text);
        const QString path = folder + QLatin1Char('/') + name;
        write(path, RichText::write(document) + colourLine);
        return path;
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
    // calling test is marked failed but goes on.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString shown() { return pages.document().toPlainText(); }

    QString folder = freshFolder(QStringLiteral("pages"));
    RecordingPrompter prompter;
    // Has to stay above pages and viewer, which are built from it. Members are initialised in
    // declaration order and destroyed in reverse, so the state outlives both.
    ProgramState state;
    InfoPages pages{state};
    InfoViewer viewer{state, pages};
};

TEST_F(InfoPagesTest, SavedPageEndsWithItsColourLineAndLoadsBackWithThatColour) {
    pages.document().setPlainText(QStringLiteral("Tonight at the hall"));
    const QString path = folder + QStringLiteral("/Song.RTF");
    ASSERT_TRUE(pages.SavePageTo(path));
    const QByteArray saved = bytes(path);
    EXPECT_TRUE(saved.endsWith("}\r\n{\\bc\\13156270;-bc}\r\n")) << saved.right(40).constData();
    EXPECT_EQ(saved, InfoPages::pageBytes(pages.document(), InfoPages::kDefaultBackColour));

    // Empties the box and sets a colour other than the saved one, so that both text and colour can
    // only come from the file.
    pages.setBackColour(0);
    pages.ClearRTF();
    pages.setBackColour(255);
    ASSERT_TRUE(pages.LoadRTF(path));
    EXPECT_EQ(shown(), QStringLiteral("Tonight at the hall"));
    int red = 0, green = 0, blue = 0;
    InfoPages::SplitColour(pages.backColour(), red, green, blue);
    // Red is the lowest byte of the number and blue the highest of the three: 174 + 191 * 256 +
    // 200 * 65536 = 13156270, the number in the saved line above.
    EXPECT_EQ(std::tie(red, green, blue), std::make_tuple(174, 191, 200));
}

TEST_F(InfoPagesTest, ColourLinesAreReadByTheirMarkerInAnyCase) {
    struct Case {
        QByteArray line;
        int expected; // -1: the colour before stays
    };
    // A space before the number is accepted, text that is no number counts as 0, and -1 comes back
    // as its low 24 bits, 0xFFFFFF. A line without the marker, or no line at all, changes nothing.
    const Case cases[] = {
        {"{\\BC\\255;-bc}\r\n", 255}, {"{\\bc\\ 65280;-bc}", 65280}, {"{\\bc\\-1;-bc}\r\n", 0xFFFFFF},
        {"{\\bc\\oops;-bc}\r\n", 0},  {"just some text\r\n", -1},    {"", -1},
    };
    for (const Case& c : cases) {
        // Set again in each round, so a colour left by the previous case cannot pass for one that
        // was kept.
        pages.setBackColour(12345);
        const QString path = page(QStringLiteral("p.rtf"), QStringLiteral("x"), c.line);
        ASSERT_TRUE(pages.LoadRTF(path)) << c.line.constData();
        EXPECT_EQ(pages.backColour(), c.expected < 0 ? 12345 : c.expected) << c.line.constData();
    }
}

TEST_F(InfoPagesTest, AMissingOrNonRtfPageLeavesTheBoxAsItWas) {
    pages.document().setPlainText(QStringLiteral("before"));
    pages.setBackColour(77);
    // The colour line in this file is well formed, yet 77 must survive: the colour is taken over
    // only when the document before it could be read as RTF.
    write(folder + QStringLiteral("/plain.rtf"), "no rich text\r\n{\\bc\\255;-bc}\r\n");
    EXPECT_FALSE(pages.LoadRTF(folder + QStringLiteral("/plain.rtf")));
    EXPECT_FALSE(pages.LoadRTF(folder + QStringLiteral("/missing.rtf")));
    EXPECT_FALSE(pages.LoadRTF(QString()));
    EXPECT_EQ(shown(), QStringLiteral("before"));
    EXPECT_EQ(pages.backColour(), 77);
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(InfoPagesTest, ListingAFolderCountsItsPagesShowsTheFirstAndTheSpecialButtons) {
    page(QStringLiteral("b.rtf"), QStringLiteral("bee"));
    page(QStringLiteral("A.RTF"), QStringLiteral("ay"));
    page(QStringLiteral("gigguide.rtf"), QStringLiteral("gigs"));
    page(QStringLiteral("notes.txt"), QStringLiteral("not a page"));
    state.config.AutoShowInfo = 1;
    pages.GetRTF();
    EXPECT_EQ(pages.InfoPageCount(), 3);
    EXPECT_EQ(pages.InfoPageIndex(), 1);
    EXPECT_EQ(pages.pageNumberText(), QStringLiteral("1/3"));
    EXPECT_EQ(pages.InfoPageFiles().size(), 5); // slot 0 unused, one empty slot after the pages
    EXPECT_TRUE(pages.InfoPageFiles().last().isEmpty());
    // In the folder listing's own order, the first one shown.
    const QStringList listed =
        QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pages.InfoPageFiles().at(i + 1), folder + QLatin1Char('/') + listed.at(i));
    // Which page comes first depends on the file system's order, so the expected text is read from
    // the file in slot 1 instead of being fixed here.
    QTextDocument first;
    ASSERT_TRUE(RichText::read(bytes(pages.InfoPageFiles().at(1)), first));
    EXPECT_EQ(shown(), first.toPlainText());
    EXPECT_TRUE(pages.gigGuideVisible());
    EXPECT_FALSE(pages.contactVisible());
    EXPECT_TRUE(viewer.viewerOpen()); // opened by AutoShowInfo

    // A folder without pages: 0/0, no special buttons, the viewer closes.
    state.CurrentFolder = freshFolder(QStringLiteral("empty")) + QLatin1Char('/');
    // The new folder takes effect only through another GetRTF, which replaces the old list,
    // counter and button states.
    pages.GetRTF();
    EXPECT_EQ(pages.pageNumberText(), QStringLiteral("0/0"));
    EXPECT_FALSE(pages.gigGuideVisible());
    EXPECT_FALSE(viewer.viewerOpen());
}

TEST_F(InfoPagesTest, PagingStopsAtBothEndsAndTheSlideshowWrapsButWaitsForTheEditor) {
    page(QStringLiteral("one.rtf"), QStringLiteral("1"));
    page(QStringLiteral("two.rtf"), QStringLiteral("2"));
    pages.GetRTF();
    // Either file may be listed first, so the expected texts are worked out from what is shown.
    const QString first = shown();
    const QString second = first == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1");

    // Overwriting the box makes a reload visible. At either end of the list the counter stays the
    // same, and the page's text coming back is the only sign that the click loaded it again.
    pages.document().setPlainText(QStringLiteral("changed"));
    pages.cmdInfoLeftClick(); // reloads page 1
    EXPECT_EQ(shown(), first);
    pages.cmdInfoRightClick();
    EXPECT_EQ(pages.pageNumberText(), QStringLiteral("2/2"));
    EXPECT_EQ(shown(), second);
    pages.document().setPlainText(QStringLiteral("changed"));
    pages.cmdInfoRightClick(); // reloads the last page
    EXPECT_EQ(shown(), second);

    viewer.tmrInfoTick(); // the slideshow goes round to page 1, also with the panel closed
    EXPECT_EQ(pages.pageNumberText(), QStringLiteral("1/2"));
    EXPECT_EQ(shown(), first);
    viewer.ToggleInfoEditor();
    // With the editor open the tick must do nothing; otherwise it would move on to 2/2 and replace
    // the text being edited.
    viewer.tmrInfoTick();
    EXPECT_EQ(pages.pageNumberText(), QStringLiteral("1/2"));
}

TEST_F(InfoPagesTest, SpecialPagesKeepTheBackgroundAndTheCounter) {
    page(QStringLiteral("Contact.rtf"), QStringLiteral("call us"), "{\\bc\\255;-bc}\r\n");
    page(QStringLiteral("GigGuide.RTF"), QStringLiteral("gigs"));
    pages.GetRTF();
    // Set after GetRTF, because listing loads the first page, and that may be the contact page
    // with its own colour 255. The button then has to show the text while leaving 4242 in place.
    pages.setBackColour(4242);
    const QString counter = pages.pageNumberText();
    pages.btnContactClick();
    EXPECT_EQ(shown(), QStringLiteral("call us"));
    EXPECT_EQ(pages.backColour(), 4242);
    EXPECT_EQ(pages.pageNumberText(), counter);

    QFile::remove(folder + QStringLiteral("/GigGuide.RTF"));
    pages.btnGigGuideClick(); // deleted since the listing: nothing happens
    EXPECT_EQ(shown(), QStringLiteral("call us"));
}

TEST_F(InfoPagesTest, SaveAsksBeforeReplacingAndStartsAtTheSelectedSong) {
    state.queue.append(QueueEntry{folder + QLatin1Char('/'), QStringLiteral("Track")});
    // Stands in for the queue's selection. Row 0 is the entry added above, and its folder and name
    // joined together become the name the save dialog starts with, without an extension.
    pages.hooks().SelectedQueueRow = [] { return 0; };
    const QString path = page(QStringLiteral("Track.RTF"), QStringLiteral("old"));
    const QByteArray old = bytes(path);
    pages.document().setPlainText(QStringLiteral("new words"));

    prompter.fileNames.push_back(path);
    // Two answers are needed for this save: the dialog returns an existing file, which leads to
    // the overwrite question. No makes SavePage return false with the file's bytes unchanged.
    prompter.answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(pages.SavePage());
    EXPECT_EQ(prompter.dialogs.last().folderOrPrompt, folder + QStringLiteral("/Track"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("File already exists, overwrite?"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Save"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Warning);
    EXPECT_EQ(bytes(path), old);

    prompter.fileNames.push_back(path);
    prompter.answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(pages.SavePage());
    EXPECT_EQ(bytes(path), InfoPages::pageBytes(pages.document(), pages.backColour()));

    // Cancel writes nothing.
    EXPECT_FALSE(pages.SavePage());
}

TEST_F(InfoPagesTest, TheClearKeyAsksAndEmptiesToTheDefaultColour) {
    pages.document().setPlainText(QStringLiteral("keep me"));
    // Any colour other than the default will do here; it lets the last check tell a reset from a
    // colour that was never touched.
    pages.setBackColour(1);
    prompter.answers.push_back(MsgAnswer::No);
    viewer.toolbarKey(QStringLiteral("clear"));
    EXPECT_EQ(shown(), QStringLiteral("keep me"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("Clear all Info? Y/N"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Clear"));
    prompter.answers.push_back(MsgAnswer::Yes);
    viewer.toolbarKey(QStringLiteral("clear"));
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(pages.backColour(), InfoPages::kDefaultBackColour);
}

} // namespace
