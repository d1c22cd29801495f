#pragma once

#include "cd/DiscLookup.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace sonarch {

class CdAudio;
class Sonarch;

// The disc lookup window "CDDB": a thin view of DiscLookup, and the host of the lookup client's
// own dialogs, the proxy dialog and the MP3 File Info dialog.
class frmCDDB : public QDialog, public DiscLookupDialogs {
    Q_OBJECT
public:
    frmCDDB(Sonarch& app, CdAudio& cd, QWidget* parent = nullptr);
    ~frmCDDB() override;

    DiscLookup& model() { return model_; }

    // Loads the window (its load steps, which may say that the drive is not ready before it
    // shows) and shows it modally; the service check and its proxy question follow. fileInfoButton: "Get MP3
    // File Info" starts enabled, as from the View menu. trackTitleEnabled enables or disables the main
    // window's "Track start title" box.
    static void showModal(Sonarch& app, bool fileInfoButton, QWidget* parent = nullptr,
                          std::function<void(bool)> trackTitleEnabled = {});

    std::optional<CDDBControl::CddbDisc> ChooseMatch(const QVector<CDDBControl::CddbDisc>& matches,
                                                     bool forFile) override;
    int ShowDiscDialog(CDDBControl::CddbDisc& disc, int mode) override;
    void ShowProxyInfo() override;
    void ShowCddbOptions(CDDBControl::CddbOptions& options) override;
    void ShowCddbAbout() override;
    void ShowServiceUserInfo(CDDBControl::UserInfo& info) override;
    void ShowFileInfo(FileLookupHost& lookup) override;
    void SetTrackTitleEnabled(bool enabled) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void showState();

    Sonarch& app_;
    DiscLookup model_;
    std::function<void(bool)> trackTitleEnabled_;
    bool busyShown_ = false;
    bool unloaded_ = false;
    QCheckBox* chkFileTOC_;
    QCheckBox* chkCDDB_;
    QCheckBox* chkOffline_;
    QPushButton* GetDataFromFile_;
    QPushButton* cmdDiscInfo_;
    QPushButton* cmdUpdate_;
    QPushButton* cmdAddID_;
    QLabel* DiscTitle_;
    QLabel* DiscArtist_;
    QLabel* DiscYear_;
    QLabel* DiscLabel_;
    QLabel* DiscGenre_;
    QPlainTextEdit* DiscNotes_;
    QLabel* lblTrackCount_;
    QListWidget* lstTracks_;
    QLabel* lblStatus_;
};

} // namespace sonarch
