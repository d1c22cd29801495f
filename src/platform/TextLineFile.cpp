#include "platform/TextLineFile.h"

#include "platform/WholeFile.h"

#include <QFile>

namespace sonarch {

QString TextLineWriter::numberLine(qint64 value) {
    return (value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value)) +
           QLatin1Char(' ');
}

void TextLineWriter::text(const QString& line) {
    // A line break inside an item would shift every later line of the file. Names holding one
    // are refused where they enter the program; this is the last guard.
    QString single = line;
    single.remove(QLatin1Char('\r'));
    single.remove(QLatin1Char('\n'));
    lines_.append(single);
}

void TextLineWriter::number(qint64 value) {
    lines_.append(numberLine(value));
}

bool TextLineWriter::save(const QString& path) {
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    if (!writeWholeFile(path, bytes, &error_))
        return false;
    error_.clear();
    return true;
}

TextLineReader::TextLineReader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    exists_ = true;
    QString content = QString::fromUtf8(file.readAll());
    if (content.isEmpty())
        return;
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = content.split(QLatin1Char('\n'));
    // A final line end closes the last line; it does not open an empty one.
    if (lines_.constLast().isEmpty())
        lines_.removeLast();
}

std::optional<QString> TextLineReader::text() {
    if (atEnd())
        return std::nullopt;
    return lines_.at(next_++);
}

std::optional<qint64> TextLineReader::number() {
    const std::optional<QString> line = text();
    if (!line)
        return std::nullopt;
    bool ok = false;
    const qint64 value = line->trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace sonarch
