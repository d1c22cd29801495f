#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace sonarch {

// The software mixer: treble and bass of everything that plays, and the peak level for the VU
// meter. It has no device of its own; it acts on the audio sink bins of all players
// (AudioSinkBin), so a tone level reaches every playing song and every song started later.
// Lives on the UI thread; its signals are emitted there, ControlFound from inside InitMixer.
class BWMixer : public QObject {
    Q_OBJECT
public:
    // The text that marks the peak control's kind; callers look for it inside the kind text.
    static constexpr const char* kVuKind = "Volume Unit Meter";
    // Full scale of the peak control: a full-scale sample.
    static constexpr int kPeakMaximum = 32767;

    explicit BWMixer(QObject* parent = nullptr);

    // Reports each control once through ControlFound before returning: "Treble" and "Bass"
    // (levels 0..100, 50 flat) and the peak meter (0..kPeakMaximum, read-only).
    void InitMixer();

    // Sets a tone control to level (clamped to 0..100). The channel is ignored (tone acts on
    // all channels). False, and nothing changes, for an unknown id pair or the peak control.
    bool SetControlValue(int id0, int id1, int channel, int level);
    // A tone control's level, or the peak of whatever plays now (0 in silence or when nothing
    // plays). nullopt for an unknown id pair.
    std::optional<int> GetControlValue(int id0, int id1, int channel) const;

Q_SIGNALS:
    void ControlFound(const QString& kind, const QString& lineName, const QString& name, int id0, int id1,
                      int minimum, int maximum);
    // A control's value was changed through SetControlValue.
    void ValueChanged(int id0, int id1, int value);
};

} // namespace sonarch
