#pragma once

#include "songinfo/CdInfoDialogModel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace sonarch {

class Sonarch;

// The "TAG Info" dialog: the ID3 values and Windows Media display information for the files a
// job is about to produce. A thin view of CdInfoDialogModel; OK stores, Cancel and the close box
// only close.
class frmCDInfo : public QDialog {
    Q_OBJECT
public:
    frmCDInfo(ProgramState& state, FileDetails& details, const CdInfoDialogModel::Context& context,
              QWidget* parent = nullptr);

    CdInfoDialogModel& model() { return model_; }

    // Shows the dialog modally and returns when it has closed. The callers (Convert From File,
    // the CD rip modes, the output filing system, the device window's "Set Tag") read the
    // shared state afterwards; they cannot tell OK from Cancel.
    static void showModal(Sonarch& app, const CdInfoDialogModel::Context& context = {},
                          QWidget* parent = nullptr);

private:
    void showEnabling();
    void accepted();

    CdInfoDialogModel model_;
    QCheckBox* chkUseMP3TAG_;
    QLineEdit* txtArtist_;
    QLineEdit* txtAlbum_;
    QLineEdit* txtYear_;
    QComboBox* cboGenre2_;
    QLineEdit* txtWTitle_;
    QCheckBox* chkUseFileName_;
    QLineEdit* txtWAuthor_;
    QLineEdit* txtWCopyright_;
    QLineEdit* txtWDescription_;
};

} // namespace sonarch
