/*
 * Saves and restores the mixer levels, the mini player's position and the song queue in one text
 * file. The file has no field names: five numbers come first, then a folder line and a title line
 * for each entry, so SaveMixer and LoadMixer must keep the same order.
 */
#include "app/MixerFile.h"

#include "platform/TextLineFile.h"

#include <QFile>

#include <algorithm>

namespace sonarch {

QString MixerFile::path(const ProgramState& state) {
    return state.ProgramFolder + QStringLiteral("/Mixer.dat");
}

bool MixerFile::SaveMixer(ProgramState& state, QString* error) {
    state.player.DefaultTreble = state.mixer.TrebleLevel;
    state.player.DefaultBass = state.mixer.BassLevel;

    TextLineWriter file;
    file.number(state.mixer.VolumeLevel);
    file.number(state.mixer.TrebleLevel);
    file.number(state.mixer.BassLevel);
    file.number(state.mixer.MiniTop);
    file.number(state.mixer.MiniLeft);
    // No entry count is written; the reader takes pairs until the file ends.
    for (const QueueEntry& entry : state.queue) {
        file.text(entry.folder);
        file.text(entry.title);
    }
    if (!file.save(path(state))) {
        if (error)
            *error = QStringLiteral("Mixer.dat: ") + file.error();
        return false;
    }
    return true;
}

void MixerFile::LoadMixer(ProgramState& state) {
    const QString filePath = path(state);
    if (!QFile::exists(filePath)) {
        QFile created(filePath);
        created.open(QIODevice::WriteOnly);
    }
    TextLineReader file(filePath);
    MixerSettings& m = state.mixer;
    // A number that cannot be read leaves the present value in place, so a short file changes only
    // what it holds.
    const auto readLevel = [&file](int& level) {
        if (const auto value = file.number())
            level = static_cast<int>(*value);
    };
    readLevel(m.VolumeLevel);
    readLevel(m.TrebleLevel);
    readLevel(m.BassLevel);
    readLevel(m.MiniTop);
    readLevel(m.MiniLeft);

    QList<QueueEntry> loaded;
    while (!file.atEnd() && loaded.size() < kMaxQueueEntries) {
        const QString folder = file.text().value_or(QString());
        const std::optional<QString> title = file.text();
        if (!title)
            break; // a folder without its title was never written by a save: drop it
        // The comparison is by position: entry 3 keeps its punch values only if the queue already
        // has the same folder and title at place 3.
        QueueEntry entry;
        // Punch values belong to the entry; keep those of an entry already at this place.
        if (loaded.size() < state.queue.size() && state.queue.at(loaded.size()).folder == folder &&
            state.queue.at(loaded.size()).title == *title)
            entry = state.queue.at(loaded.size());
        entry.folder = folder;
        entry.title = *title;
        loaded.append(entry);
    }
    // The loaded list replaces the whole queue, so entries that are not in the file are gone
    // afterwards.
    state.queue = loaded;

    // Levels outside the sliders' range would misplace them and reach the mixer unchecked.
    for (int* level : {&m.VolumeLevel, &m.TrebleLevel, &m.BassLevel})
        *level = std::clamp(*level, 0, 100);
}

} // namespace sonarch
