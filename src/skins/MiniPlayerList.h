#pragma once

#include <QStringList>

#include <functional>

namespace sonarch {

// What the mini player's list asks of the main window: the queue list lstSongs, its selection
// (which runs the queue selection handling unless suppressed) and the song sets.
struct MiniListHost {
    std::function<QStringList()> queueTitles;
    std::function<int()> queueSelected; // -1 when none
    std::function<void(int index)> selectQueue;
    std::function<void(bool suppress)> setSuppressQueueClick;
    std::function<QStringList()> songSetNames;
    std::function<void(int index)> loadSongSet; // selects the set in lstSongSets and loads it
    std::function<bool()> isPlaying;
    std::function<void()> startMarquee;
};

// The mini player's one list, paged: the song queue or the song sets, MiniRowsPerPage rows at
// a time. Rows stand for entries row + page offset of the main window's lists.
class MiniPlayerList {
public:
    explicit MiniPlayerList(MiniListHost host) : host_(std::move(host)) {}

    int rowsPerPage = 5;
    bool showsSets = false; // MiniListShowsSets

    QStringList rows() const { return rows_; }
    int selectedRow() const { return selectedRow_; }
    int pageOffset() const { return showsSets ? setOffset_ : queueOffset_; }
    int count() const { return showsSets ? int(setNames_.size()) : int(queueTitles_.size()); }

    // Rebuilds the queue view and shows the page of the selected queue entry, that row selected.
    void GetSongs();
    // Rebuilds the song-set view from the song-set names; no row selected.
    void GetSongSets();
    void pageDown();
    void pageUp();
    // The Forward and Back buttons (and NextSong): one step through the queue.
    bool forward();
    bool back();
    // A row chosen by the user or the program: selects the entry it stands for.
    void selectRow(int row);

    // The scrolling title: the base text six times over, empty without a selected entry.
    static QString marqueeText(const QString& selectedText, const QString& title, const QString& album,
                               const QString& artist);

private:
    void list();
    int& offset() { return showsSets ? setOffset_ : queueOffset_; }
    const QStringList& names() const { return showsSets ? setNames_ : queueTitles_; }

    MiniListHost host_;
    QStringList queueTitles_;
    QStringList setNames_;
    int queueOffset_ = 0;
    int setOffset_ = 0;
    QStringList rows_;
    int selectedRow_ = -1;
};

} // namespace sonarch
