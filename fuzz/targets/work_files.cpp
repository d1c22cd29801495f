#include "FuzzTarget.h"

#include "platform/OutputWorkFile.h"

// WorkFiles.dat: the work files under way, each with what the program made, or a bare path as an
// older version wrote it. Whatever the bytes, every entry read names an absolute path that fits
// on one line, and an entry written back reads as the same entry. Only the reader runs here: the
// clean-up would delete what the entries name.
SONARCH_FUZZ_TARGET(work_files) {
    using namespace sonarch::OutputWorkFile;
    const QString path = sonarch::fuzz::scratchFile(QStringLiteral("WorkFiles.dat"), input);
    for (const JournalEntry& entry : readJournal(path)) {
        if (!entry.path.startsWith(QLatin1Char('/')) || entry.path.contains(QLatin1Char('\n')) ||
            entry.path.contains(QLatin1Char('\r')))
            __builtin_trap();
        if (entry.made && entry.made->birthMs < -1)
            __builtin_trap();
        const std::optional<JournalEntry> again = parseJournalLine(journalLine(entry));
        if (!again || again->path != entry.path || again->made != entry.made)
            __builtin_trap();
    }
}
