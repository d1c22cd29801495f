#include "database/SongSearch.h"

#include "database/DatabaseView.h"
#include "platform/Prompter.h"

namespace sonarch {

void SongSearch::Run(DatabaseView& view, const Dialog& dialog) {
    const int column = view.PopupColumn;
    const QString field = DatabaseView::fieldName(column);
    const QString text =
        dialog.askText ? dialog.askText(QStringLiteral("Enter ") + field + QStringLiteral(" to search for -"))
                       : QString();
    if (text.isEmpty())
        return;
    int row = view.Find(column, text, 0);
    while (row >= 0) {
        view.setCurrentRow(row);
        const SongRecordModel& m = view.model();
        const QString blank = QStringLiteral(" ");
        const auto shown = [&m, row](int column) { return SongRecordModel::shownText(m.text(row, column)); };
        const int choice =
            dialog.showMatch ? dialog.showMatch(blank + shown(4), blank + shown(3), blank + shown(2)) : 0;
        if (choice != 1)
            return;
        row = view.Find(column, text, row + 1);
    }
    Prompter::current().message(QStringLiteral("No ") + field + QStringLiteral(" found"), kTitle,
                                MsgButtons::Ok, MsgIcon::None);
}

} // namespace sonarch
