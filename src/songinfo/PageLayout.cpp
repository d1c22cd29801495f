/*
 * Breaks a document's paragraphs into lines in short time slices, and draws and hit-tests the part
 * that has lines so far. documentChanged() works out how much a change invalidates, moves restart_
 * back to the first affected block and starts layoutFor(). That loop places blocks from the top
 * down: startBlock() moves a block that still has its lines or opens one without, continueOpen()
 * adds lines and closeOpen() records the result. A zero timer resumes the loop until no block is
 * open and restart_ is negative. Each placement depends on y_, the running bottom in 1/64 pixel,
 * so blocks must be placed in document order.
 */
#include "songinfo/PageLayout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimerEvent>
#include <QtMath>

#include <climits>

namespace sonarch {
namespace {

// Qt places text in 1/64 pixel steps and rounds as it goes; the same steps put the lines at the
// same places as Qt's own layout does.
qint64 fixed(qreal value) {
    return qRound64(value * 64);
}
qreal real(qint64 value) {
    return qreal(value) / 64;
}
qint64 wholePixels(qint64 value) {
    // Adding half a pixel and clearing the low six bits rounds to a whole pixel, still counted in
    // 1/64 steps: 4.5 pixels are 288, become 320 and stay 320 (five pixels), while 4.4 pixels are
    // 282, become 314 and end as 256 (four pixels).
    return (value + 32) & ~qint64(63);
}

// The height a line adds, where its text sits (adjustment) and the bottom it reaches.
void lineHeights(const QTextBlockFormat& format, const QTextLine& line, qint64* adjustment, qint64* height,
                 qint64* bottom) {
    const qreal raw = qCeil(line.ascent() + line.descent() + line.leading());
    *height = fixed(format.lineHeight(raw, 1));
    *bottom = fixed(format.lineHeight(line.height(), 1));
    switch (format.lineHeightType()) {
    // The caller subtracts the adjustment, so a negative one moves the text down. For a fixed
    // height of 20 and an ascent of 12 without leading it is 12 - 16 = -4 pixels: the baseline
    // lands at 16, four fifths of the height.
    case QTextBlockFormat::FixedHeight:
        *adjustment = fixed(line.ascent() + qMax(line.leading(), qreal(0))) - (*height * 4) / 5;
        break;
    case QTextBlockFormat::MinimumHeight:
        *adjustment = fixed(line.height()) - *height;
        break;
    default:
        *adjustment = 0;
    }
}

// Left and right swap in a right-to-left paragraph unless the alignment says they are absolute.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment) {
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    // The exclusive or swaps the two side flags, so a left aligned right-to-left paragraph becomes
    // right aligned. Marking the result absolute keeps QTextLayout from swapping it a second time.
    // Centred and justified text passes through unchanged.
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// A block this layout draws as Qt's layout would: no list bullet, ruler, inline object or page
// break to place.
bool plainBlock(const QTextDocument& document, const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    return !document.objectForFormat(format) &&
           !format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) &&
           format.marker() == QTextBlockFormat::MarkerType::NoMarker &&
           !block.text().contains(QChar::ObjectReplacementCharacter);
}

// The document is one plain frame, without pages: its blocks are all there is to lay out.
bool plainFrame(const QTextDocument& document) {
    QTextFrame* root = document.rootFrame();
    const QTextFrameFormat format = root->frameFormat();
    return root->childFrames().isEmpty() && format.border() == 0 && format.padding() == 0 &&
           format.background().style() == Qt::NoBrush &&
           format.width().type() == QTextLength::VariableLength &&
           format.height().type() == QTextLength::VariableLength && document.pageSize().height() <= 0;
}

} // namespace

// QTextOption has no comparison of its own, so its values are compared one by one. An option that
// affects line breaking but is not listed here would change without documentChanged() dropping the
// old lines.
bool PageLayout::Settings::operator==(const Settings& other) const {
    const QTextOption& a = option;
    const QTextOption& b = other.option;
    return width == other.width && top == other.top && bottom == other.bottom && left == other.left &&
           right == other.right && indentWidth == other.indentWidth && font == other.font &&
           a.alignment() == b.alignment() && a.wrapMode() == b.wrapMode() && a.flags() == b.flags() &&
           a.tabStopDistance() == b.tabStopDistance() && a.tabs() == b.tabs() &&
           a.textDirection() == b.textDirection() && a.useDesignMetrics() == b.useDesignMetrics();
}

PageLayout::PageLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document), length_(document->characterCount()) {
    setObjectName(QStringLiteral("PageLayout"));
}

PageLayout::~PageLayout() = default;

bool PageLayout::handles(const QTextDocument& document) {
    if (!plainFrame(document))
        return false;
    // Stops at the first block that does not fit, so the whole document is walked just when all of
    // it is plain.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!plainBlock(document, block))
            return false;
    }
    return true;
}

PageLayout::Settings PageLayout::currentSettings() const {
    const QTextDocument* doc = document();
    const QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    Settings settings;
    settings.width = doc->pageSize().width();
    settings.top = wholePixels(fixed(frame.topMargin()));
    settings.bottom = wholePixels(fixed(frame.bottomMargin()));
    settings.left = wholePixels(fixed(frame.leftMargin()));
    settings.right = wholePixels(fixed(frame.rightMargin()));
    settings.option = doc->defaultTextOption();
    settings.indentWidth = doc->indentWidth();
    settings.font = doc->defaultFont();
    return settings;
}

void PageLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    QTextDocument* doc = document();
    const int length = doc->characterCount();
    // Clearing a document deletes its blocks before it reports anything, and then reports the
    // new empty block as an insertion: a length that does not follow from the change tells.
    // A new width or setting reports the whole unchanged text as added.
    const bool sameText = from == 0 && charsRemoved == 0 && charsAdded == length && length == length_;
    // The old length, less what was removed, plus what was added, must give the new one. If 100
    // characters are cleared and the empty block is reported as one added, 100 - 0 + 1 is 101
    // while the length is 1, so the text counts as replaced.
    const bool replaced = !sameText && length != length_ - charsRemoved + charsAdded;
    length_ = length;
    // This shortcut must come before any line is dropped, since shapesKept() compares blocks that
    // still have their lines. It needs settings the blocks were laid out with, hence laid_.
    if (!replaced && !sameText && !handingBack_ && laid_ && charsRemoved == charsAdded &&
        shapesKept(from, charsAdded)) {
        // Only colours changed: the lines stay, and are drawn in the new colours.
        Q_EMIT update(QRectF(0, 0, INT_MAX, INT_MAX));
        return;
    }
    // A change wholly behind the open block leaves it open, and its next line continues where the
    // last slice stopped. A whole unchanged text reported again leaves it open too, unless the
    // settings check below finds a difference.
    if (open_ && (replaced || (!sameText && from < open_->position + open_->length))) {
        // A removal that reaches the open block may have deleted it with its layout.
        const bool reached = replaced || (charsRemoved > 0 && from + charsRemoved >= open_->position - 1);
        dropOpen(!reached);
    }
    if (replaced) {
        for (QTextBlock it = doc->begin(); it.isValid(); it = it.next())
            it.clearLayout();
        // The keys are addresses of layouts, and those of deleted blocks may be used again, so no
        // record may outlive a replaced text.
        shapes_.clear();
        restart_ = 0;
    } else if (!sameText) {
        // The changed blocks lose their lines, as with Qt's layout, before anything draws them.
        QTextBlock block = doc->findBlock(from);
        QTextBlock end = doc->findBlock(qMax(0, from + charsAdded - 1));
        if (end.isValid())
            end = end.next();
        for (QTextBlock it = block; it.isValid() && it != end; it = it.next())
            it.clearLayout();
        // The restart moves backwards but not forwards, as blocks between an earlier restart and
        // this change still wait to be placed. With 300 pending, a change at 120 goes back to the
        // start of its block, while one at 500 leaves 300.
        if (restart_ < 0 || from <= restart_)
            restart_ = block.isValid() ? block.position() : 0;
    }
    // Until Qt's layout takes over, a change still drops stale lines above, but no new ones are
    // made here.
    if (handingBack_)
        return;
    if (doc->pageSize().width() <= 0) {
        // No width yet: laid out once a box gives it one.
        dropOpen(true);
        laid_ = false;
        return;
    }
    // Each block is checked as it is laid out; a changed block is always laid out again.
    if (!plainFrame(*doc) || paintDevice()) {
        handBack();
        return;
    }
    const Settings now = currentSettings();
    // Once the width or another setting differs, no existing line is valid. With equal settings
    // this is skipped, and layoutFor() below just goes on with whatever is still pending.
    if (!laid_ || !(now == settings_)) {
        dropOpen(true);
        for (QTextBlock it = doc->begin(); it.isValid(); it = it.next())
            it.clearLayout();
        settings_ = now;
        laid_ = true;
        shapes_.clear();
        // A page 400 pixels wide with margins of 4 on both sides leaves 392 pixels, stored as
        // 25088.
        frameWidth_ = fixed(now.width) - now.left - now.right;
        contentsWidth_ = 0;
        restart_ = 0;
    }
    // An edit is laid out at once down to its end, where the caret is, as Qt's layout lays it
    // out: the box finds the caret's line and keeps it in view.
    reach_ = sameText || replaced ? -1 : from + charsAdded;
    layoutFor(kSliceMs);
    // Later slices from the timer must obey the time budget alone, so the limit lasts for this one
    // call.
    reach_ = -1;
    Q_EMIT update(QRectF(0, 0, INT_MAX, INT_MAX));
}

// Builds the block format's index followed by pairs of a font hash and a length. Three red and two
// blue characters in one font give a single pair with length 5; making the two bold gives pairs
// with 3 and 2. An empty block gives its index and two zeros. Vertical alignment is mixed in
// because raised or lowered text is set in another size.
QList<quint64> PageLayout::shape(const QTextBlock& block) const {
    // The block's format, then each stretch of text in one font (a colour splits runs, not these).
    QList<quint64> shape{quint64(block.blockFormatIndex())}; // shared: another format, another index
    QHash<int, quint64> fonts;                               // per format: a block has few over many runs
    quint64 current = 0;
    qint64 length = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int index = fragment.charFormatIndex();
        auto font = fonts.find(index);
        if (font == fonts.end()) {
            const QTextCharFormat format = fragment.charFormat();
            font =
                fonts.insert(index, qHash(format.font().key()) ^ (quint64(format.verticalAlignment()) << 40) ^
                                        (quint64(format.objectType()) << 48));
        }
        if (font.value() != current && length > 0) {
            shape.append(current);
            shape.append(quint64(length));
            length = 0;
        }
        current = font.value();
        length += fragment.length();
    }
    shape.append(current);
    shape.append(quint64(length));
    return shape;
}

// Checks each block the change touches against the record closeOpen() made of it. A block that is
// open, has no lines or has no record counts as changed, which costs a new layout but does not
// leave old lines standing. Running off the end without meeting the last block also gives false.
bool PageLayout::shapesKept(int from, int length) const {
    const QTextDocument* doc = document();
    QTextBlock block = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(qMax(from, from + length - 1));
    for (; block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const auto known = shapes_.constFind(layout);
        if ((open_ && open_->layout == layout) || layout->lineCount() == 0 || known == shapes_.constEnd() ||
            known.value() != shape(block))
            return false;
        if (block == last)
            break;
    }
    return block.isValid();
}

// Gives up a half broken block and makes it the restart if it lies before the pending one, so that
// it is broken again from its first line. Pass false when the block may be deleted: the layout
// pointer may then dangle and is not touched.
void PageLayout::dropOpen(bool layoutAlive) {
    if (!open_)
        return;
    if (layoutAlive) {
        open_->layout->setCacheEnabled(open_->cached);
        open_->layout->clearLayout();
    }
    if (restart_ < 0 || open_->position < restart_)
        restart_ = open_->position;
    openBlock_ = OpenBlock();
    open_ = nullptr;
}

// Queues the switch to Qt's layout. Setting a null layout deletes this object, so the queued
// function captures the document alone, and using the document as context cancels the call if that
// goes first. The cast skips the switch when another layout was installed meanwhile.
void PageLayout::handBack() {
    handingBack_ = true;
    timer_.stop();
    // Later, as this is called while the document reports a change.
    QTextDocument* doc = document();
    QMetaObject::invokeMethod(
        doc,
        [doc] {
            if (!qobject_cast<PageLayout*>(doc->documentLayout()))
                return;
            doc->setDocumentLayout(nullptr);
            doc->documentLayout(); // Qt's own
        },
        Qt::QueuedConnection);
}

void PageLayout::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QAbstractTextDocumentLayout::timerEvent(event);
        return;
    }
    timer_.stop();
    const qint64 before = y_;
    layoutFor(kSliceMs);
    // Repaints from one pixel above the point where this slice began. The smaller y is used
    // because layoutFor() recomputes y_ at a restart, which can lie higher than before.
    Q_EMIT update(QRectF(0, real(qMin(before, y_)) - 1, INT_MAX, INT_MAX));
}

void PageLayout::layoutFor(int budgetMs) {
    QElapsedTimer clock;
    clock.start();
    // With a block still open, y_ already stands below its last line and must not be recomputed.
    // Hidden blocks take no height, so the search goes back to the nearest visible one; if there
    // is none, the page begins at the top margin.
    if (!open_ && restart_ >= 0) {
        // y_ continues below the last block before the restart that is laid out.
        const QTextBlock first = document()->findBlock(restart_);
        y_ = settings_.top;
        for (QTextBlock before = first.previous(); before.isValid(); before = before.previous()) {
            if (before.isVisible()) {
                y_ = blockEnd(before);
                break;
            }
        }
        // From the first block on, every visible block is measured again, so the widest line can
        // be found afresh. A restart further down keeps the old value, which can then only grow.
        if (first.position() == 0)
            contentsWidth_ = 0;
    }
    while (!handingBack_) {
        if (open_) {
            if (!continueOpen(clock, budgetMs))
                break;
            continue;
        }
        if (restart_ < 0)
            break;
        if (spent(clock, budgetMs))
            break;
        const QTextBlock block = document()->findBlock(restart_);
        // restart_ has to be the position of a block's first character. Any other value ends the
        // run.
        if (!block.isValid() || block.position() != restart_) {
            restart_ = -1;
            break;
        }
        const QTextBlock next = block.next();
        // Stored before the block is started: if the slice ends while that block is open, restart_
        // must already name the one after it.
        restart_ = next.isValid() ? next.position() : -1;
        if (!startBlock(block)) {
            handBack();
            return;
        }
    }
    // A zero timer fires once the event loop has handled what is waiting, so input and painting
    // get their turn between slices.
    if (!finished() && !handingBack_)
        timer_.start(0, this);
    const QSizeF size = documentSize();
    if (size != reported_) {
        // Stored before the signal, because a receiver that answers with a new page width comes
        // back into this method through documentChanged().
        reported_ = size;
        Q_EMIT documentSizeChanged(size);
    }
}

bool PageLayout::startBlock(const QTextBlock& block) {
    if (!block.isVisible())
        return true;
    QTextDocument* doc = document();
    if (!plainBlock(*doc, block))
        return false;
    const QTextBlockFormat format = block.blockFormat();
    const QTextBlock previous = block.previous();
    // Adjoining margins do not add up, the larger one counts: 8 below the previous block and 12
    // above this one give 12 pixels. The document's first block gets no space from its own top
    // margin.
    if (previous.isValid())
        y_ += fixed(qMax(format.topMargin(), previous.blockFormat().bottomMargin()));
    const Qt::LayoutDirection direction = block.textDirection();
    qint64 extra = 0;
    // Reserves room for the paragraph mark where the text ends, which is the left side in a
    // right-to-left block. The indent goes to the opposite side, where the text begins.
    if (settings_.option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = fixed(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    const qint64 indent = format.indent() == 0 ? 0 : fixed(format.indent() * settings_.indentWidth);
    const bool rtl = direction == Qt::RightToLeft;
    const qint64 totalLeft = fixed(format.leftMargin()) + (rtl ? extra : indent);
    const qint64 totalRight = fixed(format.rightMargin()) + (rtl ? indent : extra);

    QTextLayout* layout = block.layout();
    // Line positions are kept relative to this point, so setting it moves all the lines of an
    // unchanged block without breaking them again.
    layout->setPosition(QPointF(real(settings_.left), real(y_)));
    if (layout->lineCount() > 0) {
        // Laid out at this width already: it only moves.
        for (int i = 0; i < layout->lineCount(); ++i) {
            // The lines are still measured, since contentsWidth_ may have been reset to zero at
            // the start of this run.
            const QTextLine line = layout->lineAt(i);
            contentsWidth_ = qMax(contentsWidth_, fixed(line.x() + line.naturalTextWidth()) + totalRight);
        }
        y_ = blockEnd(block);
        return true;
    }

    QTextOption option = settings_.option;
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = settings_.option.alignment();
    // The document's alignment applies unless the block sets one itself; asking for the property
    // tells an unset alignment from an explicit left.
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    option.setAlignment(visualAlignment(direction, align));
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);

    openBlock_ = OpenBlock();
    openBlock_.block = block;
    openBlock_.layout = layout;
    openBlock_.position = block.position();
    openBlock_.length = block.length();
    openBlock_.format = format;
    openBlock_.option = option;
    openBlock_.direction = direction;
    // Remembered apart from the option, whose wrap mode continueOpen() changes when it meets a
    // word that is too wide.
    openBlock_.wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    openBlock_.top = y_;
    // Both edges are measured from the page's left side. With a frame of 392 pixels, margins of 4
    // and an indent of 40 in left-to-right text, they are 44 and 396, leaving 352 for a line.
    openBlock_.left = settings_.left + totalLeft;
    openBlock_.right = settings_.left + frameWidth_ - totalRight;
    openBlock_.totalRight = totalRight;
    // Drawing a layout frees its shaped text unless it keeps it, and the open block is drawn
    // between slices: it keeps its text until its last line.
    openBlock_.cached = layout->cacheEnabled();
    layout->setCacheEnabled(true);
    open_ = &openBlock_;
    // The layout stays between beginLayout() and endLayout() across slices; closeOpen() makes the
    // matching call.
    layout->beginLayout();
    return true;
}

// Without an edit reach_ is -1 and the clock alone decides, as the count of characters is at least
// 0. After typing one character at 5000 it is 5001, and work goes on past the budget until more
// than 5001 characters have lines.
bool PageLayout::spent(const QElapsedTimer& clock, int budgetMs) const {
    return clock.elapsed() >= budgetMs && laidCharacters() > reach_;
}

// Adds one line per turn and checks the budget between lines. False means the block stays open for
// the next slice; true means it has its last line. closeOpen() resets the object b refers to, so b
// must not be used after that call.
bool PageLayout::continueOpen(const QElapsedTimer& clock, int budgetMs) {
    OpenBlock& b = *open_;
    while (true) {
        if (spent(clock, budgetMs))
            return false;
        QTextLine line = b.layout->createLine();
        if (!line.isValid()) {
            closeOpen();
            return true;
        }
        line.setLeadingIncluded(true);
        qint64 left = b.left;
        qint64 right = b.right;
        // The text indent narrows the first line on the side where reading starts. The flag lives
        // in the open block so that a later slice does not indent again.
        if (b.firstLine) {
            const qint64 textIndent = fixed(b.format.textIndent());
            if (b.direction == Qt::LeftToRight)
                left += textIndent;
            else
                right -= textIndent;
            b.firstLine = false;
        }
        line.setLineWidth(real(right - left));
        if (fixed(line.naturalTextWidth()) > right - left) {
            line.setLineWidth(real(right - left));
            if (fixed(line.naturalTextWidth()) > right - left) {
                // A word wider than the line: broken anywhere for this line, as Qt's layout does,
                // which then goes on at word boundaries only.
                if (b.wordOrAnywhere) {
                    b.option.setWrapMode(QTextOption::WrapAnywhere);
                    b.layout->setTextOption(b.option);
                }
                // The line may grow beyond the frame. Under plain word wrap, a 400 pixel word in a
                // 352 pixel line indented by 40 gets its full 400, contentsWidth_ reaches 440, and
                // documentSize() widens with it.
                line.setLineWidth(qMax<qreal>(line.naturalTextWidth(), real(right - left)));
                if (b.wordOrAnywhere) {
                    b.option.setWrapMode(QTextOption::WordWrap);
                    b.layout->setTextOption(b.option);
                }
            }
        }
        qint64 adjustment = 0, height = 0, bottom = 0;
        lineHeights(b.format, line, &adjustment, &height, &bottom);
        // The position is relative to the layout's own, set in startBlock(), so the left margin
        // and the block's top are taken off again.
        line.setPosition(QPointF(real(left - settings_.left), real(y_ - b.top - adjustment)));
        b.bottom = y_ + bottom;
        y_ += height;
        contentsWidth_ = qMax(contentsWidth_, fixed(line.x() + line.naturalTextWidth()) + b.totalRight);
    }
}

void PageLayout::closeOpen() {
    // A line's bottom can lie below the point where the next line would start, so the next block
    // begins under the lower of the two. blockEnd() computes the same value from finished lines;
    // the two must stay in step, or blocks shift when a layout resumes.
    y_ = qMax(y_, open_->bottom);
    open_->layout->setCacheEnabled(open_->cached);
    open_->layout->endLayout();
    // With 10 blocks the table is emptied once it holds more than 36 records. Living blocks lose
    // theirs too, so their next change of colour lays them out again.
    if (shapes_.size() > 2 * document()->blockCount() + 16)
        shapes_.clear(); // of blocks deleted since
    shapes_.insert(open_->layout, shape(open_->block));
    openBlock_ = OpenBlock();
    open_ = nullptr;
}

// Repeats the steps of continueOpen() over the existing lines: three lines of 18 pixels from y 100
// end at 154. A block without lines gives its own top.
qint64 PageLayout::blockEnd(const QTextBlock& block) const {
    const QTextLayout* layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    qint64 y = fixed(layout->position().y());
    qint64 end = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        qint64 adjustment = 0, height = 0, bottom = 0;
        lineHeights(format, layout->lineAt(i), &adjustment, &height, &bottom);
        end = y + bottom;
        y += height;
    }
    return qMax(y, end);
}

qint64 PageLayout::laidHeight() const {
    return y_ + settings_.bottom;
}

// With no block open the answer is the restart position, or the full count when nothing is
// pending. In an open block at 1000 whose last line starts at 240 and holds 60 characters, it is
// 1300, as line positions count from the block's start.
int PageLayout::laidCharacters() const {
    if (!open_)
        return restart_ < 0 ? document()->characterCount() : restart_;
    const int lines = open_->layout->lineCount();
    if (lines == 0)
        return open_->position;
    const QTextLine last = open_->layout->lineAt(lines - 1);
    return open_->position + last.textStart() + last.textLength();
}

QSizeF PageLayout::documentSize() const {
    if (!laid_)
        return QSizeF();
    const qreal width = real(qMax(frameWidth_, contentsWidth_) + settings_.left + settings_.right);
    qreal height = real(laidHeight());
    if (!finished()) {
        // Until the page is whole, its height as the part laid out promises, so that a scroll
        // bar the page needs is there from the start and the width does not change under it.
        const int done = laidCharacters();
        const int total = document()->characterCount();
        // Scales the height by characters: 500 pixels for 2000 of 10000 characters promise 2500,
        // plus the margins. The test for zero also protects the division.
        if (done > 0 && done < total)
            height = qMax(height,
                          real(y_ - settings_.top) * total / done + real(settings_.top + settings_.bottom));
    }
    return QSizeF(width, height);
}

QRectF PageLayout::frameBoundingRect(QTextFrame* frame) const {
    if (frame != document()->rootFrame() || !laid_)
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF PageLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!laid_ || !block.isValid() || !block.isVisible())
        return QRectF();
    const QTextLayout* layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

QRectF PageLayout::clipRect() const {
    const qreal width = real(qMax(frameWidth_, contentsWidth_) + settings_.left + settings_.right);
    // The side margins are cut off, but the top and bottom ones are not, and the height ends at
    // what is laid out rather than at the estimate.
    return QRectF(0, 0, width, real(laidHeight()))
        .adjusted(real(settings_.left), 0, -real(settings_.right), 0);
}

void PageLayout::draw(QPainter* painter, const PaintContext& context) {
    if (!laid_)
        return;
    const QRectF clip = context.clip.isValid() ? (context.clip & clipRect()) : clipRect();
    const int cursorPosition = context.cursorPosition;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const bool open = open_ && open_->layout == layout;
        // Hidden blocks have no lines and are passed over; the first visible one without lines
        // ends the drawing, because blocks get their lines in document order.
        if (layout->lineCount() == 0) {
            if (block.isVisible())
                break; // not laid out yet, nor anything after it
            continue;
        }
        QRectF r = layout->boundingRect();
        r.translate(layout->position());
        if (context.clip.isValid() && r.top() > context.clip.bottom())
            break;
        if (!block.isVisible() || (context.clip.isValid() && r.bottom() < context.clip.y()))
            continue;

        const QTextBlockFormat format = block.blockFormat();
        const QBrush background = format.background();
        if (background.style() != Qt::NoBrush) {
            painter->save();
            painter->setBrushOrigin(r.topLeft());
            painter->fillRect(r, background);
            painter->restore();
        }

        QList<QTextLayout::FormatRange> selections;
        const int start = block.position();
        const int length = block.length();
        for (const Selection& range : context.selections) {
            // Selections are turned into offsets within the block and may stick out on both sides:
            // 90 to 110 over a block at 100 gives -10 to 10, which still overlaps it.
            const int from = range.cursor.selectionStart() - start;
            const int to = range.cursor.selectionEnd() - start;
            if (from < length && to > 0 && to > from) {
                selections.append({from, to - from, range.format});
            } else if (!range.cursor.hasSelection() &&
                       range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                       block.contains(range.cursor.position())) {
                // A full width selection marks the line of its position.
                const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
                if (!line.isValid())
                    continue;
                // A block's length counts its paragraph separator, which no line contains. In a
                // block of length 20, a last line from 10 with 9 characters ends at 19, so it is
                // extended to 10.
                QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
                if (whole.start + whole.length == length - 1)
                    ++whole.length; // with the paragraph's end
                selections.append(whole);
            }
        }

        const QPen pen = painter->pen();
        painter->setPen(context.palette.color(QPalette::Text));
        layout->draw(painter, QPointF(0, 0), selections, clip);
        const bool caretHere = cursorPosition >= start && cursorPosition < start + length;
        const bool preedit = cursorPosition < -1 && !layout->preeditAreaText().isEmpty();
        if (caretHere || preedit) {
            // A caret inside text still being composed comes as a number below -1: -2 is its start
            // and -5 is three characters in, so a composing area at 10 gives 13. The value -1
            // draws no caret.
            const int position = cursorPosition < -1 ? layout->preeditAreaPosition() - (cursorPosition + 2)
                                                     : cursorPosition - start;
            const QTextLine last = layout->lineAt(layout->lineCount() - 1);
            // In an open block the caret may belong to text that has no line yet; it is left out
            // until that line exists.
            if (!open || position <= last.textStart() + last.textLength())
                layout->drawCursor(painter, QPointF(0, 0), position, cursorWidth_);
        }
        painter->setPen(pen);
        // Blocks behind the open one can still hold lines from before, at places that no longer
        // apply.
        if (open)
            break;
    }
}

int PageLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    // The order matters: from Inside upwards the search ends, and anything below Exact fails an
    // exact test.
    enum Hit { Before, After, Inside, Exact };
    const QTextDocument* doc = document();
    int position = 0;
    Hit hit = Before;
    const QTextLayout* hitLayout = nullptr;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout->lineCount() == 0) {
            if (block.isVisible())
                break;
            continue;
        }
        QRectF rect = layout->boundingRect();
        rect.translate(layout->position());
        int at = block.position();
        Hit here = Inside;
        if (point.y() < rect.top()) {
            here = Before;
        } else if (point.y() > rect.bottom()) {
            // A point below this block stands for the position after it, so in a gap between
            // blocks the result is the start of the lower one.
            at += block.length();
            here = After;
        } else {
            const QPointF inside = point - layout->position();
            int offset = 0;
            hitLayout = layout;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const QRectF lineRect = line.naturalTextRect();
                if (lineRect.top() > inside.y()) {
                    // A point in a gap between lines falls back to the nearer text boundary: lines
                    // above it raise the offset to their end, and a line below it does not raise
                    // it further.
                    offset = qMin(offset, line.textStart());
                } else if (lineRect.bottom() <= inside.y()) {
                    offset = qMax(offset, line.textStart() + line.textLength());
                } else {
                    // Beside the text the hit stays Inside, yet the offset is still taken from
                    // this line, so a fuzzy test finds its nearest end.
                    if (lineRect.left() <= inside.x() && lineRect.right() >= inside.x())
                        here = Exact;
                    offset = line.xToCursor(inside.x(), accuracy == Qt::ExactHit
                                                            ? QTextLine::CursorOnCharacter
                                                            : QTextLine::CursorBetweenCharacters);
                    break;
                }
            }
            at += offset;
        }
        if (here >= Inside) {
            hit = here;
            position = at;
            break;
        }
        if (here == Before && at < position) {
            position = at;
            hit = here;
        } else if (here == After && at > position) {
            position = at;
            hit = here;
        }
    }
    if (accuracy == Qt::ExactHit && hit < Exact)
        return -1;
    // Below the last block the position can be one too far: a page of 40 characters gives 40 and
    // is held to 39. Text being composed is not part of the document, so its length widens the
    // limit.
    int last = doc->rootFrame()->lastPosition();
    if (hitLayout && !hitLayout->preeditAreaText().isEmpty())
        last += int(hitLayout->preeditAreaText().size());
    return qBound(0, position, last);
}

} // namespace sonarch
