#pragma once

#include <QStringList>

namespace sonarch {

// The media encoder's profile tables, filled once at start and never changed. The names are
// matched character for character against the profiles the encoder offers, so their blanks
// and case are data.
class EncoderProfiles {
public:
    // Fills the tables (and makes sure the play-type descriptions are ready). Idempotent.
    static void InitProfiles();

    static const QStringList& WmaProfileNames();   // rows 0..11 used of 0..25
    static const QStringList& WmvProfileNames();   // rows 0..15 used of 0..25
    static const QStringList& WmvProfileDetails(); // same rows as WmvProfileNames
};

} // namespace sonarch
