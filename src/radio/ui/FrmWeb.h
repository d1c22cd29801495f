#pragma once

#include <QDialog>

#include <functional>

class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sonarch {

class WebLinks;

// The web-links window: a view on WebLinks. Each opening reads WebList.dat; every closing
// writes it.
class FrmWeb : public QDialog {
    Q_OBJECT
public:
    // The list lives as long as the window: every opening reads the file afresh.
    FrmWeb(const QString& programFolder, std::function<void(const QString&)> webConnect,
           QWidget* parent = nullptr);

    WebLinks& links() { return links_; }

    void done(int result) override;

private:
    void refresh();

    WebLinks& links_;
    QListWidget* list_;
    QLineEdit* address_;
    QPlainTextEdit* description_;
    QPushButton* add_;
};

} // namespace sonarch
