/*
 * Exercises the player from the choice of an engine to the end of a song, a decode or a failure.
 * File type, output setting and mode in the shared state decide between the MP3 player, the media
 * player, the two voices and decoding to WAV; pressing Play then loads the queue entry, fills
 * caption, details and marquee, and starts the engine. Tests set that state and the queue first,
 * press Play, and let the event loop run where results arrive late. Message boxes are recorded,
 * and a question without a prepared answer counts as No.
 */
#include "PlayerFixture.h"

#include "platform/Dws2x.h"
#include "support/Mp3Fixture.h"

namespace sonarch::test {
namespace {

using Layout = FileDetails::Layout;

class PlayerControlTest : public PlayerFixture {};

// UseMediaPlayer is more than a query: it runs before the other values are read, and for DWD it
// turns DualVoiceOutput from 0 to 1.
TEST_F(PlayerControlTest, EngineChoiceFollowsPlayTypeOutputAndMode) {
    struct Case {
        const char* name;
        const char* type;
        int dualVoice;
        bool mp3ToWav;
        bool cdToMp3;
        bool mediaPlayer;
        // Follows the file type more than the engine: WMA keeps the Tag layout on the media
        // player, and WMV keeps Media in CD to MP3 mode, where the media player is not used.
        Layout layout;
        // True in just those rows where neither the media player nor a conversion mode is in use.
        bool speedButtons;
        int dualVoiceAfter;
    } cases[] = {
        {"MP3, standard output", "*.MP3", 0, false, false, false, Layout::Tag, true, 0},
        {"MP3, dual voice", "*.MP3", 1, false, false, false, Layout::Tag, true, 1},
        {"WAV, standard output", "*.WAV", 0, false, false, true, Layout::Media, false, 0},
        {"WAV, dual voice", "*.WAV", 1, false, false, false, Layout::Tag, true, 1},
        {"MPEG, standard output", "*.MPEG", 0, false, false, true, Layout::Media, false, 0},
        {"WMA, standard output", "*.WMA", 0, false, false, true, Layout::Tag, false, 0},
        {"WMA, dual voice", "*.WMA", 1, false, false, true, Layout::Tag, false, 1},
        {"WMV, dual voice", "*.WMV", 1, false, false, true, Layout::Media, false, 1},
        {"DWD switches to dual voice", "*.DWD", 0, false, false, false, Layout::Tag, true, 1},
        {"MP3 to WAV mode", "*.MP3", 0, true, false, false, Layout::Tag, false, 0},
        {"WMV in CD to MP3 mode", "*.WMV", 0, false, true, false, Layout::Media, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().config.PlayFileType = QLatin1String(c.type);
        state().config.DualVoiceOutput = c.dualVoice;
        state().modes.Mp3ToWavMode = c.mp3ToWav;
        state().modes.CdToMp3Mode = c.cdToMp3;
        EXPECT_EQ(player().UseMediaPlayer(), c.mediaPlayer);
        EXPECT_EQ(app.details().layout(), c.layout);
        EXPECT_EQ(player().speedButtonsShown(), c.speedButtons);
        EXPECT_EQ(state().config.DualVoiceOutput, c.dualVoiceAfter);
    }
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(PlayerControlTest, DualVoiceWithoutItsOutputFallsBackToTheStandardOutputAndPlays) {
    // The two-voice output cannot be opened: Play must not hang "playing" on no engine.
    app.dws().CloseOutput();
    state().player.DirectSoundDevice = 7;
    state().config.DualVoiceOutput = 1;
    mp3(QStringLiteral("one"));
    enqueue({QStringLiteral("one")});

    pressPlay();
    // One box reports the failure, the setting goes back to 0 for good, and the same press of Play
    // carries on with the MP3 player.
    EXPECT_EQ(prompter.texts(), QStringList{PlayerControl::kOutputFailText});
    EXPECT_EQ(state().config.DualVoiceOutput, 0);
    EXPECT_TRUE(state().player.IsPlaying);
    EXPECT_TRUE(player().MP3().isActive());
    player().StopAll();
    EXPECT_FALSE(state().player.IsPlaying);
}

TEST_F(PlayerControlTest, PlayStartsEachEngineWithCaptionPictureAndDetails) {
    mp3(QStringLiteral("Tagged"), 1.0, QStringLiteral("Tag Title"));
    wav(QStringLiteral("Plain"));
    ClipOptions video;
    video.title = QStringLiteral("Clip Title");
    video.author = QStringLiteral("Clip Author");
    video.copyright = QStringLiteral("Clip Copyright");
    clip(QStringLiteral("Movie.wmv"), video);
    ClipOptions audio;
    audio.video = false;
    clip(QStringLiteral("Sound.wma"), audio);

    struct Case {
        const char* name;
        const char* type;
        const char* title;
        // A wish rather than a guarantee: the WMA case sets 1 and still plays on the media player.
        int dualVoice;
        enum Engine { Mp3Player, MediaPlayer, TwoVoices } engine;
        const char* caption;
        // PlayDown for the media player, PlayPlaying for the other two engines.
        int playPicture;
        const char* detailsTitle;
    } cases[] = {
        {"MP3 on the MP3 player", "*.MP3", "Tagged", 0, Case::Mp3Player, "MP3   Tagged",
         PlayerControl::PlayPlaying, "Tag Title"},
        {"MP3 on the two voices", "*.MP3", "Tagged", 1, Case::TwoVoices, "MP3   Tagged",
         PlayerControl::PlayPlaying, "Tag Title"},
        {"WAV on the media player", "*.WAV", "Plain", 0, Case::MediaPlayer, "WAV   Plain",
         PlayerControl::PlayDown, ""},
        {"WAV on the two voices", "*.WAV", "Plain", 1, Case::TwoVoices, "WAV   Plain",
         PlayerControl::PlayPlaying, ""},
        {"WMV with its media strings", "*.WMV", "Movie", 0, Case::MediaPlayer, "WMV   Movie",
         PlayerControl::PlayDown, "Clip Title"},
        {"WMA on the media player", "*.WMA", "Sound", 1, Case::MediaPlayer, "WMA   Sound",
         PlayerControl::PlayDown, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().config.PlayFileType = QLatin1String(c.type);
        state().config.DualVoiceOutput = c.dualVoice;
        // Each case must be the only entry, or Play could start a song left from the case before.
        queue().ClearQueue();
        enqueue({QLatin1String(c.title)});

        pressPlay();
        ASSERT_TRUE(waitPlaying());
        EXPECT_EQ(app.caption(), QLatin1String(c.caption));
        EXPECT_EQ(player().playPicture(), c.playPicture);
        EXPECT_TRUE(player().lampGreen());
        EXPECT_EQ(app.details().title(), QLatin1String(c.detailsTitle));
        // The three checks together show that the expected engine runs and the other two do not.
        // The WAV case after the two-voice MP3 also needs CurrentVoice to be back at 0 by then.
        EXPECT_EQ(player().MP3().isActive(), c.engine == Case::Mp3Player);
        EXPECT_EQ(player().MP().PlayState() == MediaPlayer::Playing, c.engine == Case::MediaPlayer);
        EXPECT_EQ(state().djMix.CurrentVoice > 0, c.engine == Case::TwoVoices);
        EXPECT_EQ(state().player.SongDurationText, QStringLiteral("00:01"));
        if (c.engine == Case::MediaPlayer && QLatin1String(c.type) == QLatin1String("*.WMV")) {
            // The clip's author is shown in the artist field.
            EXPECT_EQ(app.details().artist(), QStringLiteral("Clip Author"));
        }

        player().StopAll();
        EXPECT_FALSE(state().player.IsPlaying);
        EXPECT_EQ(player().playPicture(), PlayerControl::PlayUp);
        EXPECT_FALSE(player().lampGreen());
    }
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(PlayerControlTest, OpenFailuresSayWhatWentWrong) {
    // Neither filler byte can form an MPEG frame header or a media container, so both files exist
    // but cannot be decoded.
    write(songs + QStringLiteral("/Corrupt.mp3"), QByteArray(4096, 'x'));
    write(songs + QStringLiteral("/Broken.wmv"), QByteArray(8192, char(0x55)));
    struct Case {
        const char* name;
        const char* type;
        const char* title;
        const char* text;
        const char* boxTitle;
        MsgButtons buttons;
    } cases[] = {
        {"missing MP3", "*.MP3", "Missing", "Cannot open file", "Open", MsgButtons::Ok},
        {"corrupt MP3", "*.MP3", "Corrupt",
         "Format not supported in this mode, switch to the dual voice output?", "Open", MsgButtons::YesNo},
        {"missing clip", "*.WMV", "Missing", "Open Error - File Not Found / No Internet Connection", "Open",
         MsgButtons::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().config.PlayFileType = QLatin1String(c.type);
        queue().ClearQueue();
        enqueue({QLatin1String(c.title)});
        prompter.boxes.clear();
        pressPlay();
        // Gives the media player's errors time to arrive through the event loop; the MP3 player's
        // cases share the wait.
        QTest::qWait(50);
        ASSERT_FALSE(prompter.boxes.isEmpty());
        // Only the first box is compared, and by a part of its text, so the wording around it may
        // vary.
        EXPECT_TRUE(prompter.boxes.first().text.contains(QLatin1String(c.text)))
            << prompter.boxes.first().text.toStdString();
        EXPECT_EQ(prompter.boxes.first().title, QLatin1String(c.boxTitle));
        EXPECT_EQ(prompter.boxes.first().buttons, c.buttons);
        EXPECT_FALSE(state().player.IsPlaying);
        EXPECT_EQ(state().config.DualVoiceOutput, 0); // the question was answered No
        // Lowered by hand so that one case's error cannot influence the next start.
        state().player.MediaErrorRaised = false;
    }

    // A file the media player cannot read: its own description, titled "Media Error".
    state().config.PlayFileType = QStringLiteral("*.WMV");
    queue().ClearQueue();
    enqueue({QStringLiteral("Broken")});
    prompter.boxes.clear();
    pressPlay();
    // Long enough for a second box to show up if the same error were reported twice.
    QTest::qWait(200);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Media Error"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Critical);
    EXPECT_FALSE(state().player.IsPlaying);
    // The error made this start give up; the next start tries the file again.
    EXPECT_FALSE(state().player.MediaErrorRaised);
    pressPlay();
    // The second box arrives through the event loop, so it is waited for. This time the flag is
    // still up when it is read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.boxes.size() == 2; }, 2000));
    EXPECT_TRUE(state().player.MediaErrorRaised);
}

// A file that cannot be played gives one box per press of Play, whatever the engine and the
// output, and the box names the file and says what is wrong with it, in the program's words.
TEST_F(PlayerControlTest, AnUnplayableFileGivesOneBoxThatNamesTheFileAndSaysWhy) {
    // The sentence is 32 bytes with its line end, so 64 copies make 2048 bytes of plain text: not
    // empty, yet no sound.
    const QByteArray notes = QByteArray("These are my notes, not a song.\n").repeated(64);
    const QByteArray whole = bytes(mp3(QStringLiteral("Whole")));
    const QString ogg = songs + QStringLiteral("/Long.ogg");
    ASSERT_TRUE(encodeWithFfmpeg(ogg, 2.0, false, {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}));
    write(songs + QStringLiteral("/Empty.mp3"), QByteArray());
    // The extensions are in mixed case on purpose. The queue holds only the base name, so the
    // player has to find the file on disk and quote its name exactly as it is spelled there.
    write(songs + QStringLiteral("/Notes.MP3"), notes);
    // The first 300 bytes of a real MP3 are too few to play, and are reported like the text file.
    write(songs + QStringLiteral("/Cut.Mp3"), whole.left(300));
    write(songs + QStringLiteral("/Silent.wma"), QByteArray());
    write(songs + QStringLiteral("/Letter.Ogg"), notes);
    // The start of a real Ogg file is still recognised as Ogg, so the reason is damage and not an
    // unknown format as for Letter.Ogg.
    write(songs + QStringLiteral("/Half.OGG"), bytes(ogg).left(3000));
    struct Case {
        const char* type;
        const char* file;
        const char* standardReason; // DualVoiceOutput 0
        const char* dualReason;     // DualVoiceOutput 1
        const char* boxTitle;       // of the MP3 player or the media player; the two voices' is "Play"
    } cases[] = {
        {"*.MP3", "Empty.mp3", "The file is empty", "The file is empty", "Open"},
        {"*.MP3", "Notes.MP3", "no MPEG audio", "no sound that can be played", "Open"},
        {"*.MP3", "Cut.Mp3", "no MPEG audio", "no sound that can be played", "Open"},
        {"*.WMA", "Silent.wma", "The file is empty", "The file is empty", "Media Error"},
        {"*.OGG", "Letter.Ogg", "cannot play", "cannot play", "Media Error"},
        {"*.OGG", "Half.OGG", "damaged or cut short", "damaged or cut short", "Media Error"},
    };
    for (int dualVoice : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " on output " + std::to_string(dualVoice));
            state().config.PlayFileType = QLatin1String(c.type);
            state().config.DualVoiceOutput = dualVoice;
            queue().ClearQueue();
            // Drops only the last extension, so Cut.Mp3 is queued as Cut.
            enqueue({QFileInfo(QLatin1String(c.file)).completeBaseName()});
            prompter.boxes.clear();
            pressPlay();
            // Waits the full time even if a box is already there, because a late second one must
            // be counted too.
            QTest::qWait(300);
            EXPECT_EQ(prompter.boxes.size(), 1) << prompter.texts().join(QLatin1Char('|')).toStdString();
            // The size check above does not end the test, and last() needs at least one box.
            if (prompter.boxes.isEmpty())
                continue;
            const QString text = prompter.last().text;
            // With the setting at 1 only the MP3 files reach the two voices; WMA and OGG stay on
            // the media player and keep its box title.
            const bool twoVoices = dualVoice && QLatin1String(c.type) == QLatin1String("*.MP3");
            EXPECT_EQ(prompter.last().title, twoVoices ? QStringLiteral("Play") : QLatin1String(c.boxTitle));
            EXPECT_TRUE(text.contains(songs + QLatin1Char('/') + QLatin1String(c.file)))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String(dualVoice ? c.dualReason : c.standardReason)))
                << text.toStdString();
            // The word belongs to the media framework's own error texts, which must not reach the
            // user.
            EXPECT_FALSE(text.contains(QLatin1String("element"))) << text.toStdString();
            EXPECT_FALSE(state().player.IsPlaying);
            EXPECT_EQ(state().config.DualVoiceOutput, dualVoice); // a question was answered No
            state().player.MediaErrorRaised = false;
        }
    }
}

TEST_F(PlayerControlTest, EmptyQueueMessagesNameTheStartThatFoundIt) {
    struct Case {
        const char* type;
        bool database;
        const char* text;
    } cases[] = {
        {"*.MP3", false, "Nothing in song queue - Click on a song title to add it to the song queue"},
        {"*.MP3", true,
         "Nothing in song queue - Select a title in the database, and click the 'Add to queue' button"},
        {"*.WMV", false, "Nothing in queue - Click on a title to add it to the queue"},
    };
    for (const Case& c : cases) {
        state().config.PlayFileType = QLatin1String(c.type);
        // Replaced in each pass. For an empty MP3 queue the visible panel decides whether the
        // advice speaks of the song list or of the database.
        player().hooks().DatabasePanelVisible = [&c] { return c.database; };
        prompter.boxes.clear();
        pressPlay();
        // Nothing is ever queued in this test, so each press of Play has to end in exactly one
        // box.
        ASSERT_EQ(prompter.boxes.size(), 1) << c.text;
        EXPECT_EQ(prompter.last().text, QLatin1String(c.text));
        EXPECT_EQ(prompter.last().title, QStringLiteral("Play"));
    }
}

TEST_F(PlayerControlTest, Mp3ToWavDecodesExactlyThePunchRange) {
    mp3(QStringLiteral("Cut"), 2.0);
    enqueue({QStringLiteral("Cut")});
    QueueEntry& entry = state().queue[0];
    // The two frame numbers below describe the range; this flag marks it as in use.
    entry.PunchInUse = true;
    entry.PunchInFrames = 10;
    entry.PunchOutFrames = 130;
    state().modes.Mp3ToWavMode = true;
    const QString out = freshFolder(QStringLiteral("out"));
    state().CurrentFolder = out + QLatin1Char('/');
    // The existing file brings up the overwrite question. Its content is no WAV, so reading the
    // result successfully further down also proves that it was replaced.
    write(out + QStringLiteral("/Cut.WAV"), "an older decode");
    // Answers the overwrite question; the box at the end of the decode only informs.
    prompter.answers = {MsgAnswer::Yes};

    pressPlay();
    // The decode is over when IsPlaying drops, for which it gets up to 10 seconds.
    ASSERT_TRUE(waitPlaying(false, 10000));
    ASSERT_GE(prompter.boxes.size(), 2);
    EXPECT_EQ(prompter.boxes.at(0).text, QStringLiteral("WAV file already exists - overwrite?"));
    // The first 35 characters are the fixed part of the message; what follows is not compared.
    EXPECT_EQ(prompter.boxes.at(1).text.left(35), QStringLiteral("Decoding complete....Files saved in"));
    const std::optional<Pcm> pcm = readWav(out + QStringLiteral("/Cut.WAV"));
    ASSERT_TRUE(pcm);
    // Frames 10 to 130 - 80 = 50, inclusive: 41 frames of 1152 samples.
    EXPECT_EQ(pcm->frames(), 41 * 1152);
    // The finished decode switches to the WAV type.
    EXPECT_EQ(state().config.PlayFileType, QStringLiteral("*.WAV"));
}

TEST_F(PlayerControlTest, SongPictureWinsOverTheFolderPictureAndTheMarqueeReadsTheDetails) {
    const QString folderName = QFileInfo(songs).fileName();
    QImage picture(128, 128, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // A folder's picture carries the folder's own name. It is there as the rival that the song's
    // picture has to beat.
    ASSERT_TRUE(picture.save(songs + QLatin1Char('/') + folderName + QStringLiteral(".JPG"), "JPG"));
    // Qt normally has no GIF writer, in which case the picture is saved as BMP. The check on the
    // shown name therefore accepts any extension after Blue.
    ASSERT_TRUE(picture.save(songs + QStringLiteral("/Blue.gif"), "GIF") ||
                picture.save(songs + QStringLiteral("/Blue.bmp"), "BMP"));
    mp3(QStringLiteral("Blue"), 1.0, QStringLiteral("Blue Title"));
    enqueue({QStringLiteral("Blue")});

    // Loads the entry without playing it, which is enough to set the picture and the marquee.
    ASSERT_TRUE(player().GetSong(0));
    const QString shown = app.jukebox().browser().photoPicture();
    EXPECT_TRUE(QFileInfo(shown).fileName().startsWith(QStringLiteral("Blue."))) << shown.toStdString();
    // 128 pixels at 15 units each make 1920, and not the 3465 that the fixture configures as photo
    // width.
    EXPECT_EQ(app.jukebox().browser().photoWidth(), 1920);
    // Title, album and artist are joined by dashes and followed by three spaces, four times over.
    // The tag has no album, which leaves two dashes with nothing between them.
    EXPECT_EQ(state().MarqueeText, QStringLiteral("Blue Title -  - The Artist   ").repeated(4));
}

TEST_F(PlayerControlTest, TheMarqueeShowsNulPaddedTagFieldsWithoutTheirPadding) {
    const QString path = mp3(QStringLiteral("Pad"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // An ID3v1 tag is the last 128 bytes of a file, so appending the block to an untagged MP3 is
    // enough. Each of the three texts is filled up with NUL to its 30 bytes, such as 6 + 24 for
    // the title.
    file.write(id3Block("Padded" + QByteArray(24, '\0'), "Band" + QByteArray(26, '\0'),
                        "Album" + QByteArray(25, '\0'), "", "", 0));
    // Closing writes out the buffered tag before GetSong reads the file.
    file.close();
    enqueue({QStringLiteral("Pad")});
    ASSERT_TRUE(player().GetSong(0));
    // The block takes the artist before the album, while the marquee shows the album first.
    EXPECT_EQ(state().MarqueeText, QStringLiteral("Padded - Album - Band   ").repeated(4));
}

} // namespace
} // namespace sonarch::test
