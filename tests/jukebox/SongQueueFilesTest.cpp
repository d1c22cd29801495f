/*
 * Checks how the song queue is written to disk and read back, both as the queue file kept per file
 * type and as .QPL song sets. A test fills the queue, runs one file operation, then compares the
 * bytes on disk with the shared state, the window caption and the recorded calls. Dialogs and
 * message boxes are answered from the prompter's fileNames and answers, so these have to be set
 * before the operation runs. A caption still reading "<unset>" shows that the operation did not
 * touch it.
 */
#include "JukeboxFixture.h"

#include <QSignalSpy>

namespace sonarch::test {
namespace {

class SongQueueFilesTest : public JukeboxFixture {};

TEST_F(SongQueueFilesTest, QueueFileLayoutIsFolderTitlePairsThenTheTypeLine) {
    queue().replaceEntries({{"/music/rock/", "Song, with \"comma\""}, {"/music/", "Two"}});
    ASSERT_TRUE(files().SaveSongQueue());
    // Each field has its own line, so commas and quotes in a title need no escaping.
    EXPECT_EQ(bytes(queueFile("MP3")),
              QByteArray("/music/rock/\r\nSong, with \"comma\"\r\n/music/\r\nTwo\r\n*.MP3\r\n"));

    // An empty queue still writes its type line. The file name follows the type, so "*.WAV" goes
    // to a different file than "*.MP3".
    queue().ClearQueue();
    state.config.PlayFileType = QStringLiteral("*.WAV");
    ASSERT_TRUE(files().SaveSongQueue());
    EXPECT_EQ(bytes(queueFile("WAV")), QByteArray("*.WAV\r\n"));
}

TEST_F(SongQueueFilesTest, LoadSongQueueGivesBackWhatWasSaved) {
    const QList<QueueEntry> saved = {{"/music/rock/", "Song, with \"comma\""}, {"/music/", "Two"}};
    queue().replaceEntries(saved);
    ASSERT_TRUE(files().SaveSongQueue());
    // Emptied first, so the comparison below can pass only on what came from the file.
    queue().ClearQueue();

    files().LoadSongQueue();

    EXPECT_EQ(state.queue, saved);
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.MP3"));
    EXPECT_EQ(caption, QStringLiteral("Sonarch - File Type : MP3   "));
}

TEST_F(SongQueueFilesTest, LoadSongQueueWithoutAFileChangesNothing) {
    queue().replaceEntries(entries({"kept"}));
    files().LoadSongQueue();
    EXPECT_EQ(queue().titles(), QStringList{"kept"});
    EXPECT_EQ(caption, QStringLiteral("<unset>"));
}

TEST_F(SongQueueFilesTest, ReadingStopsAtAnyStarLineButTakesOnlyAKnownType) {
    // The star line ends the reading although its text is no known type. The pair after it is
    // therefore dropped, and playFileType stays unset instead of taking over the path-like text.
    write(home + "/a.dat", "/m/\r\none\r\n*./../../etc/x\r\n/m/\r\nnever\r\n");
    std::optional<QueueList> list = QueueList::read(home + "/a.dat");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries.size(), 1);
    EXPECT_FALSE(list->playFileType);

    // LF line ends read too; a folder line without its title is dropped.
    write(home + "/b.dat", "/m/\none\n/m/\n");
    list = QueueList::read(home + "/b.dat");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries, (QList<QueueEntry>{{"/m/", "one"}}));

    // A missing file gives no list at all, which callers can tell apart from a list without
    // entries.
    EXPECT_FALSE(QueueList::read(home + "/missing.dat"));
}

TEST_F(SongQueueFilesTest, AtMost5001EntriesAreRead) {
    QByteArray content;
    // Writes one pair more than the limit. Reading ends at the limit, so the type line behind the
    // surplus pair is not reached and playFileType stays unset.
    for (int i = 0; i < kMaxQueueEntries + 1; ++i)
        content += "/m/\r\n" + QByteArray::number(i) + "\r\n";
    content += "*.WAV\r\n";
    write(home + "/big.dat", content);
    const std::optional<QueueList> list = QueueList::read(home + "/big.dat");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries.size(), kMaxQueueEntries);
    EXPECT_FALSE(list->playFileType);
}

TEST_F(SongQueueFilesTest, AQueueFileThatCannotBeWrittenSaysSo) {
    // With a plain file in place of the Data folder, no queue file can be created beneath it, so
    // the save has to fail.
    QDir(home + "/Data").removeRecursively();
    write(home + "/Data", "a file where the folder belongs");
    queue().replaceEntries(entries({"a"}));
    EXPECT_FALSE(files().SaveSongQueue());
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Save"));
    EXPECT_TRUE(prompter.last().text.contains(QStringLiteral("SQMP3.dat")));
}

TEST_F(SongQueueFilesTest, SaveSongSetAppendsTheExtensionBeforeAskingToOverwrite) {
    queue().replaceEntries(entries({"a"}));
    const QString rock = home + "/rock.QPL";
    write(rock, "old");

    // The dialog returns the name without its extension. Existence must be checked on "rock.QPL",
    // the name really written; checking "rock" would overwrite the old set without asking.
    prompter.fileNames = {home + "/rock"};
    prompter.answers = {MsgAnswer::No};
    files().SaveSongSet();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("File already exists, overwrite?"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Save"));
    EXPECT_EQ(prompter.last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(bytes(rock), QByteArray("old"));

    prompter.fileNames = {home + "/rock"};
    prompter.answers = {MsgAnswer::Yes};
    files().SaveSongSet();
    EXPECT_EQ(bytes(rock), QByteArray("/music/\r\na\r\n*.MP3\r\n"));

    EXPECT_EQ(prompter.dialogs.constFirst().kind, QStringLiteral("save"));
    EXPECT_EQ(prompter.dialogs.constFirst().folderOrPrompt, home);
    EXPECT_TRUE(prompter.dialogs.constFirst().filterOrDefault.contains(QStringLiteral("*.QPL")));
}

TEST_F(SongQueueFilesTest, SaveSongSetKeepsAnyCaseOfTheExtensionAndRefusesAnEmptyQueue) {
    // The empty queue is refused before a dialog opens, so the user is not asked for a name in
    // vain.
    files().SaveSongSet();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Song Queue Empty!"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Critical);
    EXPECT_TRUE(prompter.dialogs.isEmpty());

    queue().replaceEntries(entries({"a"}));
    prompter.fileNames = {home + "/pop.qpl"};
    files().SaveSongSet();
    EXPECT_TRUE(QFile::exists(home + "/pop.qpl"));
    EXPECT_FALSE(QFile::exists(home + "/pop.qpl.QPL"));
    // Still the one box from the empty queue: this save asked nothing and reported nothing.
    EXPECT_EQ(prompter.boxes.size(), 1);
}

TEST_F(SongQueueFilesTest, LoadSongSetOfAnotherFileSaysSoAndChangesNothing) {
    queue().replaceEntries(entries({"kept"}));
    prompter.fileNames = {home + "/list.txt"};
    files().LoadSongSet();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("This is not a song set file"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Load"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Critical);
    EXPECT_EQ(queue().titles(), QStringList{"kept"});
    // The refusal comes before the view is reset; a cancelled dialog, by contrast, does sort and
    // set the caption.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(caption, QStringLiteral("<unset>"));
}

TEST_F(SongQueueFilesTest, LoadSongSetTakesTheSetsTypeAndGoesToItsFolder) {
    const QString wavFolder = folderWith({"x.wav"});
    // Slot 13 is where the folder for "*.WAV" is looked up. The browser has to go there, not to
    // the "/wav/" folder named by the set's entry.
    state.FolderPerFileType[13] = wavFolder;
    write(home + "/mix.QPL", "/wav/\r\nx\r\n*.WAV\r\n");
    prompter.fileNames = {home + "/mix.QPL"};

    files().LoadSongSet();

    EXPECT_EQ(state.queue, (QList<QueueEntry>{{"/wav/", "x"}}));
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.WAV"));
    EXPECT_EQ(caption, QStringLiteral("Sonarch - File Type : WAV   "));
    EXPECT_TRUE(calls.contains(QStringLiteral("SortByColumn(1)")));
    EXPECT_EQ(browser().dirPath(), wavFolder);
    EXPECT_EQ(state.TitleList, QStringList{"x.wav"});
}

TEST_F(SongQueueFilesTest, LoadSongSetCancelledKeepsTheQueueButResetsTheView) {
    queue().replaceEntries(entries({"kept"}));
    // No file name is scripted, so the dialog counts as cancelled. Queue and type stay, yet the
    // sorting, the caption and the default directory are applied.
    files().LoadSongSet();
    EXPECT_EQ(queue().titles(), QStringList{"kept"});
    EXPECT_EQ(calls.value(0), QStringLiteral("SortByColumn(1)"));
    EXPECT_EQ(caption, QStringLiteral("Sonarch - File Type : MP3   "));
    EXPECT_EQ(browser().dirPath(), state.config.DefaultDirectory);
}

TEST_F(SongQueueFilesTest, SongSetsListShowsTheSetsOfTheProgramFolder) {
    QSignalSpy shown(&files(), &SongQueueFiles::songSetsShown);
    files().ListSongSets();
    EXPECT_TRUE(files().songSetNames().isEmpty());
    // The signal is sent even when there are no sets to show; SelectVideoPosn is called only when
    // there are some.
    EXPECT_EQ(shown.count(), 1);
    EXPECT_FALSE(calls.contains(QStringLiteral("SelectVideoPosn")));

    touch(home, {"rock.QPL", "pop.qpl", "notes.txt"});
    files().ListSongSets();
    // Names lose their extension in either case and come sorted, although "rock" was created
    // first.
    EXPECT_EQ(files().songSetNames(), (QStringList{"pop", "rock"}));
    EXPECT_TRUE(calls.contains(QStringLiteral("SelectVideoPosn")));
}

TEST_F(SongQueueFilesTest, LoadSelectedSongSetReplacesTheQueueOnlyWhenTheSetCanBeRead) {
    queue().replaceEntries(entries({"kept"}));
    // The set has to be read before the queue is replaced, or a missing file would cost the user
    // the current entries.
    files().LoadSelectedSongSet(QStringLiteral("gone"));
    EXPECT_EQ(queue().titles(), QStringList{"kept"});
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Load"));

    write(home + "/party.qpl", "/p/\r\none\r\n/p/\r\ntwo\r\n*.MP3\r\n");
    // The bare name "party" finds "party.qpl" although the extension is in lower case.
    files().LoadSelectedSongSet(QStringLiteral("party"));
    EXPECT_EQ(queue().titles(), (QStringList{"one", "two"}));
}

} // namespace
} // namespace sonarch::test
