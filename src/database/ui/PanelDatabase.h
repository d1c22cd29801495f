#pragma once

#include "database/SongFileProbe.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QTableView;
class QToolButton;

namespace sonarch {

class DatabaseView;
class FrmGeneralPages;
class Sonarch;

// The database panel over the title boxes: the grid DBGrid1 with its column buttons imgButon_i
// and arrows imgDown_i, the labels of type, records, order and filter, the maintenance buttons
// and the hidden genre list ListGen. It connects the File menu's database items and the popup
// mnuCriteria, and fills the application's AlignButtons hook. State lives in DatabaseView.
class PanelDatabase : public QWidget {
    Q_OBJECT
public:
    PanelDatabase(Sonarch& app, QMainWindow& window, QWidget* surface);

    // Places the column buttons over the grid's visible columns.
    void AlignButtons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Positions in templates_ of the search button's two pictures.
    static constexpr int kIdlePicture = 3;
    static constexpr int kCancelPicture = 4;

    void buildControls();
    void wireView();
    void wireMenus(QMainWindow& window);
    void showCriteriaMenu(int column);
    void showMarks();
    void showLabels();
    void fitRowNumbers();
    void onCurrentCell(int row);
    void toggleGenreList();
    void manualAdd();
    void viewCriteria();
    void autoSearchClicked();
    void search();
    FrmGeneralPages& pages();

    Sonarch& app_;
    DatabaseView& view_;
    QTableView* grid_ = nullptr;
    QList<QToolButton*> buttons_, arrows_;
    QList<QToolButton*> commandButtons_; // the row under the grid, left to right
    QLabel *lblFileType_ = nullptr, *lblRecords_ = nullptr, *lblOrder_ = nullptr, *lblFilter_ = nullptr;
    QListWidget* listGen_ = nullptr;
    QToolButton* cmdSearch_ = nullptr;
    QLabel* lblSearchProgress_ = nullptr;
    QList<QLabel*> templates_; // Indent, Button, ButtonBlue, imgAutoUpdate, imgCancelSearch
    QMenu* criteriaMenu_ = nullptr;
    FrmGeneralPages* pages_ = nullptr;
    SongFileProbe probe_;
};

} // namespace sonarch
