#pragma once

#include <QObject>

namespace sonarch {

struct ProgramState;
class Dws2x;
class InfoViewer;
class Mp3Play;

// Recording karaoke marks: the editor's "Karaoke" key switches recording on or off, and while
// it is on a click in the information box selects the clicked word and asks the player to
// store a mark (audio position and the word's start) at its next position event. The player
// loads, highlights and writes the marks.
class Karaoke : public QObject {
    Q_OBJECT
    Q_PROPERTY(int keyPicture READ keyPicture NOTIFY keyPictureChanged)
public:
    static constexpr int kPictureRecording = 13; // toolbar image list
    static constexpr int kPictureOff = 14;

    Karaoke(ProgramState& state, InfoViewer& viewer, Dws2x& dws, Mp3Play& mp3, QObject* parent = nullptr);

    // The toolbar key "Karaoke".
    void KaraokeKey();
    // A click in the box.
    void boxClicked();
    // Selects the word at the caret: from the character after the blank before it up to the
    // blank after it (a caret on a blank selects the word after it).
    void FindText();
    // The key shows the "off" picture (the recording was written or dropped).
    void KaraokeButtonOff() { setKeyPicture(kPictureOff); }

    int keyPicture() const { return keyPicture_; }

Q_SIGNALS:
    void keyPictureChanged(int picture);

private:
    void setKeyPicture(int picture);

    ProgramState& state_;
    InfoViewer& viewer_;
    Dws2x& dws_;
    Mp3Play& mp3_;
    int keyPicture_ = kPictureOff;
};

} // namespace sonarch
