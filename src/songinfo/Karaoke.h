#pragma once

#include <QList>
#include <QObject>

namespace sonarch {

struct KaraokeMarks;
struct ProgramState;
class Dws2x;
class InfoViewer;
class Mp3Play;

// The karaoke file <folder><title>.KAK beside a song: one line without a line end holding pairs
// of audio position (frames) and text position, each value written as a blank (a minus sign for
// a negative value), its digits, a blank and a ",". A recording writes its marks, the closing
// pair (frame count, text length + 1) and a final " 0 , 0 ," pair.

// The values of a karaoke file in order. Values are separated by "," or a line break (a comma
// at a line's end separates once); a value that is empty or not a number reads as 0.
QList<qint64> karaokeValues(const QByteArray& bytes);
// Loads the file into marks from index 1, alternately frame and text position: KaraokeCount
// becomes the pairs read + 1 (a file ending after a frame gives text position 0). Returns false,
// leaving marks untouched, when the file cannot be read.
bool readKaraokeFile(const QString& path, KaraokeMarks& marks);
// The file's bytes for marks 1 .. lastPair followed by the final 0 and 0 pair.
QByteArray karaokeFileBytes(const KaraokeMarks& marks, qint64 lastPair);
// Writes the file whole; on failure the old file stays and *error says why.
bool writeKaraokeFile(const QString& path, const KaraokeMarks& marks, qint64 lastPair,
                      QString* error = nullptr);

// Recording karaoke marks: the editor's "Karaoke" key switches recording on or off, and while
// it is on a click in the information box selects the clicked word and asks the player to
// store a mark (audio position and the word's start) at its next position event. The player
// loads, highlights and writes the marks through the file functions above.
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
