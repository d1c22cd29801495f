/*
 * Checks the song details panel alone, with no song file behind it: each panel test fills it
 * through its setters, calls a clearing, layout or stream-link method, then reads back texts,
 * captions and signal counts. The key filters are static, so their tests feed characters in
 * without building a panel. Texts are compared as one list in the order title, artist, album,
 * year, comment.
 */
#include "songinfo/FileDetails.h"

#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using sonarch::FileDetails;
using Box = FileDetails::Box;

namespace {

// Puts something in each box, so that a later clearing has something to remove. The comment is the
// caller's because BlankInfo decides by it.
void fill(FileDetails& details, const QString& comment) {
    details.setTitle("t");
    details.setArtist("a");
    details.setAlbum("b");
    details.setYear("1999");
    details.setComment(comment);
    details.setGenre(17);
    details.setWebLinkShown(true);
}

QStringList texts(const FileDetails& d) {
    return {d.title(), d.artist(), d.album(), d.year(), d.comment()};
}

} // namespace

TEST(FileDetails, BlankInfoKeepsAnOpeningStreamStatusAndTheGenre) {
    FileDetails details;
    fill(details, FileDetails::kOpening);
    details.BlankInfo();
    EXPECT_EQ(texts(details), (QStringList{"", "", "", "", "Opening........."}));
    EXPECT_EQ(details.genre(), 17);
    EXPECT_FALSE(details.webLinkShown());

    // Filled again because the first BlankInfo emptied the boxes; without this the second result
    // would prove nothing.
    fill(details, FileDetails::kReady);
    details.BlankInfo();
    EXPECT_EQ(texts(details), (QStringList{"", "", "", "", ""}));
}

TEST(FileDetails, ClearSongInfoEmptiesAllFiveBoxes) {
    FileDetails details;
    fill(details, FileDetails::kOpening);
    // Attached after fill, so the setters' own signals are not counted: five boxes cleared give
    // five signals.
    QSignalSpy changed(&details, &FileDetails::textsChanged);
    details.ClearSongInfo();
    EXPECT_EQ(texts(details), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(details.genre(), 17);
    EXPECT_EQ(changed.count(), 5);
    details.ClearSongInfo();
    EXPECT_EQ(changed.count(), 5) << "no change, no signal";
}

TEST(FileDetails, LayoutsSetTheirCaptions) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*arrange)(FileDetails&);
        FileDetails::Layout layout;
        QStringList captions; // title, album, artist, comment
        bool frequencyShown;
    };
    const Case cases[] = {
        {"MP3",
         [](FileDetails& d) { d.showTagLayout(false); },
         FileDetails::Layout::Tag,
         {"Title/Year", "Album", "Artist", "Comment"},
         true},
        {"WMA",
         [](FileDetails& d) { d.showTagLayout(true); },
         FileDetails::Layout::Tag,
         {"Title/Year", "Album", "Artist", "Comment"},
         false},
        // The comment caption is the song loading's to set for a clip.
        {"video",
         [](FileDetails& d) { d.showMediaLayout(false); },
         FileDetails::Layout::Media,
         {"Title", "Copyright", "Author", "Status"},
         false},
        {"stream link",
         [](FileDetails& d) { d.showMediaLayout(true); },
         FileDetails::Layout::Media,
         {"Title", "Copyright", "Author", "Status"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileDetails details;
        // Starting from the stream's captions makes the Tag cases replace all four. The stream
        // link case repeats this very call, and layoutChanged must still be emitted.
        details.showMediaLayout(true); // a stream played before
        QSignalSpy changed(&details, &FileDetails::layoutChanged);
        c.arrange(details);
        EXPECT_EQ(details.layout(), c.layout);
        EXPECT_EQ((QStringList{details.titleCaption(), details.albumCaption(), details.artistCaption(),
                               details.commentCaption()}),
                  c.captions);
        EXPECT_EQ(details.frequencyShown(), c.frequencyShown);
        EXPECT_GE(changed.count(), 1);
    }
}

TEST(FileDetails, ChoosingAStreamLinkShowsItsStatusInThePanel) {
    FileDetails details;
    fill(details, "old");
    QSignalSpy shown(&details, &FileDetails::fileDetailsShown);
    details.showStreamLink(true);
    EXPECT_EQ(texts(details), (QStringList{"", "", "", "", "Opening........."}));
    EXPECT_EQ(details.durationCaption(), "Clip duration");
    EXPECT_EQ(details.commentCaption(), "Status");
    EXPECT_TRUE(details.isVisible());
    EXPECT_EQ(shown.count(), 1);

    // The same box now reports the other state, so the opening status must be replaced, not kept.
    details.showStreamLink(false);
    EXPECT_EQ(details.comment(), "Ready.........");
}

TEST(FileDetails, InputLimitsRefusePrintableCharactersOnceABoxIsFull) {
    struct Case {
        Box box;
        // Characters already in the box before the key arrives: a title of 29 takes one more, a
        // title of 30 does not.
        int length;
        QChar typed;
        bool accepted;
    };
    // Backspace and Tab pass in a full box, or the user could not correct or leave it. Enter
    // depends on the box: the title takes it, the comment refuses it even when empty. The accented
    // letter shows that the limit is not for ASCII alone.
    const Case cases[] = {
        {Box::Title, 29, 'x', true},    {Box::Title, 30, 'x', false},
        {Box::Title, 30, '\b', true},   {Box::Artist, 31, ' ', false},
        {Box::Album, 30, '\t', true},   {Box::Album, 0, 'x', true},
        {Box::Year, 3, '9', true},      {Box::Year, 4, '9', false},
        {Box::Year, 4, '\b', true},     {Box::Comment, 0, '\r', false},
        {Box::Comment, 0, '\n', false}, {Box::Comment, 29, 'x', true},
        {Box::Comment, 30, 'x', false}, {Box::Comment, 30, '\b', true},
        {Box::Title, 0, '\r', true},    {Box::Title, 30, QChar(0xE9), false},
    };
    for (const Case& c : cases) {
        // Printed as a number, since a backspace or line break would be unreadable in the failure
        // text.
        EXPECT_EQ(FileDetails::keyAccepted(c.box, c.length, c.typed), c.accepted)
            << int(c.box) << " length " << c.length << " code " << int(c.typed.unicode());
    }
}

TEST(FileDetails, TrackTitleRefusesCharactersFileNamesCannotHold) {
    for (const QChar refused : QStringLiteral("/:;?<>*\"|\\"))
        EXPECT_FALSE(FileDetails::trackTitleKeyAccepted(refused)) << refused.toLatin1();
    for (const QChar accepted : QStringLiteral(".- aZ0"))
        EXPECT_TRUE(FileDetails::trackTitleKeyAccepted(accepted)) << accepted.toLatin1();
}
