/*
 * Keeps the Auto-Queue conditions as ready-made text pieces, each carrying its own joining word,
 * so the chain is formed by plain concatenation. Every change to the list ends with itemsChanged.
 */
#include "database/AutoQueueCriteria.h"

#include "database/JetLike.h"

namespace sonarch {

QString AutoQueueCriteria::item(const QString& joiningWord, const QString& field, const QString& value) {
    return joiningWord + QStringLiteral(" [") + field + QStringLiteral("] Like (") + JetLike::quoted(value) +
           QStringLiteral(") ");
}

void AutoQueueCriteria::Add(const QString& field, const QString& value) {
    items_.append(item(items_.isEmpty() ? QStringLiteral("Where") : QStringLiteral("Or"), field, value));
    Q_EMIT itemsChanged();
}

void AutoQueueCriteria::Exclude(const QString& field, const QString& value) {
    items_.append(item(QStringLiteral("And Not"), field, value));
    Q_EMIT itemsChanged();
}

void AutoQueueCriteria::Remove(int index) {
    if (index < 0 || index >= items_.size())
        return;
    items_.removeAt(index);
    // Only a new first item needs rewriting, since a chain cannot open with a joining word. mid(2)
    // and mid(7) cut just "Or" and "And Not" and keep the space: "Or [Artist] ..." becomes "Where
    // [Artist] ...".
    if (index == 0 && !items_.isEmpty()) {
        QString& first = items_.first();
        if (first.startsWith(QStringLiteral("Or ")))
            first = QStringLiteral("Where") + first.mid(2);
        else if (first.startsWith(QStringLiteral("And Not ")))
            first = QStringLiteral("Where Not") + first.mid(7);
    }
    Q_EMIT itemsChanged();
}

void AutoQueueCriteria::Clear() {
    if (items_.isEmpty())
        return;
    items_.clear();
    Q_EMIT itemsChanged();
}

} // namespace sonarch
