#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace sonarch::test {

// What ffprobe reads from a media file: the first audio stream's codec, the first video
// stream's codec, the container's duration and its tags (keys in lower case).
struct ProbeResult {
    QString audioCodec;
    QString videoCodec;
    double duration = -1;
    QMap<QString, QString> tags;
};

// nullopt when ffprobe is missing or cannot read the file.
std::optional<ProbeResult> ffprobe(const QString& path);

} // namespace sonarch::test
