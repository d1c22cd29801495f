#pragma once

#include "songinfo/FileInfoDialogModel.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sonarch {

class Sonarch;

// The "MP3 File Info" dialog: drive, folder and MP3 file lists, the chosen file's tag, the disc
// found for it and the update options. A thin view of FileInfoDialogModel.
class frmGetFileInfo : public QDialog {
    Q_OBJECT
public:
    frmGetFileInfo(ProgramState& state, TagOperations& tags, FileLookupHost* lookup,
                   std::function<void()> closeMp3File, QWidget* parent = nullptr);

    FileInfoDialogModel& model() { return model_; }

    // Shows the dialog modally and returns when it has closed; CurrentCddbDisc then holds the
    // disc it found last. The disc-lookup window's "Get MP3 File Info" opens it with its lookup.
    static void showModal(Sonarch& app, FileLookupHost* lookup, QWidget* parent = nullptr);

private:
    void showState();
    void takeMatchedTexts();

    FileInfoDialogModel model_;
    bool showing_ = false;
    QComboBox* Drive1_;
    QListWidget* Dir1_;
    QListWidget* lstFiles_;
    QLabel* txtTrackTitle_;
    QLabel* txtAlbum_;
    QLabel* txtArtist_;
    QLabel* txtYear_;
    QLabel* txtGenre_;
    QLabel* txtComment_;
    QCheckBox* chkIdPresent_;
    QListWidget* lstTracks_;
    QLineEdit* txtMatchingAlbum_;
    QLineEdit* txtMatchingArtist_;
    QLineEdit* txtMatchingYear_;
    QComboBox* cboGenre_;
    QLineEdit* txtMatchingComment_;
    std::array<QCheckBox*, 3> chkUpdateOptions_{};
    QPushButton* cmdLookUpFile_;
    QPushButton* cmdFullDiskInfo_;
    QPushButton* cmdUpdateFile_;
};

} // namespace sonarch
