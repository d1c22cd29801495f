#pragma once

#include "app/state/CddbDisc.h"

#include <QString>

#include <optional>

namespace sonarch {

// What the "MP3 File Info" dialog needs of the disc lookup: the disc identifier that a file may
// carry, the look-up of a file's disc, the disc dialog and the writing of an identifier. The
// disc-lookup subsystem implements it; until one is given the dialog finds no identifier and no
// disc.
class FileLookupHost {
public:
    virtual ~FileLookupHost() = default;

    // The disc identifier stored in the file at path; empty when it carries none or cannot be read.
    virtual QString fileId(const QString& path) = 0;
    // "Look Up File": the disc of the file's identifier, else one the user picks from the
    // service's last matches. Says itself when nothing matched or the look-up failed; nullopt then.
    virtual std::optional<CddbDisc> lookUpFile(const QString& path) = 0;
    // "Full Disk Info": the lookup's own dialog of a disc.
    virtual void showDiscDialog(const CddbDisc& disc) = 0;
    // Writes the identifier of track (1-based) of disc into the file; false when that failed.
    virtual bool writeFileId(const CddbDisc& disc, int track, const QString& path) = 0;
};

} // namespace sonarch
