#pragma once

#include "app/state/ConfigOptions.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace sonarch {

// "Filing System": the default directory and the automatic artist and album folders of rips.
// OK stores the boxes; "Select" and "Set Defaults" take effect at once, even after Cancel.
class frmDirectories : public QDialog {
    Q_OBJECT
public:
    frmDirectories(ConfigOptions& config, QString programFolder, QWidget* parent = nullptr);

    // Picks the default directory ("Select"); empty keeps it. Default: a folder dialog.
    std::function<QString(const QString& start)> pickFolder;

    void Sample();
    QString sampleText() const;

private:
    void cmdBrowse();
    void cmdDefaults();
    void cmdOK();

    ConfigOptions& config_;
    QString programFolder_;
    QLabel* txtStartupDir_;
    QRadioButton* optSubDir0_;
    QRadioButton* optSubDir1_;
    QCheckBox* chkUseArtist_;
    QCheckBox* chkUseAlbum_;
    QCheckBox* chkUseAutoFile_;
    QLabel* lblSample_;
};

} // namespace sonarch
