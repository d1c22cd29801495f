#include "FuzzTarget.h"

#include "platform/CDDBControl.h"

#include <QDir>

// A disc entry as a server or the cache folder gives it, read back through the lookup client
// offline: whatever the bytes, the disc's texts come out clean and cut.
SONARCH_FUZZ_TARGET(cddb_entry) {
    const QString cache = sonarch::fuzz::scratchFolder() + QStringLiteral("/cddb");
    QDir().mkpath(cache + QStringLiteral("/rock"));
    sonarch::fuzz::scratchFile(QStringLiteral("cddb/rock/0a0b0c0d"), input);
    sonarch::CDDBControl client;
    sonarch::CDDBControl::CddbOptions options;
    options.CacheFolder = cache;
    options.OfflineMode = true;
    client.SetOptions(options);
    sonarch::CDDBControl::CddbDisc wanted;
    wanted.Category = QStringLiteral("rock");
    wanted.DiscId = 0x0a0b0c0d;
    const std::optional<sonarch::CDDBControl::CddbDisc> disc = client.GetFullDisc(wanted, 0);
    if (!disc)
        return;
    for (const QString& text : {disc->Title, disc->Artist, disc->Genre, disc->Year})
        if (text.size() > sonarch::CDDBControl::kTextWidth)
            __builtin_trap();
    for (const auto& track : disc->Tracks)
        for (const QChar c : track.Title)
            if (c.unicode() < 0x20)
                __builtin_trap();
}
