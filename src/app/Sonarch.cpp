#include "app/Sonarch.h"

#include "app/ConfigFile.h"
#include "app/MixerFile.h"
#include "jukebox/Jukebox.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"

namespace sonarch {

Sonarch::Sonarch(QObject* parent) : QObject(parent), jukebox_(std::make_unique<Jukebox>(state_)) {
    jukebox_->hooks().SetCaption = [this](const QString& caption) { setCaption(caption); };
}

Sonarch::~Sonarch() = default;

void Sonarch::setCaption(const QString& caption) {
    if (state_.Caption == caption)
        return;
    state_.Caption = caption;
    Q_EMIT captionChanged(caption);
}

void Sonarch::Start() {
    state_.ProgramFolder = ProgramFolder::locate().path;
    state_.config.MainSkinFolder = state_.ProgramFolder;
    state_.player.PlaySpeed = 100;
    LoadConfig();
    state_.mixer.VolumeLevel = 35;
    state_.mixer.BassLevel = 50;
    state_.mixer.TrebleLevel = 50;
    LoadMixer();
    state_.player.RestoreVolume = state_.mixer.VolumeLevel;
    state_.player.DefaultTreble = state_.mixer.TrebleLevel;
    state_.player.DefaultBass = state_.mixer.BassLevel;
    if (state_.config.PhotoWidth == 0)
        state_.config.PhotoWidth = 3465;
}

void Sonarch::LoadConfig() {
    const QString before = state_.Caption;
    ConfigFile::LoadConfig(state_, Clock::now().toString(QStringLiteral("HH:mm:ss")));
    if (state_.Caption != before)
        Q_EMIT captionChanged(state_.Caption);
}

bool Sonarch::SaveConfig() {
    QString error;
    if (ConfigFile::SaveConfig(state_, &error))
        return true;
    Prompter::current().message(QStringLiteral("The configuration could not be saved.\n") + error,
                                QStringLiteral("Save"), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

void Sonarch::LoadMixer() {
    MixerFile::LoadMixer(state_);
    jukebox_->queue().refresh();
}

bool Sonarch::SaveMixer() {
    QString error;
    if (MixerFile::SaveMixer(state_, &error))
        return true;
    Prompter::current().message(QStringLiteral("The mixer settings and song queue could not be saved.\n") +
                                    error,
                                QStringLiteral("Save"), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

void Sonarch::QueryUnload() {
    if (shutDownDone_)
        return;
    shutDownDone_ = true;
    state_.StopRequested = true;
    SaveConfig();
    SaveMixer();
}

void Sonarch::QuitProgram() {
    state_.config.StartInMiniPlayer = 0;
    Q_EMIT quitRequested();
}

} // namespace sonarch
