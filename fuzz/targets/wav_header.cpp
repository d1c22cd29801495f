#include "FuzzTarget.h"

#include "encoding/Mp3enc2.h"
#include "platform/MMCDReaderX.h"

// The WAV header as the encoders read it, and the normaliser over the same file.
SONARCH_FUZZ_TARGET(wav_header) {
    const QString path = sonarch::fuzz::scratchFile(QStringLiteral("Track.wav"), input);
    sonarch::WavInfo info;
    (void)sonarch::readWavInfo(path, info);
    (void)sonarch::NormalizeFile(path, 90);
}
