#include "platform/TextLineFile.h"

#include "platform/WholeFile.h"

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

TextLineReader::TextLineReader(const QString& path, int maxLineBytes)
    : file_(std::make_unique<QFile>(path)), maxLineBytes_(maxLineBytes) {
    exists_ = file_->open(QIODevice::ReadOnly);
}

TextLineReader::~TextLineReader() = default;

bool TextLineReader::atEnd() const {
    return !exists_ || file_->atEnd();
}

std::optional<QString> TextLineReader::text() {
    if (atEnd())
        return std::nullopt;
    ++lineNumber_;
    // Room for the longest line taken, its CR LF and one byte more, which tells a line too long.
    QByteArray line = file_->readLine(maxLineBytes_ + 3);
    bool ended = line.endsWith('\n');
    if (!ended && !file_->atEnd()) {
        // Too long: find its end in large blocks, never holding it whole, and go on after it.
        line.clear();
        while (!ended) {
            const QByteArray block = file_->read(1024 * 1024);
            if (block.isEmpty())
                break;
            const qsizetype end = block.indexOf('\n');
            if (end >= 0) {
                file_->seek(file_->pos() - (block.size() - end - 1));
                ended = true;
            }
        }
        lastTooLong_ = true;
    } else {
        if (ended) {
            line.chop(1);
            if (line.endsWith('\r'))
                line.chop(1);
        }
        lastTooLong_ = line.size() > maxLineBytes_;
    }
    if (lastTooLong_) {
        tooLong_.append(lineNumber_);
        return QString();
    }
    return QString::fromUtf8(line);
}

std::optional<qint64> TextLineReader::number() {
    const std::optional<QString> line = text();
    if (!line)
        return std::nullopt;
    bool ok = false;
    const qint64 value = line->trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QString tooLongLinesMessage(const QString& path, const QList<qint64>& lines, int maxLineBytes) {
    QStringList numbers;
    for (qint64 line : lines.mid(0, 10))
        numbers << QString::number(line);
    if (lines.size() > 10)
        numbers << QStringLiteral("...");
    return path + QStringLiteral(": ") +
           (lines.size() == 1 ? QStringLiteral("line ") : QStringLiteral("lines ")) +
           numbers.join(QStringLiteral(", ")) +
           QStringLiteral(" longer than %1 bytes, left out.").arg(maxLineBytes);
}

} // namespace sonarch
