#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sonarch {

// The items of a skin's text file, read strictly in sequence. An item ends at a comma or a line
// end unless it is enclosed in double quotes, so a quoted label may hold commas. A missing file
// reads as an empty one.
class SkinItems {
public:
    explicit SkinItems(const QString& path);
    static SkinItems fromText(const QString& text);

    bool atEnd() const { return next_ >= items_.size(); }
    // The next item, or nullopt at the end of the file.
    std::optional<QString> next();
    // Reads the next item as a number into value; at the end of the file value keeps what it had.
    // The number is clamped to +-kNumberLimit, far beyond any picture or window, so that the
    // geometry worked out from it (times 15 twips, cell offsets) cannot overflow.
    void nextNumber(int& value);
    static constexpr int kNumberLimit = 1'000'000;

    // The whole number an item begins with (0 when it begins with none), halves rounded to the
    // even neighbour. ok is false when the number does not fit 32 bits.
    static qint64 leadingNumber(const QString& item, bool* ok = nullptr);

private:
    SkinItems() = default;
    void split(const QString& text);

    QStringList items_;
    qsizetype next_ = 0;
};

} // namespace sonarch
