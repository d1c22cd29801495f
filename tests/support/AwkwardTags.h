#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sonarch::test {

// The texts a window shows of a tag, and its genre byte.
struct ShownTag {
    QString title, artist, album, year, comment;
    int genre = 0;
    bool operator==(const ShownTag&) const = default;
};

// One MP3 of the awkward-tag set: how real files arrive from other taggers and other systems.
struct AwkwardTagFile {
    const char* name; // the case, for test messages
    QString fileName; // with its extension in the case the case needs
    QByteArray bytes; // the whole file: the generated audio, then what follows it
    bool tagged;      // it ends with an ID3v1 block
    ShownTag shown;   // what every window shows of that block (all empty without one)
};

// The set, one file per case, each with a distinct title: NUL-padded fields, blank-padded,
// full-width (30 characters, no terminator), Windows-1252 accents, an empty tag (NUL fields,
// genre 255), no tag, a tag after an APE block; the extensions are ".mp3", ".MP3", ".Mp3" and
// ".mP3" across the set. Empty when no MP3 could be encoded here.
QList<AwkwardTagFile> awkwardTagFiles();

// Writes the set into folder; returns it.
QList<AwkwardTagFile> writeAwkwardTagFiles(const QString& folder);

// A field's bytes padded to width with NUL bytes, as many taggers write them.
QByteArray nulPadded(const QByteArray& text, int width = 30);

} // namespace sonarch::test
