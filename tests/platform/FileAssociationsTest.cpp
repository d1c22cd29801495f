/*
 * Checks how the program makes itself the desktop's default for its media types and later hands
 * the previous defaults back. SetAsDefault(1) saves the current defaults to the backup under the
 * program folder and then claims the types in the user's mimeapps.list, while SetAsDefault(0)
 * refreshes that backup and restores from it. The tests plant these files, make such calls in
 * order and compare the resulting bytes. A new FileAssociations is built for each call, so what
 * one call knows of an earlier one must come from disk. The last test looks at the quoting in the
 * desktop entry text alone.
 */
#include "platform/FileAssociations.h"

#include "support/FileBytes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// The backup as it must be on disk: 23 lines, CR LF, slot values by 1-based slot number.
QByteArray backupWith(const std::map<int, QByteArray>& values) {
    // A slot absent from the map becomes an empty line, so the line number alone identifies the
    // slot: backupWith({}) is 23 bare CR LF pairs, 46 bytes.
    QByteArray bytes;
    for (int slot = 1; slot <= 23; ++slot) {
        const auto it = values.find(slot);
        bytes += (it == values.end() ? QByteArray() : it->second) + "\r\n";
    }
    return bytes;
}

// The types of the associated extensions that mimeapps.list below does not name, in slot order.
QByteArray ownLinesForTheOtherTypes() {
    // These eleven types, with audio/mpeg and video/mpeg, make the thirteen of the desktop entry's
    // MimeType line. The 23 slots outnumber them because several slots share a type.
    QByteArray lines;
    for (const char* type :
         {"audio/mp2", "audio/x-ms-wma", "video/x-ms-wmv", "audio/x-wav", "video/x-msvideo", "audio/x-ms-asx",
          "audio/midi", "video/quicktime", "audio/x-aiff", "audio/x-aifc", "audio/basic"})
        lines += QByteArray(type) + "=sonarch.desktop;\n";
    return lines;
}

// The same types also stand in the Added and Removed sections, so an edit that strays outside
// [Default Applications] changes bytes the tests compare. The spaces around one equals sign test
// the parsing, and image/png is a type the program must leave alone.
const QByteArray kUserList = "# my choices\n"
                             "[Added Associations]\n"
                             "audio/mpeg=vlc.desktop;\n"
                             "\n"
                             "[Default Applications]\n"
                             "audio/mpeg=vlc.desktop;\n"
                             "video/mpeg = totem.desktop;mpv.desktop;\n"
                             "image/png=eog.desktop\n"
                             "\n"
                             "[Removed Associations]\n"
                             "video/mpeg=sonarch.desktop;\n";

// kUserList as it reads after its defaults were taken and given back: the lines of our types are
// rewritten in the usual form, every other byte stays.
QByteArray restoredUserList() {
    QByteArray list = kUserList;
    return list.replace("video/mpeg = totem", "video/mpeg=totem");
}

// Slots 1 and 6 both hold the audio/mpeg default, and slots 2, 3, 4 and 7 the video/mpeg one. The
// slots left out belong to types without a default in kUserList.
const std::map<int, QByteArray> kUserBackup = {
    {1, "vlc.desktop;"},
    {2, "totem.desktop;mpv.desktop;"},
    {3, "totem.desktop;mpv.desktop;"},
    {4, "totem.desktop;mpv.desktop;"},
    {6, "vlc.desktop;"},
    {7, "totem.desktop;mpv.desktop;"},
};

class FileAssociationsTest : public testing::Test {
protected:
    // The list and the desktop entry lie outside the program folder, so a fresh folder does not
    // clear them; left in place, they would carry one test's associations into the next.
    void SetUp() override {
        programFolder = test::freshProgramFolder();
        QFile::remove(FileAssociations::mimeappsPath());
        QFile::remove(FileAssociations::desktopEntryPath());
    }

    FileAssociations associations() const {
        // The space in the path makes the expected Exec line depend on quoting.
        return FileAssociations(programFolder, "/opt/Sonarch App/sonarch");
    }
    QString backup() const { return programFolder + "/Data/FAS.TXT"; }

    QString programFolder;
};

TEST_F(FileAssociationsTest, FirstRestoreOnlyBacksUpTheCurrentDefaults) {
    test::writeFile(FileAssociations::mimeappsPath(), kUserList);

    // With no backup yet there is nothing to give back, so this call only records the present
    // state.
    EXPECT_TRUE(associations().SetAsDefault(0).ok);

    EXPECT_EQ(test::readFile(backup()), backupWith(kUserBackup));
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), kUserList);
    EXPECT_FALSE(QFile::exists(FileAssociations::desktopEntryPath()));
}

TEST_F(FileAssociationsTest, SetTwiceThenRestoreGivesTheUsersDefaultsBack) {
    test::writeFile(FileAssociations::mimeappsPath(), kUserList);

    ASSERT_TRUE(associations().SetAsDefault(1).ok);
    // Lines for types already listed are rewritten where they stand. The missing ones go after the
    // section's last entry, ahead of the blank line that separates it from the next section.
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), "# my choices\n"
                                                                "[Added Associations]\n"
                                                                "audio/mpeg=vlc.desktop;\n"
                                                                "\n"
                                                                "[Default Applications]\n"
                                                                "audio/mpeg=sonarch.desktop;\n"
                                                                "video/mpeg=sonarch.desktop;\n"
                                                                "image/png=eog.desktop\n" +
                                                                    ownLinesForTheOtherTypes() +
                                                                    "\n"
                                                                    "[Removed Associations]\n"
                                                                    "video/mpeg=sonarch.desktop;\n");
    EXPECT_EQ(
        test::readFile(FileAssociations::desktopEntryPath()),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Sonarch\n"
        "Comment=FAS\n"
        "Exec=\"/opt/Sonarch App/sonarch\" %f\n"
        "MimeType=audio/mpeg;video/mpeg;audio/mp2;audio/x-ms-wma;video/x-ms-wmv;audio/x-wav;"
        "video/x-msvideo;audio/x-ms-asx;audio/midi;video/quicktime;audio/x-aiff;audio/x-aifc;audio/basic;\n"
        "NoDisplay=true\n"
        "Terminal=false\n");
    EXPECT_EQ(test::readFile(backup()), backupWith(kUserBackup));

    // Our own defaults are never taken for previous ones.
    ASSERT_TRUE(associations().SetAsDefault(1).ok);
    EXPECT_EQ(test::readFile(backup()), backupWith(kUserBackup));

    ASSERT_TRUE(associations().SetAsDefault(0).ok);
    // Types with an empty saved value lose their line altogether, so the eleven added lines are
    // gone again.
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), restoredUserList());
    EXPECT_TRUE(QFile::exists(FileAssociations::desktopEntryPath()));
}

TEST_F(FileAssociationsTest, AProgramThatTookATypeOverKeepsItOnRestore) {
    test::writeFile(FileAssociations::mimeappsPath(), kUserList);
    ASSERT_TRUE(associations().SetAsDefault(1).ok);
    QByteArray list = test::readFile(FileAssociations::mimeappsPath());
    list.replace("audio/mpeg=sonarch.desktop;", "audio/mpeg=audacious.desktop;");
    test::writeFile(FileAssociations::mimeappsPath(), list);

    ASSERT_TRUE(associations().SetAsDefault(0).ok);

    std::map<int, QByteArray> expected = kUserBackup;
    // Restoring first saves defaults that now belong to another program. Both audio/mpeg slots
    // change, while the video/mpeg slots keep their older values because that type still points to
    // sonarch.desktop.
    expected[1] = expected[6] = "audacious.desktop;";
    EXPECT_EQ(test::readFile(backup()), backupWith(expected));
    QByteArray restored = restoredUserList();
    // The section header is part of the search text because the same audio/mpeg line also stands
    // under [Added Associations], where it must stay.
    restored.replace("[Default Applications]\naudio/mpeg=vlc.desktop;",
                     "[Default Applications]\naudio/mpeg=audacious.desktop;");
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), restored);
}

TEST_F(FileAssociationsTest, ALostBackupNeverMakesTheProgramItsOwnPreviousDefault) {
    ASSERT_TRUE(associations().SetAsDefault(1).ok);
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), "[Default Applications]\n"
                                                                "audio/mpeg=sonarch.desktop;\n"
                                                                "video/mpeg=sonarch.desktop;\n" +
                                                                    ownLinesForTheOtherTypes());
    EXPECT_EQ(test::readFile(backup()), backupWith({}));

    QFile::remove(backup());
    ASSERT_TRUE(associations().SetAsDefault(1).ok);
    // The list now names only sonarch.desktop for these types. Saving that would make a later
    // restore give the program back to itself, so the slots must stay empty.
    EXPECT_EQ(test::readFile(backup()), backupWith({}));

    ASSERT_TRUE(associations().SetAsDefault(0).ok);
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), "[Default Applications]\n");
}

TEST_F(FileAssociationsTest, ASavedValueThatCannotStandOnALineIsNotWrittenBack) {
    ASSERT_TRUE(associations().SetAsDefault(1).ok);
    // A lone CR does not end a backup line, so slot 1 reads back as one value that would break the
    // list's line structure. It is dropped and audio/mpeg gets no line. Slot 2 alone is enough to
    // restore video/mpeg, although slots 3, 4 and 7 are empty.
    test::writeFile(backup(),
                    backupWith({{1, "vlc.desktop;\r[Default Applications]"}, {2, "totem.desktop;"}}));

    ASSERT_TRUE(associations().SetAsDefault(0).ok);
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()),
              "[Default Applications]\nvideo/mpeg=totem.desktop;\n");
}

TEST_F(FileAssociationsTest, CrLfListKeepsItsLineEnds) {
    // The last line has no line end, so one must be added before further entries can follow; it
    // remains after the restore.
    test::writeFile(FileAssociations::mimeappsPath(), "[Default Applications]\r\naudio/mpeg=vlc.desktop;");
    ASSERT_TRUE(associations().SetAsDefault(1).ok);
    const QByteArray set = test::readFile(FileAssociations::mimeappsPath());
    EXPECT_TRUE(
        set.startsWith("[Default Applications]\r\naudio/mpeg=sonarch.desktop;\r\nvideo/mpeg=sonarch"));
    // Equal counts mean that no LF stands without its CR.
    EXPECT_EQ(set.count("\r\n"), set.count("\n"));

    ASSERT_TRUE(associations().SetAsDefault(0).ok);
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()),
              "[Default Applications]\r\naudio/mpeg=vlc.desktop;\r\n");
}

TEST_F(FileAssociationsTest, FailuresLeaveEveryAssociationAsItWasAndSayWhy) {
    struct Case {
        const char* name;
        int makeDefault;
        std::function<void(const QString& folder)> arrange;
        QString programPath;
    };
    // A plain file named Data keeps the backup's folder from being created, and a folder named
    // FAS.TXT exists but cannot be read as a file. The second must count as a failure, not as a
    // missing backup. A line break in the program path would start a second Exec line in the
    // desktop entry.
    const Case cases[] = {
        {"BackupCannotBeWritten", 1,
         [](const QString& folder) { test::writeFile(folder + "/Data", "not a folder"); },
         "/usr/bin/sonarch"},
        {"BackupCannotBeReadOnSet", 1, [](const QString& folder) { QDir().mkpath(folder + "/Data/FAS.TXT"); },
         "/usr/bin/sonarch"},
        {"BackupCannotBeReadOnRestore", 0,
         [](const QString& folder) { QDir().mkpath(folder + "/Data/FAS.TXT"); }, "/usr/bin/sonarch"},
        {"RelativeProgramPath", 1, [](const QString&) {}, "sonarch"},
        {"ProgramPathWithALineBreak", 1, [](const QString&) {}, "/opt/a\nExec=evil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, so it is called again here to keep one case's
        // obstacles out of the next.
        SetUp();
        test::writeFile(FileAssociations::mimeappsPath(), kUserList);
        c.arrange(programFolder);

        const FileAssociations::Result result =
            FileAssociations(programFolder, c.programPath).SetAsDefault(c.makeDefault);

        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), kUserList);
        EXPECT_FALSE(QFile::exists(FileAssociations::desktopEntryPath()));
    }
}

TEST(FileAssociations, ExecLineQuotesTheProgramPath) {
    struct Case {
        QString path;
        QString exec; // empty: refused
    };
    // Two layers of escaping add up. Quoting turns $ into \$, and the entry's own string escaping
    // doubles that backslash, giving \\$. A single backslash becomes two and then four. A percent
    // sign is doubled, since % starts a field code such as %f. In the raw string, \n is a
    // backslash and a letter, not a line break.
    const Case cases[] = {
        {"/usr/bin/sonarch", R"(Exec="/usr/bin/sonarch" %f)"},
        {"/opt/My Apps/sonarch", R"(Exec="/opt/My Apps/sonarch" %f)"},
        {R"(/opt/a$b/100%/q"x`/s\n)", R"(Exec="/opt/a\\$b/100%%/q\\"x\\`/s\\\\n" %f)"},
        {"sonarch", ""},
        {"/opt/tab\there", ""},
    };
    for (const Case& c : cases) {
        const QString entry = FileAssociations::desktopEntryText(c.path);
        if (c.exec.isEmpty())
            EXPECT_TRUE(entry.isEmpty()) << c.path.toStdString();
        else
            EXPECT_TRUE(entry.split('\n').contains(c.exec)) << entry.toStdString();
    }
}

} // namespace
