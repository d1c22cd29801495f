/*
 * Follows karaoke marks from recording to playback. A click while a recording song plays marks a
 * word with a frame; at the end of the song the marks go to a .KAK file as pairs of frame and text
 * position, and the next play loads them and colours each word red, then black. Some tests run
 * real playback, with recording switched on before play; others fill the marks by hand and pass
 * frames straight to onPositionChanged. The rest check the file format on its own, and how the
 * pages follow folder and song.
 */
#include "songinfo/Karaoke.h"

#include "jukebox/PlayerFixture.h"
#include "platform/RichText.h"
#include "songinfo/InfoPages.h"
#include "songinfo/InfoViewer.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

class KaraokeTest : public PlayerFixture {
protected:
    InfoViewer& viewer() { return app.infoViewer(); }
    InfoPages& pages() { return app.infoPages(); }
    Karaoke& karaoke() { return app.karaoke(); }

    // The song's own page, which the song loader puts in the box.
    void songPage(const QString& title, const QString& text) {
        QTextDocument document;
        document.setPlainText(text);
        QFile file(songs + QLatin1Char('/') + title + QStringLiteral(".RTF"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(InfoPages::pageBytes(document, InfoPages::kDefaultBackColour));
    }
    // charFormat describes the character before the cursor, hence position + 1. Text that never
    // got a foreground gives an invalid colour, which keeps it distinct from text set back to
    // black.
    QColor colourAt(int position) {
        QTextCursor probe(&pages().document());
        probe.setPosition(position + 1);
        const QTextCharFormat f = probe.charFormat();
        return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor();
    }
    // The colour of characters [from, to] when they all share it; an invalid colour otherwise.
    QColor runColour(int from, int to) {
        // Both ends are included. An invalid result has two meanings: the run has no colour set,
        // or its characters differ.
        const QColor first = colourAt(from);
        for (int i = from + 1; i <= to; ++i) {
            if (colourAt(i) != first)
                return {};
        }
        return first;
    }
    void click(int position) {
        viewer().cursor().setPosition(position);
        karaoke().boxClicked();
    }
};

TEST_F(KaraokeTest, TheKeyRefusesOtherTypesAndAFullQueueAndAsksToLeaveTheTwoVoiceOutput) {
    state().config.PlayFileType = QStringLiteral("*.WAV");
    karaoke().KaraokeKey();
    EXPECT_EQ(prompter.last().text, QStringLiteral("Select MP3 for Karaoke"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Karaoke"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::None);
    EXPECT_FALSE(state().karaoke.KaraokeRecording);

    state().config.PlayFileType = QStringLiteral("*.MP3");
    enqueue({QStringLiteral("a"), QStringLiteral("b")});
    karaoke().KaraokeKey();
    EXPECT_EQ(prompter.last().text, QStringLiteral("This must be the only song in the song queue"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Information);
    EXPECT_FALSE(state().karaoke.KaraokeRecording);

    queue().ClearQueue();
    state().config.DualVoiceOutput = 1;
    // The prompter hands back queued answers, so No has to be in place before the key asks.
    // Refusing leaves both the output setting and the recording flag as they were.
    prompter.answers.push_back(MsgAnswer::No);
    karaoke().KaraokeKey();
    EXPECT_EQ(prompter.last().text, QStringLiteral("Switch to standard output for Karaoke?"));
    EXPECT_EQ(prompter.last().buttons, MsgButtons::YesNo);
    EXPECT_FALSE(state().karaoke.KaraokeRecording);
    EXPECT_EQ(state().config.DualVoiceOutput, 1);

    prompter.answers.push_back(MsgAnswer::Yes);
    karaoke().KaraokeKey();
    EXPECT_TRUE(state().karaoke.KaraokeRecording);
    EXPECT_EQ(state().config.DualVoiceOutput, 0);
    EXPECT_EQ(karaoke().keyPicture(), Karaoke::kPictureRecording);
    EXPECT_EQ(player().MP3().NotifyInterval(), 1);

    // Off again, also checked against the play type first.
    state().config.PlayFileType = QStringLiteral("*.WAV");
    karaoke().KaraokeKey();
    EXPECT_TRUE(state().karaoke.KaraokeRecording);
    state().config.PlayFileType = QStringLiteral("*.MP3");
    karaoke().KaraokeKey();
    EXPECT_FALSE(state().karaoke.KaraokeRecording);
    EXPECT_EQ(karaoke().keyPicture(), Karaoke::kPictureOff);
}

TEST_F(KaraokeTest, AClickSelectsTheWordBetweenBlanks) {
    pages().document().setPlainText(QStringLiteral("say hello world"));
    struct Case {
        int caret, start, length;
    };
    // The blanks are at 3 and 9. A caret on a blank takes the word after it, so 3 selects "hello"
    // at 4 just as 4 and 6 do; a caret at the end of the text, 15, selects nothing.
    for (const Case c : {Case{6, 4, 5}, Case{4, 4, 5}, Case{3, 4, 5}, Case{0, 0, 3}, Case{1, 0, 3},
                         Case{12, 10, 5}, Case{15, 15, 0}}) {
        viewer().cursor().setPosition(c.caret);
        karaoke().FindText();
        EXPECT_EQ(viewer().cursor().selectionStart(), c.start) << c.caret;
        EXPECT_EQ(viewer().cursor().selectionEnd() - viewer().cursor().selectionStart(), c.length) << c.caret;
    }
    // Not recording: a click requests no mark.
    click(6);
    EXPECT_FALSE(state().karaoke.KaraokeMarkRequest);
}

TEST_F(KaraokeTest, MarksTurnRedAThirtyFramesAheadAndBackToBlackAtTheNext) {
    pages().document().setPlainText(QStringLiteral("hello world"));
    viewer().ToggleInfoViewer();
    KaraokeMarks& k = state().karaoke;
    // Slot 0 is unused and pairs start at 1, so three pairs give a count of 4. A word ends one
    // character before the next text position: 6 - 0 - 1 = 5 characters for "hello". The closing
    // position 12 is the text length 11 plus 1, which gives "world" its 5 characters the same way.
    k.KaraokeFrames = {0, 120, 250, 9000, 0};
    k.KaraokeTextPos = {0, 0, 6, 12, 0};
    k.KaraokeCount = 4;
    k.KaraokeIndex = 1;
    k.KaraokeOn = true;
    const QColor red(255, 0, 0), black(0, 0, 0), none;

    // A mark takes effect once the frame is greater than its own minus 30: 120 - 30 = 90 does
    // nothing yet, 91 colours. The other pairs switch at 221 and 8971 by the same rule.
    player().onPositionChanged(90);
    EXPECT_EQ(runColour(0, 4), none);
    player().onPositionChanged(91);
    EXPECT_EQ(runColour(0, 4), red);
    EXPECT_EQ(colourAt(5), none);
    EXPECT_EQ(viewer().cursor().position(), 6); // the coming text is brought into view
    player().onPositionChanged(220);
    EXPECT_EQ(runColour(6, 10), none);
    player().onPositionChanged(221);
    EXPECT_EQ(runColour(0, 4), black);
    EXPECT_EQ(runColour(6, 10), red);
    player().onPositionChanged(8970);
    EXPECT_EQ(runColour(6, 10), red);
    player().onPositionChanged(8971);
    EXPECT_EQ(runColour(6, 10), black);
    // Past the loaded pairs nothing changes any more.
    const qint64 index = k.KaraokeIndex;
    player().onPositionChanged(9500);
    EXPECT_EQ(k.KaraokeIndex, index);
    EXPECT_FALSE(viewer().cursor().hasSelection());
}

TEST_F(KaraokeTest, ARecordingWhileTheSongPlaysIsWrittenAndHighlightedOnTheNextPlay) {
    mp3(QStringLiteral("Sing"), 3.0);
    songPage(QStringLiteral("Sing"), QStringLiteral("say hello world"));
    enqueue({QStringLiteral("Sing")});
    karaoke().KaraokeKey();
    ASSERT_TRUE(state().karaoke.KaraokeRecording);
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(pages().document().toPlainText(), QStringLiteral("say hello world"));
    // Gives the song time to advance, so that the first mark's frame is above 0.
    QTest::qWait(300);
    click(6); // inside "hello"
    // The click leaves a request that is met while the song plays. Waiting until it clears lets
    // the first mark be taken before the second click moves the selection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().karaoke.KaraokeMarkRequest; }, 2000));
    QTest::qWait(600);
    click(11); // inside "world"
    ASSERT_TRUE(waitPlaying(false, 8000));
    EXPECT_FALSE(state().karaoke.KaraokeRecording);
    EXPECT_EQ(karaoke().keyPicture(), Karaoke::kPictureOff);

    const QString kak = QString::fromLatin1(bytes(songs + QStringLiteral("/Sing.KAK")));
    // 4 and 10 are the starts of the clicked words, not the caret positions 6 and 11. 16 is the
    // text length 15 plus 1 and closes "world"; a pair of zeros ends the file. The frames depend
    // on timing and are only captured.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^ (\\d+) , 4 , (\\d+) , 10 , (\\d+) , 16 , 0 , 0 ,$")).match(kak);
    ASSERT_TRUE(m.hasMatch()) << kak.toStdString();
    const qint64 first = m.captured(1).toLongLong(), second = m.captured(2).toLongLong();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(m.captured(3).toLongLong(), player().MP3().FrameCount());

    // Played again with the viewer open: each word red in turn, then black. The closing and
    // the final pair give empty segments, which colour nothing.
    viewer().ToggleInfoViewer();
    QList<std::tuple<int, int, bool>> colouring;
    // Replaces the player's own hook, so it has to pass the call on to colourText; otherwise the
    // words would not be coloured and the runColour checks would fail.
    player().hooks().ColourInfoText = [&](int start, int length, bool red) {
        if (length > 0)
            colouring.append({start, length, red});
        viewer().colourText(start, length, red);
    };
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(state().karaoke.KaraokeOn);
    EXPECT_TRUE(viewer().readOnly());
    ASSERT_TRUE(QTest::qWaitFor([&] { return colouring.size() >= 1; }, 3000));
    EXPECT_EQ(colouring.first(), std::make_tuple(4, 5, true));
    EXPECT_EQ(runColour(4, 8), QColor(255, 0, 0));
    ASSERT_TRUE(waitPlaying(false, 8000));
    EXPECT_EQ(colouring, (QList<std::tuple<int, int, bool>>{
                             {4, 5, true}, {4, 5, false}, {10, 5, true}, {10, 5, false}}));
    EXPECT_EQ(runColour(4, 8), QColor(0, 0, 0));
    EXPECT_EQ(runColour(10, 14), QColor(0, 0, 0));
}

TEST_F(KaraokeTest, AFileWithAFinalZeroPairOrAStrayValueLoadsAndPlaysTheSame) {
    mp3(QStringLiteral("Sing"), 1.0);
    enqueue({QStringLiteral("Sing")});
    {
        QFile file(songs + QStringLiteral("/Sing.KAK"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Four pairs across a line break; "oops" is read as 0 and so completes the final zero
        // pair. The count is one more than the pairs, 5.
        file.write(" 120 , 0 , 250 , 6 , 9000 , 12 ,\r\n 0 , oops ,");
    }
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    // Playback is stopped so that the frames passed in by hand below are the only ones to move the
    // marks.
    player().StopAll();
    KaraokeMarks& k = state().karaoke;
    EXPECT_TRUE(k.KaraokeOn);
    EXPECT_EQ(k.KaraokeCount, 5);
    EXPECT_EQ(k.KaraokeFrames.mid(1, 4), (QList<qint64>{120, 250, 9000, 0}));
    EXPECT_EQ(k.KaraokeTextPos.mid(1, 4), (QList<qint64>{0, 6, 12, 0}));

    pages().document().setPlainText(QStringLiteral("hello world"));
    viewer().ToggleInfoViewer();
    k.KaraokeIndex = 1;
    QList<std::tuple<int, int, bool>> colouring;
    player().hooks().ColourInfoText = [&](int start, int length, bool red) {
        colouring.append({start, length, red});
        viewer().colourText(start, length, red);
    };
    for (int frame : {91, 221, 8971, 9000, 9001, 9500})
        player().onPositionChanged(frame);
    EXPECT_EQ(runColour(0, 4), QColor(0, 0, 0));
    EXPECT_EQ(runColour(6, 10), QColor(0, 0, 0));
    // The pair after the closing one gives a segment below one character: it colours nothing.
    for (const auto& [start, length, red] : colouring)
        EXPECT_TRUE(!red || length == 5 || length < 1) << start << " " << length;
    EXPECT_EQ(colouring.size(), 6);
}

// Frames and text positions are told apart only by their order, so an empty or unreadable value
// has to keep its place as 0. Dropped, the gap in " 120 , , 250 , 6 ," would pair frame 120 with
// text position 250.
TEST(KaraokeFileTest, ValuesAreReadInOrderWithEmptyOnesAsZero) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<qint64> values;
    } cases[] = {
        {"as written", " 120 , 0 , 250 , 6 , 9000 , 12 , 0 , 0 ,", {120, 0, 250, 6, 9000, 12, 0, 0}},
        {"an empty value keeps the later pairs in place", " 120 , , 250 , 6 ,", {120, 0, 250, 6}},
        {"line breaks separate, a comma before one only once", "1 ,2 ,\r\n3 ,4\n5 ,", {1, 2, 3, 4, 5}},
        {"no final comma, negative and stray values", "-7 , oops , 9", {-7, 0, 9}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(karaokeValues(c.bytes), c.values) << c.name;

    const QString path = freshFolder(QStringLiteral("kak")) + QStringLiteral("/Odd.KAK");
    // Five values leave the last frame, 5, without a text position; it is read as 0, which makes
    // three pairs and a count of 4.
    write(path, " 120 , , 250 , 6 , 5 ");
    KaraokeMarks marks;
    ASSERT_TRUE(readKaraokeFile(path, marks));
    EXPECT_EQ(marks.KaraokeCount, 4);
    EXPECT_EQ(marks.KaraokeFrames.mid(1, 3), (QList<qint64>{120, 250, 5}));
    EXPECT_EQ(marks.KaraokeTextPos.mid(1, 3), (QList<qint64>{0, 6, 0}));

    // Written back whole, with the final pair after the closing one.
    marks.KaraokeFrames[3] = -2;
    ASSERT_TRUE(writeKaraokeFile(path, marks, 3));
    EXPECT_EQ(bytes(path), QByteArray(" 120 , 0 , 250 , 6 ,-2 , 0 , 0 , 0 ,"));
}

TEST_F(KaraokeTest, SwitchingRecordingOffBeforeTheEndKeepsTheOldFile) {
    mp3(QStringLiteral("Sing"), 1.0);
    enqueue({QStringLiteral("Sing")});
    const QString kak = songs + QStringLiteral("/Sing.KAK");
    {
        QFile file(kak);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(" 5 , 0 , 9 , 3 ,");
    }
    karaoke().KaraokeKey();
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_FALSE(state().karaoke.KaraokeOn); // not loaded while recording
    // Switched off in mid-song: a recording is written at the song's end, so the test waits for
    // that before it compares the bytes.
    karaoke().KaraokeKey();
    ASSERT_TRUE(waitPlaying(false, 5000));
    EXPECT_EQ(bytes(kak), QByteArray(" 5 , 0 , 9 , 3 ,"));
}

// The pages follow the browsed folder and the song being played.
using InfoPagesPlayerTest = KaraokeTest;

TEST_F(InfoPagesPlayerTest, FolderChangesListThePagesUnlessTheEditorIsOpenAndASongBringsUpItsPage) {
    const QString other = freshFolder(QStringLiteral("other"));
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("other folder"));
        QFile file(other + QStringLiteral("/About.rtf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(InfoPages::pageBytes(document, 255));
    }
    state().config.AutoShowInfo = 1;
    viewer().ToggleInfoEditor();
    pages().document().setPlainText(QStringLiteral("being edited"));
    app.jukebox().browser().setDirPath(other);
    EXPECT_EQ(pages().document().toPlainText(), QStringLiteral("being edited"));

    viewer().ToggleInfoEditor();
    // The path is already the other folder, so it goes by way of songs to make a real change that
    // lists the pages again.
    app.jukebox().browser().setDirPath(songs);
    app.jukebox().browser().setDirPath(other);
    EXPECT_EQ(pages().document().toPlainText(), QStringLiteral("other folder"));
    EXPECT_EQ(pages().backColour(), 255);
    EXPECT_EQ(pages().pageNumberText(), QStringLiteral("1/1"));
    EXPECT_TRUE(viewer().viewerOpen());

    // A song with its own page: the page is shown; one without: the viewer closes.
    mp3(QStringLiteral("Paged"), 0.5);
    mp3(QStringLiteral("Bare"), 0.5);
    songPage(QStringLiteral("Paged"), QStringLiteral("the song's page"));
    enqueue({QStringLiteral("Paged"), QStringLiteral("Bare")});
    // Closed first, so that the viewer being open below can only come from GetSong.
    viewer().CloseInfoViewer();
    ASSERT_TRUE(player().GetSong(0));
    EXPECT_EQ(pages().document().toPlainText(), QStringLiteral("the song's page"));
    EXPECT_TRUE(viewer().viewerOpen());
    ASSERT_TRUE(player().GetSong(1));
    EXPECT_FALSE(viewer().viewerOpen());
}

} // namespace
