#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace sonarch {

// The program's line files (Config.dat, Mixer.dat, queue files, ...): UTF-8 text, one item per
// line, written with CR LF and read with CR LF or LF. Numbers are written with one blank before a
// non-negative number (a minus sign takes its place) and one blank after it: " 1 ", "-1 ".
class TextLineWriter {
public:
    void text(const QString& line);
    void number(qint64 value);
    const QStringList& lines() const { return lines_; }

    // Writes the file whole (QSaveFile): on failure the old file stays as it was.
    // Returns false when it could not be written; error() then says why.
    bool save(const QString& path);
    QString error() const { return error_; }

    static QString numberLine(qint64 value);

private:
    QStringList lines_;
    QString error_;
};

// Reads a line file one line at a time, so a reader that wants a few lines never takes the
// rest of the file, and a line longer than maxLineBytes (in UTF-8 bytes, line end not counted)
// is refused: it is stepped over without being kept, and given as an empty text.
class TextLineReader {
public:
    // The longest path the system takes; no line of a line file holds more.
    static constexpr int kLongestPath = 4096;

    // Opens the file; exists() is false when it could not be opened.
    explicit TextLineReader(const QString& path, int maxLineBytes = kLongestPath);
    ~TextLineReader();

    bool exists() const { return exists_; }
    bool atEnd() const;

    // The next line whole, or nullopt at the end of the file.
    std::optional<QString> text();
    // The number on the next line, blanks ignored. nullopt at the end of the file; a line that
    // holds no number gives 0 (the line is consumed either way).
    std::optional<qint64> number();

    // True when the line last read was refused for its length.
    bool lastLineTooLong() const { return lastTooLong_; }
    // The numbers (from 1) of the lines refused so far.
    const QList<qint64>& tooLongLines() const { return tooLong_; }
    int maxLineBytes() const { return maxLineBytes_; }

private:
    std::unique_ptr<QFile> file_;
    int maxLineBytes_;
    qint64 lineNumber_ = 0;
    bool exists_ = false;
    bool lastTooLong_ = false;
    QList<qint64> tooLong_;
};

// The message for lines a reader refused: names the file, the lines and the limit.
QString tooLongLinesMessage(const QString& path, const QList<qint64>& lines, int maxLineBytes);

// True when a name can be stored as one line of a line file.
inline bool fitsOnOneLine(const QString& text) {
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

} // namespace sonarch
