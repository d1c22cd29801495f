#pragma once

#include <QLabel>
#include <QStringList>

namespace sonarch {

// One title box: the title centred in bold, wrapped at blanks and, where a word is wider than
// the box, inside the word; what the box has no room for ends in an ellipsis. The text never
// runs past the box's edges into its neighbours. text() keeps the whole title.
class TitleBox : public QLabel {
public:
    explicit TitleBox(QWidget* parent = nullptr);

    // The lines the box shows for its text at its present size and font.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace sonarch
