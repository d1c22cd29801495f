/*
 * Exercises the web link list, first through WebLinks alone and then through its window, FrmWeb.
 * Each test lays down a WebList.dat, loads it, edits the list by way of the address and
 * description boxes, and compares the bytes that a save leaves. A record in the file is an address
 * line, description lines and a closing "<CR>" line. Load() has to come before the edits, because
 * Save() writes the whole list as it stands in memory.
 */
#include "radio/WebLinks.h"
#include "radio/ui/FrmWeb.h"
#include "support/FileBytes.h"
#include "support/RecordingPrompter.h"
#include "support/SmallFilesystem.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// The text "<missing>" keeps an absent file apart from an empty one; the tests that expect an
// empty file depend on that difference.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves just this helper and not the test that called it, and it needs a function
// that returns void.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class WebLinksTest : public ::testing::Test {
protected:
    // The folder must be declared before the file, since members are initialised in this order and
    // the second is built from the first.
    QString folder = freshFolder(QStringLiteral("web"));
    QString file = folder + QStringLiteral("/WebList.dat");
};

TEST_F(WebLinksTest, MissingFileGivesAnEmptyListAndClosingWritesAnEmptyFile) {
    WebLinks links(folder);
    links.Load();
    EXPECT_TRUE(links.addresses().isEmpty());
    EXPECT_EQ(links.selectedRow(), -1);
    links.Save();
    // Compared with an empty array, this fails both for leftover content and for a file that was
    // not created.
    EXPECT_EQ(readAll(file), QByteArray());
}

TEST_F(WebLinksTest, ReadingNormalisesAndSavingWritesTheRecordForm) {
    // A blank line inside a description, a "<CR>" line ending a record early, an empty line
    // between records, a comma and blanks kept, and a last record without its end line.
    writeAll(file, "http://a.example/x,y\r\n"
                   "First para\r\n"
                   "\r\n"
                   "  Second para  \r\n"
                   "<CR>\r\n"
                   "\r\n"
                   "<CR>\r\n"
                   "http://b.example/\r\n"
                   "<CR>\r\n"
                   "becomes an address\r\n"
                   "tail");
    WebLinks links(folder);
    links.Load();
    EXPECT_EQ(links.addresses(),
              (QStringList{"http://a.example/x,y", "", "http://b.example/", "becomes an address"}));
    // The blank line between the paragraphs is dropped, but the blanks around "Second para" stay.
    // The last record counts although its end line is missing.
    EXPECT_EQ(links.LinkDescriptions(), (QStringList{"First para\r\n  Second para  ", "", "", "tail"}));
    EXPECT_EQ(links.selectedRow(), 0);
    EXPECT_EQ(links.descriptionText(), QStringLiteral("First para\r\n  Second para  "));
    links.Save();
    // Saving brings each record to the same form: address, description, "<CR>". An empty
    // description still takes a line of its own, and the last record gains the end line it lacked.
    EXPECT_EQ(readAll(file), QByteArray("http://a.example/x,y\r\nFirst para\r\n  Second para  \r\n<CR>\r\n"
                                        "\r\n\r\n<CR>\r\n"
                                        "http://b.example/\r\n\r\n<CR>\r\n"
                                        "becomes an address\r\ntail\r\n<CR>\r\n"));
}

TEST_F(WebLinksTest, AddUpdateDeleteAndConnect) {
    writeAll(file, "http://one.example/\r\nOne\r\n<CR>\r\n");
    WebLinks links(folder);
    QStringList opened;
    // The callback notes the address in place of opening it, so the test can count and compare the
    // calls.
    links.WebConnect = [&](const QString& a) { opened << a; };
    links.Load();
    EXPECT_FALSE(links.addEnabled());
    links.setAddressText(QStringLiteral("http://two.example/"));
    EXPECT_TRUE(links.addEnabled());
    links.setDescriptionText(QStringLiteral("Two\nlines"));
    // Add takes its values from both boxes, so they have to be filled before it is called.
    links.Add();
    EXPECT_EQ(links.addresses(), (QStringList{"http://one.example/", "http://two.example/"}));
    EXPECT_EQ(links.addressText(), QString());
    EXPECT_FALSE(links.addEnabled());
    EXPECT_EQ(links.selectedRow(), 0) << "adding does not move the selection";

    // Update with both boxes: address and description change, only the address box empties.
    links.setAddressText(QStringLiteral("http://uno.example/"));
    links.setDescriptionText(QStringLiteral("Uno"));
    links.Update();
    EXPECT_EQ(links.addresses().first(), QStringLiteral("http://uno.example/"));
    EXPECT_EQ(links.LinkDescriptions().first(), QStringLiteral("Uno"));
    EXPECT_EQ(links.addressText(), QString());
    EXPECT_EQ(links.descriptionText(), QStringLiteral("Uno"));
    EXPECT_TRUE(links.addEnabled()) << "only Add disables the Add button";

    links.Connect();
    EXPECT_EQ(opened, QStringList{"http://uno.example/"});

    links.Delete();
    EXPECT_EQ(links.addresses(), QStringList{"http://two.example/"});
    // The description was entered with a plain line feed; the list holds it with CR LF, the form
    // that Save writes.
    EXPECT_EQ(links.LinkDescriptions(), QStringList{"Two\r\nlines"});
    // Deleting leaves no row selected even though one remains, so the next Update, Delete and
    // Connect have nothing to act on.
    EXPECT_EQ(links.selectedRow(), -1);
    links.Update(); // nothing selected: nothing stored
    links.Delete();
    links.Connect();
    EXPECT_EQ(links.addresses(), QStringList{"http://two.example/"});
    EXPECT_EQ(opened.size(), 1);

    // The remaining row has to be selected explicitly before Delete can remove it.
    links.selectRow(0);
    links.Delete();
    links.Save();
    EXPECT_EQ(readAll(file), QByteArray()) << "deleting the last row saves an empty file";
}

TEST_F(WebLinksTest, AnOlderFileInTheWindowsCodePageSurvivesOpenAndCloseByteForByte) {
    // "Café", curly quotes, the euro sign and a byte the code page leaves undefined.
    const QByteArray old = "http://caf\xE9.example/\r\n\x93Jazz\x94 \x80 5 \x81\r\n<CR>\r\n";
    writeAll(file, old);
    WebLinks links(folder);
    links.Load();
    ASSERT_EQ(links.addresses().size(), 1);
    EXPECT_EQ(links.addresses()[0], QStringLiteral("http://caf\u00e9.example/"));
    // The bytes 0x93, 0x94 and 0x80 become the curly quotes and the euro sign. The undefined byte
    // 0x81 turns into U+0081 instead of a replacement character, which lets a save write the same
    // byte back.
    EXPECT_EQ(links.LinkDescriptions()[0], QStringLiteral("\u201cJazz\u201d \u20ac 5 \u0081"));
    EXPECT_TRUE(links.Save());
    EXPECT_EQ(readAll(file), old);

    // A UTF-8 file stays UTF-8; text the old code page cannot hold is written as UTF-8.
    links.setAddressText(QStringLiteral("http://\u65e5\u672c.example/"));
    // Loading filled this box with the text of the selected record; without emptying it, the new
    // link would be added with that description.
    links.setDescriptionText(QString());
    links.Add();
    EXPECT_TRUE(links.Save());
    // A second object reads the file afresh, so the comparison covers what was written and read
    // back in UTF-8, not what the first object still holds.
    WebLinks again(folder);
    again.Load();
    EXPECT_EQ(again.addresses(), links.addresses());
    EXPECT_EQ(again.LinkDescriptions(), links.LinkDescriptions());
}

TEST_F(WebLinksTest, ASaveOnAFullDiskKeepsTheOldFileAndSaysSo) {
    SmallFilesystem fs(64);
    if (!fs.mounted())
        GTEST_SKIP() << fs.why().toStdString();
    RecordingPrompter prompter;
    const QString full = fs.path() + QStringLiteral("/WebList.dat");
    const QByteArray old = "http://a.example/\r\n\r\n<CR>\r\n";
    // The old list has to be in place before fill(); loading it afterwards needs no free space.
    writeAll(full, old);
    fs.fill();
    WebLinks links(fs.path());
    links.Load();
    links.setAddressText(QStringLiteral("http://b.example/"));
    links.Add();
    EXPECT_FALSE(links.Save());
    EXPECT_EQ(readAll(full), old);
    // The failure is reported in one box that names the file, besides the false returned by
    // Save().
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.last().text.contains(QStringLiteral("WebList.dat")))
        << prompter.last().text.toStdString();
}

TEST_F(WebLinksTest, TheWindowEditsTheListAndClosingSavesIt) {
    RecordingPrompter prompter;
    QStringList opened;
    // The test owns the window and deletes it at the end. Quit closes the window without
    // destroying it; if it deleted itself, the delete below would free it twice.
    auto* frm = new FrmWeb(folder, [&](const QString& a) { opened << a; });
    frm->show();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral(" Web Links"));
    auto* add = frm->findChild<QPushButton*>(QStringLiteral("cmdAdd"));
    EXPECT_FALSE(add->isEnabled());
    // Real key events are sent, so the check that Add becomes enabled covers the connection from
    // the edit box to WebLinks as well.
    QTest::keyClicks(frm->findChild<QLineEdit*>(QStringLiteral("txtAddress")),
                     QStringLiteral("http://x.example/a b"));
    frm->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"))
        ->setPlainText(QStringLiteral("Line 1\nLine 2"));
    EXPECT_TRUE(add->isEnabled());
    add->click();
    EXPECT_EQ(frm->findChild<QListWidget*>(QStringLiteral("lstWeb"))->count(), 1);
    EXPECT_FALSE(add->isEnabled());
    frm->findChild<QPushButton*>(QStringLiteral("imgCDDB"))->click();
    EXPECT_EQ(opened, QStringList{WebLinks::kCddbPage});
    frm->findChild<QPushButton*>(QStringLiteral("cmdQuit"))->click();
    // Nothing here calls Save(): the click on Quit must already have written the file.
    EXPECT_EQ(readAll(file), QByteArray("http://x.example/a b\r\nLine 1\r\nLine 2\r\n<CR>\r\n"));
    delete frm;
}

} // namespace
} // namespace sonarch::test
