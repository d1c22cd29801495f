#include "FuzzTarget.h"

#include "app/state/Id3v1Tag.h"

#include <cstdlib>

// The tag block at the end of a file: read from the bytes and from a file, written back and
// read again with the same fields.
SONARCH_FUZZ_TARGET(id3v1) {
    using sonarch::Id3v1Tag;
    const auto tag = Id3v1Tag::fromBlock(input.right(Id3v1Tag::kSize));
    const QString path = sonarch::fuzz::scratchFile(QStringLiteral("song.mp3"), input);
    const auto fromFile = Id3v1Tag::readFromFile(path);
    if (tag.has_value() != fromFile.has_value())
        std::abort();
    if (!tag)
        return;
    const auto again = Id3v1Tag::fromBlock(tag->toBlock());
    if (!again || again->toBlock() != tag->toBlock())
        std::abort();
    if (!tag->writeToFile(path) || !Id3v1Tag::readFromFile(path))
        std::abort();
}
