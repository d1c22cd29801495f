#pragma once

#include <QString>

#include <optional>

namespace sonarch {

// A track's disc identifier: the lookup service's category and disc id, and the track number.
// It leads from an MP3 file back to its disc through the lookup (or its cache).
struct CddbFileId {
    QString Category;
    quint32 DiscId = 0;
    int Track = 0; // 1-based

    QString toText() const; // "rock 0a0b0c0d 3"
    static std::optional<CddbFileId> fromText(const QString& text);
    friend bool operator==(const CddbFileId&, const CddbFileId&) = default;
};

// Writes and reads disc identifiers in MP3 files: an ID3v2 user text frame "CDDB File ID"
// (TagLib); the file's other frames and its ID3v1 tag are kept.
class CddbTagger {
public:
    static CddbFileId InitTagFromDisc(const QString& category, quint32 discId, int track) {
        return {category, discId, track};
    }
    // False when the file cannot be opened or saved as an MP3.
    static bool WriteTagToFile(const CddbFileId& id, const QString& mp3Path);
    // The identifier in the file, or none.
    static std::optional<CddbFileId> ReadFromFile(const QString& mp3Path);
};

} // namespace sonarch
