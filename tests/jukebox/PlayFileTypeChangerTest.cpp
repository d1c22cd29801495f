/*
 * Drives a change of play file type, once through the menu with a dialog callback and once
 * directly from the stored setting. The menu path saves the current queue, runs the dialog and, if
 * the type is a new one, stops the song and loads that type's queue, folder and caption. The
 * direct path only loads. Effects are read from the queue files, the shared state and the ordered
 * log of calls.
 */
#include "JukeboxFixture.h"

namespace sonarch::test {
namespace {

class PlayFileTypeChangerTest : public JukeboxFixture {
protected:
    // The dialog as the user answers it: choose an option (or none) and press OK or Cancel.
    std::function<void()> dialog(int option, bool ok) {
        // Runs only when the menu handler calls it. Load comes first so that the selection is made
        // on a freshly filled model; a negative option keeps what Load chose.
        return [this, option, ok] {
            FileTypeDialogModel& model = jukebox->fileTypeDialog();
            model.Load();
            if (option >= 0)
                model.selectOption(option);
            if (ok)
                model.OK();
            else
                model.Cancel();
        };
    }
};

TEST_F(PlayFileTypeChangerTest, MenuChangeSavesStopsAndRestoresTheNewTypesQueueAndFolder) {
    const QString mp3Folder = folderWith({"a.mp3"});
    browser().setDirPath(mp3Folder);
    queue().replaceEntries(entries({"a"}, mp3Folder + "/"));
    const QString wavFolder = folderWith({"x.wav", "y.wav"});
    state.FolderPerFileType[13] = wavFolder;
    // A queue file holds a folder line and a title line per entry, then the type pattern. That
    // last line must not come back as an entry.
    write(queueFile("WAV"), "/wavs/\r\nsaved\r\n*.WAV\r\n");
    state.player.IsPlaying = true;
    int queuedWhenStopped = -1;
    jukebox->hooks().StopAll = [this, &queuedWhenStopped] {
        calls << QStringLiteral("StopAll");
        queuedWhenStopped = queue().count();
        state.player.IsPlaying = false;
    };
    // Forgets what the setup logged, so the first two calls below belong to the type change.
    calls.clear();

    jukebox->typeChanger().mnuFileType_Click(dialog(1, true)); // WAV

    EXPECT_EQ(bytes(queueFile("MP3")), (mp3Folder + "/\r\na\r\n*.MP3\r\n").toUtf8());
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"StopAll", "SortByColumn(1)"}));
    EXPECT_EQ(queuedWhenStopped, 1); // the song stopped before the queue was replaced
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.WAV"));
    EXPECT_EQ(caption, QStringLiteral("Sonarch - File Type : WAV   "));
    EXPECT_EQ(state.queue, (QList<QueueEntry>{{"/wavs/", "saved"}}));
    EXPECT_EQ(browser().dirPath(), wavFolder);
    EXPECT_EQ(browser().titleBoxes().mid(0, 2), (QStringList{"x", "y"}));
}

TEST_F(PlayFileTypeChangerTest, CancelOrTheSameTypeOnlySavesTheQueue) {
    queue().replaceEntries(entries({"a"}));
    state.player.IsPlaying = true;
    for (const bool ok : {false, true}) {
        // Removed in both passes, so finding the file afterwards proves that this very click saved
        // the queue.
        QFile::remove(queueFile("MP3"));
        calls.clear();
        // The first pass cancels and the second confirms the type already in use; a playing song
        // must go on in both.
        jukebox->typeChanger().mnuFileType_Click(dialog(4, ok)); // MP3 again, or Cancel
        EXPECT_TRUE(QFile::exists(queueFile("MP3")));
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_EQ(caption, QStringLiteral("<unset>"));
        EXPECT_EQ(queue().titles(), QStringList{"a"});
    }
}

TEST_F(PlayFileTypeChangerTest, OkStoresTheCheckBoxEvenWithoutAChange) {
    jukebox->typeChanger().mnuFileType_Click([this] {
        FileTypeDialogModel& model = jukebox->fileTypeDialog();
        model.Load();
        model.setAutoChange(false);
        model.OK();
    });
    EXPECT_EQ(state.config.AutoDetectFileType, 0);
}

TEST_F(PlayFileTypeChangerTest, ChangeTagAppliesTheStoredTypeWithoutSavingOrStopping) {
    queue().replaceEntries(entries({"batch"}));
    write(queueFile("WMA"), "/wma/\r\nkept\r\n*.WMA\r\n");
    // The type is set before the call because ChangeTag takes it from the configuration and asks
    // nobody.
    state.config.PlayFileType = QStringLiteral("*.WMA");
    calls.clear();

    jukebox->typeChanger().ChangeTag();

    EXPECT_FALSE(QFile::exists(queueFile("MP3")));
    EXPECT_FALSE(calls.contains(QStringLiteral("StopAll")));
    // The old entry is replaced without having been written to the MP3 queue file, so it is gone.
    EXPECT_EQ(queue().titles(), QStringList{"kept"});
    EXPECT_EQ(caption, QStringLiteral("Sonarch - File Type : WMA   "));
    EXPECT_EQ(browser().dirPath(), state.config.DefaultDirectory);
}

} // namespace
} // namespace sonarch::test
