#pragma once

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextOption>

class QElapsedTimer;
class QTextLayout;

namespace sonarch {

// Lays an information page out as Qt's own document layout does for a page of plain paragraphs
// (what the pages this program reads hold), line for line at the same places, but a little at a
// time: at most kSliceMs of the window thread at once, then again from the event loop, also
// inside one long paragraph, which Qt's layout shapes and breaks whole before it returns (above
// 30 ms for a 72 KB paragraph of 8,000 formatting runs). What is laid out so far is shown and
// answers clicks meanwhile. A change of width, font, margins or text options lays the page out
// again the same way; a repeated width, as a box gives on taking the document, changes nothing.
// An edit is laid out at once down to its end (the caret's line is there to keep in view), and a
// change of colour only, as karaoke marks the word sung, keeps the lines as they are.
// A document that comes to hold anything else (a table, frame, list, picture or ruler, a page
// height, another paint device) is handed back to Qt's layout.
class PageLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
    // The caret's width, which the text box sets by this name on its document's layout.
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)
public:
    static constexpr int kSliceMs = 5;

    explicit PageLayout(QTextDocument* document);
    ~PageLayout() override;

    // The document holds only what this layout lays out; once installed, the layout checks each
    // block again as it lays it out.
    static bool handles(const QTextDocument& document);
    // Every block is laid out at the document's width.
    bool finished() const { return !open_ && restart_ < 0 && laid_; }

    int cursorWidth() const { return cursorWidth_; }
    void setCursorWidth(int width) { cursorWidth_ = width; }

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // What the lines depend on besides the text: a change lays every block out again.
    struct Settings {
        qreal width = 0;
        qint64 top = 0, bottom = 0, left = 0, right = 0; // the root frame's margins, whole pixels
        QTextOption option;
        qreal indentWidth = 0;
        QFont font;
        bool operator==(const Settings& other) const;
    };
    // The block being broken into lines.
    struct OpenBlock {
        QTextBlock block;
        QTextLayout* layout = nullptr;
        int position = 0, length = 0;
        QTextBlockFormat format;
        QTextOption option;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool wordOrAnywhere = false, firstLine = true, cached = false;
        qint64 top = 0, left = 0, right = 0, totalRight = 0, bottom = 0;
    };

    Settings currentSettings() const;
    // Lays blocks out until the budget is spent or the page is whole; reports what changed.
    void layoutFor(int budgetMs);
    bool continueOpen(const QElapsedTimer& clock, int budgetMs);
    // The budget is spent and the text up to reach_ is laid out.
    bool spent(const QElapsedTimer& clock, int budgetMs) const;
    // What a block's lines depend on: its format and the fonts of its runs. A change that leaves
    // it as it was (a colour, as karaoke marks the word sung) keeps the lines.
    QList<quint64> shape(const QTextBlock& block) const;
    bool shapesKept(int from, int length) const;
    // Places a block at y_: an unchanged block moves, another opens. False when the block holds
    // what this layout does not lay out.
    bool startBlock(const QTextBlock& block);
    void closeOpen();
    // The y below a laid out block, from the lines it has.
    qint64 blockEnd(const QTextBlock& block) const;
    void restartAt(const QTextBlock& block);
    void dropOpen(bool layoutAlive);
    void handBack();
    qint64 laidHeight() const;
    // The characters before the first one not laid out.
    int laidCharacters() const;
    QRectF clipRect() const;

    Settings settings_;
    bool laid_ = false;        // settings_ hold what the blocks were laid out with
    bool handingBack_ = false; // Qt's layout takes over at the next turn of the event loop
    int restart_ = -1;         // the next block to place when none is open; -1 when none
    int length_ = 0;           // the document's length at the last change
    int reach_ = -1;           // laid out at once up to here (an edit and the caret after it)
    QHash<const QTextLayout*, QList<quint64>> shapes_; // of the blocks laid out
    OpenBlock* open_ = nullptr;
    OpenBlock openBlock_;
    qint64 y_ = 0;             // 1/64 pixel, below the last block placed
    qint64 contentsWidth_ = 0; // 1/64 pixel, the widest line's reach
    qint64 frameWidth_ = 0;    // 1/64 pixel, the width inside the root frame's margins
    int cursorWidth_ = 1;
    QSizeF reported_;
    QBasicTimer timer_;
};

} // namespace sonarch
