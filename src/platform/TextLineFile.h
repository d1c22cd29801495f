#pragma once

#include <QString>
#include <QStringList>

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

class TextLineReader {
public:
    // Reads the whole file; exists() is false when it could not be opened.
    explicit TextLineReader(const QString& path);

    bool exists() const { return exists_; }
    bool atEnd() const { return next_ >= lines_.size(); }
    int lineCount() const { return static_cast<int>(lines_.size()); }

    // The next line whole, or nullopt at the end of the file.
    std::optional<QString> text();
    // The number on the next line, blanks ignored. nullopt at the end of the file; a line that
    // holds no number gives 0 (the line is consumed either way).
    std::optional<qint64> number();

private:
    QStringList lines_;
    qsizetype next_ = 0;
    bool exists_ = false;
};

// True when a name can be stored as one line of a line file.
inline bool fitsOnOneLine(const QString& text) {
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

} // namespace sonarch
