#pragma once

#include <optional>

class QWidget;

namespace sonarch {

// The CD reader's own output-type dialog ("CdOutputType"): one row per form of
// MMCDReaderX::OutputTypes(), the current one selected. The chosen row, or none on Cancel.
class CdOutputTypeDialog {
public:
    static std::optional<int> choose(int current, QWidget* parent);
};

} // namespace sonarch
