#pragma once

// Sound and video files made at test time: PCM built in memory, WAV written and read back here,
// MP3 encoded through GStreamer, WMA, WMV and other containers through ffmpeg, MIDI from bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gst/gst.h>

#include <functional>
#include <optional>
#include <vector>

namespace sonarch::test {

// Interleaved 16-bit PCM.
struct Pcm {
    int rate = 44100;
    int channels = 2;
    std::vector<qint16> samples;

    qint64 frames() const { return channels ? qint64(samples.size()) / channels : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0.0; }
    // Largest absolute sample in sample frames [first, first + count).
    int peak(qint64 first, qint64 count) const;
    Pcm& append(const Pcm& more);
};

Pcm tone(double seconds, double frequency = 440.0, double amplitude = 0.5, int rate = 44100,
         int channels = 2);
Pcm silence(double seconds, int rate = 44100, int channels = 2);

bool writeWav(const QString& path, const Pcm& pcm);
// Reads a 16-bit PCM WAV (any chunk order); nullopt when it is not one.
std::optional<Pcm> readWav(const QString& path);

struct Mp3Options {
    int bitRate = 128;     // kbit/s for constant bit rate
    bool variable = false; // variable bit rate (with a Xing header)
    bool id3v2 = false;    // an ID3v2 tag in front of the audio
};
// Encodes with LAME through GStreamer; false on any failure.
bool encodeMp3(const Pcm& pcm, const QString& mp3Path, const Mp3Options& options = {});

struct ClipOptions {
    double seconds = 1.0;
    bool video = true; // WMV with picture and sound; false: WMA, sound only
    int width = 160;
    int height = 120;
    QString title, author, copyright;
};
// Writes an ASF clip (WMV or WMA: a red picture, a 440 Hz tone) with the given tags; false on any
// failure.
bool makeClip(const QString& path, const ClipOptions& options);

// Writes `path` with ffmpeg from a 160x120 red picture (when `video`) and a 440 Hz tone of
// `seconds`, encoded and muxed as `codecArguments` say (e.g. "-c:a", "pcm_s16be", "-f", "au");
// false on any failure.
bool encodeWithFfmpeg(const QString& path, double seconds, bool video, const QStringList& codecArguments);

// A standard MIDI file (format 0) of one note, middle C, lasting `seconds` at the default tempo.
QByteArray midiNote(double seconds);

// Runs a gst-launch style pipeline to its end; `setup` may set properties on named elements.
bool runPipeline(const char* description, const std::function<void(GstBin*)>& setup = {});

} // namespace sonarch::test
