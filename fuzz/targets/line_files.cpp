#include "FuzzTarget.h"

#include "app/ConfigFile.h"
#include "jukebox/SongQueueFiles.h"
#include "platform/TextLineFile.h"

// The program's line files: Config.dat and Current.dat, a queue file or song set, and the
// per-song files (read line by line as numbers). The first byte chooses the file.
SONARCH_FUZZ_TARGET(line_files) {
    if (input.isEmpty())
        return;
    const QByteArray body = input.mid(1);
    switch (static_cast<unsigned char>(input.at(0)) % 4) {
    case 0:
    case 1: {
        sonarch::ProgramState state;
        state.ProgramFolder = sonarch::fuzz::scratchFolder();
        const bool config = input.at(0) % 4 == 0;
        sonarch::fuzz::scratchFile(config ? QStringLiteral("Config.dat") : QStringLiteral("Current.dat"),
                                   body);
        sonarch::ConfigFile::LoadConfig(state, QStringLiteral("12:00:00"));
        break;
    }
    case 2:
        (void)sonarch::QueueList::read(sonarch::fuzz::scratchFile(QStringLiteral("Data/SQMP3.dat"), body));
        break;
    default: {
        sonarch::TextLineReader reader(sonarch::fuzz::scratchFile(QStringLiteral("Song.TB"), body));
        while (!reader.atEnd())
            (void)reader.number();
        break;
    }
    }
}
