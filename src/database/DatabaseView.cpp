#include "database/DatabaseView.h"

#include "database/JetLike.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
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
}

DatabaseView::~DatabaseView() = default;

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

bool DatabaseView::fetchIds(const QString& base, bool sorted, QList<qint64>& ids) const {
    if (!db_.isOpen())
        return false;
    QString where;
    QVariantList binds;
    if (!viewCondition(base, where, binds))
        return false;
    ids.clear();
    const auto collect = [&ids](qint64 id, qint64) { ids.append(id); };
    if (!sorted || SortClause.isEmpty())
        return db_.selectIds(QStringLiteral("SELECT rowid FROM SongData WHERE %1 ORDER BY rowid").arg(where),
                             binds, collect);
    const QString column = SongDatabase::sqlName(fieldName(SortColumn));
    // The records of the view, and which of them have no value in the sort column (those come
    // first, as in SQLite's order).
    QList<qint64> nulls, all;
    qint64 highest = 0;
    const bool read =
        db_.selectIds(QStringLiteral("SELECT rowid, %1 IS NULL FROM SongData WHERE %2").arg(column, where),
                      binds, [&](qint64 id, qint64 isNull) {
                          all.append(id);
                          highest = std::max(highest, id);
                          if (isNull != 0)
                              nulls.append(id);
                      });
    if (!read)
        return false;
    constexpr qsizetype kFewRows = 2000;
    constexpr qint64 kHighestMarked = 64 * 1024 * 1024;
    if (all.size() <= kFewRows || highest > kHighestMarked) {
        // Few records (a filter its index answered): SQLite sorts them at once.
        return db_.selectIds(
            QStringLiteral("SELECT rowid FROM SongData WHERE %1 ORDER BY %2").arg(where, column), binds,
            collect);
    }
    // Many records: the sort column's own index gives the order without sorting, and its
    // entries are kept when they belong to the view.
    std::vector<bool> inView(static_cast<size_t>(highest) + 1, false);
    for (qint64 id : all)
        if (id >= 0)
            inView[static_cast<size_t>(id)] = true;
    ids = std::move(nulls);
    ids.reserve(all.size());
    all = QList<qint64>();
    return db_.selectIds(
        QStringLiteral("SELECT rowid FROM SongData WHERE %1 IS NOT NULL ORDER BY %1").arg(column), {},
        [&](qint64 id, qint64) {
            if (id >= 0 && id <= highest && inView[static_cast<size_t>(id)])
                ids.append(id);
        });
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
    QList<qint64> ids;
    if (!fetchIds(base, sorted, ids))
        return false;
    findCache_ = {};
    model_.setIds(std::move(ids));
    currentRow_ = -1;
    setCurrentRow(model_.rowCount() > 0 ? 0 : -1);
    return true;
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
    db_.open(state_.config.DatabasePath);
    rebuildTypeFilterClause();
    if (!query) {
        if (model_.rowCount() > 0)
            model_.setIds({});
        setCurrentRow(-1);
        return;
    }
    requery(QString(), false);
    UpdateRecordCount();
}

void DatabaseView::UpdateRecordCount() {
    ViewRecordCount = model_.rowCount();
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
        db_.close();
    QString error;
    if (!SongDatabase::MakeDatabase(path, &error)) {
        prompter.message(error, QStringLiteral("Database"), MsgButtons::Ok, MsgIcon::Warning);
        if (!db_.isOpen() && !previous.isEmpty())
            db_.open(previous);
        return;
    }
    state_.config.DatabasePath = path;
    db_.open(path);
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
    if (!db_.open(path)) {
        // The view shows nothing until another database is chosen; the setting stays.
        model_.setIds({});
        setCurrentRow(-1);
        UpdateRecordCount();
        prompter.message(db_.lastError(), QStringLiteral("Database"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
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
    const int row = currentRow_;
    if (!db_.deleteRecord(model_.text(row, SongDatabase::kPathFile)))
        return;
    model_.removeRecordRow(row);
    currentRow_ = -1;
    setCurrentRow(std::min(row, model_.rowCount() - 1));
    UpdateRecordCount();
}

void DatabaseView::DeleteFile() {
    if (model_.rowCount() == 0 || currentRow_ < 0)
        return;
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

int DatabaseView::Find(int column, const QString& text, int from) const {
    const QString field = fieldName(column);
    if (field.isEmpty() || !db_.isOpen())
        return -1;
    const QString pattern = QLatin1Char('*') + text + QLatin1Char('*');
    // One query per search: Find Next walks on through the same matches.
    if (from <= 0 || !findCache_.valid || findCache_.column != column || findCache_.pattern != pattern) {
        findCache_ = {};
        QString where;
        QVariantList binds;
        const std::optional<QString> sql = JetLike::toIndexedSql(
            QLatin1Char('[') + field + QStringLiteral("] Like ") + JetLike::quoted(pattern), binds);
        if (!sql)
            return -1;
        where = *sql;
        QSet<qint64> hits;
        if (!db_.selectIds(QStringLiteral("SELECT rowid FROM SongData WHERE ") + where, binds,
                           [&hits](qint64 id, qint64) { hits.insert(id); }))
            return -1;
        findCache_ = FindCache{true, column, pattern, std::move(hits)};
    }
    if (findCache_.hits.isEmpty())
        return -1;
    const QList<qint64>& ids = model_.ids();
    for (int row = std::max(from, 0); row < ids.size(); ++row)
        if (findCache_.hits.contains(ids[row]))
            return row;
    return -1;
}

QStringList DatabaseView::KnownPaths() const {
    QStringList paths;
    for (int row = 0; row < model_.rowCount(); ++row)
        paths.append(model_.text(row, SongDatabase::kPathFile));
    return paths;
}

std::vector<bool> DatabaseView::viewMembers() const {
    const QList<qint64>& ids = model_.ids();
    const qint64 highest = ids.isEmpty() ? -1 : *std::max_element(ids.cbegin(), ids.cend());
    std::vector<bool> inView(static_cast<size_t>(std::max<qint64>(highest + 1, 0)), false);
    for (qint64 id : ids)
        if (id >= 0)
            inView[static_cast<size_t>(id)] = true;
    return inView;
}

void DatabaseView::addKnownPaths(const std::vector<bool>& inView, qint64 from, qint64 count,
                                 QSet<QString>& paths) const {
    if (!db_.isOpen())
        return;
    QSqlQuery query(db_.connection());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT rowid, %1 FROM SongData WHERE rowid >= ? AND rowid < ?")
                           .arg(SongDatabase::sqlName(kPathFileField))))
        return;
    query.addBindValue(from);
    query.addBindValue(from + count);
    if (!query.exec())
        return;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        if (id >= 0 && id < static_cast<qint64>(inView.size()) && inView[static_cast<size_t>(id)])
            paths.insert(query.value(1).toString().toUpper());
    }
}

void DatabaseView::AppendRecords(const QList<qint64>& ids) {
    model_.appendRecords(ids);
}

bool DatabaseView::AddRecord(const QVariantMap& record) {
    qint64 id = -1;
    if (!db_.insertRecord(record, &id))
        return false;
    model_.appendRecords({id});
    return true;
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
    const int row = static_cast<int>(model_.ids().indexOf(found));
    if (row >= 0)
        for (auto it = record.cbegin(); it != record.cend(); ++it) {
            const int column = static_cast<int>(SongDatabase::kFields.indexOf(it.key()));
            if (column >= 0 && SongDatabase::fits(column, it.value().toString()))
                model_.setCell(row, column, it.value());
        }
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
    requery(QString(), true);
}

} // namespace sonarch
