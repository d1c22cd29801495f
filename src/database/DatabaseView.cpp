#include "database/DatabaseView.h"

#include "database/JetLike.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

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

bool DatabaseView::fetch(const QString& base, bool sorted, QList<QVariantList>& rows) const {
    if (!db_.isOpen())
        return false;
    QString condition = state_.TypeFilterClause.trimmed();
    if (condition.startsWith(QStringLiteral("And "), Qt::CaseInsensitive))
        condition = condition.mid(4);
    if (!base.isEmpty())
        condition = QLatin1Char('(') + withoutWhere(base) + QStringLiteral(") And ") + condition;
    QVariantList binds;
    const std::optional<QString> where = JetLike::toSql(condition, binds);
    if (!where)
        return false;
    QString sql = QStringLiteral("SELECT * FROM SongData WHERE ") + *where;
    if (sorted && !SortClause.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + SongDatabase::sqlName(fieldName(SortColumn));
    QSqlQuery query(db_.connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return false;
    for (const QVariant& v : binds)
        query.addBindValue(v);
    if (!query.exec())
        return false;
    rows.clear();
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < SongDatabase::kFields.size(); ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    // An invalid pattern fails only while rows are read.
    return !query.lastError().isValid();
}

bool DatabaseView::requery(const QString& base, bool sorted) {
    QList<QVariantList> rows;
    if (!fetch(base, sorted, rows))
        return false;
    model_.setRows(std::move(rows));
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

void DatabaseView::OpenDatabaseView() {
    db_.open(state_.config.DatabasePath);
    rebuildTypeFilterClause();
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
        model_.setRows({});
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
    const QString value = model_.text(currentRow_, PopupColumn);
    applyFilter(QLatin1Char('[') + field + QStringLiteral("] Like ") + JetLike::quoted(value), QString());
    if (model_.rowCount() > 0)
        setFilterLabel(field + QStringLiteral(" - ") + model_.text(0, PopupColumn));
}

void DatabaseView::FilterAutoSet() {
    if (criteria_.isEmpty())
        return;
    applyFilter(criteria_.chain(), kAutoQueue);
}

void DatabaseView::AddCriteria() {
    criteria_.Add(fieldName(PopupColumn), model_.text(currentRow_, PopupColumn));
}

void DatabaseView::ExcludeCriteria() {
    criteria_.Exclude(fieldName(PopupColumn), model_.text(currentRow_, PopupColumn));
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
    QList<QVariantList> rows;
    // A chain that cannot run queues nothing, rather than the records the view happened to show.
    if (fetch(criteria_.chain(), false, rows) && !rows.isEmpty()) {
        QList<QueueEntry> entries;
        // The queue holds at most kMaxQueueEntries; further matches are left out.
        for (const QVariantList& row : rows) {
            if (entries.size() >= kMaxQueueEntries)
                break;
            QueueEntry entry;
            entry.folder = queueFolder(row[0].toString());
            entry.title = row[1].toString();
            entries.append(entry);
        }
        if (hooks_.ReplaceQueue)
            hooks_.ReplaceQueue(entries);
    }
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
    const QString pattern = QLatin1Char('*') + text + QLatin1Char('*');
    for (int row = std::max(from, 0); row < model_.rowCount(); ++row) {
        const QVariant value = model_.rows()[row].value(column);
        if (value.isNull())
            continue;
        const std::optional<bool> hit = JetLike::match(value.toString(), pattern);
        if (!hit)
            return -1;
        if (*hit)
            return row;
    }
    return -1;
}

QStringList DatabaseView::KnownPaths() const {
    QStringList paths;
    for (const QVariantList& row : model_.rows())
        paths.append(row.value(SongDatabase::kPathFile).toString());
    return paths;
}

bool DatabaseView::AddRecord(const QVariantMap& record) {
    if (!db_.insertRecord(record))
        return false;
    QVariantList row;
    for (const QString& field : SongDatabase::kFields) {
        const int column = static_cast<int>(SongDatabase::kFields.indexOf(field));
        const QVariant value = record.value(field);
        row.append(value.isValid() && SongDatabase::fits(column, value.toString()) ? value : QVariant());
    }
    model_.appendRow(row);
    return true;
}

bool DatabaseView::AddOrUpdateFile(const QString& folder, const QString& name, int seconds) {
    const QString full = queueFolder(folder) + name;
    const QString ext = state_.config.PlayFileType.mid(1);
    const QString file = name.left(name.size() - ext.size());
    int found = -1;
    for (int row = 0; row < model_.rowCount(); ++row) {
        if (model_.text(row, SongDatabase::kPathFile).compare(full, Qt::CaseInsensitive) == 0) {
            found = row;
            break;
        }
    }
    QVariantMap record{{kPathFileField, full}, {fieldName(0), folder}, {fieldName(1), file}};
    if (hooks_.GetTag2)
        hooks_.GetTag2(full, record);
    record.insert(fieldName(7), durationText(seconds));
    if (found < 0) {
        AddRecord(record);
        return false;
    }
    const QString key = model_.text(found, SongDatabase::kPathFile);
    db_.updateRecord(key, record);
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        const int column = static_cast<int>(SongDatabase::kFields.indexOf(it.key()));
        if (column >= 0 && SongDatabase::fits(column, it.value().toString()))
            model_.setCell(found, column, it.value());
    }
    return true;
}

void DatabaseView::RequeryUnfiltered() {
    rebuildTypeFilterClause();
    requery(QString(), true);
}

} // namespace sonarch
