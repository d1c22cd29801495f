// Saves on a full filesystem: the old file stays byte for byte and the user is told.
#include "app/Sonarch.h"
#include "app/state/Id3v1Tag.h"
#include "app/ui/Form1.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueueFiles.h"
#include "songinfo/InfoPages.h"

#include "support/FileBytes.h"
#include "support/ProgramProcess.h"
#include "support/RecordingPrompter.h"
#include "support/SmallFilesystem.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace sonarch::test {
namespace {

// A program whose folder lies on a small filesystem that is full once prepare() has run. Members
// are destroyed in reverse order, so the window goes before the app it refers to, and the
// filesystem outlasts them all.
struct FullProgramFolder {
    SmallFilesystem fs{256};
    RecordingPrompter prompter;
    Sonarch app;
    Form1 window{app};
    QByteArray oldConfig = "old configuration\r\n";
    QByteArray oldQueue = "/music/\r\nOld Song\r\n*.MP3\r\n";
    QByteArray oldPage = "{\\rtf1 old page}\r\n";
    QString config, queue, page;

    // Returns false when the filesystem could not be mounted, and the tests then skip. The three
    // old files have to be written before fill(), since afterwards there is no room for them.
    bool prepare() {
        if (!fs.mounted())
            return false;
        app.state().ProgramFolder = fs.path();
        QDir().mkpath(fs.path() + QStringLiteral("/Data"));
        config = writeFile(fs.path() + QStringLiteral("/Config.dat"), oldConfig);
        queue = writeFile(fs.path() + QStringLiteral("/Data/SQMP3.dat"), oldQueue);
        page = writeFile(fs.path() + QStringLiteral("/Old Song.RTF"), oldPage);
        fs.fill();
        return true;
    }
    // A box counts only if it both names the file and carries the critical icon; a milder message
    // about the same file is not enough.
    bool toldAbout(const QString& name) const {
        for (const auto& box : prompter.boxes)
            if (box.text.contains(name) && box.icon == MsgIcon::Critical)
                return true;
        return false;
    }
};

TEST(FullDisk, ShutDownSaveKeepsConfigDatAndSaysSo) {
    FullProgramFolder f;
    if (!f.prepare())
        GTEST_SKIP() << f.fs.why().toStdString();
    f.app.state().config.DefaultDirectory = QString(300, QLatin1Char('x')); // more than fits
    f.app.QueryUnload();
    EXPECT_EQ(readFile(f.config), f.oldConfig);
    EXPECT_TRUE(f.toldAbout(QStringLiteral("Config.dat"))) << f.prompter.texts().join(u'|').toStdString();
    // The explicit save (Options menu and friends) says so too.
    f.prompter.boxes.clear();
    EXPECT_FALSE(f.app.SaveConfig());
    EXPECT_EQ(readFile(f.config), f.oldConfig);
    // The boxes were cleared before this second save, so the message left by the shutdown save
    // cannot satisfy the check.
    EXPECT_TRUE(f.toldAbout(QStringLiteral("Config.dat")));
}

TEST(FullDisk, TheUsersQuitStillShowsTheFailedSave) {
    FullProgramFolder f;
    if (!f.prepare())
        GTEST_SKIP() << f.fs.why().toStdString();
    f.app.state().config.DefaultDirectory = QString(300, QLatin1Char('x'));
    // Goes through the menu action instead of calling QueryUnload directly: the shutdown must run
    // to its end, with shutDownDone() true, although the save failed.
    f.window.menuItem(QStringLiteral("mnuQuit"))->trigger();
    EXPECT_TRUE(f.app.shutDownDone());
    EXPECT_EQ(readFile(f.config), f.oldConfig);
    EXPECT_TRUE(f.toldAbout(QStringLiteral("Config.dat"))) << f.prompter.texts().join(u'|').toStdString();
}

// Nobody may be at the screen when a termination signal comes: the program ends within a few
// seconds and names what it could not save on standard error, its files whole.
TEST(FullDisk, TerminationSignalEndsTheProgramAndNamesTheFailedSavesOnStandardError) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        SmallFilesystem fs(4096);
        if (!fs.mounted())
            GTEST_SKIP() << fs.why().toStdString();
        ProgramProcess program(fs.path());
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitUntilLoaded());
        QThread::msleep(500);
        const QStringList names = {QStringLiteral("/Config.dat"), QStringLiteral("/Current.dat"),
                                   QStringLiteral("/Mixer.dat")};
        // No old files are planted here. The reference is whatever lies in the folder after the
        // program's own start, so it has to be read before the disk is filled and the signal sent.
        QList<QByteArray> before;
        for (const QString& name : names)
            before << readFile(fs.path() + name);
        fs.fill();
        QElapsedTimer took;
        took.start();
        const bool ended = program.signalAndWait(signal, 5000);
        // A program that hangs is killed and waited for, so that its error output can still be
        // read and the round for the next signal does not start beside it. The failure itself is
        // reported by the check on ended.
        if (!ended) {
            program.process().kill();
            program.process().waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "still running 5 s after the signal";
        EXPECT_LT(took.elapsed(), 5000);
        const QString errors = QString::fromLocal8Bit(program.process().readAllStandardError());
        // Current.dat is not required to be named on standard error, yet its bytes are compared
        // below like those of the other two files.
        EXPECT_TRUE(errors.contains(QStringLiteral("Config.dat"))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("Mixer.dat"))) << errors.toStdString();
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(readFile(fs.path() + names[i]), before[i]) << names[i].toStdString();
    }
}

TEST(FullDisk, QueueFileAndPageKeepTheirOldBytesAndSaySo) {
    FullProgramFolder f;
    if (!f.prepare())
        GTEST_SKIP() << f.fs.why().toStdString();
    // With this type the save goes to SQMP3.dat, the queue file that prepare() wrote.
    f.app.state().config.PlayFileType = QStringLiteral("*.MP3");
    // Twenty new entries stand against the single song of the old file, so a save that got through
    // even in part would show in the bytes.
    for (int i = 0; i < 20; ++i)
        f.app.state().queue.append(
            QueueEntry{QStringLiteral("/music/"), QStringLiteral("New Song %1").arg(i)});
    EXPECT_FALSE(f.app.jukebox().files().SaveSongQueue());
    EXPECT_EQ(readFile(f.queue), f.oldQueue);
    EXPECT_TRUE(f.toldAbout(QStringLiteral("SQMP3.dat"))) << f.prompter.texts().join(u'|').toStdString();

    f.app.infoPages().document().setPlainText(QString(2000, QLatin1Char('w')));
    // Queued before the call, because the question comes up while SavePageTo runs. Without a Yes
    // the page would stay unchanged anyway and prove nothing about the full disk.
    f.prompter.answers.push_back(MsgAnswer::Yes); // replace the old page
    EXPECT_FALSE(f.app.infoPages().SavePageTo(f.page));
    EXPECT_EQ(readFile(f.page), f.oldPage);
    EXPECT_TRUE(f.toldAbout(QStringLiteral("Old Song.RTF"))) << f.prompter.texts().join(u'|').toStdString();
}

TEST(FullDisk, TagWriteKeepsTheSongWhole) {
    SmallFilesystem fs(128);
    if (!fs.mounted())
        GTEST_SKIP() << fs.why().toStdString();
    // Room for the song, not for a second copy of it.
    const QByteArray song(70 * 1024, '\x55');
    // The song takes 70 KiB, so two copies would need 140 on a filesystem made with 128.
    const QString path = writeFile(fs.path() + QStringLiteral("/Song.mp3"), song);
    fs.fill();
    Id3v1Tag tag;
    tag.title = QStringLiteral("New title");
    // An ID3v1 tag is a 128-byte block at the end of the file. When the write fails, the song may
    // neither grow by part of such a block nor lose any of its own bytes.
    EXPECT_FALSE(tag.writeToFile(path));
    EXPECT_EQ(readFile(path), song);
}

} // namespace
} // namespace sonarch::test
