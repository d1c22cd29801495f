/*
 * Keeps one page of names in rows_ and moves a selection through it, while the entry itself is
 * selected in the main window through the callbacks of host_. showsSets decides which names and
 * which offset the paging works on, so each list keeps its own page. GetSongs or GetSongSets must
 * run first, since paging works on the names copied there.
 */
#include "skins/MiniPlayerList.h"

namespace sonarch {

namespace {
// An unset callback gives the default of its return type, such as 0, false or an empty list, so a
// host may fill in just some of them.
template <typename F, typename... Args> auto call(const F& f, Args&&... args) {
    using R = decltype(f(std::forward<Args>(args)...));
    if (f)
        return f(std::forward<Args>(args)...);
    return R();
}
} // namespace

void MiniPlayerList::list() {
    rows_.clear();
    const int rows = std::max(1, rowsPerPage);
    for (int i = offset(); i < offset() + rows && i < names().size(); ++i)
        rows_.append(names().at(i));
    selectedRow_ = -1;
}

void MiniPlayerList::selectRow(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    selectedRow_ = row;
    if (showsSets)
        call(host_.loadSongSet, row + setOffset_);
    else
        call(host_.selectQueue, row + queueOffset_);
    if (call(host_.isPlaying))
        call(host_.startMarquee);
}

void MiniPlayerList::GetSongs() {
    queueTitles_ = call(host_.queueTitles);
    // For an unset callback, call would give 0, the first entry, so its absence becomes -1 here.
    // The value is read before selectRow(0) below changes the selection in the main window.
    const int selected = host_.queueSelected ? host_.queueSelected() : -1;
    queueOffset_ = 0;
    call(host_.setSuppressQueueClick, true);
    const bool sets = showsSets;
    showsSets = false;
    list();
    call(host_.selectQueue, selected);
    selectRow(0);
    // Stepping lets the paging find the page: with 5 rows and entry 7 selected, four steps reach
    // row 4, the fifth turns to offset 5, and two more end on row 2.
    for (int i = 0; i < selected; ++i)
        forward();
    showsSets = sets;
    call(host_.setSuppressQueueClick, false);
}

void MiniPlayerList::GetSongSets() {
    setNames_ = call(host_.songSetNames);
    setOffset_ = 0;
    const bool sets = showsSets;
    showsSets = true;
    list();
    showsSets = sets;
}

void MiniPlayerList::pageDown() {
    const int rows = std::max(1, rowsPerPage);
    offset() += rows;
    // Past the end the step is taken back: 12 entries in rows of 5 page through offsets 0, 5 and
    // 10, then stay at 10.
    if (offset() >= count())
        offset() = std::max(0, offset() - rows);
    list();
    // Selecting a set row would load that set, so paging through sets leaves no row selected.
    if (!showsSets)
        selectRow(0);
}

void MiniPlayerList::pageUp() {
    const int rows = std::max(1, rowsPerPage);
    offset() = std::max(0, offset() - rows);
    list();
    if (!showsSets)
        selectRow(rows - 1);
}

bool MiniPlayerList::forward() {
    bool moved = false;
    if (showsSets) {
        // The rows show sets here, so the step goes straight to the main window's queue; from -1
        // it goes to entry 0.
        const int entry = call(host_.queueSelected);
        const int entries = int(call(host_.queueTitles).size());
        if (entry != entries - 1 && entries > 0) {
            call(host_.selectQueue, entry < 0 ? 0 : entry + 1);
            moved = true;
        }
    } else if (selectedRow_ < 0) {
        if (!rows_.isEmpty()) {
            selectRow(0);
            moved = true;
        }
    } else if (selectedRow_ + queueOffset_ + 1 < count()) {
        if (selectedRow_ == rowsPerPage - 1)
            pageDown();
        else
            selectRow(selectedRow_ + 1);
        moved = true;
    }
    if (moved && call(host_.isPlaying))
        call(host_.startMarquee);
    return moved;
}

bool MiniPlayerList::back() {
    bool moved = false;
    if (showsSets) {
        const int entry = call(host_.queueSelected);
        if (entry > 0) {
            call(host_.selectQueue, entry - 1);
            moved = true;
        }
    } else if (selectedRow_ >= 0 && selectedRow_ + queueOffset_ > 0) {
        // From entry 5 on row 0 with 5 rows, pageUp shows offset 0 and picks row 4, which is entry
        // 4.
        if (selectedRow_ == 0)
            pageUp();
        else
            selectRow(selectedRow_ - 1);
        moved = true;
    }
    if (moved && call(host_.isPlaying))
        call(host_.startMarquee);
    return moved;
}

QString MiniPlayerList::marqueeText(const QString& selectedText, const QString& title, const QString& album,
                                    const QString& artist) {
    if (selectedText.isEmpty())
        return {};
    const QString base = (title.isEmpty() ? selectedText : title) + QStringLiteral(" - ") + album +
                         QStringLiteral(" - ") + artist + QStringLiteral("   ");
    return base.repeated(6);
}

} // namespace sonarch
