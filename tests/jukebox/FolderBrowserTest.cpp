/*
 * Exercises the folder side of the jukebox through its browser: opening a folder lists its titles
 * twelve to a page, looks for its picture and may switch the play file type. The tests set the
 * gates in the shared state, move with setDirPath, GotoDir or ChangeDrive, and then read back the
 * boxes, the state and the recorded hook calls. A title press passes on to the song queue. Real
 * folders with mostly empty files stand behind it, so the tests also cover how names and
 * extensions are matched on disk.
 */
#include "JukeboxFixture.h"

#include <QImage>

namespace sonarch::test {
namespace {

class FolderBrowserTest : public JukeboxFixture {
protected:
    // Counts from 01 and pads to two digits so that name order equals number order: s02 sorts
    // before s10, where s2 would come after it. Paging and the automatic switch both depend on
    // that order.
    static QStringList numbered(const QString& pattern, int count) {
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << pattern.arg(i, 2, 10, QLatin1Char('0'));
        return names;
    }
    // Only the width varies, as the photo tests look at nothing else in the image. The ASSERT ends
    // this helper alone; the calling test goes on after a failed save.
    static void picture(const QString& path, int width, const char* format) {
        QImage image(width, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(path, format)) << path.toStdString();
    }
    static void gif(const QString& path) {
        // Qt reads GIF but cannot write it: a one-pixel GIF89a.
        write(path, QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000"
                                        "010001000002024401003b"));
    }
};

TEST_F(FolderBrowserTest, AutomaticSwitchTakesTheFirstRecognisedTypeUnlessAnotherFollows) {
    struct Case {
        const char* name;
        QStringList files;
        const char* expected;
        bool playing = false;
        int autoDetect = 1;
        bool encodeJob = false;
        bool suppress = false;
        bool visible = true;
    };
    // Seven names fill the stretch searched for a first recognised type, so z1.mp3 in eighth place
    // is not seen. After a.mp3 nine more entries are searched: with eight fillers z.wav is the
    // ninth and blocks the switch, with nine it is the tenth and comes too late.
    const QStringList sevenOthers = numbered("n%1.txt", 7);
    const QStringList nineOthers = numbered("m%1.txt", 9);
    const Case cases[] = {
        {"first recognised among seven", {"a.txt", "b.jpg", "c.Mp3", "d.mp3"}, "*.MP3"},
        {"none among the first seven", sevenOthers + QStringList{"z1.mp3", "z2.mp3"}, "*.WAV"},
        {"another type among the next nine",
         QStringList{"a.mp3"} + numbered("m%1.txt", 8) + QStringList{"z.wav"}, "*.WAV"},
        {"another type past the next nine", QStringList{"a.mp3"} + nineOthers + QStringList{"z.wav"},
         "*.MP3"},
        {"while playing", {"a.mp3"}, "*.WAV", true},
        {"detection off", {"a.mp3"}, "*.WAV", false, 0},
        {"during an encoder job", {"a.mp3"}, "*.WAV", false, 1, true},
        {"right after an encoder job", {"a.mp3"}, "*.WAV", false, 1, false, true},
        {"main window hidden", {"a.mp3"}, "*.WAV", false, 1, false, false, false},
    };
    for (const Case& c : cases) {
        // Every gate and the type are set again for each case, since an earlier case may have
        // switched to MP3. Each case also gets a folder of its own, so that setDirPath is a real
        // move.
        state.config.PlayFileType = QStringLiteral("*.WAV");
        state.player.IsPlaying = c.playing;
        state.config.AutoDetectFileType = c.autoDetect;
        state.modes.EncodeJobActive = c.encodeJob;
        state.modes.SuppressTypeSwitch = c.suppress;
        mainWindowVisible = c.visible;
        browser().setDirPath(folderWith(c.files));
        EXPECT_EQ(state.config.PlayFileType, QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST_F(FolderBrowserTest, AutomaticSwitchSavesTheOldQueueAndLoadsTheNewTypesQueue) {
    state.config.PlayFileType = QStringLiteral("*.WAV");
    // Both queues must exist before the folder is opened: one in memory for WAV, one on disk for
    // MP3. The file holds a folder line and a title line for each song, then the type as its last
    // line, with CRLF ends.
    queue().replaceEntries(entries({"wav song"}, "/wavs/"));
    write(queueFile("MP3"), "/mp3s/\r\nsaved\r\n*.MP3\r\n");

    const QString folder = folderWith({"one.mp3", "two.mp3"});
    browser().setDirPath(folder);

    // The old queue has to reach the WAV file before the MP3 queue takes its place in memory, or
    // the song would be lost.
    EXPECT_EQ(bytes(queueFile("WAV")), QByteArray("/wavs/\r\nwav song\r\n*.WAV\r\n"));
    EXPECT_EQ(queue().titles(), QStringList{"saved"});
    EXPECT_EQ(caption, QStringLiteral("Sonarch - File Type : MP3   "));
    EXPECT_TRUE(calls.contains(QStringLiteral("SortByColumn(1)")));
    EXPECT_EQ(browser().dirPath(), folder); // the folder stays
    EXPECT_EQ(browser().titleBoxes().mid(0, 2), (QStringList{"one", "two"}));
}

TEST_F(FolderBrowserTest, TwentyFiveTitlesGiveThreePagesAndAPressQueuesWithTheFolder) {
    const QString folder = folderWith(numbered("s%1.mp3", 25));
    browser().setDirPath(folder);
    EXPECT_EQ(browser().titleBoxes(), numbered("s%1", 12));

    browser().PageDown();
    // Boxes 0 to 11 of page two show titles 12 to 23 of the list, that is s13 to s24.
    EXPECT_EQ(browser().titleBoxes(), numbered("s%1", 24).mid(12));
    browser().PageDown();
    // Page three holds one title and eleven empty strings: 25 is 2 x 12 + 1. The boxes keep their
    // count of twelve on a short page.
    EXPECT_EQ(browser().titleBoxes(), QStringList{"s25"} + QStringList(11));
    browser().PageDown(); // past the end stays on the last page
    EXPECT_EQ(browser().titleBoxes().value(0), QStringLiteral("s25"));

    // Box 0 on page three stands for title 24 of the list, so a press has to add the offset of the
    // page to the number of the box.
    browser().TitlePress(0);
    browser().TitlePress(5); // an empty box takes no press
    ASSERT_EQ(queue().count(), 1);
    // The queue keeps the folder with its closing slash and the title without its extension.
    EXPECT_EQ(state.queue.at(0), (QueueEntry{folder + "/", "s25"}));

    browser().PageUp();
    EXPECT_EQ(browser().titleBoxes().value(0), QStringLiteral("s13"));
    browser().PageUp();
    // One step more than needed: from page two the first goes to page one, the second must stay
    // there.
    browser().PageUp();
    EXPECT_EQ(browser().titleBoxes().value(0), QStringLiteral("s01"));
}

// 24 titles fill two pages with nothing left over. Counting pages as 24 / 12 + 1 would give an
// empty third one, which the second PageDown here would show.
TEST_F(FolderBrowserTest, ExactlyTwoPagesStayOnTheSecond) {
    browser().setDirPath(folderWith(numbered("s%1.mp3", 24)));
    browser().PageDown();
    browser().PageDown();
    EXPECT_EQ(browser().titleBoxes().value(0), QStringLiteral("s13"));
    EXPECT_EQ(browser().titleBoxes().value(11), QStringLiteral("s24"));
}

TEST_F(FolderBrowserTest, ExtensionsMatchWithoutRegardToCaseAndTheEntryFindsTheRealFile) {
    const QString folder = folderWith({"song.mp3", "Other.Mp3", "skip.wav"});
    browser().setDirPath(folder);
    // TitleList keeps the full file names, while the boxes drop the extension in whatever case it
    // is written.
    EXPECT_EQ(state.TitleList, (QStringList{"Other.Mp3", "song.mp3"}));
    EXPECT_EQ(browser().titleBoxes().mid(0, 3), (QStringList{"Other", "song", ""}));

    browser().TitlePress(1);
    // The entry holds only "song" and the type is *.MP3, yet the path must end in .mp3 as on disk.
    // Where file names are case-sensitive, song.MP3 would not be found.
    EXPECT_EQ(queue().filePath(0), folder + "/song.mp3");
    EXPECT_TRUE(QFile::exists(queue().filePath(0)));
}

TEST_F(FolderBrowserTest, TheFolderIsRememberedForTheTypeOnlyWhenItHoldsTitles) {
    const QString songs = folderWith({"a.mp3"});
    browser().setDirPath(songs);
    // Row 10 of the table belongs to MP3, the fixture's type.
    EXPECT_EQ(state.FolderPerFileType.value(10), songs);

    // A folder without titles is opened and shown as empty, but it must not overwrite the
    // remembered one, or GotoDir would later lead to a folder with nothing to play.
    browser().setDirPath(folderWith({"readme.txt"}));
    EXPECT_EQ(state.FolderPerFileType.value(10), songs);
    EXPECT_TRUE(state.TitleList.isEmpty());
    EXPECT_EQ(browser().titleBoxes(), QStringList(12));
}

TEST_F(FolderBrowserTest, FolderPictureJpgWinsOverBmpOverGifOnBothPhotos) {
    struct Case {
        const char* name;
        QStringList kinds; // pictures present
        const char* winner;
    };
    const Case cases[] = {
        {"none", {}, ""},
        {"gif alone", {"GIF"}, "Band.gif"},
        {"bitmap over gif", {"GIF", "BMP"}, "Band.bmp"},
        {"jpeg over both", {"GIF", "BMP", "JPG"}, "Band.jpg"},
    };
    for (const Case& c : cases) {
        // A new parent for each case, so no picture of an earlier case is left in Band. The folder
        // keeps that fixed name because the picture is looked up by the folder's own name.
        const QString parent = freshFolder(QStringLiteral("pictures"));
        const QString folder = parent + "/Band";
        QDir().mkpath(folder);
        for (const QString& kind : c.kinds) {
            if (kind == QLatin1String("GIF"))
                gif(folder + "/Band.gif");
            else
                picture(folder + "/Band." + kind.toLower(), 40, kind.toLatin1().constData());
        }
        browser().setDirPath(folder);
        // With no picture both photos are given an empty path. The mini photo starts as "<unset>",
        // so the first case also proves that its hook was called.
        const QString expected = c.kinds.isEmpty() ? QString() : folder + "/" + QString::fromUtf8(c.winner);
        EXPECT_EQ(browser().photoPicture(), expected) << c.name;
        EXPECT_EQ(miniPhoto, expected) << c.name;
    }
}

TEST_F(FolderBrowserTest, PhotoWidthKeepsTheSquareAndWideSizesAndOtherwiseTakesTheSetting) {
    struct Case {
        int pixels;
        int width;
        double left;
        bool sides;
    };
    // Widths are 15 units to the pixel: 128 x 15 = 1920 and 231 x 15 = 3465. The photo is centred
    // in 3465, so a width of 1920 starts at (3465 - 1920) / 2 = 772.5 and leaves room for the side
    // images; the full width starts at 0 and hides them. 100 pixels would be 1500, which is not
    // kept, so the setting of 1920 applies.
    const Case cases[] = {
        {128, 1920, 772.5, true},
        {231, 3465, 0, false},
        {100, 1920, 772.5, true}, // the setting
        {0, 1920, 772.5, true},   // no picture: the default picture's width is not kept either
    };
    state.config.PhotoWidth = 1920;
    for (const Case& c : cases) {
        const QString folder = freshFolder(QStringLiteral("Cover"));
        // The picture has to carry the folder's real name, so that is read from the path and not
        // taken to be the hint "Cover".
        const QString name = folder.mid(folder.lastIndexOf('/') + 1);
        if (c.pixels > 0)
            picture(folder + "/" + name + ".JPG", c.pixels, "JPG");
        browser().setDirPath(folder);
        EXPECT_EQ(browser().photoWidth(), c.width) << c.pixels;
        EXPECT_DOUBLE_EQ(browser().photoLeft(), c.left) << c.pixels;
        EXPECT_EQ(browser().sideImagesVisible(), c.sides) << c.pixels;
    }
}

// Closes one gate after another and checks how far a folder change still gets. The calls alternate
// between two folders so that each is a real move, and the later steps build on the state left by
// the earlier ones.
TEST_F(FolderBrowserTest, GatesOfTheFolderChange) {
    const QString first = folderWith({"a.mp3"});
    const QString second = folderWith({"b.mp3"});

    state.start.FolderEventsOn = false;
    browser().setDirPath(first);
    EXPECT_TRUE(state.CurrentFolder.isEmpty());
    EXPECT_TRUE(calls.isEmpty());

    state.start.FolderEventsOn = true;
    // During a search the file list follows the folder, but the rest of the change, from
    // CurrentFolder on, is held back.
    state.SearchRunning = true;
    browser().setDirPath(second);
    EXPECT_EQ(browser().fileListPath(), second);
    EXPECT_TRUE(state.CurrentFolder.isEmpty());
    state.SearchRunning = false;

    // In this mode the title list holds tracks and must survive a folder change; CurrentFolder and
    // the text hooks still follow.
    state.modes.CdToMp3Mode = true;
    state.TitleList = QStringList{"Track 01"};
    browser().setDirPath(first);
    EXPECT_EQ(state.CurrentFolder, first + "/");
    // An exact match: the two steps before recorded no hook at all, and the old text is cleared
    // before the new one is fetched.
    EXPECT_EQ(calls, (QStringList{"ClearRTF", "GetRTF"}));
    EXPECT_EQ(state.TitleList, QStringList{"Track 01"});
    state.modes.CdToMp3Mode = false;

    // An open editor holds back only the fetching of the text; the titles are listed as usual.
    state.InfoEditorOpen = true;
    calls.clear();
    browser().setDirPath(second);
    EXPECT_FALSE(calls.contains(QStringLiteral("GetRTF")));
    EXPECT_EQ(state.TitleList, QStringList{"b.mp3"});

    state.start.MainWindowActivated = false;
    browser().setDirPath(first);
    EXPECT_EQ(state.TitleList, QStringList{"b.mp3"}); // GetTitles waits for the window
}

TEST_F(FolderBrowserTest, GotoDirGoesToTheRememberedFolderElseTheDefault) {
    const QString mp3s = folderWith({"a.mp3"});
    state.FolderPerFileType[10] = mp3s;
    browser().GotoDir();
    EXPECT_EQ(browser().dirPath(), mp3s);
    // Only the last three calls are compared, because the folder change before them records hooks
    // of its own.
    EXPECT_EQ(calls.mid(calls.size() - 3),
              (QStringList{"BlankInfo", "UseMediaPlayer", "ClearAutoQueueCriteria"}));

    // AIFF has no row: always the default directory.
    state.config.PlayFileType = QStringLiteral("*.AIFF");
    browser().GotoDir();
    EXPECT_EQ(browser().dirPath(), state.config.DefaultDirectory);

    // A remembered folder that is gone leaves the list where it is, and lists it again.
    state.config.PlayFileType = QStringLiteral("*.MP3");
    state.FolderPerFileType[10] = home + "/gone";
    // Cleared so that the count below covers this GotoDir alone. The browser already stands on the
    // default directory, so its path cannot show that the folder was listed again; the one GetRTF
    // can.
    calls.clear();
    browser().GotoDir();
    EXPECT_EQ(browser().dirPath(), state.config.DefaultDirectory);
    EXPECT_EQ(calls.count(QStringLiteral("GetRTF")), 1);
}

TEST_F(FolderBrowserTest, ADriveThatCannotBeReadAsksToRetryAndStaysOnTheFolderShown) {
    const QString shown = folderWith({"a.mp3"});
    browser().setDirPath(shown);
    // Yes makes the browser try the drive once more, which fails again; No ends the loop. Hence
    // two boxes for one ChangeDrive.
    prompter.answers = {MsgAnswer::Yes, MsgAnswer::No};

    browser().ChangeDrive(QStringLiteral("/no-such-drive"));

    ASSERT_EQ(prompter.boxes.size(), 2);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Not ready reading Drive /NO-SUCH-DRIVE Retry?"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Change Drive"));
    EXPECT_EQ(prompter.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompter.last().icon, MsgIcon::Warning);
    EXPECT_EQ(browser().dirPath(), shown);
    // The drive must fall back together with the folder, or the two lists would disagree.
    EXPECT_EQ(browser().drive(), FolderBrowser::driveOf(shown));
}

TEST_F(FolderBrowserTest, ChoosingTheDriveOfTheFolderShownKeepsTheFolder) {
    const QString shown = folderWith({"a.mp3"});
    browser().setDirPath(shown);
    calls.clear();
    browser().ChangeDrive(FolderBrowser::driveOf(shown));
    EXPECT_EQ(browser().dirPath(), shown);
    EXPECT_TRUE(calls.isEmpty()); // not even listed again
}

TEST_F(FolderBrowserTest, NewFolderAsksForTheNameAndConfirmsThePath) {
    const QString parent = freshFolder(QStringLiteral("parent"));
    browser().setDirPath(parent);

    // The name and the confirmation are queued beforehand, since NewFolder asks for both before it
    // returns.
    prompter.inputs = {QStringLiteral("Tunes")};
    prompter.answers = {MsgAnswer::Ok};
    browser().NewFolder();
    ASSERT_EQ(prompter.dialogs.size(), 1);
    EXPECT_EQ(prompter.dialogs.at(0).title, QStringLiteral("Add Directory to ") + parent);
    EXPECT_EQ(prompter.dialogs.at(0).folderOrPrompt, QStringLiteral("Enter name of new directory"));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Create directory - ") + parent + "/Tunes");
    EXPECT_EQ(prompter.last().title, QStringLiteral("New Directory"));
    EXPECT_EQ(prompter.last().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(prompter.last().icon, MsgIcon::None);
    // The browser moves into the folder it has made, which is why the test goes back to the parent
    // before the next attempt.
    EXPECT_EQ(browser().dirPath(), parent + "/Tunes");

    browser().setDirPath(parent);
    prompter.inputs = {QStringLiteral("Other")};
    prompter.answers = {MsgAnswer::Cancel};
    browser().NewFolder();
    EXPECT_FALSE(QFileInfo::exists(parent + "/Other"));

    // Three ways to fail after the confirmation: Tunes exists already, a/b lacks its parent a, and
    // .. names an existing folder. The last box is then the error, and the browser stays where it
    // was.
    for (const QString& bad : {QStringLiteral("Tunes"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        prompter.inputs = {bad};
        prompter.answers = {MsgAnswer::Ok};
        browser().NewFolder();
        EXPECT_EQ(prompter.last().text, QStringLiteral("Cannot create directory - Path/File access error"))
            << bad.toStdString();
        EXPECT_EQ(prompter.last().title, QStringLiteral("Create directory"));
        EXPECT_EQ(browser().dirPath(), parent);
    }
}

TEST_F(FolderBrowserTest, GoToDefaultDirectory) {
    browser().setDirPath(folderWith({"a.mp3"}));
    browser().GoToDefaultDirectory();
    EXPECT_EQ(browser().dirPath(), state.config.DefaultDirectory);
}

TEST_F(FolderBrowserTest, ATitlePressOnAFullQueueSaysSoAndChangesNothing) {
    QList<QueueEntry> full;
    for (int i = 0; i < kMaxQueueEntries; ++i)
        full.append(QueueEntry{"/f/", QString::number(i)});
    queue().replaceEntries(full);
    // The new folder holds the current type, so opening it causes no automatic switch, which would
    // replace the full queue with another.
    browser().setDirPath(folderWith({"new.mp3"}));

    browser().TitlePress(0);
    jukebox->AddAll();

    EXPECT_EQ(queue().count(), kMaxQueueEntries);
    // One box for the press and one for AddAll, each refused on its own.
    EXPECT_EQ(prompter.boxes.size(), 2);
    EXPECT_TRUE(prompter.last().text.startsWith(QStringLiteral("Song Queue Full!")));
}

} // namespace
} // namespace sonarch::test
