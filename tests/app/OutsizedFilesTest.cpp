// Files of outsized or hostile size, read through the program's own menus and start: each reader
// takes only what it can use, the window thread is never held for long, and the memory stays
// small.
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "platform/ProgramFolder.h"
#include "radio/WebLinks.h"

#include "support/FileBytes.h"
#include "support/ModalScript.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"
#include "support/WindowStall.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

constexpr qint64 kMegabyte = 1024 * 1024;
// The window thread is never held longer than this at a time.
constexpr qint64 kLongestStallMs = 50;
// Reading an outsized file never raises the peak memory by more than this.
constexpr qint64 kMostGrowthKb = 64 * 1024;

// Feeds the file to the hash through its device rather than as one array, so a 50 MB list can be
// compared before and after without holding two copies of it. A file that does not open gives the
// hash of no data.
QByteArray hashOf(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result();
}

bool anyBoxNames(const RecordingPrompter& prompter, const QString& name) {
    for (const RecordingPrompter::Box& box : prompter.boxes)
        if (box.text.contains(name))
            return true;
    return false;
}

QWidget* visibleWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            return w;
    return nullptr;
}

// Builds the program and its main window around a private folder. The order of the members
// matters: the window refers to the app, and members are destroyed in reverse, so the window goes
// before the app and the app before the prompter.
struct ShownProgram {
    RecordingPrompter prompter;
    Sonarch app;
    std::unique_ptr<Form1> window;
    QString home;

    qint64 loadMs = 0;
    bool peakKnown = false;

    // The prepare function puts files into the new folder before anything is loaded, so the start
    // meets them as a user's start would. The peak memory is reset after it, which keeps the cost
    // of writing a 200 MB file out of the figure that the test checks.
    explicit ShownProgram(const std::function<void(const QString&)>& prepare = {}) {
        home = freshProgramFolder();
        if (prepare)
            prepare(home);
        peakKnown = resetPeakMemory();
        QElapsedTimer loading;
        loading.start();
        app.state().ProgramFolder = ProgramFolder::locate().path;
        window = std::make_unique<Form1>(app);
        app.Load();
        window->Form1Init();
        loadMs = loading.elapsed();
        window->show();
        QTest::qWait(100);
        // A tip window may have opened with the start; it is closed so that it does not stand in
        // front of the menus that the tests use.
        if (QWidget* tip = visibleWindow("frmTip"))
            tip->close();
    }
    ~ShownProgram() { window->close(); }
};

TEST(OutsizedFiles, AConfigLineOfTwoHundredMegabytesIsRefusedAtStartAndNotWrittenBack) {
    ShownProgram p([](const QString& home) {
        // Item 3, the database path, 200 MB long; the items around it as a save writes them.
        writeLargeFile(home + "/Config.dat", " 0 \r\n 0 \r\n", "x", 200 * kMegabyte + 10, "\r\n 4000 \r\n");
    });
    EXPECT_LT(p.loadMs, 2000);
    if (p.peakKnown) {
        EXPECT_LT(peakGrowthKb(), kMostGrowthKb);
    }
    // The box may come up after loading has returned, so the event loop gets up to two seconds to
    // show it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.prompter.boxes.isEmpty(); }, 2000));
    EXPECT_TRUE(anyBoxNames(p.prompter, "Config.dat")) << p.prompter.texts().join('|').toStdString();
    EXPECT_EQ(p.app.state().config.DatabasePath, p.home + "/SonarchData.mdb");
    EXPECT_EQ(p.app.state().config.PhotoWidth, 4000) << "the items after the long line are read";
    p.app.QueryUnload();
    // Splitting at the line feed leaves the carriage return on each line, which is why the
    // expected path below ends in \r. Index 2 is item 3, now holding the default path in place of
    // the refused one.
    const QList<QByteArray> lines = readFile(p.home + "/Config.dat").split('\n');
    ASSERT_GE(lines.size(), 62);
    EXPECT_EQ(lines[2], (p.home + "/SonarchData.mdb\r").toUtf8());
    EXPECT_LT(QFile(p.home + "/Config.dat").size(), 64 * 1024);
}

TEST(OutsizedFiles, ASongSetOfAMillionEntriesLoadsItsFirst5001WithoutHoldingTheWindow) {
    ShownProgram p;
    const QString set = p.home + "/Million.QPL";
    // One entry is 23 bytes: 9 for the folder line and 14 for the title line, line ends included.
    // A million times 23 bytes therefore gives a million entries, and the "*.WAV" line comes after
    // all of them.
    writeLargeFile(set, {}, "/music/\r\nA song title\r\n", 1000000LL * 23, "*.WAV\r\n");
    const bool peakKnown = resetPeakMemory();
    WindowStall stall;
    p.prompter.fileNames.push_back(set);
    // Triggered from a timer so that the loading starts inside the running event loop, with the
    // stall watch already in place. The file name queued above answers the file dialog.
    QTimer::singleShot(10, p.window.get(), [&] { p.window->menuItem("mnuLoadSongSet")->trigger(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.jukebox().queue().count() == 5001; }, 20000));
    QTest::qWait(200);
    EXPECT_LT(stall.longestMs(), kLongestStallMs);
    if (peakKnown) {
        EXPECT_LT(peakGrowthKb(), kMostGrowthKb);
    }
    EXPECT_EQ(p.window->findChild<QListWidget*>("lstSongs")->count(), 5001);
    EXPECT_EQ(p.app.state().config.PlayFileType, "*.MP3") << "the type line after entry 5000 is not read";

    // A title longer than any file name: that entry is left out, and the box names the set.
    const QString longTitle = p.home + "/Long.QPL";
    writeFile(longTitle, "/music/\r\nFirst\r\n/music/\r\n" + QByteArray(kMegabyte, 't') +
                             "\r\n/music/\r\nLast\r\n*.MP3\r\n");
    p.prompter.fileNames.push_back(longTitle);
    p.window->menuItem("mnuLoadSongSet")->trigger();
    // The middle title is one megabyte long, so its folder line must go with it. If the folder
    // line stayed, the following lines would pair up wrongly; "Last" at index 1 shows that the
    // reader found its step again.
    ASSERT_EQ(p.app.jukebox().queue().count(), 2);
    EXPECT_EQ(p.app.state().queue[1].title, "Last");
    EXPECT_TRUE(anyBoxNames(p.prompter, longTitle)) << p.prompter.texts().join('|').toStdString();
}

// Opens the same oversized list in two shapes, closes the window again and compares the file's
// hash. The first shape has about 1.5 million records of 35 bytes, of which kMostLinks are shown;
// the second is a single address that does not end within 50 MB, so nothing is shown.
TEST(OutsizedFiles, AFiftyMegabyteWebListOpensAtOnceAndIsKeptUnlessTheUserSaysYes) {
    struct Case {
        const char* name;
        QByteArray head, fill, tail;
        int shown;
    } cases[] = {
        {"a million links", {}, "http://example.org/\r\nA site\r\n<CR>\r\n", {}, WebLinks::kMostLinks},
        {"one endless line", "http://example.org/", "x", "\r\n<CR>\r\n", 0},
    };
    ShownProgram p;
    const QString list = p.home + "/WebList.dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLargeFile(list, c.head, c.fill, 50 * kMegabyte, c.tail);
        // Hashed before the stall watch and the memory reset, because reading 50 MB on this thread
        // would otherwise count against the program.
        const QByteArray before = hashOf(list);
        // Boxes left from the previous case would satisfy the checks below without a new one
        // having appeared.
        p.prompter.boxes.clear();
        const bool peakKnown = resetPeakMemory();
        WindowStall stall;
        // Starts at -1 because 0 is a valid result for the endless line; a script that did not run
        // cannot pass for an empty list.
        int shown = -1;
        ModalScript script;
        script.on("frmWeb", [&](QWidget* w) {
            shown = w->findChild<QListWidget*>("lstWeb")->count();
            ModalScript::click(w, "cmdQuit");
        });
        QTimer::singleShot(10, p.window.get(), [&] { p.window->menuItem("mnuWeb")->trigger(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.finished() && !visibleWindow("frmWeb"); }, 20000));
        EXPECT_LT(stall.longestMs(), kLongestStallMs);
        if (peakKnown) {
            EXPECT_LT(peakGrowthKb(), kMostGrowthKb);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(anyBoxNames(p.prompter, list)) << p.prompter.texts().join('|').toStdString();
        // Closing asked before replacing the file, and the cautious No kept it.
        ASSERT_FALSE(p.prompter.boxes.isEmpty());
        EXPECT_EQ(p.prompter.last().buttons, MsgButtons::YesNo);
        EXPECT_EQ(hashOf(list), before);
    }

    // A Yes replaces the file with the links shown, which the next opening reads whole.
    writeLargeFile(list, {}, cases[0].fill, 50 * kMegabyte, {});
    // The answers are used in the order of the boxes: Ok for the one that names the list, then Yes
    // to the question asked on closing.
    p.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Yes};
    ModalScript yes;
    yes.on("frmWeb", [](QWidget* w) { ModalScript::click(w, "cmdQuit"); });
    p.window->menuItem("mnuWeb")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes.finished() && !visibleWindow("frmWeb"); }, 20000));
    // The fill is one whole record, so the rewritten file must be exactly kMostLinks copies of it,
    // byte for byte.
    EXPECT_EQ(readFile(list), cases[0].fill.repeated(WebLinks::kMostLinks));
}

} // namespace
} // namespace sonarch::test
