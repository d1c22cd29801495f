#pragma once

#include <QWidget>

class QComboBox;
class QListWidget;

namespace sonarch {

class FolderBrowser;

// The drive list Drive1 above the folder list Dir1, and the hidden file list Fillist that the
// database's automatic search reads. A double click opens a folder; a right-button release on
// the folder list creates a new folder in the one shown. The list keeps the folder shown and its
// subfolders in view, shows whole rows only, and narrows the indentation for deep folders.
class FolderListsPanel : public QWidget {
    Q_OBJECT
public:
    explicit FolderListsPanel(FolderBrowser& browser, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showDrives();
    void showDrive();
    void showFolders();
    void showFiles();
    int rowHeight() const; // a row of the folder list, in pixels
    void fitWholeRows();

    FolderBrowser& browser_;
    QComboBox* Drive1_ = nullptr;
    QListWidget* Dir1_ = nullptr;
    QListWidget* Fillist_ = nullptr;
};

} // namespace sonarch
