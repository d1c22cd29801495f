#pragma once

#include "app/state/ProgramState.h"
#include "database/AutoQueueCriteria.h"
#include "database/DatabaseHooks.h"
#include "database/SongDatabase.h"
#include "database/SongRecordModel.h"

#include <QEventLoop>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace sonarch {

// The database panel's logic: the view of SongData limited to the play file type, its sort
// order and filter, the labels and column-button marks, the criteria menu, the Auto-Queue
// commands, record maintenance and the database commands of the File menu.
// Every text placed in a query is bound, never written into the statement.
class SongSearchReader;
class ViewIdReader;

class DatabaseView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fileTypeText READ fileTypeText NOTIFY labelsChanged)
    Q_PROPERTY(QString recordsText READ recordsText NOTIFY labelsChanged)
    Q_PROPERTY(QString orderText READ orderText NOTIFY labelsChanged)
    Q_PROPERTY(QString filterText READ filterText NOTIFY labelsChanged)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY panelOpenChanged)
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
public:
    enum Mark { Plain = 0, SortMark = 1, FilterMark = 2 };

    static inline const QString kOff = QStringLiteral("Off");
    static inline const QString kAutoQueue = QStringLiteral("Auto-Queue");

    DatabaseView(ProgramState& state, QObject* parent = nullptr);
    ~DatabaseView() override;

    DatabaseHooks& hooks() { return hooks_; }
    SongDatabase& database() { return db_; }
    SongRecordModel& model() { return model_; }
    const SongRecordModel& model() const { return model_; }
    AutoQueueCriteria& criteria() { return criteria_; }

    // Creates the database file at path; an existing file is replaced. False on failure.
    static bool MakeDatabase(const QString& path, QString* error = nullptr);

    // The first activation: opens DatabasePath and shows the unfiltered view of the type. With
    // query false the view stays empty until the caller's SortByColumn, which runs the one query.
    void OpenDatabaseView(bool query = true);
    // A column button: removes the filter when the button shows the filter mark, otherwise
    // sorts by the column (0..13) and re-applies the filter with the current type.
    void SortByColumn(int index);
    void UpdateRecordCount();
    void ToggleDatabasePanel();
    void closePanel();

    // The File menu.
    void CreateNewDatabase();
    void SetDefaultDatabase();

    // The criteria menu of a column: prepares the captions, then sets PopupColumn.
    void PrepareCriteriaMenu(int column);
    void FilterCommand(); // mnuFilter: field filter or "Remove Filter"
    void FilterAutoSet();
    void AddCriteria();
    void ExcludeCriteria();
    void ClearCriteria();
    // cmdAutoSet: the song queue becomes the records meeting the criteria.
    void AutoSet();

    // Record maintenance on the current record.
    void AddToQueue();
    void DeleteLine();
    void DeleteFile();
    void ClearAll();

    // The Genre cell's list: the genre number and name picked for the current record.
    void PickGenre(int genre, const QString& name);
    // Whether a typed key may change a cell of column holding text (Backspace is "\b").
    static bool acceptsKey(int column, const QString& cellText, QChar key);
    // The picture for a record: the song's own before the folder's, JPG before BMP before GIF;
    // empty when there is none.
    static QString RecordPicture(const QString& path, const QString& file);

    // Finds the first row from `from` on whose value in column is like "*text*"; -1 when none
    // (an invalid pattern finds nothing). A new search runs on a thread of its own while the
    // window's events go on; kReplaced when a newer search took its place meanwhile.
    int Find(int column, const QString& text, int from);
    static constexpr int kReplaced = -2;
    // Whether the search index can give the candidates for a search of text: every record
    // whose value contains text, with others the pattern then leaves out.
    static bool searchIndexServes(const QString& text);

    // Adds or updates the record of one file (the single-file add). Returns true when a
    // record was updated rather than added.
    bool AddOrUpdateFile(const QString& folder, const QString& name, int seconds);
    // Adds a record to the file; the view shows it in its place. False when refused.
    bool AddRecord(const QVariantMap& record);
    // Shows records stored by another connection (the automatic search's writer) at the view's end.
    void AppendRecords(const QList<qint64>& ids);
    // "Path\File" of every record in the view, in view order (reads every record: for checks).
    QStringList KnownPaths();
    // Which record ids the view holds, indexed by id: the automatic search's known files.
    std::vector<bool> viewMembers();

    // The unfiltered view again, with SortClause when one is set (the automatic search's end).
    void RequeryUnfiltered();

    // A large view shows its first rows at once and gets the rest from a reader thread; this
    // waits for the rest when it has not come yet (for steps that need every row), letting the
    // window's events run meanwhile.
    void ensureComplete();
    // How many rows a view shows at once, before the rest of a larger one has been read.
    static constexpr int kFirstRows = 1000;
    // Work over every record of a file with more records than this (the first rewrite of its
    // stored texts, a view without the file's indexes) is done beside the window.
    static constexpr int kLargeFile = 20000;

    // Field names, e.g. "Song Title" for 2; empty out of range.
    static QString fieldName(int column);
    // "MP3" for "*.MP3".
    static QString typeName(const QString& playFileType) { return playFileType.mid(2); }
    // "mm:ss" with at least two digits of minutes.
    static QString durationText(int seconds);

    QString fileTypeText() const { return fileType_; }
    // Empty while a view read beside the window has not come yet: no count is known.
    QString recordsText() const {
        return pending_ && model_.rowCount() == 0 ? QString() : QString::number(ViewRecordCount);
    }
    QString orderText() const { return order_; }
    QString filterText() const { return filter_; }
    bool panelOpen() const { return panelOpen_; }
    int currentRow() const { return currentRow_; }
    // The largest row number the grid may show for the file in use, whatever the filter: the
    // row numbers' column is made wide enough for it, so it keeps its width as filters come and go.
    qint64 largestRowNumber() const { return largestRow_; }
    void setCurrentRow(int row);
    QList<int> marks() const { return marks_; }

    // Criteria menu state.
    QString filterCaption() const { return filterCaption_; }
    bool filterAutoSetEnabled() const { return filterAutoSetEnabled_; }
    bool excludeEnabled() const { return excludeEnabled_; }
    QString addCaption() const { return addCaption_; }
    QString excludeCaption() const { return excludeCaption_; }
    QString searchCaption() const { return searchCaption_; }

    // View state.
    int SortColumn = 0;
    QString SortClause;
    bool FilterOn = false;
    QString QueryBase;
    int PopupColumn = 0;
    int ViewRecordCount = 0;

Q_SIGNALS:
    void labelsChanged();
    void marksChanged();
    void panelOpenChanged(bool open);
    void currentRowChanged(int row);
    // The column buttons are due for realignment: the owner starts Timer2.
    void timer2Requested();
    // The rest of a large view has come, or is no longer wanted.
    void pendingSettled();

private:
    void rebuildTypeFilterClause();
    // Runs the view's query: base is a condition of its own ("" for none), the type condition
    // is added, sorted orders by SortClause. A query that cannot run keeps the rows shown.
    bool requery(const QString& base, bool sorted);
    // The view's condition (base, when set, and the type condition) as indexed SQLite text.
    bool viewCondition(const QString& base, QString& where, QVariantList& binds) const;
    // The number of records meeting where: remembered per condition until records are added
    // or deleted; -1 when it cannot be counted.
    int viewCount(const QString& where, const QVariantList& binds);
    static QString countKey(const QString& where, const QVariantList& binds);
    // Records were added or deleted: the remembered counts are out of date.
    void recordsChanged();
    // Adds the indexes the view's queries use to the open file, on a thread of its own: long
    // on a large file made before they existed, and the window goes on meanwhile.
    void upgradeFile();
    // upgradeFile once the view being read has come.
    void upgradeSoon();
    void startDueUpgrade();
    // Ends that work at once, undoing its step under way; the next opening of the file does
    // the rest. Returns when the thread is done.
    void stopUpgrade();
    // Closes the file in use and waits until no other thread of ours holds it.
    void releaseFile();
    // An empty view (no database), with no rest still to come.
    void clearView();
    void idsRead(quint64 request, const QList<qint64>& ids, bool ok);
    // Reads the rest of the pending view here and now.
    void readPendingHere();
    // The whole list of a large view has been read: it replaces the first rows shown.
    void completeView(const QString& countKey, QList<qint64> ids);
    QList<QVariantList> readRecords(const QList<qint64>& ids) const;
    // Shows the view again after a record was stored in it.
    void showStored();
    // The id of the record whose key is fullPath, letter case ignored; -1 when none.
    qint64 recordIdOf(const QString& fullPath) const;
    void setMarks(QList<int> marks);
    bool writeCell(int row, int column, const QString& text);
    void setFilterLabel(const QString& text);
    void removeFilter();
    void applyFilter(const QString& base, const QString& label);

    ProgramState& state_;
    DatabaseHooks hooks_;
    SongDatabase db_;
    SongRecordModel model_;
    AutoQueueCriteria criteria_;
    QList<int> marks_ = QList<int>(SongDatabase::kButtonColumns, Plain);
    int currentRow_ = -1;
    qint64 largestRow_ = 0;
    bool panelOpen_ = false;
    QString fileType_, order_, filter_ = kOff;
    // The matches of the running search, so Find Next does not search again: the matching rows
    // of the view from row walkFrom up to reached, with the view (its ids) they were found in;
    // when every match of the file is known (whole), also their ids, for a view changed since.
    struct FindCache {
        bool valid = false;
        int column = -1;
        QString pattern;
        bool whole = false;
        QSet<qint64> hits;
        QList<qint64> view;
        QList<int> rows;
        int walkFrom = 0, reached = 0;
    };
    mutable FindCache findCache_;
    // The rest of a large view still being read by reader_.
    struct Pending {
        quint64 request = 0;
        QString sql, countKey;
        QVariantList binds;
    };
    std::optional<Pending> pending_;
    quint64 request_ = 0;
    QHash<QString, int> counts_;
    qint64 countsVersion_ = -1; // the file's data version the counts belong to
    QThread readerThread_;
    ViewIdReader* reader_ = nullptr; // lives in readerThread_
    QThread searchThread_;
    SongSearchReader* searcher_ = nullptr;           // lives in searchThread_
    quint64 search_ = 0;                             // the latest search asked of searcher_
    QEventLoop* searchWait_ = nullptr;               // where Find waits for searcher_'s answer
    quint64 released_ = 0;                           // how often the file in use was let go of
    QThread* upgrade_ = nullptr;                     // while upgradeFile's work runs
    std::shared_ptr<std::atomic<bool>> upgradeStop_; // set to end that work early
    bool upgradeAgain_ = false;
    bool upgradeDue_ = false;
    QString filterCaption_, addCaption_, excludeCaption_, searchCaption_;
    bool filterAutoSetEnabled_ = true;
    bool excludeEnabled_ = false;
};

} // namespace sonarch
