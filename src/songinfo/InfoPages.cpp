/*
 * Lists a folder's RTF pages, loads one of them into the text document the information box shows,
 * and writes that document back to a file with its background colour. A load that finds rich text
 * goes through showPage, which fills document_ at once or hands the bytes to reader_, and then
 * pageShown, which refreshes unkept_ and emits pageLoaded. The special pages load through
 * setFileName and leave the colour alone; the other loads use LoadRTF, which also applies the
 * colour line. A large page replaces document_, so anyone holding a pointer to it must fetch it
 * again on pageLoaded.
 */
#include "songinfo/InfoPages.h"

#include "app/state/ProgramState.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Prompter.h"
#include "platform/RichText.h"
#include "platform/WholeFile.h"
#include "songinfo/PageLayout.h"
#include "songinfo/PageReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextOption>

namespace sonarch {
namespace {

// An empty path, a file that cannot be opened and an empty file all give an empty array, so
// callers test the bytes and not the outcome of the read.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The last line of a file as a text reader sees it: a final line break ends the last line
// rather than starting an empty one.
QString lastLine(const QByteArray& bytes) {
    QByteArray body = bytes;
    if (body.endsWith('\n'))
        body.chop(1);
    if (body.endsWith('\r'))
        body.chop(1);
    // With no break left both searches give -1 and the line starts at 0, the whole text. For
    // "a\r\nb\r\n" the two chops leave "a\r\nb", the last break is at 2, and the line from 3 is
    // "b".
    const qsizetype from = std::max(body.lastIndexOf('\n'), body.lastIndexOf('\r')) + 1;
    return QString::fromLatin1(body.mid(from));
}

} // namespace

InfoPages::InfoPages(ProgramState& state, QObject* parent)
    : QObject(parent), state_(state), document_(new QTextDocument(this)), reader_(new PageReader(this)) {
    document_->setObjectName(QStringLiteral("RT0Document"));
}

InfoPages::~InfoPages() = default;

void InfoPages::SplitColour(qint64 colour, int& red, int& green, int& blue) {
    // Arithmetic shifts round down for negative values as well.
    red = int(colour & 255);
    green = int((colour >> 8) & 255);
    blue = int((colour >> 16) & 255);
}

bool InfoPages::colourFromLine(const QString& line, int& colour) {
    const qsizetype p = line.indexOf(QStringLiteral("{\\bc"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return false;
    // The marker is four characters; the fifth, the backslash before the number, is skipped
    // unchecked. "{\bc\255;-bc}" leaves "255;-bc}" and gives 255, plain red. A marker with no
    // digits after it gives 0, black, and still counts as found.
    const QString rest = line.mid(p + 5);
    qsizetype i = 0;
    while (i < rest.size() && rest.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < rest.size() && rest.at(i) == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    qint64 number = 0;
    // The bound ends a long run of digits before it can overflow qint64: the last step starts
    // below 2^40 and so stays near 10 x 2^40 at most.
    while (i < rest.size() && rest.at(i).isDigit() && number < (qint64(1) << 40))
        number = number * 10 + rest.at(i++).digitValue();
    int red = 0, green = 0, blue = 0;
    // Splitting and joining again brings every number into 0 to 16777215: -1 becomes 16777215, and
    // bits above the lowest 24 are dropped.
    SplitColour(negative ? -number : number, red, green, blue);
    colour = red + 256 * green + 65536 * blue;
    return true;
}

// Counterpart of lastLine and colourFromLine: the closing line break is the one lastLine strips,
// and the marker is searched for within the line, so it need not stand at the line's start.
QByteArray InfoPages::pageBytes(const QTextDocument& document, int backColour) {
    return RichText::write(document) + "{\\bc\\" + QByteArray::number(backColour) + ";-bc}\r\n";
}

// True means the bytes were accepted as rich text, not that the page is shown: for a large one
// document_ still holds the old page on return. fileName_ keeps its value.
bool InfoPages::LoadRTF(const QString& path) {
    const QByteArray bytes = readAll(path);
    if (!RichText::isRichText(bytes))
        return false;
    int colour = 0;
    // Without a colour line the page is shown on the background already set.
    showPage(bytes, colourFromLine(lastLine(bytes), colour) ? std::optional<int>(colour) : std::nullopt);
    return true;
}

// The path is recorded even when the file turns out not to be rich text; SavePage and OpenPage
// take the name they propose from it.
void InfoPages::setFileName(const QString& path) {
    fileName_ = path;
    const QByteArray bytes = readAll(path);
    if (RichText::isRichText(bytes))
        showPage(bytes, std::nullopt);
}

void InfoPages::showPage(const QByteArray& rtf, std::optional<int> colour) {
    // A page of exactly 16384 bytes still goes the direct way. The cancel keeps an earlier large
    // page, still being read, from replacing this one afterwards.
    if (rtf.size() <= kLargePageBytes) {
        reader_->cancel();
        RichText::read(rtf, *document_);
        pageShown(colour);
        return;
    }
    reader_->read(rtf, [this, colour](std::unique_ptr<QTextDocument> next) {
        // The new document takes over what the box set on the old one, so the page looks as a
        // page read into the old one would.
        next->setParent(this);
        next->setObjectName(document_->objectName());
        next->setDefaultFont(document_->defaultFont());
        next->setDefaultTextOption(document_->defaultTextOption());
        next->setDefaultStyleSheet(document_->defaultStyleSheet());
        next->setDocumentMargin(document_->documentMargin());
        next->setIndentWidth(document_->indentWidth());
        next->setUseDesignMetrics(document_->useDesignMetrics());
        next->setUndoRedoEnabled(document_->isUndoRedoEnabled());
        // No page size yet: the box that takes the document sets its own and lays the page out
        // once, rather than first without a width and then again at its own.
        next->setPageSize(QSizeF(0, 0));
        // Laid out a slice at a time once the box gives it its width, so that the window never
        // waits for the whole page (one long paragraph would otherwise be laid out at once).
        if (PageLayout::handles(*next))
            next->setDocumentLayout(new PageLayout(next.get()));
        // The swap comes before pageShown because its listeners call document() and must get the
        // new one. setParent already made this object the owner, so release() keeps the unique_ptr
        // from deleting the document as well.
        QTextDocument* old = std::exchange(document_, next.release());
        pageShown(colour);
        // Whoever showed the old document has moved to the new one on pageLoaded.
        old->deleteLater();
    });
}

void InfoPages::pageShown(std::optional<int> colour) {
    // Has to match the document now in the box, since SavePageTo words its warning from it.
    unkept_ = RichText::unkeptContent(*document_);
    Q_EMIT pageLoaded();
    if (colour)
        setBackColour(*colour);
}

void InfoPages::setBackColour(int colour) {
    if (backColour_ == colour)
        return;
    backColour_ = colour;
    Q_EMIT backColourChanged(colour);
}

// Cancelling first keeps a large page still being read from filling the box again. With unkept_
// emptied, the next save asks nothing about content that is gone. The page list and fileName_
// stay.
void InfoPages::ClearRTF() {
    reader_->cancel();
    document_->clear();
    unkept_.clear();
    Q_EMIT pageLoaded();
    setBackColour(kDefaultBackColour);
}

QString InfoPages::pageNumberText() const {
    return QString::number(InfoPageIndex_) + QLatin1Char('/') + QString::number(InfoPageCount_);
}

void InfoPages::GetRTF() {
    gigGuideVisible_ = false;
    contactVisible_ = false;
    InfoPageIndex_ = 0;
    InfoPageCount_ = 0;
    // Slot 0 stays empty and one empty slot follows the last page, so pages count from 1 and a
    // look one past the end finds an empty path. Two files give four entries: empty, first,
    // second, empty.
    InfoPageFiles_ = QStringList(2);
    const QString folder = state_.CurrentFolder;
    const QStringList names =
        folder.isEmpty()
            ? QStringList()
            : QDir(folder).entryList({QStringLiteral("*.rtf")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    // The listing is unsorted, so page numbers need not follow the names. GIGGUIDE.RTF and
    // CONTACT.RTF switch their buttons on and are counted as ordinary pages too.
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive))
            continue;
        const QString upper = name.toUpper();
        if (upper == QStringLiteral("GIGGUIDE.RTF"))
            gigGuideVisible_ = true;
        if (upper == QStringLiteral("CONTACT.RTF"))
            contactVisible_ = true;
        ++InfoPageCount_;
        // The name is appended as it is, so CurrentFolder has to end with a separator.
        InfoPageFiles_[InfoPageCount_] = folder + name;
        InfoPageFiles_.append(QString());
    }
    if (InfoPageCount_ > 0) {
        InfoPageIndex_ = 1;
        // Forgets a special page shown earlier, so that a later save or open does not propose its
        // name.
        fileName_.clear();
        LoadRTF(InfoPageFiles_.at(1));
    }
    Q_EMIT pageListChanged();
    const bool autoShow = state_.config.AutoShowInfo == 1;
    if (InfoPageCount_ > 0) {
        // The hook below is a toggle: with the panel visible it would close an open viewer or put
        // the viewer in place of an open editor.
        if (hooks_.InfoPanelVisible && hooks_.InfoPanelVisible())
            return;
        if (autoShow && hooks_.ToggleInfoViewer)
            hooks_.ToggleInfoViewer();
    } else if (autoShow && hooks_.CloseInfoViewer) {
        hooks_.CloseInfoViewer();
    }
}

// The page index and counter do not change, so the arrows go on from the page they last reached.
void InfoPages::showSpecial(const QString& name) {
    const QString path = CaseInsensitivePath::resolve(state_.CurrentFolder, name);
    if (state_.CurrentFolder.isEmpty() || !QFileInfo(path).isFile())
        return;
    setFileName(path);
}

void InfoPages::btnGigGuideClick() {
    showSpecial(QStringLiteral("GIGGUIDE.RTF"));
}

void InfoPages::btnContactClick() {
    showSpecial(QStringLiteral("CONTACT.RTF"));
}

// The index moves even when the file cannot be read, so the next step goes past that page instead
// of trying it again.
void InfoPages::loadSlot(int index) {
    InfoPageIndex_ = index;
    LoadRTF(InfoPageFiles_.value(index));
    Q_EMIT pageListChanged();
}

void InfoPages::cmdInfoLeftClick() {
    if (InfoPageCount_ == 0)
        return;
    loadSlot(std::max(1, InfoPageIndex_ - 1));
}

void InfoPages::cmdInfoRightClick() {
    if (InfoPageCount_ == 0)
        return;
    // On page 3 of 3, min(3, 4) gives 3 and the last page is loaded again; only the slideshow
    // wraps round.
    const int index = std::min(InfoPageCount_, InfoPageIndex_ + 1);
    if (InfoPageFiles_.value(index).isEmpty())
        return;
    loadSlot(index);
}

void InfoPages::slideshowStep(bool editorOpen) {
    if (editorOpen || InfoPageCount_ == 0)
        return;
    // After page 3 of 3, 4 > 3 leads back to page 1. A single page is loaded again at each step.
    const int index = InfoPageIndex_ + 1 > InfoPageCount_ ? 1 : InfoPageIndex_ + 1;
    if (InfoPageFiles_.value(index).isEmpty())
        return;
    loadSlot(index);
}

// Loads the page named after the selected song, from the song's own folder. It is not a step in
// the page list, so the counter stays; without a selection or such a file the box keeps its text.
void InfoPages::cmdCurrentSongInfoClick() {
    const int row = hooks_.SelectedQueueRow ? hooks_.SelectedQueueRow() : -1;
    if (row < 0 || row >= state_.queue.size())
        return;
    const QueueEntry& entry = state_.queue.at(row);
    const QString path = CaseInsensitivePath::resolve(entry.folder, entry.title + QStringLiteral(".RTF"));
    if (QFileInfo(path).isFile())
        LoadRTF(path);
}

// Both questions come before the write, so a No to either leaves the file on disk untouched.
// unkept_ is not emptied by a save, so saving the same page again repeats the first question.
bool InfoPages::SavePageTo(const QString& path) {
    if (path.isEmpty())
        return false;
    if (!unkept_.isEmpty()) {
        // What the page held and the box could not take is not in the document: a save drops it.
        QString what = unkept_.constLast();
        // Three entries a, b and c read "a, b and c"; a single entry stands alone.
        if (unkept_.size() > 1)
            what = QStringList(unkept_.mid(0, unkept_.size() - 1)).join(QStringLiteral(", ")) +
                   QStringLiteral(" and ") + what;
        if (Prompter::current().message(QStringLiteral("This page holds %1, which the editor cannot keep. "
                                                       "Saving it will leave them out.\n\nSave anyway?")
                                            .arg(what),
                                        QStringLiteral("Save"), MsgButtons::YesNo,
                                        MsgIcon::Warning) != MsgAnswer::Yes)
            return false;
    }
    if (QFileInfo::exists(path) &&
        Prompter::current().message(QStringLiteral("File already exists, overwrite?"), QStringLiteral("Save"),
                                    MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return false;
    // The document and its colour line go out in one write: a failure leaves the old page whole,
    // and the user who asked for the save is told.
    QString error;
    if (writeWholeFile(path, pageBytes(*document_, backColour_), &error))
        return true;
    Prompter::current().message(QStringLiteral("The page could not be saved.\n") + error,
                                QStringLiteral("Save"), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

bool InfoPages::SavePage() {
    QString folder = QDir::fromNativeSeparators(state_.CurrentFolder);
    QString proposed = QFileInfo(fileName_).fileName();
    const int row = hooks_.SelectedQueueRow ? hooks_.SelectedQueueRow() : -1;
    // A selected queue entry takes precedence over the browsed folder and fileName_, and its title
    // is proposed without an extension.
    if (row >= 0 && row < state_.queue.size()) {
        folder = state_.queue.at(row).folder;
        proposed = state_.queue.at(row).title;
    }
    const QString start = proposed.isEmpty() ? folder : QDir(folder).filePath(proposed);
    const QString path = Prompter::current().saveFileName(QStringLiteral("Save"), start, kFilter);
    return SavePageTo(path);
}

void InfoPages::OpenPage() {
    // Only the name part of fileName_ is used, so the dialog starts in ProgramFolder whatever
    // folder that page came from.
    const QString start = fileName_.isEmpty()
                              ? state_.ProgramFolder
                              : QDir(state_.ProgramFolder).filePath(QFileInfo(fileName_).fileName());
    const QString path = Prompter::current().openFileName(QStringLiteral("Load"), start, kFilter);
    if (!path.isEmpty())
        LoadRTF(path);
}

} // namespace sonarch
