#include "database/DatabaseView.h"

#include "database/JetLike.h"
#include "database/SongSearchReader.h"
#include "database/ViewIdReader.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <utility>
#include <vector>

namespace sonarch {

namespace {

const QString kPathFileField = QStringLiteral("Path\\File");

// A folder text of the database ("/music" or "/") as a queue folder, ending with "/".
QString queueFolder(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The Where keyword that begins a criteria chain, taken off so the chain can be enclosed.
QString withoutWhere(const QString& condition) {
    const QString trimmed = condition.trimmed();
    if (trimmed.startsWith(QStringLiteral("Where "), Qt::CaseInsensitive))
        return trimmed.mid(6);
    return trimmed;
}

} // namespace

DatabaseView::DatabaseView(ProgramState& state, QObject* parent)
    : QObject(parent), state_(state), db_(QStringLiteral("SongData-") + QString::number(quintptr(this), 16)),
      model_(this), criteria_(this) {
    model_.writer = [this](int row, int column, const QString& text) { return writeCell(row, column, text); };
    model_.loader = [this](const QList<qint64>& ids) { return readRecords(ids); };
    connect(&criteria_, &AutoQueueCriteria::itemsChanged, this,
            [this] { excludeEnabled_ = !criteria_.isEmpty(); });
    reader_ = new ViewIdReader;
    reader_->moveToThread(&readerThread_);
    connect(&readerThread_, &QThread::finished, reader_, &QObject::deleteLater);
    connect(reader_, &ViewIdReader::done, this, &DatabaseView::idsRead, Qt::QueuedConnection);
    readerThread_.setObjectName(QStringLiteral("ViewIdReader"));
    readerThread_.start();
    searcher_ = new SongSearchReader;
    searcher_->moveToThread(&searchThread_);
    connect(&searchThread_, &QThread::finished, searcher_, &QObject::deleteLater);
    searchThread_.setObjectName(QStringLiteral("SongSearchReader"));
    searchThread_.start();
    connect(this, &DatabaseView::pendingSettled, this, &DatabaseView::startDueUpgrade);
}

DatabaseView::~DatabaseView() {
    // Closing the program does not wait for a long upgrade of an older file.
    stopUpgrade();
    // A read still running stops at its next check.
    reader_->latest = ++request_;
    searcher_->latest = ++search_;
    readerThread_.quit();
    searchThread_.quit();
    readerThread_.wait();
    searchThread_.wait();
}

QString DatabaseView::fieldName(int column) {
    return column >= 0 && column < SongDatabase::kFields.size() ? SongDatabase::kFields[column] : QString();
}

QString DatabaseView::durationText(int seconds) {
    seconds = std::max(seconds, 0);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool DatabaseView::MakeDatabase(const QString& path, QString* error) {
    return SongDatabase::MakeDatabase(path, error);
}

void DatabaseView::rebuildTypeFilterClause() {
    state_.TypeFilterClause =
        QStringLiteral(" And [Path\\File] Like ") + JetLike::quoted(state_.config.PlayFileType);
}

bool DatabaseView::viewCondition(const QString& base, QString& where, QVariantList& binds) const {
    const QString type = SongDatabase::typeKey(state_.config.PlayFileType);
    if (!type.isEmpty()) {
        // The type test in the form the view's indexes answer; it keeps the same records.
        where.clear();
        if (!base.isEmpty()) {
            const std::optional<QString> sql = JetLike::toIndexedSql(withoutWhere(base), binds);
            if (!sql)
                return false;
            where = QLatin1Char('(') + *sql + QStringLiteral(") AND ");
        }
        where += SongDatabase::kTypeExpression + QStringLiteral(" = ?");
        binds.append(type);
        return true;
    }
    QString condition = state_.TypeFilterClause.trimmed();
    if (condition.startsWith(QStringLiteral("And "), Qt::CaseInsensitive))
        condition = condition.mid(4);
    if (!base.isEmpty())
        condition = QLatin1Char('(') + withoutWhere(base) + QStringLiteral(") And ") + condition;
    const std::optional<QString> sql = JetLike::toIndexedSql(condition, binds);
    if (!sql)
        return false;
    where = *sql;
    return true;
}

QString DatabaseView::countKey(const QString& where, const QVariantList& binds) {
    QString key = where;
    for (const QVariant& v : binds)
        key += QChar(0x1f) + v.toString();
    return key;
}

int DatabaseView::viewCount(const QString& where, const QVariantList& binds) {
    // Records another connection stored (the automatic search's writer) change the counts.
    const qint64 version = db_.dataVersion();
    if (version != countsVersion_) {
        counts_.clear();
        countsVersion_ = version;
    }
    const QString key = countKey(where, binds);
    const auto it = counts_.constFind(key);
    if (it != counts_.constEnd())
        return it.value();
    qint64 count = -1;
    if (!db_.selectIds(QStringLiteral("SELECT count(*) FROM SongData WHERE ") + where, binds,
                       [&count](qint64 n, qint64) { count = n; }) ||
        count < 0)
        return -1;
    counts_.insert(key, static_cast<int>(count));
    return static_cast<int>(count);
}

void DatabaseView::recordsChanged() {
    counts_.clear();
}

void DatabaseView::upgradeFile() {
    if (!db_.isOpen())
        return;
    if (upgrade_) {
        // Another file, or the same file made anew: its turn comes when this one is done.
        upgradeAgain_ = true;
        return;
    }
    const QString path = db_.path();
    upgradeStop_ = std::make_shared<std::atomic<bool>>(false);
    upgrade_ = QThread::create([path, stop = upgradeStop_] {
        SongDatabase db(QStringLiteral("SongDataUpgrade-") +
                        QString::number(quintptr(QThread::currentThreadId()), 16));
        if (db.open(path))
            db.addViewIndexes([&stop] { return stop->load(); });
    });
    upgrade_->setObjectName(QStringLiteral("SongDataUpgrade"));
    connect(upgrade_, &QThread::finished, this, [this] {
        upgrade_->deleteLater();
        upgrade_ = nullptr;
        db_.refreshSearchIndex();
        if (std::exchange(upgradeAgain_, false))
            upgradeFile();
    });
    upgrade_->start();
}

void DatabaseView::upgradeSoon() {
    upgradeDue_ = true;
    QTimer::singleShot(0, this, &DatabaseView::startDueUpgrade);
}

void DatabaseView::startDueUpgrade() {
    // The upgrade's writes hold the file from other connections for a while: the view in
    // progress is read, and its first rows shown, before they begin.
    if (!upgradeDue_ || pending_)
        return;
    upgradeDue_ = false;
    upgradeFile();
}

void DatabaseView::stopUpgrade() {
    if (!upgrade_)
        return;
    upgradeStop_->store(true);
    upgrade_->wait();
}

void DatabaseView::releaseFile() {
    ++released_;
    // Nothing else of ours may hold the file while it is deleted and made again; the file
    // opened next is upgraded anew.
    stopUpgrade();
    // The view keeps its rows should the file not be replaced after all.
    readPendingHere();
    QMetaObject::invokeMethod(reader_, &ViewIdReader::close, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(searcher_, &SongSearchReader::close, Qt::BlockingQueuedConnection);
    db_.close();
}

void DatabaseView::clearView() {
    reader_->latest = ++request_;
    pending_.reset();
    model_.setIds({});
    Q_EMIT pendingSettled();
}

QList<QVariantList> DatabaseView::readRecords(const QList<qint64>& ids) const {
    QList<QVariantList> rows(ids.size());
    if (!db_.isOpen() || ids.isEmpty())
        return rows;
    QStringList marks(ids.size(), QStringLiteral("?"));
    QSqlQuery query(db_.connection());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT rowid, * FROM SongData WHERE rowid IN (%1)")
                           .arg(marks.join(QLatin1Char(',')))))
        return rows;
    for (qint64 id : ids)
        query.addBindValue(id);
    if (!query.exec())
        return rows;
    QHash<qint64, qsizetype> at;
    at.reserve(ids.size());
    for (qsizetype i = 0; i < ids.size(); ++i)
        at.insert(ids[i], i);
    while (query.next()) {
        const auto it = at.constFind(query.value(0).toLongLong());
        if (it == at.constEnd())
            continue;
        QVariantList row;
        row.reserve(SongDatabase::kFields.size());
        for (int i = 0; i < SongDatabase::kFields.size(); ++i)
            row.append(query.value(i + 1));
        rows[it.value()] = std::move(row);
    }
    return rows;
}

bool DatabaseView::requery(const QString& base, bool sorted) {
    QString where;
    QVariantList binds;
    if (!db_.isOpen() || !viewCondition(base, where, binds))
        return false;
    // Ties keep the order of the records in the file, as the sort column's index gives them.
    // Under a filter its own index finds the few records, which are then sorted: the "+" keeps
    // SQLite from walking the whole type in the sort column's order instead.
    const QString order = sorted && !SortClause.isEmpty()
                              ? (base.isEmpty() ? QString() : QStringLiteral("+")) +
                                    SongDatabase::sqlName(fieldName(SortColumn)) + QStringLiteral(", rowid")
                              : QStringLiteral("rowid");
    const QString sql = QStringLiteral("SELECT rowid FROM SongData WHERE %1 ORDER BY %2").arg(where, order);
    // A large file without the view's indexes (one this program never opened) answers even the
    // first rows of the unfiltered view only after reading every record: the whole view is read
    // beside the window, which shows it when it comes.
    // A filter's own column index answers it quickly without them.
    const bool beside = base.isEmpty() && db_.highestId() > kLargeFile && !db_.hasViewIndexes();
    QList<qint64> ids;
    if (!beside && !db_.selectIds(sql + QStringLiteral(" LIMIT %1").arg(kFirstRows), binds,
                                  [&ids](qint64 id, qint64) { ids.append(id); }))
        return false;
    // A newer view wins over the rest of an older one still being read.
    const quint64 request = ++request_;
    reader_->latest = request;
    pending_.reset();
    findCache_ = {};
    const QString key = countKey(where, binds);
    const auto readRest = [&] {
        pending_ = Pending{request, sql, key, binds};
        QMetaObject::invokeMethod(
            reader_,
            [reader = reader_, request, path = db_.path(), sql, binds] {
                reader->read(request, path, sql, binds);
            },
            Qt::QueuedConnection);
    };
    if (beside) {
        // A count still true of the file (the automatic search's own) is shown meanwhile.
        const auto known = db_.dataVersion() == countsVersion_ ? counts_.constFind(key) : counts_.constEnd();
        model_.setIds({}, known != counts_.constEnd() ? known.value() : 0);
        readRest();
    } else if (ids.size() < kFirstRows) {
        counts_.insert(key, static_cast<int>(ids.size()));
        model_.setIds(std::move(ids));
    } else {
        // The first rows at once; the rest from the reader, the count remembered per condition.
        const int rows = std::max(viewCount(where, binds), static_cast<int>(ids.size()));
        model_.setIds(std::move(ids), rows);
        // The first page, which the current row and the grid show at once, is read before the
        // reader starts on the rest: read alongside it on a large file, it held the window for
        // several times as long.
        model_.text(0, 0);
        readRest();
    }
    currentRow_ = -1;
    setCurrentRow(model_.rowCount() > 0 ? 0 : -1);
    Q_EMIT pendingSettled();
    return true;
}

void DatabaseView::idsRead(quint64 request, const QList<qint64>& ids, bool ok) {
    if (!pending_ || pending_->request != request)
        return;
    if (!ok) {
        readPendingHere();
        return;
    }
    const QString key = pending_->countKey;
    pending_.reset();
    completeView(key, ids);
}

void DatabaseView::ensureComplete() {
    while (pending_) {
        const quint64 request = pending_->request;
        QEventLoop wait;
        connect(this, &DatabaseView::pendingSettled, &wait, &QEventLoop::quit);
        wait.exec();
        // A newer view came meanwhile: its rest is waited for in turn.
        if (pending_ && pending_->request == request)
            readPendingHere();
    }
}

void DatabaseView::readPendingHere() {
    if (!pending_)
        return;
    const Pending pending = *pending_;
    reader_->latest = ++request_;
    pending_.reset();
    QList<qint64> ids;
    if (db_.selectIds(pending.sql, pending.binds, [&ids](qint64 id, qint64) { ids.append(id); }))
        completeView(pending.countKey, std::move(ids));
    else
        Q_EMIT pendingSettled();
}

void DatabaseView::completeView(const QString& countKey, QList<qint64> ids) {
    counts_.insert(countKey, static_cast<int>(ids.size()));
    const int rows = model_.rowCount();
    const int row = currentRow_;
    model_.completeIds(std::move(ids));
    if (model_.rowCount() != rows) {
        // The count remembered was out of date: the view shows what the file holds now.
        currentRow_ = -1;
        setCurrentRow(std::min(std::max(row, 0), model_.rowCount() - 1));
        UpdateRecordCount();
    } else {
        // A view read beside the window that holds no rows: its count, 0, is known now.
        Q_EMIT labelsChanged();
    }
    Q_EMIT pendingSettled();
}

void DatabaseView::setCurrentRow(int row) {
    if (row < -1 || row >= model_.rowCount())
        row = -1;
    if (row == currentRow_)
        return;
    currentRow_ = row;
    Q_EMIT currentRowChanged(row);
}

void DatabaseView::setMarks(QList<int> marks) {
    marks_ = std::move(marks);
    Q_EMIT marksChanged();
}

void DatabaseView::setFilterLabel(const QString& text) {
    filter_ = text;
    Q_EMIT labelsChanged();
}

void DatabaseView::OpenDatabaseView(bool query) {
    db_.open(state_.config.DatabasePath, kLargeFile);
    recordsChanged();
    upgradeSoon();
    rebuildTypeFilterClause();
    if (!query) {
        if (model_.rowCount() > 0)
            clearView();
        setCurrentRow(-1);
        return;
    }
    requery(QString(), false);
    UpdateRecordCount();
}

void DatabaseView::UpdateRecordCount() {
    ViewRecordCount = model_.rowCount();
    largestRow_ = std::max<qint64>(ViewRecordCount, db_.isOpen() ? db_.highestId() : 0);
    fileType_ = typeName(state_.config.PlayFileType);
    Q_EMIT labelsChanged();
}

void DatabaseView::SortByColumn(int index) {
    if (index < 0 || index >= SongDatabase::kButtonColumns)
        return;
    rebuildTypeFilterClause();
    if (marks_[index] == FilterMark) {
        QList<int> marks = marks_;
        marks[index] = Plain;
        if (PopupColumn == SortColumn && PopupColumn >= 0 && PopupColumn < marks.size())
            marks[PopupColumn] = SortMark;
        setMarks(marks);
        FilterOn = false;
        requery(QString(), true);
        UpdateRecordCount();
        setFilterLabel(kOff);
        Q_EMIT timer2Requested();
        return;
    }
    QList<int> marks(SongDatabase::kButtonColumns, Plain);
    if (FilterOn && PopupColumn >= 0 && PopupColumn < marks.size())
        marks[PopupColumn] = FilterMark;
    marks[index] = SortMark;
    setMarks(marks);
    SortClause = QStringLiteral("Order By [") + fieldName(index) + QLatin1Char(']');
    order_ = fieldName(index);
    SortColumn = index;
    requery(FilterOn ? QueryBase : QString(), true);
    UpdateRecordCount();
    Q_EMIT timer2Requested();
}

void DatabaseView::ToggleDatabasePanel() {
    if (panelOpen_) {
        closePanel();
        return;
    }
    if (hooks_.CloseInfoPanels)
        hooks_.CloseInfoPanels();
    panelOpen_ = true;
    Q_EMIT panelOpenChanged(true);
    if (hooks_.SelectVideoPosn)
        hooks_.SelectVideoPosn();
    Q_EMIT timer2Requested();
}

void DatabaseView::closePanel() {
    if (!panelOpen_)
        return;
    panelOpen_ = false;
    Q_EMIT panelOpenChanged(false);
    if (hooks_.SelectVideoPosn)
        hooks_.SelectVideoPosn();
}

void DatabaseView::CreateNewDatabase() {
    Prompter& prompter = Prompter::current();
    const QString path = prompter.saveFileName(QStringLiteral("Create New Database"), state_.ProgramFolder,
                                               QStringLiteral("Database (*.MDB *.mdb)"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && prompter.message(QStringLiteral("Database already exists - overwrite?"),
                                                    QStringLiteral("Create Database"), MsgButtons::YesNo,
                                                    MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    // The file in use cannot be replaced while it is open: release it first.
    const QString previous = db_.path();
    if (QFileInfo(previous) == QFileInfo(path))
        releaseFile();
    QString error;
    if (!SongDatabase::MakeDatabase(path, &error)) {
        prompter.message(error, QStringLiteral("Database"), MsgButtons::Ok, MsgIcon::Warning);
        if (!db_.isOpen() && !previous.isEmpty() && db_.open(previous, kLargeFile))
            upgradeSoon(); // its upgrade may have been stopped by the release
        return;
    }
    state_.config.DatabasePath = path;
    db_.open(path, kLargeFile);
    recordsChanged();
    upgradeSoon();
    rebuildTypeFilterClause();
    requery(QString(), false);
    UpdateRecordCount();
    Q_EMIT timer2Requested();
    if (hooks_.SaveConfig)
        hooks_.SaveConfig();
}

void DatabaseView::SetDefaultDatabase() {
    Prompter& prompter = Prompter::current();
    const QString path = prompter.openFileName(QStringLiteral("Set Default Database"), state_.ProgramFolder,
                                               QStringLiteral("Database (*.MDB *.mdb)"));
    if (path.isEmpty())
        return;
    if (path.contains(QStringLiteral("Stations"))) {
        prompter.message(QStringLiteral("This database is reserved for web radio station data"), QString(),
                         MsgButtons::Ok, MsgIcon::None);
        return;
    }
    recordsChanged();
    if (!db_.open(path, kLargeFile)) {
        // The view shows nothing until another database is chosen; the setting stays.
        clearView();
        setCurrentRow(-1);
        UpdateRecordCount();
        prompter.message(db_.lastError(), QStringLiteral("Database"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    upgradeSoon();
    rebuildTypeFilterClause();
    // A filter in force stays in force on the new database.
    requery(FilterOn ? QueryBase : QString(), true);
    UpdateRecordCount();
    Q_EMIT timer2Requested();
    state_.config.DatabasePath = path;
    if (hooks_.SaveConfig)
        hooks_.SaveConfig();
}

void DatabaseView::PrepareCriteriaMenu(int column) {
    excludeEnabled_ = !criteria_.isEmpty();
    const QString field = fieldName(column);
    if (column == PopupColumn && FilterOn) {
        filterCaption_ = QStringLiteral("Remove Filter");
        filterAutoSetEnabled_ = false;
    } else {
        filterCaption_ = QStringLiteral("Filter using selected ") + field;
        filterAutoSetEnabled_ = true;
    }
    excludeCaption_ =
        QStringLiteral("Exclude selected ") + field + QStringLiteral(" from 'Auto-Queue' criteria");
    addCaption_ = QStringLiteral("Add selected ") + field + QStringLiteral(" to 'Auto-Queue' criteria");
    searchCaption_ = QStringLiteral("Search for ") + field;
    PopupColumn = column;
}

void DatabaseView::applyFilter(const QString& base, const QString& label) {
    rebuildTypeFilterClause();
    QueryBase = base;
    requery(QueryBase, true);
    UpdateRecordCount();
    FilterOn = true;
    Q_EMIT timer2Requested();
    if (!label.isNull())
        setFilterLabel(label);
    QList<int> marks(SongDatabase::kButtonColumns, Plain);
    if (SortColumn >= 0 && SortColumn < marks.size())
        marks[SortColumn] = SortMark;
    if (PopupColumn >= 0 && PopupColumn < marks.size())
        marks[PopupColumn] = FilterMark;
    setMarks(marks);
}

void DatabaseView::removeFilter() {
    QList<int> marks = marks_;
    if (PopupColumn >= 0 && PopupColumn < marks.size())
        marks[PopupColumn] = PopupColumn == SortColumn ? SortMark : Plain;
    setMarks(marks);
    FilterOn = false;
    rebuildTypeFilterClause();
    requery(QString(), true);
    UpdateRecordCount();
    setFilterLabel(kOff);
    Q_EMIT timer2Requested();
}

void DatabaseView::FilterCommand() {
    if (filterCaption_ == QStringLiteral("Remove Filter")) {
        removeFilter();
        return;
    }
    const QString field = fieldName(PopupColumn);
    // The value the grid shows: a NUL-padded value would otherwise match only its own padding.
    const QString value = SongRecordModel::shownText(model_.text(currentRow_, PopupColumn));
    applyFilter(QLatin1Char('[') + field + QStringLiteral("] Like ") + JetLike::quoted(value), QString());
    if (model_.rowCount() > 0)
        setFilterLabel(field + QStringLiteral(" - ") +
                       SongRecordModel::shownText(model_.text(0, PopupColumn)));
}

void DatabaseView::FilterAutoSet() {
    if (criteria_.isEmpty())
        return;
    applyFilter(criteria_.chain(), kAutoQueue);
}

void DatabaseView::AddCriteria() {
    criteria_.Add(fieldName(PopupColumn), SongRecordModel::shownText(model_.text(currentRow_, PopupColumn)));
}

void DatabaseView::ExcludeCriteria() {
    criteria_.Exclude(fieldName(PopupColumn),
                      SongRecordModel::shownText(model_.text(currentRow_, PopupColumn)));
}

void DatabaseView::ClearCriteria() {
    if (Prompter::current().message(QStringLiteral("Clear Criteria"), QStringLiteral("Clear Criteria"),
                                    MsgButtons::OkCancel, MsgIcon::Warning) == MsgAnswer::Ok)
        criteria_.Clear();
}

void DatabaseView::AutoSet() {
    if (criteria_.isEmpty()) {
        Prompter::current().message(QStringLiteral("Auto-Queue is empty"), QStringLiteral("Auto-Queue"),
                                    MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    rebuildTypeFilterClause();
    // A chain that cannot run queues nothing, rather than the records the view happened to show.
    QString where;
    QVariantList binds;
    QList<QueueEntry> entries;
    if (db_.isOpen() && viewCondition(criteria_.chain(), where, binds)) {
        QSqlQuery query(db_.connection());
        query.setForwardOnly(true);
        if (query.prepare(QStringLiteral("SELECT Path, File FROM SongData WHERE ") + where)) {
            for (const QVariant& v : binds)
                query.addBindValue(v);
            // The queue holds at most kMaxQueueEntries; further matches are left out.
            if (query.exec())
                while (entries.size() < kMaxQueueEntries && query.next())
                    entries.append(
                        QueueEntry{queueFolder(query.value(0).toString()), query.value(1).toString()});
            if (query.lastError().isValid())
                entries.clear();
        }
    }
    if (!entries.isEmpty() && hooks_.ReplaceQueue)
        hooks_.ReplaceQueue(entries);
    requery(FilterOn ? QueryBase : QString(), true);
    UpdateRecordCount();
    Q_EMIT timer2Requested();
}

void DatabaseView::AddToQueue() {
    const QString file = model_.text(currentRow_, 1);
    const QString path = model_.text(currentRow_, 0);
    if (currentRow_ < 0 || file.isEmpty() || path.isEmpty())
        return;
    if (hooks_.AppendToQueue)
        hooks_.AppendToQueue(queueFolder(path), file);
}

void DatabaseView::DeleteLine() {
    Prompter& prompter = Prompter::current();
    if (currentRow_ < 0) {
        prompter.message(QStringLiteral("No record selected - click on a line to select"),
                         QStringLiteral("Delete Line"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (prompter.message(QStringLiteral("Delete selected record from Database?"),
                         QStringLiteral("Delete All"), MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    // A row whose record is still to come from the reader has no key to delete yet.
    ensureComplete();
    const int row = currentRow_;
    const QVariant key = model_.value(row, SongDatabase::kPathFile);
    if (key.isNull() || !db_.deleteRecord(key.toString()))
        return;
    recordsChanged();
    model_.removeRecordRow(row);
    currentRow_ = -1;
    setCurrentRow(std::min(row, model_.rowCount() - 1));
    UpdateRecordCount();
}

void DatabaseView::DeleteFile() {
    if (model_.rowCount() == 0 || currentRow_ < 0)
        return;
    ensureComplete();
    const QString path = model_.text(currentRow_, SongDatabase::kPathFile);
    if (path.isEmpty())
        return;
    if (Prompter::current().message(
            QStringLiteral("Permanently remove file ") + path + QStringLiteral(" from disk"),
            QStringLiteral("Delete File"), MsgButtons::OkCancel, MsgIcon::Warning) != MsgAnswer::Ok)
        return;
    // Only a plain file is removed: a record naming a folder or nothing deletes just the record.
    if (QFileInfo(path).isFile())
        QFile::remove(path);
    const int row = currentRow_;
    if (!db_.deleteRecord(path))
        return;
    recordsChanged();
    model_.removeRecordRow(row);
    currentRow_ = -1;
    setCurrentRow(std::min(row, model_.rowCount() - 1));
    UpdateRecordCount();
}

void DatabaseView::ClearAll() {
    const MsgAnswer answer = Prompter::current().message(
        QStringLiteral("Press Yes to clear only data of type ") + typeName(state_.config.PlayFileType) +
            QStringLiteral(" - Press No to clear all data"),
        QStringLiteral("Delete All"), MsgButtons::YesNoCancel, MsgIcon::Warning);
    if (answer == MsgAnswer::Yes)
        db_.deleteAll(state_.config.PlayFileType);
    else if (answer == MsgAnswer::No)
        db_.deleteAll();
    else
        return;
    recordsChanged();
    rebuildTypeFilterClause();
    requery(FilterOn ? QueryBase : QString(), true);
    UpdateRecordCount();
}

bool DatabaseView::writeCell(int row, int column, const QString& text) {
    const QString key = model_.text(row, SongDatabase::kPathFile);
    if (key.isEmpty() || column == SongDatabase::kPathFile)
        return false;
    if (!db_.updateRecord(key, {{fieldName(column), text}}))
        return false;
    if (text.isEmpty() || !hooks_.SaveID3)
        return true;
    const QString none;
    switch (column) {
    case 2:
        hooks_.SaveID3(key, text, none, none, none, none, -1);
        break;
    case 3:
        hooks_.SaveID3(key, none, none, text, none, none, -1);
        break;
    case 4:
        hooks_.SaveID3(key, none, text, none, none, none, -1);
        break;
    case 5:
        hooks_.SaveID3(key, none, none, none, none, text, -1);
        break;
    case 8:
        hooks_.SaveID3(key, none, none, none, text, none, -1);
        break;
    default:
        break;
    }
    return true;
}

void DatabaseView::PickGenre(int genre, const QString& name) {
    const QString key = model_.text(currentRow_, SongDatabase::kPathFile);
    if (currentRow_ < 0 || key.isEmpty())
        return;
    if (hooks_.SaveID3)
        hooks_.SaveID3(key, QString(), QString(), QString(), QString(), QString(), genre);
    if (db_.updateRecord(key, {{fieldName(6), name}}))
        model_.setCell(currentRow_, 6, name);
}

bool DatabaseView::acceptsKey(int column, const QString& cellText, QChar key) {
    const bool backspace = key == QLatin1Char('\b');
    if (column == 0 || column == 6)
        return false;
    if (column != SongDatabase::kInfo && column >= 0 && column < SongDatabase::kSizes.size() &&
        cellText.size() >= SongDatabase::kSizes[column] && !backspace)
        return false;
    return true;
}

QString DatabaseView::RecordPicture(const QString& path, const QString& file) {
    const QString folder = queueFolder(path);
    const QString folderName = QDir(path).dirName();
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    QString found;
    // Later candidates win: the song's own picture over the folder's, JPG over BMP over GIF.
    for (const QString& stem : {folderName, file}) {
        if (stem.isEmpty())
            continue;
        for (const char* ext : {".GIF", ".BMP", ".JPG"}) {
            const QString wanted = stem + QString::fromLatin1(ext);
            for (const QString& entry : entries) {
                if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
                    found = folder + entry;
                    break;
                }
            }
        }
    }
    return found;
}

bool DatabaseView::searchIndexServes(const QString& text) {
    // The index holds runs of three characters and folds letter case as the pattern does for
    // plain ASCII; a wildcard, a shorter text or other letters are left to the pattern alone.
    if (text.size() < 3)
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x80 || QStringLiteral("*?#[").contains(c))
            return false;
    return true;
}

int DatabaseView::Find(int column, const QString& text, int from) {
    const QString field = fieldName(column);
    if (field.isEmpty() || !db_.isOpen())
        return -1;
    from = std::max(from, 0);
    const QString pattern = QLatin1Char('*') + text + QLatin1Char('*');
    // One search per text: Find Next goes on through the same matches.
    if (from == 0 || !findCache_.valid || findCache_.column != column || findCache_.pattern != pattern)
        findCache_ = {};
    // The window goes on while the search waits, for the rest of a large view or for the
    // search's own thread: the user may start another search meanwhile, which takes this
    // one's place.
    quint64 mine = search_;
    for (;;) {
        ensureComplete();
        if (search_ != mine)
            return kReplaced;
        const QList<qint64> ids = model_.ids();
        const bool sameView = findCache_.valid && findCache_.view.constData() == ids.constData() &&
                              findCache_.view.size() == ids.size();
        // Every match of the file is known, but the view changed since they were placed in it.
        if (findCache_.valid && findCache_.whole && !sameView) {
            for (int row = from; row < ids.size() && !findCache_.hits.isEmpty(); ++row)
                if (findCache_.hits.contains(ids[row]))
                    return row;
            return -1;
        }
        // The rows known to match, while the view is the one they were found in.
        const bool known = sameView && from >= findCache_.walkFrom && from <= findCache_.reached;
        if (known) {
            const auto next = std::lower_bound(findCache_.rows.cbegin(), findCache_.rows.cend(), from);
            if (next != findCache_.rows.cend())
                return *next;
            if (findCache_.reached >= ids.size())
                return -1;
        }
        const bool onward = findCache_.valid; // answered by testing the view's rows in order
        const int start = known ? findCache_.reached : from;
        const quint64 request = mine = ++search_;
        const QString file = db_.path();
        const quint64 released = released_;
        searcher_->latest = request;
        if (searchWait_)
            searchWait_->quit();
        QEventLoop wait;
        searchWait_ = &wait;
        std::optional<SongSearchReader::Answer> answer;
        connect(searcher_, &SongSearchReader::found, &wait,
                [&wait, &answer, request](quint64 answered, const SongSearchReader::Answer& found) {
                    if (answered != request)
                        return;
                    answer = found;
                    wait.quit();
                });
        QMetaObject::invokeMethod(
            searcher_,
            [searcher = searcher_, request, path = db_.path(), field, text, ids, start, onward] {
                searcher->find(request, path, field, text, ids, start, onward);
            },
            Qt::QueuedConnection);
        wait.exec();
        if (searchWait_ == &wait)
            searchWait_ = nullptr;
        if (search_ != request)
            return kReplaced;
        // Another file was chosen or made meanwhile: the answer is of records no longer shown.
        if (db_.path() != file || released_ != released) {
            findCache_ = {};
            if (!db_.isOpen())
                return -1;
            continue;
        }
        if (!answer || !answer->ok) {
            findCache_ = {};
            return -1;
        }
        if (answer->whole) {
            findCache_ = {};
            findCache_.hits = std::move(answer->ids);
            findCache_.whole = true;
            findCache_.view = ids;
            findCache_.rows = std::move(answer->rows);
            findCache_.reached = static_cast<int>(ids.size());
        } else if (known) {
            findCache_.rows.append(answer->rows);
            findCache_.reached = answer->reached;
        } else {
            findCache_ = {};
            findCache_.view = ids;
            findCache_.rows = std::move(answer->rows);
            findCache_.walkFrom = start;
            findCache_.reached = answer->reached;
        }
        findCache_.valid = true;
        findCache_.column = column;
        findCache_.pattern = pattern;
        // The view may have changed meanwhile: the next turn looks again.
    }
}

QStringList DatabaseView::KnownPaths() {
    ensureComplete();
    QStringList paths;
    for (int row = 0; row < model_.rowCount(); ++row)
        paths.append(model_.text(row, SongDatabase::kPathFile));
    return paths;
}

std::vector<bool> DatabaseView::viewMembers() {
    ensureComplete();
    const QList<qint64>& ids = model_.ids();
    const qint64 highest = ids.isEmpty() ? -1 : *std::max_element(ids.cbegin(), ids.cend());
    std::vector<bool> inView(static_cast<size_t>(std::max<qint64>(highest + 1, 0)), false);
    for (qint64 id : ids)
        if (id >= 0)
            inView[static_cast<size_t>(id)] = true;
    return inView;
}

void DatabaseView::AppendRecords(const QList<qint64>& ids) {
    ensureComplete();
    recordsChanged();
    model_.appendRecords(ids);
}

bool DatabaseView::AddRecord(const QVariantMap& record) {
    qint64 id = -1;
    if (!db_.insertRecord(record, &id))
        return false;
    recordsChanged();
    showStored();
    return true;
}

void DatabaseView::showStored() {
    // The view's own query again, so a record added or changed takes its place in the order and
    // under the filter, and the count follows; the record the user was on stays current.
    const qint64 current =
        currentRow_ >= 0 && currentRow_ < model_.ids().size() ? model_.ids()[currentRow_] : -1;
    rebuildTypeFilterClause();
    requery(FilterOn ? QueryBase : QString(), true);
    const qsizetype row = current >= 0 ? model_.ids().indexOf(current) : -1;
    if (row >= 0)
        setCurrentRow(static_cast<int>(row));
    UpdateRecordCount();
    Q_EMIT timer2Requested();
}

bool DatabaseView::AddOrUpdateFile(const QString& folder, const QString& name, int seconds) {
    const QString full = queueFolder(folder) + name;
    const QString ext = state_.config.PlayFileType.mid(1);
    const QString file = name.left(name.size() - ext.size());
    const qint64 found = recordIdOf(full);
    QVariantMap record{{kPathFileField, full}, {fieldName(0), folder}, {fieldName(1), file}};
    if (hooks_.GetTag2)
        hooks_.GetTag2(full, record);
    record.insert(fieldName(7), durationText(seconds));
    if (found < 0) {
        AddRecord(record);
        return false;
    }
    // The stored record takes the new letter case of its key.
    db_.updateRecordById(found, record);
    showStored();
    return true;
}

qint64 DatabaseView::recordIdOf(const QString& fullPath) const {
    if (!db_.isOpen())
        return -1;
    // The path as a pattern that stands only for itself, so its index narrows the search and the
    // comparison ignores letter case as the key does.
    QString literal;
    for (const QChar c : fullPath) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
            literal += QLatin1Char('[') + c + QLatin1Char(']');
        else
            literal += c;
    }
    QString where;
    QVariantList binds;
    const std::optional<QString> sql = JetLike::toIndexedSql(
        QLatin1Char('[') + kPathFileField + QStringLiteral("] Like ") + JetLike::quoted(literal), binds);
    if (!sql)
        return -1;
    where = *sql;
    QSqlQuery query(db_.connection());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT rowid FROM SongData WHERE ") + where))
        return -1;
    for (const QVariant& v : binds)
        query.addBindValue(v);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

void DatabaseView::RequeryUnfiltered() {
    rebuildTypeFilterClause();
    // Unfiltered, the rows shown are the view's records with those just added at the end: their
    // number is the count, which counting again would hold the window on a large file. The full
    // read that follows puts the exact count in its place.
    QString where;
    QVariantList binds;
    if (!FilterOn && !pending_ && viewCondition(QString(), where, binds)) {
        const qint64 version = db_.dataVersion();
        if (version != countsVersion_) {
            counts_.clear();
            countsVersion_ = version;
        }
        counts_.insert(countKey(where, binds), model_.rowCount());
    }
    requery(QString(), true);
}

} // namespace sonarch
