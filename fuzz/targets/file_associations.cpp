#include "FuzzTarget.h"

#include "platform/FileAssociations.h"

// The user's mimeapps.list and the program's backup Data/FAS.TXT, split at the input's first NUL
// byte: every default read, then the program made the default and the backed-up defaults
// restored, as Setup does.
SONARCH_FUZZ_TARGET(file_associations) {
    // The desktop's files live in the scratch folder, never in the user's.
    static const bool desktopInScratch = [] {
        qputenv("XDG_CONFIG_HOME",
                (sonarch::fuzz::scratchFolder() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (sonarch::fuzz::scratchFolder() + QStringLiteral("/data")).toLocal8Bit());
        return true;
    }();
    (void)desktopInScratch;
    const qsizetype split = input.indexOf('\0');
    sonarch::fuzz::scratchFile(QStringLiteral("config/mimeapps.list"), split < 0 ? input : input.left(split));
    sonarch::fuzz::scratchFile(QStringLiteral("Data/FAS.TXT"),
                               split < 0 ? QByteArray() : input.mid(split + 1));
    sonarch::FileAssociations associations(sonarch::fuzz::scratchFolder(),
                                           QStringLiteral("/usr/bin/sonarch"));
    for (int slot = 0; slot < sonarch::FileAssociations::kSlotCount; ++slot)
        (void)associations.ReadExtensionDefault(slot);
    (void)associations.SetAsDefault(1);
    (void)associations.SetAsDefault(0);
}
