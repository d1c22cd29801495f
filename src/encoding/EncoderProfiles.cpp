/*
 * Holds three constant text tables: audio profile names, video profile names and a detail line for
 * each video profile. Each accessor builds its own static list on the first call and returns that
 * same list by const reference from then on. InitProfiles() merely calls the accessors to have the
 * building done early, so an accessor called before it works just as well.
 */
#include "encoding/EncoderProfiles.h"

#include "app/state/PlayFileTypes.h"

namespace sonarch {

namespace {
// Appends empty strings up to 26 rows, so a reader can index 0 to 25 without checking the size and
// takes an empty text as an unused row. The 12 audio rows gain 14 empty ones and the 16 video rows
// gain 10; a longer list would pass unchanged.
QStringList padded(QStringList rows) {
    while (rows.size() < 26)
        rows.append(QString());
    return rows;
}
} // namespace

void EncoderProfiles::InitProfiles() {
    FileTypeNames();
    WmaProfileNames();
    WmvProfileNames();
    WmvProfileDetails();
}

const QStringList& EncoderProfiles::WmaProfileNames() {
    // The spacing is uneven and has to stay so: "8 Khz" has a blank where "16Khz" has none, and
    // evening them out would break the exact match.
    static const QStringList rows = padded({
        QStringLiteral("5 Kbps 8 Khz Mono"),
        QStringLiteral("8 Kbps 8 Khz Mono"),
        QStringLiteral("16 Kbps 16Khz Mono"),
        QStringLiteral("16 Kbps 16Khz Stereo"),
        QStringLiteral("32 Kbps 44 Khz Mono"),
        QStringLiteral("32 Kbps 32 Khz Stereo"),
        QStringLiteral("48 Kbps 32 Khz Stereo"),
        QStringLiteral("64 Kbps 44 Khz Stereo"),
        QStringLiteral("96 Kbps 44 Khz Stereo"),
        QStringLiteral("128 Kbps 44 Khz Stereo"),
        QStringLiteral("160 Kbps 44 Khz Stereo"),
        QStringLiteral("192 Kbps 44 Khz Stereo"),
    });
    return rows;
}

const QStringList& EncoderProfiles::WmvProfileNames() {
    // Rows 0, 2, 3 and 6 have two blanks before the parenthesis and the others have one; keep them
    // when editing.
    static const QStringList rows = padded({
        QStringLiteral("Video for dial-up modems or single channel ISDN  (28.8 to 56 Kbps)"),
        QStringLiteral("Video for LAN, cable modem, or xDSL (100 to 768 Kbps)"),
        QStringLiteral("Video for dial-up modems or LAN  (28.8 to 100 Kbps)"),
        QStringLiteral("Video with voice emphasis for dial-up modems  (28.8 Kbps)"),
        QStringLiteral("Video with audio emphasis for dial-up modems (28.8 Kbps)"),
        QStringLiteral("Video for Web servers (28.8 Kbps)"),
        QStringLiteral("Video for Web servers  (56 Kbps)"),
        QStringLiteral("Video for single-channel ISDN (64 Kbps)"),
        QStringLiteral("Video for e-mail and dual-channel ISDN (128 Kbps)"),
        QStringLiteral("Video for broadband NTSC (256 Kbps)"),
        QStringLiteral("Video for broadband NTSC (384 Kbps)"),
        QStringLiteral("Video for broadband NTSC (768 Kbps)"),
        QStringLiteral("Video for broadband NTSC (1500 Kbps total)"),
        QStringLiteral("Video for broadband NTSC (2 Mbps total)"),
        QStringLiteral("Video for broadband film content (768 Kbps)"),
        QStringLiteral("Video for broadband film content (1500 Kbps total)"),
    });
    return rows;
}

const QStringList& EncoderProfiles::WmvProfileDetails() {
    // Tied to the video names by row number alone: row 9 here, "256 Kbps 320 * 240", belongs to
    // the 256 Kbps NTSC name. A row added or moved in one table needs the same change in the
    // other. Rows 4 and 5 are equal, as are 12 and 15, so a detail text cannot be used to find its
    // row.
    static const QStringList rows = padded({
        QStringLiteral("28.8 - 56 Kbps  176 * 132 Pixels 8KHz Mono"),
        QStringLiteral("100 - 768 Kbps 320 * 240 Pixels 32KHz Stereo"),
        QStringLiteral("28.8 - 100 Kbps 176 * 132 Pixels 8KHz Mono"),
        QStringLiteral("28.8 Kbps 176 * 132 Pixels 8KHz Mono"),
        QStringLiteral("28.8 Kbps 160 * 120 Pixels 8KHz Mono"),
        QStringLiteral("28.8 Kbps 160 * 120 Pixels 8KHz Mono"),
        QStringLiteral("56 Kbps 176 * 132 Pixels 11KHz Mono"),
        QStringLiteral("64 Kbps 240 * 176 Pixels 11KHz Mono"),
        QStringLiteral("128 Kbps 320 * 240 Pixels 16KHz Mono"),
        QStringLiteral("256 Kbps 320 * 240 Pixels 32KHz Stereo"),
        QStringLiteral("384 Kbps 320 * 240 Pixels 32Khz Stereo"),
        QStringLiteral("768 Kbps 320 * 240 Pixels 44.1Khz Stereo"),
        QStringLiteral("1500 Kbps 640 * 480 Pixels 44.1KHz Stereo"),
        QStringLiteral("2 Mbps 640 * 480 Pixels 44.1KHz Stereo"),
        QStringLiteral("768 Kbps 640 * 480 Pixels 44.1KHz Stereo"),
        QStringLiteral("1500 Kbps 640 * 480 Pixels 44.1KHz Stereo"),
    });
    return rows;
}

} // namespace sonarch
