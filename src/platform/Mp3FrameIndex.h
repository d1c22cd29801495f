#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace sonarch {

// Where every MPEG audio frame of a file lies, found by walking the frame headers from the first
// one to the last. Positions of the MP3 player are frame numbers of this index (0-based), so they
// are exact for variable bit rate files too, where a time estimate from a table of contents or an
// average bit rate would drift. A Xing/Info or VBRI header frame carries no audio and is left out.
class Mp3FrameIndex {
public:
    struct Frame {
        qint64 offset = 0; // byte offset in the file
        int size = 0;      // bytes, header included
        int bitRate = 0;   // bits per second
    };

    // Indexes a whole file held in memory. nullopt when no run of valid frame headers is found.
    static std::optional<Mp3FrameIndex> scan(QByteArrayView data);
    // The same for a file on disk; nullopt also when the file cannot be read.
    static std::optional<Mp3FrameIndex> scanFile(const QString& path);

    int frameCount() const { return static_cast<int>(frames_.size()); }
    const Frame& frame(int index) const { return frames_[static_cast<size_t>(index)]; }

    int mpegVersion() const { return mpegVersion_; } // 1, 2, or 25 for MPEG 2.5
    int layer() const { return layer_; }             // 1, 2 or 3
    int sampleRate() const { return sampleRate_; }   // Hz
    int channels() const { return channels_; }       // 1 or 2 (stereo, joint and dual channel)
    int samplesPerFrame() const { return samplesPerFrame_; }
    bool hasInfoFrame() const { return hasInfoFrame_; } // a Xing/Info/VBRI frame was skipped

    // The encoder's delay and padding in samples, as its tag in the Info frame gives them (LAME,
    // and ffmpeg's Lavf/Lavc, write one); both 0 without a tag.
    int encoderDelay() const { return encoderDelay_; }
    int encoderPadding() const { return encoderPadding_; }
    // Where the encoded sound lies among the samples the frames decode to, in samples from the
    // first frame's start: the encoder's delay and the decoder's own come before it, the padding
    // after it. Without a tag, every decoded sample is sound.
    qint64 soundStart() const;
    qint64 soundEnd() const;
    // The same two places in nanoseconds on the frames' time line (timeOfFrame).
    quint64 soundStartTime() const;
    quint64 soundEndTime() const;

    // Seconds of encoded sound: the indexed frames' length less the delays and the padding.
    double durationSeconds() const;
    // Bits per second: the frames' common bit rate, or the average over the file when it varies.
    int bitRate() const;
    // The frame that holds sample position `nanoseconds` (clamped to the frames there are).
    int frameAtTime(quint64 nanoseconds) const;
    // Start of frame `index` in nanoseconds from the start of the audio.
    quint64 timeOfFrame(qint64 index) const;

private:
    std::vector<Frame> frames_;
    int mpegVersion_ = 0;
    int layer_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    int samplesPerFrame_ = 0;
    bool hasInfoFrame_ = false;
    int encoderDelay_ = 0;
    int encoderPadding_ = 0;
};

} // namespace sonarch
