/*
 * Runs the ffprobe program on a file and picks the codecs, duration and tags out of its JSON
 * output.
 */
#include "support/FfProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace sonarch::test {

std::optional<ProbeResult> ffprobe(const QString& path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                 QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
                 path});
    // The wait also fails when the program could not start, so a missing ffprobe and one that runs
    // past 30 seconds both end here.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    ProbeResult result;
    for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        // Any type but audio selects videoCodec here; the test below keeps other streams, such as
        // subtitles, from being stored in it. It also keeps the first codec found when a later
        // stream has the same type.
        QString& codec = type == QLatin1String("audio") ? result.audioCodec : result.videoCodec;
        if (codec.isEmpty() && (type == QLatin1String("audio") || type == QLatin1String("video")))
            codec = stream.value(QStringLiteral("codec_name")).toString();
    }
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    // The duration is a JSON string, hence the two conversions; without one the result is 0, not
    // the default -1.
    result.duration = format.value(QStringLiteral("duration")).toString().toDouble();
    const QJsonObject tags = format.value(QStringLiteral("tags")).toObject();
    for (auto it = tags.begin(); it != tags.end(); ++it)
        result.tags.insert(it.key().toLower(), it.value().toString());
    return result;
}

} // namespace sonarch::test
