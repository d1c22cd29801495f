#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace sonarch {

// The general window's database pages, one dialog shown modally in three layouts: the
// Auto-Queue criteria list (List1, double click removes an item), the single-file add (drive,
// folder and file lists, Add and Close) and the start-folder picker of the automatic search
// (drive and folder lists, "Include Sub-Directories", OK and Cancel).
class FrmGeneralPages : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Criteria, SingleFile, SearchPicker };

    explicit FrmGeneralPages(QWidget* parent = nullptr);

    void setMode(Mode mode);
    // The folder the drive and folder lists show; the file list follows with pattern.
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    void setPattern(const QString& pattern);
    void setCriteria(const QStringList& items);
    bool includeSubfolders() const;
    // True when the picker was closed with OK.
    bool pickerOk() const { return pickerOk_; }

    // The window's caption in each mode.
    static inline const QString kPickerCaption = QStringLiteral("Auto Add - Start Folder");
    static inline const QString kSingleFileCaption = QStringLiteral("Manual Add/Update");
    static inline const QString kCriteriaCaption = QStringLiteral("Auto-Queue Criteria");

Q_SIGNALS:
    void criteriaRemoveRequested(int index);
    // cmdAdd with a file selected (name within folder()), or with none (empty name).
    void addRequested(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillLists();
    void showPath();

    QComboBox* drive1_ = nullptr;
    QListWidget* dir1_ = nullptr;
    QListWidget* file1_ = nullptr;
    QListWidget* list1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* lblStartFrom_ = nullptr;
    QLabel* lblAutoSet_ = nullptr;
    QLabel* lblPath_ = nullptr;
    QCheckBox* chkSubs_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QString folder_;
    QString pattern_ = QStringLiteral("*.MP3");
    bool pickerOk_ = false;
};

} // namespace sonarch
