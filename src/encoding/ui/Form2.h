#pragma once

#include "encoding/PunchEditor.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace sonarch {

class Mp3Play;

// "Punch In/Out": previews a queue entry's MP3 on the punch player and edits its range.
class Form2 : public QDialog {
    Q_OBJECT
public:
    Form2(QList<QueueEntry>& queue, int row, Mp3Play& player, QWidget* parent = nullptr);
    ~Form2() override;

    // Opens the file; false (after "Song Open Error") when the player cannot open it.
    bool load();
    PunchEditor& editor() { return editor_; }

private:
    void refresh();
    void playClicked();
    void testClicked();
    void setClicked();

    PunchEditor editor_;
    QList<QueueEntry>& queue_;
    int row_;
    Mp3Play& mp32_;
    QString file_;
    int position_ = 0;
    QLabel* lblSongTitile_;
    QLabel* lblTotalFrames_;
    QPushButton* cmdPunchInOutPlay_;
    QPushButton* cmdPunchInOutTest_;
    QCheckBox* chkPunchInOutActivate_;
    QSlider* slider_;
    QLabel* lblPosn_;
    QPushButton* cmdPunchInOutSet_;
    QLabel* lblStartFrame_;
    QLabel* lblEndFrame_;
};

} // namespace sonarch
