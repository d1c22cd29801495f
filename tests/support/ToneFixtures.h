#pragma once

#include <QString>

namespace sonarch::test {

// A generated sine tone (or silence) written as a sound file by GStreamer at test time.
struct Tone {
    enum class Format { Wav, Mp3 };

    double frequencyHz = 440.0;
    double seconds = 2.0;
    double amplitude = 0.5; // linear, 1.0 full scale; 0 writes silence
    Format format = Format::Wav;
    int sampleRate = 44100;
    int channels = 2;
};

// The path of a file holding the tone, made once per process for each distinct tone (later calls give the
// same file); empty when it could not be written. WAV is 16-bit PCM of exactly the requested length.
QString toneFile(const Tone& tone);

} // namespace sonarch::test
