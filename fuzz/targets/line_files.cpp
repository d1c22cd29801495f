#include "FuzzTarget.h"

#include "app/ConfigFile.h"
#include "jukebox/SongQueueFiles.h"
#include "platform/TextLineFile.h"
#include "songinfo/Karaoke.h"

// The program's line files: Config.dat and Current.dat, a queue file or song set, and the
// per-song files (read line by line as numbers), and a karaoke file. The first byte chooses the
// file.
SONARCH_FUZZ_TARGET(line_files) {
    if (input.isEmpty())
        return;
    const QByteArray body = input.mid(1);
    switch (static_cast<unsigned char>(input.at(0)) % 5) {
    case 0:
    case 1: {
        sonarch::ProgramState state;
        state.ProgramFolder = sonarch::fuzz::scratchFolder();
        const bool config = static_cast<unsigned char>(input.at(0)) % 5 == 0;
        sonarch::fuzz::scratchFile(config ? QStringLiteral("Config.dat") : QStringLiteral("Current.dat"),
                                   body);
        sonarch::ConfigFile::LoadConfig(state, QStringLiteral("12:00:00"));
        break;
    }
    case 2:
        (void)sonarch::QueueList::read(sonarch::fuzz::scratchFile(QStringLiteral("Data/SQMP3.dat"), body));
        break;
    case 4: {
        sonarch::KaraokeMarks marks;
        (void)sonarch::readKaraokeFile(sonarch::fuzz::scratchFile(QStringLiteral("Song.KAK"), body), marks);
        break;
    }
    default: {
        sonarch::TextLineReader reader(sonarch::fuzz::scratchFile(QStringLiteral("Song.TB"), body));
        while (!reader.atEnd())
            (void)reader.number();
        break;
    }
    }
}
