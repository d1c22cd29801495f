#include "songinfo/ui/InfoPanel.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "platform/RichText.h"
#include "songinfo/InfoPages.h"
#include "songinfo/InfoViewer.h"
#include "support/LaidOutText.h"
#include "support/LoadedProgram.h"
#include "support/OtherEditorPages.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// A page of bold and plain pairs of words ("bold plain "), in paragraphs of pairs pairs each,
// after a first word naming the page, with its colour line.
QByteArray runsPage(const QByteArray& name, int paragraphs, int pairs, int colour) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + name + ' ';
    for (int p = 0; p < paragraphs; ++p) {
        for (int i = 0; i < pairs; ++i)
            rtf += "\\b bold\\b0  plain ";
        rtf += "\\par ";
    }
    return rtf + "}\r\n{\\bc\\" + QByteArray::number(colour) + ";-bc}\r\n";
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The text a page shows once read whole.
QString pageText(const QByteArray& page) {
    QTextDocument document;
    RichText::read(page, document);
    return document.toPlainText();
}

// The bold runs of "bold" the document holds.
int boldRuns(const QTextDocument& document) {
    int runs = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().fontWeight() >= QFont::Bold)
                runs += int(fragment.text().count(QStringLiteral("bold")));
        }
    }
    return runs;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The longest gap between ticks of a 5 ms timer on the window thread while it runs.
class StallWatch {
public:
    StallWatch() {
        ticks_.setInterval(5);
        ticks_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks_, &QTimer::timeout, [this] {
            worst_ = std::max(worst_, clock_.nsecsElapsed() / 1e6);
            clock_.restart();
        });
        clock_.start();
        ticks_.start();
    }
    double worst() const { return std::max(worst_, clock_.nsecsElapsed() / 1e6); }

private:
    QTimer ticks_;
    QElapsedTimer clock_;
    double worst_ = 0;
};

class InfoPanelTest : public ::testing::Test {
protected:
    InfoPanelTest() {
        loadProgram(app);
        window.Form1Init();
    }
    template <typename T> T* control(const char* name) {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    RecordingPrompter prompter;
    Sonarch app;
    Form1 window{app};
};

TEST_F(InfoPanelTest, ViewInfoReplacesTheTitleBoxesWithTheReadOnlyPageAndCloseBringsThemBack) {
    auto* panel = control<QWidget>("InfoPanel");
    auto* titles = control<QWidget>("PanelTitles");
    auto* box = control<QTextEdit>("RT_0");
    ASSERT_TRUE(panel && titles && box);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(titles->isVisible());

    app.infoPages().document().setPlainText(QStringLiteral("About this folder"));
    app.infoPages().setBackColour(255);
    control<QToolButton>("imgViewInfo")->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(titles->isVisible());
    EXPECT_TRUE(control<QWidget>("PanelViewButtons")->isVisible());
    EXPECT_FALSE(control<QWidget>("PanelControls")->isVisible());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("About this folder"));
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(control<QLabel>("lblInfoPageNumber")->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(control<QToolButton>("btnGigGuide")->isVisible());

    control<QToolButton>("cmdCloseInfoViewer")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(titles->isVisible());
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first table of a document, row by row, its cells joined by "|".
QStringList tableRows(const QTextDocument& document) {
    QStringList rows;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        for (int row = 0; table && row < table->rows(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columns(); ++column) {
                QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
                cell.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
                cells << cell.selectedText();
            }
            rows << cells.join(QLatin1Char('|'));
        }
        if (table)
            break;
    }
    return rows;
}

// The first picture of a document as the box draws it.
QImage firstPicture(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return document
                    .resource(QTextDocument::ImageResource,
                              QUrl(it.fragment().charFormat().toImageFormat().name()))
                    .value<QImage>();
        }
    }
    return {};
}

TEST_F(InfoPanelTest, TheEditorShowsItsBarWithTheToolbarKeysAndEditableText) {
    control<QToolButton>("imgEditInfo")->click();
    EXPECT_TRUE(control<QWidget>("PanelControls")->isVisible());
    EXPECT_FALSE(control<QWidget>("PanelViewButtons")->isVisible());
    EXPECT_FALSE(control<QTextEdit>("RT_0")->isReadOnly());
    auto* sizes = control<QComboBox>("CboFontSize");
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->count(), 15);
    EXPECT_EQ(sizes->itemText(14), QStringLiteral("72"));
    EXPECT_GT(control<QComboBox>("CboFontName")->count(), 0);

    QStringList tips;
    for (QAction* action : control<QToolBar>("Toolbar")->actions())
        tips << action->objectName() + QLatin1Char('=') + action->toolTip();
    EXPECT_EQ(tips, (QStringList{"clear=Clear", "load=Load", "save=Save", "print=Print", "bold=Bold",
                                 "italic=Italic", "underline=Underline", "lft=Align Left",
                                 "centre=Align Centre", "rht=Align Right", "TextCol=Text Colour",
                                 "BackCol=Back Colour", "Karaoke=Record Karaoke Positions"}));

    // Typing in the box and a key of the toolbar reach the page.
    auto* box = control<QTextEdit>("RT_0");
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("abc"));
    box->selectAll();
    control<QToolBar>("Toolbar")->findChild<QAction*>(QStringLiteral("bold"))->trigger();
    EXPECT_EQ(app.infoPages().document().toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(box->textCursor().charFormat().fontWeight(), QFont::Bold);

    qobject_cast<QAbstractButton*>(control<QWidget>("cmdQuitEditor"))->click();
    EXPECT_FALSE(app.state().InfoEditorOpen);
    EXPECT_FALSE(control<QWidget>("InfoPanel")->isVisible());
}

// A folder's page of 8,000 formatting runs in one paragraph, and one of 40,000 runs in many: the
// window goes on answering while each is read, and the page comes whole, with its colour.
TEST_F(InfoPanelTest, ALargePageIsShownWholeWithoutHoldingTheWindow) {
    app.state().config.AutoShowInfo = 1;
    auto* box = control<QTextEdit>("RT_0");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([&] { return app.state().start.FirstActivationDone; }, 5000));
    struct Case {
        const char* name;
        int paragraphs, pairs;
    } const cases[] = {{"one paragraph", 1, 4000}, {"many paragraphs", 2000, 20}};
    int colour = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = freshFolder(QStringLiteral("paged"));
        const QByteArray page = runsPage("About", c.paragraphs, c.pairs, ++colour);
        writeFile(folder + QStringLiteral("/About.rtf"), page);
        const QString text = pageText(page);
        StallWatch watch;
        app.jukebox().browser().setDirPath(folder);
        ASSERT_TRUE(waitFor([&] { return box->toPlainText() == text; }, 20000));
        // The page is laid out a slice at a time after its arrival, down to its last line.
        ASSERT_TRUE(waitFor([&] { return laidOutWhole(*box->document()); }, 20000));
        QTest::qWait(50);
        EXPECT_LT(watch.worst(), 400.0) << "the window thread was held";
        EXPECT_EQ(boldRuns(*box->document()), c.paragraphs * c.pairs);
        // The box shows the page exactly as with Qt's own layout, at its top and its end, with a
        // word marked as karaoke marks the word sung.
        QTextCursor word(box->document());
        word.setPosition(40);
        word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        box->setTextCursor(word);
        const auto pictures = [box] {
            box->verticalScrollBar()->setValue(0);
            const QImage top = box->grab().toImage();
            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
            return std::make_pair(top, box->grab().toImage());
        };
        const auto ours = pictures();
        box->document()->setDocumentLayout(nullptr);
        box->document()->documentLayout(); // Qt's
        QTest::qWait(20);
        const auto qts = pictures();
        EXPECT_TRUE(ours.first == qts.first);
        EXPECT_TRUE(ours.second == qts.second);
        // The page scrolls to its end, where its last words are drawn.
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        EXPECT_GT(box->verticalScrollBar()->maximum(), 1000);
        const QTextCursor end = box->cursorForPosition(box->viewport()->rect().center());
        EXPECT_GT(end.position(), text.size() * 9 / 10);
        // The page is selectable: a drag over the box selects text.
        QTest::mousePress(box->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseMove(box->viewport(), QPoint(200, 40));
        QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, QPoint(200, 40));
        EXPECT_FALSE(box->textCursor().selectedText().isEmpty());
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(colour, 0, 0));
        EXPECT_EQ(control<QLabel>("lblInfoPageNumber")->text(), QStringLiteral("1/1"));
        EXPECT_TRUE(control<QWidget>("InfoPanel")->isVisible());
    }
}

// A page asked for while a large one is still being read replaces it, whether the new one is
// large or small, reached through the page arrow or another folder; the replaced page never shows.
TEST_F(InfoPanelTest, APageOpenedWhileALargeOneIsReadReplacesIt) {
    app.state().config.AutoShowInfo = 1;
    auto* box = control<QTextEdit>("RT_0");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([&] { return app.state().start.FirstActivationDone; }, 5000));
    const QString folder = freshFolder(QStringLiteral("two"));
    writeFile(folder + QStringLiteral("/One.rtf"), runsPage("One", 1, 4000, 255));
    writeFile(folder + QStringLiteral("/Two.rtf"), runsPage("Two", 1, 4000, 65280));
    const QString small = freshFolder(QStringLiteral("small"));
    writeFile(small + QStringLiteral("/Small.rtf"), runsPage("Small", 1, 2, 16711680));
    const auto settle = [] {
        // Every read started has ended and anything it sent has been delivered.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
    };
    const auto first = [](const QString& text) { return text.section(QLatin1Char(' '), 0, 0); };

    // The arrow while the folder's first page is read: the second page shows, with its colour.
    app.jukebox().browser().setDirPath(folder);
    const QString firstName = QFileInfo(app.infoPages().InfoPageFiles().value(1)).baseName();
    const QString secondName =
        firstName == QStringLiteral("One") ? QStringLiteral("Two") : QStringLiteral("One");
    control<QToolButton>("cmdInfoRight")->click();
    ASSERT_TRUE(waitFor([&] { return first(box->toPlainText()) == secondName; }, 20000));
    settle();
    EXPECT_EQ(first(box->toPlainText()), secondName);
    EXPECT_EQ(box->palette().color(QPalette::Base),
              secondName == QStringLiteral("Two") ? QColor(0, 255, 0) : QColor(255, 0, 0));
    EXPECT_EQ(control<QLabel>("lblInfoPageNumber")->text(), QStringLiteral("2/2"));

    // Another folder while a large page is read: its small page shows at once and stays.
    control<QToolButton>("cmdInfoLeft")->click();
    app.jukebox().browser().setDirPath(small);
    EXPECT_EQ(first(box->toPlainText()), QStringLiteral("Small"));
    settle();
    EXPECT_EQ(first(box->toPlainText()), QStringLiteral("Small"));
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(control<QLabel>("lblInfoPageNumber")->text(), QStringLiteral("1/1"));

    // With the viewer closed, one large page after another: the viewer opened later shows the last.
    control<QToolButton>("cmdCloseInfoViewer")->click();
    app.state().config.AutoShowInfo = 0;
    app.jukebox().browser().setDirPath(folder);
    settle();
    control<QToolButton>("cmdInfoRight")->click();
    settle();
    control<QToolButton>("imgViewInfo")->click();
    EXPECT_EQ(first(box->toPlainText()), secondName);
    EXPECT_EQ(box->toPlainText(), app.infoPages().document().toPlainText());
}

} // namespace

// A page another editor wrote with a table and a picture is opened in the editor, a word in it is
// given the first font of the list, and the editor's Save writes it: read back, the page still
// holds the table's cells, the picture's bytes and its fonts, and no font maker in brackets.
TEST_F(InfoPanelTest, SavingAnotherEditorsPageKeepsItsTablePictureAndFonts) {
    const QString folder = freshFolder(QStringLiteral("office"));
    const QString source = folder + QStringLiteral("/Office.rtf");
    const QByteArray png = smallPng();
    writeFile(source, officeTableAndPicturePage(png));
    QToolBar* toolbar = control<QToolBar>("Toolbar");
    auto* box = control<QTextEdit>("RT_0");
    auto* fonts = control<QComboBox>("CboFontName");
    ASSERT_TRUE(toolbar && box && fonts);

    control<QToolButton>("imgEditInfo")->click();
    QStringList listed;
    for (int i = 0; i < fonts->count(); ++i)
        listed << fonts->itemText(i);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_FALSE(listed.join(QLatin1Char('\n')).contains(QLatin1Char('[')))
        << listed.join(", ").toStdString();

    prompter.fileNames.push_back(source);
    toolbar->findChild<QAction*>(QStringLiteral("load"))->trigger();
    EXPECT_EQ(tableRows(*box->document()), (QStringList{"Cell A1|Cell B1", "Cell A2|Cell B2"}));
    EXPECT_EQ(firstPicture(*box->document()).size(), QSize(24, 16));
    if (qEnvironmentVariableIsSet("SONARCH_SCREENSHOTS"))
        window.grab().save(qEnvironmentVariable("SONARCH_SCREENSHOTS") +
                           QStringLiteral("/info-table-picture.png"));

    // The word "Before" in the list's first font.
    QTextCursor word(box->document());
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    box->setTextCursor(word);
    Q_EMIT fonts->activated(0);

    const QString saved = folder + QStringLiteral("/Saved.rtf");
    prompter.fileNames.push_back(saved);
    toolbar->findChild<QAction*>(QStringLiteral("save"))->trigger();
    const QByteArray bytes = fileBytes(saved);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join(" / ").toStdString();
    EXPECT_FALSE(bytes.contains("[UKWN]"));
    EXPECT_FALSE(bytes.contains('[')) << bytes.left(300).constData();
    EXPECT_TRUE(bytes.contains("Liberation Sans")) << bytes.left(300).constData();
    EXPECT_TRUE(bytes.contains(" " + listed.first().toUtf8() + ";")) << bytes.left(300).constData();

    QTextDocument back;
    ASSERT_TRUE(RichText::read(bytes, back));
    EXPECT_EQ(tableRows(back), (QStringList{"Cell A1|Cell B1", "Cell A2|Cell B2"}));
    EXPECT_TRUE(bytes.contains(png.toHex().left(128)));
    QImage original;
    original.loadFromData(png);
    EXPECT_EQ(firstPicture(back), original);
}

// A page holding what the box cannot take (a header, a link) is saved only after the user hears
// what will be left out and says Yes.
TEST_F(InfoPanelTest, SavingAPageWithWhatTheEditorCannotKeepAsksFirst) {
    const QString folder = freshFolder(QStringLiteral("unkept"));
    const QString source = folder + QStringLiteral("/Header.rtf");
    writeFile(source, "{\\rtf1{\\header Page head\\par}{\\field{\\*\\fldinst HYPERLINK \"http://x\"}"
                      "{\\fldrslt our site}}\\par}");
    QToolBar* toolbar = control<QToolBar>("Toolbar");
    control<QToolButton>("imgEditInfo")->click();
    prompter.fileNames.push_back(source);
    toolbar->findChild<QAction*>(QStringLiteral("load"))->trigger();
    EXPECT_EQ(app.infoPages().document().toPlainText(), QStringLiteral("our site\n"));

    const QString saved = folder + QStringLiteral("/Saved.rtf");
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        prompter.fileNames.push_back(saved);
        prompter.answers.push_back(answer);
        toolbar->findChild<QAction*>(QStringLiteral("save"))->trigger();
        EXPECT_EQ(prompter.last().text,
                  QStringLiteral("This page holds headers and footers and fields and links, "
                                 "which the editor cannot keep. Saving it will leave them "
                                 "out.\n\nSave anyway?"));
        EXPECT_EQ(prompter.last().buttons, MsgButtons::YesNo);
        EXPECT_EQ(QFileInfo::exists(saved), answer == MsgAnswer::Yes);
    }

    // A page cleared and written anew has nothing left out.
    prompter.answers.push_back(MsgAnswer::Yes);
    toolbar->findChild<QAction*>(QStringLiteral("clear"))->trigger();
    const qsizetype asked = prompter.boxes.size();
    prompter.fileNames.push_back(folder + QStringLiteral("/New.rtf"));
    toolbar->findChild<QAction*>(QStringLiteral("save"))->trigger();
    EXPECT_EQ(prompter.boxes.size(), asked);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/New.rtf")));
}

// Where the box draws a paragraph's first line: its text's left and right in the box's viewport,
// from the lines laid out and from the pixels drawn.
struct DrawnLine {
    double left = 0, right = 0;
    int inkLeft = -1, inkRight = -1;
};

DrawnLine drawnLine(QTextEdit& box, int blockNumber) {
    DrawnLine drawn;
    const QTextBlock block = box.document()->findBlockByNumber(blockNumber);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return drawn;
    const QRectF rect = layout->lineAt(0).naturalTextRect().translated(layout->position());
    drawn.left = rect.left();
    drawn.right = rect.right();
    const QImage image = box.viewport()->grab().toImage();
    const QColor back = box.palette().color(QPalette::Base);
    for (int y = int(rect.top()) + 2; y < int(rect.bottom()) - 2 && y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.lightness() - back.lightness()) > 80) {
                drawn.inkLeft = drawn.inkLeft < 0 ? x : std::min(drawn.inkLeft, x);
                drawn.inkRight = std::max(drawn.inkRight, x);
            }
        }
    }
    return drawn;
}

// A right-aligned right-to-left paragraph stands at the right edge of the viewer, in a small page
// and in a large one laid out a slice at a time, and a save from the editor keeps its marking.
TEST_F(InfoPanelTest, ARightToLeftParagraphStandsAtTheRightAndKeepsItsMarkingThroughASave) {
    app.state().config.AutoShowInfo = 1;
    auto* box = control<QTextEdit>("RT_0");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(waitFor([&] { return app.state().start.FirstActivationDone; }, 5000));
    QByteArray large = officeHebrewPage();
    large.chop(1);
    for (int i = 0; i < 600; ++i)
        large += "\\pard\\plain\\f3\\fs24 A line of filler text.\\par ";
    large += '}';
    ASSERT_GT(large.size(), InfoPages::kLargePageBytes);
    struct Case {
        const char* name;
        QByteArray page;
        bool sliced;
    } const cases[] = {{"small page", officeHebrewPage(), false}, {"large page", large, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = freshFolder(QStringLiteral("hebrew"));
        writeFile(folder + QStringLiteral("/Hebrew.rtf"), c.page);
        app.jukebox().browser().setDirPath(folder);
        ASSERT_TRUE(waitFor([&] { return box->toPlainText() == pageText(c.page); }, 20000));
        ASSERT_TRUE(waitFor([&] { return laidOutWhole(*box->document()); }, 20000));
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->document()->documentLayout()->objectName() == QStringLiteral("PageLayout"), c.sliced);
        box->verticalScrollBar()->setValue(0);
        QTest::qWait(20);
        const int width = box->viewport()->width();
        const DrawnLine hebrew = drawnLine(*box, 1);
        EXPECT_GT(hebrew.left, width / 2.0);
        EXPECT_GT(hebrew.right, width - 20.0);
        EXPECT_GT(hebrew.inkLeft, width / 2) << "drawn from " << hebrew.inkLeft << " in " << width;
        EXPECT_GT(hebrew.inkRight, width - 20);
        const DrawnLine english = drawnLine(*box, 0);
        EXPECT_LT(english.inkLeft, 20);
        if (qEnvironmentVariableIsSet("SONARCH_SCREENSHOTS"))
            window.grab().save(qEnvironmentVariable("SONARCH_SCREENSHOTS") + QStringLiteral("/info-hebrew-") +
                               QLatin1String(c.sliced ? "large" : "small") + QStringLiteral(".png"));
    }

    control<QToolButton>("imgEditInfo")->click();
    const QString saved = freshFolder(QStringLiteral("saved")) + QStringLiteral("/Saved.rtf");
    prompter.fileNames.push_back(saved);
    control<QToolBar>("Toolbar")->findChild<QAction*>(QStringLiteral("save"))->trigger();
    const QByteArray bytes = fileBytes(saved);
    EXPECT_TRUE(bytes.contains("\\rtlpar\\qr")) << bytes.left(600).constData();
    QTextDocument back;
    ASSERT_TRUE(RichText::read(bytes, back));
    EXPECT_EQ(back.findBlockByNumber(1).textDirection(), Qt::RightToLeft);
    EXPECT_EQ(back.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
}

// Every key of the information panel that shows only a picture or a sign (a letter, an arrow)
// says what it does when the pointer rests on it, in the viewer and in the editor.
TEST_F(InfoPanelTest, EveryKeyWithoutAWordSaysWhatItDoes) {
    const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    const auto check = [&](const char* mode) {
        SCOPED_TRACE(mode);
        QStringList keys;
        QList<QAbstractButton*> buttons = control<QWidget>("InfoPanel")->findChildren<QAbstractButton*>();
        buttons << control<QAbstractButton>("imgViewInfo") << control<QAbstractButton>("imgEditInfo");
        for (QAbstractButton* button : buttons) {
            if (!button->isVisibleTo(&window) || word.match(button->text()).hasMatch())
                continue;
            keys << button->text();
            EXPECT_FALSE(button->toolTip().trimmed().isEmpty())
                << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\"";
        }
        EXPECT_FALSE(keys.isEmpty());
    };
    window.show();
    control<QToolButton>("imgViewInfo")->click();
    check("viewer");
    control<QToolButton>("imgEditInfo")->click();
    check("editor");
    EXPECT_EQ(control<QToolBar>("Toolbar")->widgetForAction(control<QAction>("BackCol"))->toolTip(),
              QStringLiteral("Back Colour"));
    EXPECT_EQ(control<QToolBar>("Toolbar")->widgetForAction(control<QAction>("Karaoke"))->toolTip(),
              QStringLiteral("Record Karaoke Positions"));
}
