/*
 * Maps pairs of ids onto the tone levels and the peak reading that all audio sink bins share. One
 * constant table drives both the announcement of the controls and the lookup by id, so reads and
 * writes accept exactly the pairs that InitMixer reports. No level is kept here: each call goes
 * through to AudioSinkBin, so several mixers would show the same values.
 */
#include "platform/BWMixer.h"

#include "platform/AudioSinkBin.h"

#include <cmath>

namespace sonarch {

namespace {

enum class ControlKind { Treble, Bass, Peak };

struct Control {
    ControlKind kind;
    const char* kindText;
    const char* name;
    int id0;
    int id1;
    int maximum;
};

// Id pair (0, 0) is left unused on purpose: callers hold zeros until the controls are reported.
constexpr int kOutputLine = 1;
constexpr const char* kLineName = "Sonarch Output";
constexpr Control kControls[] = {
    {ControlKind::Treble, "Treble", "Treble", kOutputLine, 1, 100},
    {ControlKind::Bass, "Bass", "Bass", kOutputLine, 2, 100},
    {ControlKind::Peak, "Peak Meter (Volume Unit Meter)", "Peak", kOutputLine, 3, BWMixer::kPeakMaximum},
};

const Control* findControl(int id0, int id1) {
    for (const Control& c : kControls) {
        if (c.id0 == id0 && c.id1 == id1)
            return &c;
    }
    return nullptr;
}

AudioSinkBin::ToneBand bandOf(ControlKind kind) {
    return kind == ControlKind::Bass ? AudioSinkBin::ToneBand::Bass : AudioSinkBin::ToneBand::Treble;
}

} // namespace

BWMixer::BWMixer(QObject* parent) : QObject(parent) {}

void BWMixer::InitMixer() {
    for (const Control& c : kControls)
        Q_EMIT ControlFound(QString::fromLatin1(c.kindText), QString::fromLatin1(kLineName),
                            QString::fromLatin1(c.name), c.id0, c.id1, 0, c.maximum);
}

bool BWMixer::SetControlValue(int id0, int id1, int /*channel*/, int level) {
    const Control* control = findControl(id0, id1);
    if (!control || control->kind == ControlKind::Peak)
        return false;
    const AudioSinkBin::ToneBand band = bandOf(control->kind);
    // The level is read back because setToneLevel clamps: asking for 150 while the level is 100
    // leaves it at 100, and no signal goes out.
    const int before = AudioSinkBin::toneLevel(band);
    AudioSinkBin::setToneLevel(band, level);
    const int after = AudioSinkBin::toneLevel(band);
    if (after != before)
        Q_EMIT ValueChanged(id0, id1, after);
    return true;
}

std::optional<int> BWMixer::GetControlValue(int id0, int id1, int /*channel*/) const {
    const Control* control = findControl(id0, id1);
    if (!control)
        return std::nullopt;
    // Scales the linear 0..1 peak to the control's range: 0.5 * 32767 = 16383.5, which rounds to
    // 16384.
    if (control->kind == ControlKind::Peak)
        return int(std::lround(AudioSinkBin::currentPeak() * kPeakMaximum));
    return AudioSinkBin::toneLevel(bandOf(control->kind));
}

} // namespace sonarch
