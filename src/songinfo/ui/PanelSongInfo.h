#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace sonarch {

class FileDetails;
class TagOperations;

// The file-details panel of the main window's corner area (3450 x 1905 twips). Shows the
// FileDetails state in either of its two layouts, puts typed text back into it (within the
// input limits) and sends the update button's click to TagOperations::UpdateTag.
class PanelSongInfo : public QWidget {
    Q_OBJECT
public:
    PanelSongInfo(FileDetails& details, TagOperations& tags, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTexts();
    void showInfo();
    void showLayout();

    FileDetails& details_;
    TagOperations& tags_;

    QLabel* label7_; // duration caption
    QLabel* lblSongDuration_;
    QLabel* lblBitrateText_;
    QLabel* lblBitrate_;
    QLabel* lblFreqText_;
    QLabel* lblFrequency_;
    QLabel* label5_;  // web link
    QLabel* label10_; // title caption
    QLineEdit* txtTitle_;
    QLineEdit* txtYear_;
    QLabel* label1_; // album caption
    QLineEdit* txtAlbum_;
    QLabel* label8_; // artist caption
    QLineEdit* txtArtist_;
    QLabel* label9_; // comment caption
    QPlainTextEdit* txtComment_;
    QLabel* label12_; // genre caption
    QComboBox* cboGenre_;
    QToolButton* cmdUpdateTag_;
};

} // namespace sonarch
