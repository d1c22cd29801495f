#include "database/AutoSearchAdd.h"

#include "database/DatabaseView.h"
#include "database/SongRecordWriter.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QElapsedTimer>

#include <utility>

namespace sonarch {

namespace {

const QString& keyField() {
    return SongDatabase::kFields[SongDatabase::kPathFile];
}

} // namespace

AutoSearchAdd::AutoSearchAdd(ProgramState& state, DatabaseView& view, QObject* parent)
    : QObject(parent), state_(state), view_(view) {
    readFacts = [this](const QString& path, const QString& type, bool clipInfo) {
        return probe_.read(path, type, clipInfo);
    };
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &AutoSearchAdd::step);
    writer_ = new SongRecordWriter;
    writer_->moveToThread(&writerThread_);
    connect(&writerThread_, &QThread::finished, writer_, &QObject::deleteLater);
    writerThread_.setObjectName(QStringLiteral("SongRecordWriter"));
    writerThread_.start();
}

AutoSearchAdd::~AutoSearchAdd() {
    writerThread_.quit();
    writerThread_.wait();
}

void AutoSearchAdd::DoSearch(const QString& folder, bool includeSubfolders) {
    if (running_)
        return;
    known_.clear();
    knownRead_ = false;
    newTitleCount_ = 0;
    folders_ = 0;
    files_ = 0;
    includeSubfolders_ = includeSubfolders;
    cancelRequested_ = false;
    walkDone_ = false;
    pendingBatches_ = 0;
    batch_.clear();
    stack_.clear();
    const QString path = view_.database().path();
    walkDatabase_ = path;
    // The files the view holds are read on the writer's connection, off the window's thread and
    // while the walk begins; what the walk gathered meanwhile is sorted out when they are there.
    QMetaObject::invokeMethod(
        writer_,
        [this, writer = writer_, path, members = view_.viewMembers()] {
            writer->open(path);
            QSet<QString> keys = writer->knownKeys(members);
            // Back on the window's thread; dropped when the search is gone.
            QMetaObject::invokeMethod(
                this, [this, keys = std::move(keys)]() mutable { knownRead(std::move(keys)); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    sinceFlush_.start();
    running_ = true;
    state_.SearchRunning = true;
    Q_EMIT runningChanged(true);
    enter(QDir::cleanPath(folder));
    timer_.start();
}

void AutoSearchAdd::knownRead(QSet<QString> keys) {
    QList<QVariantMap> gathered;
    for (QVariantMap& record : batch_)
        if (!keys.contains(record.value(keyField()).toString().toUpper()))
            gathered.append(std::move(record));
    batch_ = std::move(gathered);
    keys.unite(known_);
    known_ = std::move(keys);
    knownRead_ = true;
    if (walkDone_)
        walkDone();
}

void AutoSearchAdd::cancel() {
    if (running_)
        cancelRequested_ = true;
}

void AutoSearchAdd::enter(const QString& folder) {
    if (cancelRequested_)
        return;
    Frame frame;
    frame.folder = folder;
    if (includeSubfolders_) {
        // Linked folders are left out, so a link back up the tree cannot make the walk endless.
        frame.subfolders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                  QDir::Name | QDir::IgnoreCase);
    }
    stack_.append(frame);
    ++folders_;
    Q_EMIT progress(folder, newTitleCount_);
    Q_EMIT walked(folders_, files_);
}

void AutoSearchAdd::step() {
    if (cancelRequested_) {
        walkDone();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const int filesBefore = files_;
    while (!stack_.isEmpty() && clock.elapsed() < kStepBudgetMs) {
        Frame& top = stack_.last();
        if (!top.subfolders.isEmpty()) {
            const QString sub = top.subfolders.takeLast();
            const QString path =
                top.folder.endsWith(QLatin1Char('/')) ? top.folder + sub : top.folder + '/' + sub;
            enter(path);
            // Entering a folder is where the walk lets the window breathe.
            break;
        }
        if (top.nextFile < 0) {
            // Name filters compare without regard to case unless told otherwise.
            top.files =
                QDir(top.folder, state_.config.PlayFileType, QDir::Name | QDir::IgnoreCase, QDir::Files)
                    .entryList();
            top.nextFile = 0;
        }
        if (top.nextFile < top.files.size()) {
            const QString name = top.files.at(top.nextFile++);
            addFile(top, name);
            ++files_;
            continue;
        }
        stack_.removeLast();
    }
    // The records of several steps reach the disk together: each transaction costs the disk's
    // sync and a new part of the search index, whatever its size.
    if (batch_.size() >= kBatchRecords || sinceFlush_.elapsed() >= kBatchMs)
        flush();
    if (files_ != filesBefore)
        Q_EMIT walked(folders_, files_);
    if (stack_.isEmpty())
        walkDone();
}

void AutoSearchAdd::flush() {
    sinceFlush_.start();
    // Until the known files are there, the records gathered may hold some of them.
    if (batch_.isEmpty() || !knownRead_)
        return;
    ++pendingBatches_;
    QMetaObject::invokeMethod(
        writer_,
        [this, writer = writer_, records = std::move(batch_)] {
            const QList<qint64> ids = writer->write(records);
            // Back on the window's thread; dropped when the search is gone.
            QMetaObject::invokeMethod(
                this, [this, ids] { stored(ids); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    batch_.clear();
}

void AutoSearchAdd::stored(const QList<qint64>& ids) {
    --pendingBatches_;
    // Another database chosen meanwhile does not hold these records.
    if (view_.database().path() == walkDatabase_)
        view_.AppendRecords(ids);
    newTitleCount_ += static_cast<int>(ids.size());
    // The panel's count of records follows the records stored.
    Q_EMIT walked(folders_, files_);
    if (walkDone_ && pendingBatches_ == 0 && knownRead_)
        finish();
}

void AutoSearchAdd::walkDone() {
    timer_.stop();
    flush();
    walkDone_ = true;
    if (pendingBatches_ == 0 && knownRead_)
        finish();
}

void AutoSearchAdd::addFile(const Frame& frame, const QString& name) {
    const QString prefix = frame.folder.endsWith(QLatin1Char('/')) ? frame.folder : frame.folder + '/';
    const QString full = prefix + name;
    const QString key = full.toUpper();
    if (known_.contains(key))
        return;
    const QString type = state_.config.PlayFileType.toUpper();
    const bool tagType = type == QStringLiteral("*.MP3") || type == QStringLiteral("*.WMA");
    const bool link = type == QStringLiteral("*.ASX");
    const qsizetype extLength = state_.config.PlayFileType.size() - 1; // the dot and the letters
    QVariantMap record{{keyField(), full},
                       {QStringLiteral("Path"), frame.folder},
                       {QStringLiteral("File"), name.left(name.size() - extLength)}};
    SongFileFacts facts;
    if (!link && readFacts)
        facts = readFacts(full, state_.config.PlayFileType, !tagType);
    if (tagType) {
        if (view_.hooks().GetTag2)
            view_.hooks().GetTag2(full, record);
    } else if (facts.hasClipInfo) {
        record.insert(QStringLiteral("Song Title"), facts.title);
        record.insert(QStringLiteral("Artist"), facts.author);
        record.insert(QStringLiteral("Comment"), facts.description);
    }
    record.insert(QStringLiteral("Duration"), DatabaseView::durationText(facts.seconds));
    // A path too long for its column cannot be stored: the writer leaves it out, uncounted.
    batch_.append(record);
    known_.insert(key);
}

void AutoSearchAdd::finish() {
    timer_.stop();
    // Freeing the keys of a large database takes a while: the writer's thread does it.
    QMetaObject::invokeMethod(
        writer_,
        [writer = writer_, keys = std::exchange(known_, {})]() mutable {
            writer->close();
            keys.clear();
        },
        Qt::QueuedConnection);
    stack_.clear();
    running_ = false;
    state_.SearchRunning = false;
    if (!view_.SortClause.isEmpty())
        view_.RequeryUnfiltered();
    view_.UpdateRecordCount();
    Q_EMIT runningChanged(false);
    Prompter::current().message(QString::number(newTitleCount_) + QStringLiteral(" new titles found"),
                                QStringLiteral("Auto Update"), MsgButtons::Ok, MsgIcon::Information);
    Q_EMIT view_.timer2Requested();
    Q_EMIT finished(newTitleCount_);
}

} // namespace sonarch
