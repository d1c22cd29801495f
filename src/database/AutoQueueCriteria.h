#pragma once

#include <QObject>
#include <QStringList>

namespace sonarch {

// The Auto-Queue criteria: condition texts in list order, in memory only. The first item
// begins with "Where" (or "Where Not"), later ones with "Or" (a new alternative) or "And Not"
// (narrowing the alternative before it), so the joined chain reads with And binding tighter
// than Or. The criteria window shows items as they are.
class AutoQueueCriteria : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items NOTIFY itemsChanged)
public:
    using QObject::QObject;

    QStringList items() const { return items_; }
    bool isEmpty() const { return items_.isEmpty(); }
    // The items joined in list order.
    QString chain() const { return items_.join(QString()); }

    // Appends "[field] Like ("value") " after "Where" (empty list) or "Or".
    void Add(const QString& field, const QString& value);
    // Appends the same after "And Not".
    void Exclude(const QString& field, const QString& value);
    // Removes one item; when it was the first of several, the new first item is rewritten to
    // begin the chain ("Or" -> "Where", "And Not" -> "Where Not").
    void Remove(int index);
    void Clear();

    static QString item(const QString& joiningWord, const QString& field, const QString& value);

Q_SIGNALS:
    void itemsChanged();

private:
    QStringList items_;
};

} // namespace sonarch
