/*
 * Checks reading, writing and clearing of ID3v1 tags, mostly by comparing whole files byte for
 * byte. The tests share a FileDetails that stands for the panel, a fake host that supplies the
 * entry list, the current index and the playback state, and a prompter that records message boxes.
 * GetTag moves a file's last 128 bytes into the panel, SaveID3 merges given texts into that block,
 * and UpdateTag writes the panel to the file it was loaded from. Expected blocks come from
 * id3Block.
 */
#include "songinfo/TagOperations.h"

#include "app/state/CdTrackInfo.h"
#include "app/state/WmDisplayInfo.h"
#include "songinfo/FakeTagHost.h"
#include "songinfo/FileDetails.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// A snapshot of the six panel values, so that one comparison covers them all and a stray change in
// a single field fails the test. A genre of -1 means that nothing is selected.
struct Shown {
    QString title, artist, album, year, comment;
    int genre;
    bool operator==(const Shown&) const = default;
};

// Lets GoogleTest print the values when a comparison fails, with bars between the fields so that
// blanks and empty texts can be seen.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << '[' << s.title.toStdString() << '|' << s.artist.toStdString() << '|'
               << s.album.toStdString() << '|' << s.year.toStdString() << '|' << s.comment.toStdString()
               << '|' << s.genre << ']';
}

Shown shown(const FileDetails& d) {
    return {d.title(), d.artist(), d.album(), d.year(), d.comment(), d.genre()};
}

class TagOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = freshFolder(QStringLiteral("tags"));
        audio = shortMp3Bytes();
        // Guards the setup: the tests cut and search near the end of the audio, so it has to be
        // much longer than one 128-byte block.
        ASSERT_GT(audio.size(), 1000);
    }

    // An MP3 in the test folder made of the generated audio and an optional tail.
    QString song(const QString& name, const QByteArray& tail = {}) {
        // Using the same name again replaces the file, which lets the table tests start each case
        // from fresh bytes.
        return writeFile(folder + QLatin1Char('/') + name, audio + tail);
    }

    // The panel as the previous song left it.
    void showPreviousSong() {
        // These values must stay equal to kPrevious below, which the tests use to show that the
        // panel was left alone.
        details.setTitle(QStringLiteral("previous title"));
        details.setArtist(QStringLiteral("previous artist"));
        details.setAlbum(QStringLiteral("previous album"));
        details.setYear(QStringLiteral("1999"));
        details.setComment(QStringLiteral("previous comment"));
        details.setGenre(5);
    }

    QString folder;
    QByteArray audio;
    FileDetails details;
    FakeTagHost host;
    TagOperations tags{details, host};
    RecordingPrompter prompter;
};

const Shown kPrevious{"previous title", "previous artist", "previous album", "1999", "previous comment", 5};

TEST_F(TagOperationsTest, GetTag_ShowsTheBlockAtTheEndOfTheFileAndNothingElse) {
    const QByteArray full30 = "123456789012345678901234567890";
    struct Case {
        const char* name;
        QByteArray file; // appended to nothing: the whole file when audio is false
        bool withAudio;
        std::optional<Shown> expected; // nullopt: the panel keeps the previous song
    };
    // The length is passed because the literal contains NULs. Without it the array would end after
    // "Song" and the case would test no NUL padding.
    const QByteArray noNul("Song\0\0\0", 7);
    // A block counts only if "TAG" stands exactly 128 bytes before the end. In the misplaced case
    // 5 letters and 60 blanks follow the marker, so it starts 68 bytes before the end and is
    // ignored. In the case with a track number, 7 letters, 21 NULs, one more NUL and the byte 5
    // make 30, and the comment ends at its first NUL, so the 5 is not shown.
    const Case cases[] = {
        {"untagged MP3", {}, true, std::nullopt},
        {"padded fields are trimmed", id3Block("  Title ", "Artist", "Album", "2001", "Comment", 17), true,
         Shown{"Title", "Artist", "Album", "2001", "Comment", 17}},
        {"full-width fields read in full", id3Block(full30, full30, full30, "2024", full30, 79), true,
         Shown{full30, full30, full30, "2024", full30, 79}},
        {"NUL padding is not shown", id3Block(noNul, "", "", "", "", 0), true,
         Shown{"Song", "", "", "", "", 0}},
        {"a field ends at its first NUL, blanks before it go",
         id3Block("Song  " + QByteArray(24, '\0'), "A\0junk", QByteArray(30, '\0'), "",
                  "Comment" + QByteArray(21, '\0') + QByteArray("\0\x05", 2), 0),
         true, Shown{"Song", "A", "", "", "Comment", 0}},
        {"Windows-1252 text", id3Block("Beyonc\xe9 \x80", "", "", "", "", 0), true,
         Shown{QString::fromUtf8("Beyoncé €"), "", "", "", "", 0}},
        {"genre outside the list shows no genre", id3Block("T", "", "", "", "", 255), true,
         Shown{"T", "", "", "", "", -1}},
        {"lower-case tag is no marker", "tag" + id3Block("T", "", "", "", "", 1).mid(3), true, std::nullopt},
        {"TAG inside the last bytes but not 128 from the end",
         QByteArray(40, 'x') + "TAGTitle" + QByteArray(60, ' '), true, std::nullopt},
        {"128-byte file holding only a block", id3Block("Only", "", "", "", "", 2), false,
         Shown{"Only", "", "", "", "", 2}},
        {"127-byte file", id3Block("Only", "", "", "", "", 2).left(127), false, std::nullopt},
        {"empty file", {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            writeFile(folder + QStringLiteral("/case.mp3"), (c.withAudio ? audio : "") + c.file);
        host.entries = {path};
        // Set again for each case. Otherwise values loaded by the case before could pass for a
        // panel that was left untouched.
        showPreviousSong();
        tags.GetTag(0);
        // Where no tag is expected, the panel must still hold the previous song: GetTag does not
        // blank it.
        EXPECT_EQ(shown(details), c.expected.value_or(kPrevious));
        EXPECT_EQ(readFile(path), (c.withAudio ? audio : "") + c.file) << "reading changed the file";
    }
}

TEST_F(TagOperationsTest, GetTag_MissingFileOrEntryChangesNothing) {
    // The list has one entry, so index 0 names a file that does not exist and index 7 lies past
    // the end. Both calls must return quietly, and the first must not create the file.
    host.entries = {folder + QStringLiteral("/gone.mp3")};
    showPreviousSong();
    tags.GetTag(0);
    tags.GetTag(7);
    EXPECT_EQ(shown(details), kPrevious);
    EXPECT_FALSE(QFile::exists(host.entries.at(0)));
}

TEST_F(TagOperationsTest, SaveID3_WritesTheBlockAndLeavesTheAudioUntouched) {
    // Four letters and six NULs, with the length given so that the NULs are kept. The stored
    // padding has to survive a save that passes no new title.
    const QByteArray nulTitle("Song\0\0\0\0\0\0", 10);
    struct Case {
        const char* name;
        QByteArray tail;
        QString title, album, artist, year, comment;
        int genre;
        QByteArray expectedBlock;
    };
    // An empty text or genre -1 means "keep what the file has". On an untagged file there is
    // nothing to keep, so the fields become blank and the genre 0. Kept text loses its leading
    // blanks, as "  Lead" becomes "Lead", and a kept genre such as 200 is not checked against the
    // list. New text is cut to its width, so "19999" is stored as "1999".
    const Case cases[] = {
        {"untagged file gets a block appended",
         {},
         "Title",
         "Album",
         "Artist",
         "2003",
         "Comment",
         24,
         id3Block("Title", "Artist", "Album", "2003", "Comment", 24)},
        {"empty texts and genre -1 keep the block, less leading blanks",
         id3Block("  Lead", "Artist", "Album", "1987", "Note", 200), "", "", "", "", "", -1,
         id3Block("Lead", "Artist", "Album", "1987", "Note", 200)},
        {"a kept NUL-padded field is written back byte for byte", id3Block(nulTitle, "A", "B", "", "", 3), "",
         "", "", "", "", -1, id3Block(nulTitle, "A", "B", "", "", 3)},
        {"one new text, the rest kept", id3Block("Old", "Artist", "Album", "1987", "Note", 8), "New", "", "",
         "", "", 9, id3Block("New", "Artist", "Album", "1987", "Note", 9)},
        {"genre -1 on an untagged file writes genre 0",
         {},
         "",
         "",
         "",
         "",
         "",
         -1,
         id3Block("", "", "", "", "", 0)},
        {"long texts are cut to their widths",
         {},
         QString(35, 'T'),
         "",
         "",
         "19999",
         QString(31, 'C'),
         1,
         id3Block(QByteArray(30, 'T'), "", "", "1999", QByteArray(30, 'C'), 1)},
        {"Windows-1252 on disk, others become ?",
         {},
         QString::fromUtf8("Café €"),
         "",
         "",
         "",
         QString::fromUtf8("日本"),
         0,
         id3Block("Caf\xe9 \x80", "", "", "", "??", 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = song(QStringLiteral("save.mp3"), c.tail);
        // The host has no entries here, so a save must succeed even when there is no current entry
        // to reload into the panel.
        EXPECT_TRUE(tags.SaveID3(path, c.title, c.album, c.artist, c.year, c.comment, c.genre));
        // Comparing the whole file shows that an existing block is replaced in place: the result
        // is the audio plus one block, whether or not there was a tag before.
        EXPECT_EQ(readFile(path), audio + c.expectedBlock);
    }
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(TagOperationsTest, SaveID3_AudioHoldingTagIsNotTakenForABlock) {
    // "TAG" in the audio 60 bytes before the end: no block, so nothing is read from it and the
    // first write appends one; the second write replaces that one.
    QByteArray withLetters = audio;
    // Three bytes are replaced by three, so the length stays the same and only the marker's
    // position could mislead the search.
    withLetters.replace(withLetters.size() - 60, 3, "TAG");
    const QString path = writeFile(folder + QStringLiteral("/letters.mp3"), withLetters);
    host.entries = {path};

    showPreviousSong();
    tags.GetTag(0);
    EXPECT_EQ(shown(details), kPrevious);

    ASSERT_TRUE(tags.SaveID3(path, "First", "", "", "", "", -1));
    EXPECT_EQ(readFile(path), withLetters + id3Block("First", "", "", "", "", 0));
    // The block from the first save now stands 128 bytes before the end, so this save overwrites
    // it. The file grows by 128 bytes once, not twice.
    ASSERT_TRUE(tags.SaveID3(path, "Second", "", "", "", "", 7));
    EXPECT_EQ(readFile(path), withLetters + id3Block("Second", "", "", "", "", 7));
    // Saving also reloads the panel, which held the previous song until the first write.
    EXPECT_EQ(shown(details), (Shown{"Second", "", "", "", "", 7}));
}

TEST_F(TagOperationsTest, SaveID3_ReportsFilesItCannotWriteAndCreatesNone) {
    const QString missing = folder + QStringLiteral("/missing.mp3");
    const QString empty = writeFile(folder + QStringLiteral("/empty.mp3"), {});
    // Four ways to fail: no such file, a file of zero bytes, a folder and an empty path. All of
    // them give the same message.
    for (const QString& path : {missing, empty, folder, QString()}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared for each path so that the count of one below proves one box per failure.
        prompter.boxes.clear();
        EXPECT_FALSE(tags.SaveID3(path, "T", "", "", "", "", 1));
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.last().text, "Can't open file");
        EXPECT_EQ(prompter.last().title, "Update ID3");
        EXPECT_EQ(prompter.last().icon, MsgIcon::Critical);
    }
    // A failed save must not leave a new file behind, nor put a lone tag into the empty one.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(TagOperationsTest, SaveID3_ReadOnlyFileIsReportedAndKept) {
    const QString path = song(QStringLiteral("locked.mp3"));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The superuser writes read-only files; an immutable file stops it too.
    const bool immutable = QFileInfo(path).isWritable() && QProcess::execute("chattr", {"+i", path}) == 0;
    if (QFileInfo(path).isWritable() && !immutable)
        GTEST_SKIP() << "cannot make a file this user cannot write";

    // The results are collected first and the immutable flag is removed before they are checked,
    // so the file can be deleted afterwards whatever the outcome.
    const bool written = tags.SaveID3(path, "T", "", "", "", "", 1);
    const QByteArray after = readFile(path);
    if (immutable)
        QProcess::execute("chattr", {"-i", path});
    EXPECT_FALSE(written);
    EXPECT_EQ(prompter.texts(), QStringList{"Can't open file"});
    EXPECT_EQ(after, audio);
}

TEST_F(TagOperationsTest, SaveID3_StopsSingleVoicePlaybackOfTheFileBeingTagged) {
    const QString playing = song(QStringLiteral("Playing.mp3"));
    const QString other = song(QStringLiteral("other.mp3"));
    host.entries = {other, playing};
    // Index 1 makes "Playing.mp3" the current entry, so writing the other file must leave playback
    // alone.
    host.current = 1;
    // The start value of -1 cannot be a file size, so it would show that the stop callback never
    // ran.
    qint64 sizeAtStop = -1;
    host.onStop = [&] { sizeAtStop = QFileInfo(playing).size(); };

    ASSERT_TRUE(tags.SaveID3(other, "T", "", "", "", "", 1));
    EXPECT_EQ(host.stops, 0) << "another file was written";

    // This save appends a block to the playing file without a stop. The next one therefore finds a
    // file of audio plus 128 bytes when it calls stop.
    host.dualVoice = true;
    ASSERT_TRUE(tags.SaveID3(playing, "T", "", "", "", "", 1));
    EXPECT_EQ(host.stops, 0) << "the dual-voice output plays on";

    // Playback is stopped only when both conditions hold: the file is the current entry and the
    // output is not dual-voice.
    host.dualVoice = false;
    ASSERT_TRUE(tags.SaveID3(playing, "U", "", "", "", "", 1));
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(sizeAtStop, audio.size() + 128) << "playback stops before the write";
}

TEST_F(TagOperationsTest, SaveID3_RefreshesThePanelFromTheCurrentEntry) {
    // Two files are used so that the reload can be told apart from the write. The tag goes into
    // "job.mp3", but the panel must show the current entry, not "Job" and not the previous song.
    const QString current =
        song(QStringLiteral("current.mp3"), id3Block("Current", "A", "B", "2000", "C", 13));
    const QString job = song(QStringLiteral("job.mp3"));
    host.entries = {current};
    showPreviousSong();
    ASSERT_TRUE(tags.SaveID3(job, "Job", "", "", "", "", 2));
    EXPECT_EQ(shown(details), (Shown{"Current", "A", "B", "2000", "C", 13}));
}

TEST_F(TagOperationsTest, UpdateTag_WritesThePanelIntoTheCurrentEntry) {
    const QString path =
        song(QStringLiteral("entry.mp3"), id3Block("Old", "Old artist", "Old album", "1970", "Old", 77));
    host.entries = {path};
    // Loading ties the panel to this file. UpdateTag refuses to write without that step.
    tags.GetTag(0);

    details.setTitle(QString(40, 'P')); // pasted past the width: cut, not dropped
    details.setArtist(QStringLiteral("New artist"));
    details.setAlbum(QString()); // emptied: a blank field, not the old album
    details.setYear(QStringLiteral("2010"));
    details.setComment(QStringLiteral("x"));
    details.setGenre(-1); // nothing selected: keeps the file's genre

    // Here an emptied box writes a blank album, whereas an empty text given to SaveID3 keeps the
    // old one. UpdateTag has to tell an edited field from an untouched one.
    EXPECT_TRUE(tags.UpdateTag());
    EXPECT_EQ(readFile(path), audio + id3Block(QByteArray(30, 'P'), "New artist", "", "2010", "x", 77));
    // The panel is reloaded after the write, so it shows the 30 letters that were stored and not
    // the 40 that were set, and genre 77 in place of -1.
    EXPECT_EQ(shown(details), (Shown{QString(30, 'P'), "New artist", "", "2010", "x", 77}));
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(TagOperationsTest, UpdateTag_WithAMissingEntryFileSaysSo) {
    // The file has to exist while it is loaded, so that the panel belongs to it, and is removed
    // only afterwards. The update then fails on opening the file and not for want of a loaded one.
    host.entries = {song(QStringLiteral("deleted.mp3"), id3Block("T", "", "", "", "", 0))};
    tags.GetTag(0);
    ASSERT_TRUE(QFile::remove(host.entries.at(0)));
    details.setTitle(QStringLiteral("T2"));
    EXPECT_FALSE(tags.UpdateTag());
    EXPECT_EQ(prompter.texts(), QStringList{"Can't open file"});
    EXPECT_FALSE(QFile::exists(host.entries.at(0)));
}

TEST_F(TagOperationsTest, UpdateTag_WritesOnlyTheFileThePanelShows) {
    const QByteArray oldBlock = id3Block("Old", "Old artist", "Old album", "1970", "Old", 77);
    const QString first = song(QStringLiteral("first.mp3"), oldBlock);
    const QString second = song(QStringLiteral("second.mp3"));
    host.entries = {first, second};
    // Nothing shown yet: the current entry's file is not the panel's.
    details.setTitle(QStringLiteral("Typed"));
    // Refused without a message: the prompter is still empty at the end of the test.
    EXPECT_FALSE(tags.UpdateTag());
    details.BlankInfo();
    tags.GetTag(0);
    host.current = 1; // the queue moved on without loading the entry
    details.setArtist(QStringLiteral("New artist"));
    EXPECT_TRUE(tags.UpdateTag());
    // The write follows the file that was loaded, not host.current, which already points to the
    // second one. The title is "Old" because GetTag replaced the text typed before it.
    EXPECT_EQ(readFile(first), audio + id3Block("Old", "New artist", "Old album", "1970", "Old", 77));
    EXPECT_EQ(readFile(second), audio);
    // Blanked for another song, the panel shows no file; an untagged entry loaded into blank
    // boxes is the panel's, so it can be given a tag.
    details.BlankInfo();
    EXPECT_FALSE(tags.UpdateTag());
    // The second file has no tag, so this call puts nothing in the boxes, but it still makes the
    // file the panel's own. The update below depends on that.
    tags.GetTag(1);
    details.setTitle(QStringLiteral("Given"));
    EXPECT_TRUE(tags.UpdateTag());
    // The genre box keeps its selection through a blank, in sight, and is written with it.
    EXPECT_EQ(readFile(second).right(128), id3Block("Given", "", "", "", "", 77));
    EXPECT_EQ(readFile(second).size(), audio.size() + 128);
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(TagOperationsTest, GetTag2_FillsTheRecordForTaggedTypesOnly) {
    const QString path =
        song(QStringLiteral("add.mp3"), id3Block("Title", "Artist", "Album", "1991", "Comment", 14));
    const QString odd = song(QStringLiteral("odd.mp3"), id3Block("Odd", "", "", "", "", 200));
    const QString bare = song(QStringLiteral("bare.mp3"));

    // The record starts with a key of its own to show that GetTag2 adds to the map and does not
    // replace it.
    QVariantMap record{{"File", "add"}};
    tags.GetTag2(path, record);
    EXPECT_EQ(record, (QVariantMap{{"File", "add"},
                                   {"Song Title", "Title"},
                                   {"Artist", "Artist"},
                                   {"Year", "1991"},
                                   {"Album", "Album"},
                                   {"Comment", "Comment"},
                                   {"Genre", "R& B"}}));
    // Besides filling the record, GetTag2 shows the same tag in the panel.
    EXPECT_EQ(shown(details), (Shown{"Title", "Artist", "Album", "1991", "Comment", 14}));

    QVariantMap oddRecord;
    tags.GetTag2(odd, oddRecord);
    // Genre 200 has no name in the list, so the record yields an empty text and the panel selects
    // nothing.
    EXPECT_EQ(oddRecord.value("Genre"), QString());
    EXPECT_EQ(details.genre(), -1);

    QVariantMap untouched{{"File", "bare"}};
    // Without a tag no keys are added, not even empty ones.
    tags.GetTag2(bare, untouched);
    EXPECT_EQ(untouched, (QVariantMap{{"File", "bare"}}));

    // The host's file type decides before the file's contents do: the path is the tagged file from
    // above, yet neither record nor panel may change.
    host.type = QStringLiteral("*.WAV");
    showPreviousSong();
    tags.GetTag2(path, untouched);
    EXPECT_EQ(untouched, (QVariantMap{{"File", "bare"}}));
    EXPECT_EQ(shown(details), kPrevious);
}

struct FakeMp3Player {
    int genre = -99;
    void SetTagGenre(int number) { genre = number; }
};

TEST_F(TagOperationsTest, GetGenreNumber_LookedUpGenreElsePanelSelection) {
    CdTrackInfo cd;
    cd.CddbGenre = QStringLiteral("Blues Rock");
    details.setGenre(40);
    // The looked-up genre text is already set, but it counts only while CddbTitlesPresent is true.
    // Until then the panel's 40 is used.
    EXPECT_EQ(tags.GetGenreNumber(cd), 40);
    cd.CddbTitlesPresent = true;
    // With the flag set the answer comes from the looked-up text, and the 40 still selected in the
    // panel is ignored.
    EXPECT_EQ(tags.GetGenreNumber(cd), 0);

    FakeMp3Player mp3;
    tags.SetGenre(mp3, cd);
    EXPECT_EQ(mp3.genre, 0);
    cd.CddbTitlesPresent = false;
    details.setGenre(-1);
    tags.SetGenre(mp3, cd);
    // With no looked-up titles and no selection, -1 is passed on to the player unchanged.
    EXPECT_EQ(mp3.genre, -1);
}

TEST_F(TagOperationsTest, ClearTag_EmptiesTrackAndEncoderTextsOnly) {
    CdTrackInfo cd;
    WmDisplayInfo wm{"title", "author", "copyright", "", "description"};
    // Every track slot is filled first, so the checks on slot 0 and slot 90 show that clearing is
    // not limited to the first few tracks.
    for (int i = 0; i < CdTrackInfo::kTracks; ++i) {
        cd.TrackTitles[i] = cd.TrackArtists[i] = cd.TrackYears[i] = QStringLiteral("x");
    }
    cd.TagArtist = cd.TagAlbum = QStringLiteral("x");
    cd.CddbGenre = QStringLiteral("Rock");
    cd.CddbTitlesPresent = true;
    showPreviousSong();

    // A static call that receives only the track and encoder records. The panel is outside its
    // reach and must still show the previous song.
    TagOperations::ClearTag(cd, wm);
    EXPECT_TRUE(cd.TrackTitles[90].isEmpty() && cd.TrackArtists[90].isEmpty() && cd.TrackYears[90].isEmpty());
    EXPECT_TRUE(cd.TrackTitles[0].isEmpty());
    EXPECT_TRUE(cd.TagArtist.isEmpty() && cd.TagAlbum.isEmpty());
    EXPECT_TRUE(wm.WmTitle.isEmpty() && wm.WmAuthor.isEmpty() && wm.WmCopyright.isEmpty() &&
                wm.WmDescription.isEmpty());
    // The looked-up genre and its flag are kept, so GetGenreNumber gives the same answer after
    // clearing as before.
    EXPECT_EQ(cd.CddbGenre, "Rock");
    EXPECT_TRUE(cd.CddbTitlesPresent);
    EXPECT_EQ(shown(details), kPrevious);
}

} // namespace
