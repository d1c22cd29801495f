#pragma once

#include <QComboBox>

namespace sonarch {

// A list of encoder profiles whose rows are longer than the box: the box shows the chosen row
// shortened with an ellipsis (and whole as its tooltip), and its drop-down list is wide enough
// to show every row whole.
class ProfileComboBox : public QComboBox {
public:
    explicit ProfileComboBox(QWidget* parent = nullptr);

    // The text the closed box shows for the chosen row at its present width.
    QString shownText() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace sonarch
