/*
 * Runs the whole program from its menu through the CDDB window to the MP3 File Info dialog, over
 * songs whose tags are padded or filled in awkward ways. SetUp makes a disc out of those songs'
 * titles, stores it in the lookup's cache folder and writes into each song the identifier of its
 * track, so lookups work offline. Tests then pass a lambda to openFileInfo, which runs it inside
 * the dialog and closes the windows; saved bytes are compared after that. Without an MP3 encoder
 * there are no songs, and the tests are skipped.
 */
#include "app/RunningProgram.h"

#include "app/state/Id3v1Tag.h"
#include "platform/CDDBControl.h"
#include "platform/CddbTagger.h"
#include "songinfo/FileInfoOptions.h"
#include "songinfo/ui/frmGetFileInfo.h"
#include "support/AwkwardTags.h"
#include "support/FileBytes.h"
#include "support/LoopbackCddbServer.h"
#include "support/ModalScript.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// The disc in the lookup's cache: its tracks carry the awkward set's titles.
const QByteArray kDiscArtist = "Disc Artist";
const QByteArray kDiscAlbum = "Disc Album";
// Shorter than 30 characters, like the artist and album, so a tag field holds it whole and tests
// can compare it uncut.
const QByteArray kDiscNotes = "Notes of the disc";

// A missing label is reported and read as empty, so the rest of the test still runs.
QString label(QWidget* dialog, const char* name) {
    auto* found = dialog->findChild<QLabel*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found ? found->text() : QString();
}

// The genre is left at 0, so whoever compares this with a song's expected tag must set that genre
// to 0 as well.
ShownTag fileTag(QWidget* dialog) {
    return {label(dialog, "txtTrackTitle"), label(dialog, "txtArtist"),  label(dialog, "txtAlbum"),
            label(dialog, "txtYear"),       label(dialog, "txtComment"), 0};
}

// Clicks the row with exactly this text and tells whether it could. It returns false instead of
// failing, so a test can call it repeatedly while waiting for a row to appear or go; once it
// succeeds, the row has also been clicked.
bool clickRow(QWidget* dialog, const char* list, const QString& text) {
    auto* files = dialog->findChild<QListWidget*>(QLatin1String(list));
    const QList<QListWidgetItem*> found =
        files ? files->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>{};
    if (found.size() != 1)
        return false;
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.first()).center());
    return true;
}

// Empty when no row is current, which is also the title of an untitled song; comparing the two
// then checks that nothing was chosen.
QString selectedTrack(QWidget* dialog) {
    auto* tracks = dialog->findChild<QListWidget*>(QStringLiteral("lstTracks"));
    return tracks && tracks->currentItem() ? tracks->currentItem()->text() : QString();
}

// The running program with the awkward set in a folder, each file carrying the identifier of
// its track of a disc in the lookup's cache, and offline lookup.
class FileInfoProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        set = writeAwkwardTagFiles(folder);
        if (set.isEmpty())
            GTEST_SKIP() << "no MP3 encoder";
        // The first track has a title of its own, so the songs' titles start at track 2 and the
        // untitled ones have a track to point to.
        QList<QByteArray> titles{"Intro"};
        for (const AwkwardTagFile& file : set)
            if (!file.shown.title.isEmpty())
                titles.append(file.shown.title.toUtf8());
        CDDBControl::Toc toc;
        // Offsets count CD frames, 75 to a second: 150 is the two-second lead-in and 15000 a track
        // of 200 seconds. Three tracks start at 150, 15150 and 30150, and the disc ends at 602
        // seconds, which is what the sum below gives.
        for (int i = 0; i < titles.size(); ++i)
            toc.Offsets.append(150 + 15000 * i);
        toc.Seconds = 2 + 200 * static_cast<int>(titles.size());
        discId = CDDBControl::DiscIdOf(toc);
        // The cache file and the entry in it are named by eight hex digits, so a shorter number
        // needs its leading zeros.
        const QByteArray id = QByteArray::number(discId, 16).rightJustified(8, '0');
        // The folder "rock" is the category, and the identifiers written into the songs must name
        // the same one to lead here. It is separate from the entry's genre, "Alt Rock".
        writeFile(
            program.app.state().ProgramFolder + QStringLiteral("/CDDBCache/rock/") + QString::fromLatin1(id),
            LoopbackCddbServer::entryText(id, toc.Offsets, toc.Seconds, kDiscArtist + " / " + kDiscAlbum,
                                          "1999", "Alt Rock", titles, kDiscNotes));
        // An untitled file carries the identifier of the first track.
        for (const AwkwardTagFile& file : set)
            tracks.append(std::max(0, static_cast<int>(titles.indexOf(file.shown.title.toUtf8()))) + 1);
        // Comes last because restore needs both the disc identifier and the track numbers.
        for (int i = 0; i < set.size(); ++i)
            restore(i);
        program.app.state().config.CddbOffline = 1;
    }

    QString path(const AwkwardTagFile& file) const { return folder + QLatin1Char('/') + file.fileName; }
    // Writes the file as the set has it, with its identifier.
    void restore(int index) {
        // The song has to be written first: writing it afterwards would wipe out the identifier.
        writeFile(path(set[index]), set[index].bytes);
        ASSERT_TRUE(CddbTagger::WriteTagToFile({"rock", discId, tracks[index]}, path(set[index])));
    }

    // View > CDDB, "Offline Mode", "Get MP3 File Info", then inDialog on the MP3 File Info
    // dialog at the awkward folder; choices answers the match chooser that many times.
    void openFileInfo(const std::function<void(QWidget*)>& inDialog, int choices = 0) {
        // All the answers are registered before the menu item is triggered, since the windows
        // open, and wait for them, during that call.
        ModalScript script;
        script.on("frmCDDB", [](QWidget* d) {
            auto* offline = d->findChild<QCheckBox*>(QStringLiteral("chkOffline"));
            ASSERT_NE(offline, nullptr);
            // A click toggles the box, so clicking one already ticked would turn offline mode off.
            if (!offline->isChecked())
                QTest::mouseClick(offline, Qt::LeftButton);
            ModalScript::click(d, "GetDataFromFile");
            ModalScript::click(d, "cmdQuit");
        });
        script.on("frmGetFileInfo", [this, inDialog](QWidget* w) {
            program.prompter.boxes.clear(); // the disc window's own (there is no CD here)
            static_cast<frmGetFileInfo*>(w)->model().changeFolder(folder);
            // An assertion that fails in the lambda returns from the lambda alone, so the dialog
            // is still closed by the next step.
            inDialog(w);
            ModalScript::click(w, "cmdQuit");
        });
        // One answer for each time the chooser is expected; a song with an identifier needs none.
        for (int i = 0; i < choices; ++i)
            script.on("CddbMatchChooser", [](QWidget* c) { ModalScript::click(c, "cmdOK"); });
        program.window->menuItem(QStringLiteral("mnuCDDB"))->trigger();
        EXPECT_TRUE(script.finished()) << script.handled.join(',').toStdString();
    }

    RunningProgram program;
    QString folder = freshFolder(QStringLiteral("awkward"));
    QList<AwkwardTagFile> set;
    // In the order of the set and counted from 1. A title at index 2 of the disc's list gives
    // track 3; an empty title is not found, so its -1 is raised to 0 and becomes track 1.
    QList<int> tracks; // the disc's track of each file of the set
    quint32 discId = 0;
};

TEST_F(FileInfoProgramTest, ShowsEachTagAsTheOtherWindowsDoAndLooksItsTrackUp) {
    openFileInfo([this](QWidget* w) {
        auto* idPresent = w->findChild<QCheckBox*>(QStringLiteral("chkIdPresent"));
        for (const AwkwardTagFile& file : set) {
            SCOPED_TRACE(file.name);
            ASSERT_TRUE(clickRow(w, "lstFiles", file.fileName));
            ShownTag shown = file.shown;
            shown.genre = 0;
            EXPECT_EQ(fileTag(w), shown);
            EXPECT_TRUE(idPresent->isChecked());
            ModalScript::click(w, "cmdLookUpFile");
            // For an untitled song both sides are empty: its identifier names track 1, yet no row
            // is chosen for the user.
            EXPECT_EQ(selectedTrack(w), file.shown.title) << "the file's own track is chosen";
            // Pictures are saved just when this variable names a folder; the checks do not depend
            // on it.
            const QByteArray screenshots = qgetenv("SONARCH_SCREENSHOTS");
            if (!screenshots.isEmpty())
                w->grab().save(QString::fromLocal8Bit(screenshots) +
                               QStringLiteral("/frmGetFileInfo-%1.png").arg(QString::fromLatin1(file.name)));
            EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("cmdUpdateFile"))->isEnabled());
        }
        // Another folder: the identifier tick goes with the file it was read from.
        ASSERT_TRUE(clickRow(w, "lstFiles", set.first().fileName));
        // Must be ticked at this point, or finding it clear after the folder change would prove
        // nothing.
        ASSERT_TRUE(idPresent->isChecked());
        static_cast<frmGetFileInfo*>(w)->model().changeFolder(freshFolder(QStringLiteral("elsewhere")));
        EXPECT_FALSE(idPresent->isChecked());
        // A file saved while the dialog is open is listed without reopening it.
        static_cast<frmGetFileInfo*>(w)->model().changeFolder(folder);
        writeFile(folder + QStringLiteral("/Arrived Later.mp3"), set.first().bytes);
        // The dialog hears of the new file through the event loop, which qWaitFor keeps running
        // for up to five seconds. The successful click also chooses the file, which the label
        // check after it needs.
        EXPECT_TRUE(QTest::qWaitFor(
            [w] { return clickRow(w, "lstFiles", QStringLiteral("Arrived Later.mp3")); }, 5000));
        EXPECT_EQ(label(w, "txtTrackTitle"), set.first().shown.title);
        // Deleted meanwhile, it leaves the list and the dialog shows no file.
        QFile::remove(folder + QStringLiteral("/Arrived Later.mp3"));
        // Until the row goes, each poll clicks it again, so the file stays chosen up to the moment
        // it leaves the list.
        EXPECT_TRUE(QTest::qWaitFor(
            [w] { return !clickRow(w, "lstFiles", QStringLiteral("Arrived Later.mp3")); }, 5000));
        EXPECT_EQ(label(w, "txtTrackTitle"), QString());
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("cmdLookUpFile"))->isEnabled());
    });
    EXPECT_TRUE(program.prompter.boxes.isEmpty()) << program.prompter.texts().join('|').toStdString();
}

TEST_F(FileInfoProgramTest, AFileWithoutIdentifierFindsTheCachedDiscByItsPaddedTitle) {
    for (const AwkwardTagFile& file : set) {
        // Wrapped in QByteArray so that the letters are compared, not the addresses of two
        // strings.
        if (QByteArray(file.name) != "NUL-padded" && QByteArray(file.name) != "blank-padded")
            continue;
        SCOPED_TRACE(file.name);
        // The set's plain bytes are written without an identifier, so the lookup has to go by the
        // title in the tag, whose padding must not get in the way. This path ends in the match
        // chooser, hence the single choice passed below.
        writeFile(folder + QStringLiteral("/No Id.mp3"), file.bytes);
        QString track;
        openFileInfo(
            [&track](QWidget* w) {
                ASSERT_TRUE(clickRow(w, "lstFiles", QStringLiteral("No Id.mp3")));
                ModalScript::click(w, "cmdLookUpFile");
                // Copied out because the dialog has closed by the time the result is checked.
                track = selectedTrack(w);
            },
            1);
        EXPECT_EQ(track, file.shown.title);
        EXPECT_TRUE(program.prompter.boxes.isEmpty()) << program.prompter.texts().join('|').toStdString();
    }
}

TEST_F(FileInfoProgramTest, MissingFieldsFillsFieldsMadeOnlyOfNulsAndKeepsTheRest) {
    // The parts add up to the 128 bytes of an ID3v1 tag: 3 + 30 + 30 + 30 + 4 + 30 + 1. Album and
    // comment are 30 NULs each, which must count as missing even though the bytes are there.
    const QByteArray block = "TAG" + nulPadded("Nul Title") + nulPadded("Nul Artist") + QByteArray(30, '\0') +
                             "2001" + QByteArray(30, '\0') + char(17);
    const QString song = writeFile(folder + QStringLiteral("/Half.mp3"), shortMp3Bytes() + block);
    ASSERT_TRUE(CddbTagger::WriteTagToFile({"rock", discId, 2}, song));
    // Read after the identifier was written, so the comparison covers that part of the song as
    // well.
    const QByteArray before = readFile(song);
    openFileInfo([](QWidget* w) {
        ASSERT_TRUE(clickRow(w, "lstFiles", QStringLiteral("Half.mp3")));
        ModalScript::click(w, "cmdLookUpFile");
        test::setUpdateOptions(w, false, true, false);
        ModalScript::click(w, "cmdUpdateFile");
    });
    EXPECT_EQ(program.prompter.texts(), QStringList{"File updated"});
    const QByteArray after = readFile(song);
    // The tag is rewritten in place; a second one added behind it would make the file 128 bytes
    // longer.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.left(after.size() - 128), before.left(before.size() - 128));
    // Filled fields are padded with blanks: the album is 10 letters and 20 blanks. Title and
    // artist keep their NULs, and the year stays 2001 although the disc says 1999, because none of
    // these was missing.
    EXPECT_EQ(after.right(128), "TAG" + nulPadded("Nul Title") + nulPadded("Nul Artist") +
                                    kDiscAlbum.leftJustified(30, ' ') + "2001" +
                                    kDiscNotes.leftJustified(30, ' ') + char(17));
}

TEST_F(FileInfoProgramTest, UpdateWithEachOptionTakesTheDiscWhereAskedAndKeepsEveryOtherByte) {
    struct Options {
        const char* name;
        bool incorrect, missing;
    };
    const Options table[] = {{"both", true, true},
                             {"incorrect", true, false},
                             {"missing", false, true},
                             {"neither", false, false}};
    for (const Options& options : table) {
        for (int i = 0; i < set.size(); ++i) {
            const AwkwardTagFile& file = set[i];
            SCOPED_TRACE(std::string(options.name) + " / " + file.name);
            // The previous round has changed this song, so each pair of option and song starts
            // from the set's bytes and a new identifier.
            restore(i);
            const QString song = path(file);
            const QByteArray before = readFile(song);
            program.prompter.boxes.clear();
            openFileInfo([&](QWidget* w) {
                ASSERT_TRUE(clickRow(w, "lstFiles", file.fileName));
                ModalScript::click(w, "cmdLookUpFile");
                if (selectedTrack(w).isEmpty()) { // untitled: the user picks the first track
                    ASSERT_TRUE(clickRow(w, "lstTracks", QStringLiteral("Intro")));
                }
                test::setUpdateOptions(w, options.incorrect, options.missing, false);
                ModalScript::click(w, "cmdUpdateFile");
            });
            // Looks at the last message. With no message the index is -1, and value then gives an
            // empty string, so the check fails instead of reading outside the list.
            ASSERT_EQ(program.prompter.texts().value(program.prompter.texts().size() - 1), "File updated");
            const QByteArray after = readFile(song);
            // Where the tag begins, or will begin: a tagged song of 5000 bytes must keep its first
            // 4872, an untagged one all 5000, with the new tag behind them.
            const int tagAt = static_cast<int>(before.size()) - (file.tagged ? 128 : 0);
            EXPECT_EQ(after.left(tagAt), before.left(tagAt)) << "nothing before the tag changes";
            const std::optional<Id3v1Tag> tag = Id3v1Tag::readFromFile(song);
            ASSERT_TRUE(tag.has_value()) << "a file without a tag gets one";
            if (!options.incorrect && !options.missing) {
                // With neither option a tagged song is left exactly as it was, while an untagged
                // one still gains a tag with empty fields and genre 0.
                EXPECT_EQ(after, file.tagged ? before : before + id3Block("", "", "", "", "", 0));
                continue;
            }
            // The chosen track carries the song's own title, so no option changes it; an untitled
            // song takes the title of the row picked above.
            const QString title = file.shown.title.isEmpty() ? QStringLiteral("Intro") : file.shown.title;
            // The disc's value is expected if incorrect fields are to be replaced or the song has
            // none; otherwise the song's own. The missing option needs no test here, since the
            // case with neither has already been left: what remains without the incorrect option
            // has the missing one.
            const auto expect = [&](const QString& fileValue, const QString& discValue) {
                return options.incorrect || fileValue.isEmpty() ? discValue : fileValue;
            };
            EXPECT_EQ(Id3v1Tag::shownText(tag->title), title);
            EXPECT_EQ(Id3v1Tag::shownText(tag->artist), expect(file.shown.artist, kDiscArtist));
            EXPECT_EQ(Id3v1Tag::shownText(tag->album), expect(file.shown.album, kDiscAlbum));
            EXPECT_EQ(Id3v1Tag::shownText(tag->year), expect(file.shown.year, "1999"));
            EXPECT_EQ(Id3v1Tag::shownText(tag->comment), expect(file.shown.comment, kDiscNotes));
            // A field the disc left as it was keeps the bytes another program wrote.
            if (file.tagged && !options.incorrect && !file.shown.artist.isEmpty()) {
                // Compared as raw bytes, because shownText drops the padding and would hide NULs
                // turned into blanks.
                EXPECT_EQ(after.right(128).mid(Id3v1Tag::kArtistOffset, 30),
                          before.right(128).mid(Id3v1Tag::kArtistOffset, 30));
            }
        }
    }
}

} // namespace
// A tag whose title, artist, album and comment take all 30 characters, in the widest letter, is
// shown whole in the file's tag labels: each label's text fits inside it.
TEST_F(FileInfoProgramTest, FullWidthTagValuesAreShownWhole) {
    const QByteArray wide(30, 'W');
    QByteArray bytes = set.first().bytes;
    // Any tag the song already has is cut off first, so that the wide one takes its place instead
    // of following it.
    if (bytes.size() >= 128 && bytes.mid(bytes.size() - 128, 3) == "TAG")
        bytes.chop(128);
    bytes += "TAG" + wide + wide + wide + "1999" + wide + char(17);
    writeFile(folder + QStringLiteral("/Wide.mp3"), bytes);
    openFileInfo([&](QWidget* w) {
        ASSERT_TRUE(clickRow(w, "lstFiles", QStringLiteral("Wide.mp3")));
        for (const char* name : {"txtTrackTitle", "txtAlbum", "txtArtist", "txtComment"}) {
            SCOPED_TRACE(name);
            auto* value = w->findChild<QLabel*>(QLatin1String(name));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->text(), QString::fromLatin1(wide));
            // The space left for the text: the label without its frame and without the margin on
            // each side.
            const QRect room = value->contentsRect().adjusted(value->margin(), value->margin(),
                                                              -value->margin(), -value->margin());
            // Only the alignment is passed, not word wrapping, so the 30 letters are measured as
            // one line. Text too wide for the room gives a rectangle wider than the room instead
            // of being clipped to it.
            const QRect needed =
                value->fontMetrics().boundingRect(room, int(value->alignment()), value->text());
            EXPECT_LE(needed.width(), room.width());
            EXPECT_LE(needed.height(), room.height());
            // The label lies inside its frame and the frame inside the dialog.
            const QRect onDialog(value->mapTo(w, QPoint(0, 0)), value->size());
            EXPECT_TRUE(w->rect().contains(onDialog));
            EXPECT_TRUE(value->parentWidget()->rect().contains(value->geometry()));
        }
        const QByteArray screenshots = qgetenv("SONARCH_SCREENSHOTS");
        if (!screenshots.isEmpty())
            w->grab().save(QString::fromLocal8Bit(screenshots) + QStringLiteral("/frmGetFileInfo-wide.png"));
    });
}

} // namespace sonarch::test
