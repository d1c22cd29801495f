#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;

namespace sonarch {

class FileTypeDialogModel;

// "Play File Type - Audio / Video": the play types in their groups, the automatic-change check
// box and the description of the selected type. Fills itself from the model when created (a new
// dialog per showing); OK stores the choice through the model, Cancel or closing changes nothing.
class frmFileType : public QDialog {
    Q_OBJECT
public:
    explicit frmFileType(FileTypeDialogModel& model, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

private:
    FileTypeDialogModel& model_;
    QButtonGroup* options_ = nullptr;
    QCheckBox* chkAutoChange_ = nullptr;
    QLabel* lbldescription_ = nullptr;
};

} // namespace sonarch
