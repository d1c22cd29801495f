#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace sonarch {

class WebRadio;

// The web radio window: a view on WebRadio, whose fields the media player's reports keep
// current also while the window is hidden. Opened window-modal; closing it stops the radio.
class FrmStations : public QDialog {
    Q_OBJECT
public:
    explicit FrmStations(WebRadio& radio, QWidget* parent = nullptr);

    void open() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void fitRows();

    WebRadio& radio_;
    QComboBox* genre_;
    QComboBox* country_;
    QCheckBox* chkGenre_;
    QCheckBox* chkCountry_;
    QListWidget* list_;
    QPushButton *play_, *stop_, *pause_, *skipBack_, *skipForward_, *url_;
    QLabel *noUrl_, *lblGenre_, *lblCount_, *lblTime_, *lblStatus_, *imgBuffer_;
    QLabel *lblTitle_, *lblAuthor_, *lblCopyright_, *lblComment_;
};

} // namespace sonarch
