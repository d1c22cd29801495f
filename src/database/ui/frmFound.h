#pragma once

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;

namespace sonarch {

// The search dialog: the search frame (prompt, text box, Search, Cancel) lying on the result
// frame (album, artist and title of a match, Find Next, Add To Queue, Cancel).
class frmFound : public QDialog {
    Q_OBJECT
public:
    explicit frmFound(QWidget* parent = nullptr);

    // The search frame; returns the typed text, empty for Cancel.
    QString askText(const QString& prompt);
    // The result frame; returns 1 for Find Next, 0 for Cancel. addToQueue runs for each
    // "Add To Queue" while the dialog stays open.
    int showMatch(const QString& album, const QString& artist, const QString& title,
                  const std::function<void()>& addToQueue);

private:
    QFrame* frmSearch_ = nullptr;
    QFrame* frmResult_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QLineEdit* txtSearchText_ = nullptr;
    QLabel* lblResult_[3] = {};
    std::function<void()> addToQueue_;
    QString text_;
};

} // namespace sonarch
