#pragma once

#include "app/state/ProgramState.h"
#include "database/SongFileProbe.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <functional>

namespace sonarch {

class DatabaseView;
class SongRecordWriter;

// The automatic search and add: walks a start folder (and, when asked, every folder below it,
// depth first, subfolders from the last in name order to the first, a folder's own files after
// its subfolders) and adds a record for every file of the play file type that the view does not
// hold yet (letter case ignored). The walk runs in short steps on a timer, so the window stays
// responsive; each step's records go to a writer thread that stores them in one transaction, and
// join the view when they are stored. A cancel is seen at the next step. SearchRunning is set
// meanwhile; the walk finishes when its last records are stored.
class AutoSearchAdd : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    AutoSearchAdd(ProgramState& state, DatabaseView& view, QObject* parent = nullptr);
    ~AutoSearchAdd() override;

    bool running() const { return running_; }
    int NewTitleCount() const { return newTitleCount_; }

    // Starts a walk from folder. Does nothing while one runs.
    void DoSearch(const QString& folder, bool includeSubfolders);
    // The second click: the walk stops at the start of the next folder.
    void cancel();

    // Reads a file's length and clip information; replaceable by tests.
    std::function<SongFileFacts(const QString& path, const QString& playFileType, bool withClipInfo)>
        readFacts;

    // How long one step of the timer may handle files before the window gets its turn (ms).
    static constexpr int kStepBudgetMs = 15;
    // The walk hands its records to the writer at most this often, or when this many wait.
    static constexpr int kBatchMs = 500;
    static constexpr int kBatchRecords = 2000;

Q_SIGNALS:
    void runningChanged(bool running);
    // A folder was entered; count is the records added so far, folders and files the folders
    // entered and the files examined so far.
    void progress(const QString& folder, int count);
    void walked(int folders, int files);
    // The walk ended (also after a cancel); the report box has been shown.
    void finished(int count);

private:
    struct Frame {
        QString folder;         // no trailing "/" except the root
        QStringList subfolders; // still to walk, the next one last
        QStringList files;      // set when the folder's own files start
        qsizetype nextFile = -1;
    };

    // The keys of the files the view holds have been read: the walk may handle files.
    void knownRead(QSet<QString> keys);
    void step();
    void enter(const QString& folder);
    void addFile(const Frame& frame, const QString& name);
    // Hands the records gathered so far to the writer.
    void flush();
    void stored(const QList<qint64>& ids);
    // The walk has no more to do: finishes once the writer has stored everything.
    void walkDone();
    void finish();

    ProgramState& state_;
    DatabaseView& view_;
    SongFileProbe probe_;
    QThread writerThread_;
    SongRecordWriter* writer_ = nullptr; // lives in writerThread_
    QList<QVariantMap> batch_;
    QElapsedTimer sinceFlush_;
    QString walkDatabase_; // the file the writer stores into
    int pendingBatches_ = 0;
    bool walkDone_ = false;
    QTimer timer_;
    QList<Frame> stack_;
    QSet<QString> known_;    // upper-cased
    bool knownRead_ = false; // known_ holds the view's files, not only those the walk found
    int folders_ = 0;
    int files_ = 0;
    bool includeSubfolders_ = false;
    bool running_ = false;
    bool cancelRequested_ = false;
    int newTitleCount_ = 0;
};

} // namespace sonarch
