#include "platform/FileAssociations.h"

#include "platform/TextLineFile.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStandardPaths>
#include <QStringList>

namespace sonarch {

namespace {

const QByteArray kDefaultGroup = QByteArrayLiteral("[Default Applications]");

// mimeapps.list as its lines, each with its own line end, so that an edit rewrites only the
// lines it changes and every other byte of the file stays as it was.
class MimeAppsList {
public:
    explicit MimeAppsList(const QByteArray& content) {
        qsizetype start = 0;
        while (start < content.size()) {
            const qsizetype end = content.indexOf('\n', start);
            if (end < 0) {
                lines_.append(content.mid(start));
                break;
            }
            lines_.append(content.mid(start, end - start + 1));
            start = end + 1;
        }
        if (!lines_.isEmpty() && lines_.first().endsWith("\r\n"))
            eol_ = QByteArrayLiteral("\r\n");
    }

    QByteArray bytes() const { return lines_.join(); }

    // The value of the last line for the key in the default group (as a key file reader keeps
    // the last of duplicate keys).
    std::optional<QByteArray> value(const QByteArray& key) const {
        std::optional<QByteArray> found;
        forEachKeyLine(key, [&](qsizetype index) { found = valueOf(lines_.at(index)); });
        return found;
    }

    void setValue(const QByteArray& key, const QByteArray& value) {
        const QByteArray line = key + '=' + value + eol_;
        bool replaced = false;
        forEachKeyLine(key, [&](qsizetype index) {
            lines_[index] = line;
            replaced = true;
        });
        if (replaced)
            return;
        qsizetype insertAt = -1; // after the last key line of the last default group
        bool inGroup = false;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const QByteArray trimmed = lines_.at(i).trimmed();
            if (trimmed.startsWith('[')) {
                inGroup = trimmed == kDefaultGroup;
                if (inGroup)
                    insertAt = i + 1;
            } else if (inGroup && !trimmed.isEmpty()) {
                insertAt = i + 1;
            }
        }
        if (insertAt < 0) {
            closeLastLine();
            lines_.append(kDefaultGroup + eol_);
            insertAt = lines_.size();
        } else if (insertAt == lines_.size()) {
            closeLastLine();
        }
        lines_.insert(insertAt, line);
    }

    void remove(const QByteArray& key) {
        QList<qsizetype> found;
        forEachKeyLine(key, [&](qsizetype index) { found.prepend(index); });
        for (qsizetype index : found)
            lines_.removeAt(index);
    }

private:
    static QByteArray keyOf(const QByteArray& line) {
        const qsizetype equals = line.indexOf('=');
        return equals < 0 ? QByteArray() : line.left(equals).trimmed();
    }
    static QByteArray valueOf(const QByteArray& line) { return line.mid(line.indexOf('=') + 1).trimmed(); }

    template <typename F> void forEachKeyLine(const QByteArray& key, F f) const {
        bool inGroup = false;
        for (qsizetype i = 0; i < lines_.size(); ++i) {
            const QByteArray trimmed = lines_.at(i).trimmed();
            if (trimmed.startsWith('['))
                inGroup = trimmed == kDefaultGroup;
            else if (inGroup && !trimmed.startsWith('#') && keyOf(trimmed) == key)
                f(i);
        }
    }

    void closeLastLine() {
        if (!lines_.isEmpty() && !lines_.constLast().endsWith('\n'))
            lines_.last() += eol_;
    }

    QList<QByteArray> lines_;
    QByteArray eol_ = QByteArrayLiteral("\n");
};

bool hasControlCharacters(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// True when the value names only the program's own entry.
bool isOwnValue(const QString& value) {
    const QStringList ids = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return ids.size() == 1 && ids.first().trimmed() == FileAssociations::desktopId();
}

// Reads a whole file; nullopt when it exists but cannot be read, empty when it does not exist.
std::optional<QByteArray> readIfPresent(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeWholeFile(path, bytes, error);
}

FileAssociations::Result failure(const QString& error) {
    return {false, error};
}

} // namespace

const std::array<FileAssociations::Slot, FileAssociations::kSlotCount>&
FileAssociations::AssociatedExtensions() {
    // MIME types as the shared MIME database names them. An extension it does not know takes
    // the type of its family (".M1V" MPEG video, ".MPA" MPEG audio, ".RMI" MIDI); DWD and SA
    // have none.
    static const std::array<Slot, kSlotCount> slots = {{
        {".MP3", "audio/mpeg"},
        {".MPG", "video/mpeg"},
        {".MPEG", "video/mpeg"},
        {".M1V", "video/mpeg"},
        {".MP2", "audio/mp2"},
        {".MPA", "audio/mpeg"},
        {".MPE", "video/mpeg"},
        {".WMA", "audio/x-ms-wma"},
        {".WMV", "video/x-ms-wmv"},
        {".WAV", "audio/x-wav"},
        {".AVI", "video/x-msvideo"},
        {".WAX", "audio/x-ms-asx"},
        {".MID", "audio/midi"},
        {".RMI", "audio/midi"},
        {".MOV", "video/quicktime"},
        {".QT", "video/quicktime"},
        {".AIF", "audio/x-aiff"},
        {".AIFC", "audio/x-aifc"},
        {".DWD", ""},
        {".DWD", ""},
        {".SA", ""},
        {".AU", "audio/basic"},
        {".SND", "audio/basic"},
    }};
    return slots;
}

QString FileAssociations::desktopId() {
    return QStringLiteral("sonarch.desktop");
}

QString FileAssociations::ownDefaultValue() {
    return desktopId() + QLatin1Char(';');
}

FileAssociations::FileAssociations(const QString& programFolder, const QString& programPath)
    : programFolder_(programFolder), programPath_(programPath) {}

QString FileAssociations::backupPath() const {
    return programFolder_ + QStringLiteral("/Data/FAS.TXT");
}

QString FileAssociations::applicationsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications");
}

QString FileAssociations::desktopEntryPath() {
    return applicationsFolder() + QLatin1Char('/') + desktopId();
}

QString FileAssociations::mimeappsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/mimeapps.list");
}

QString FileAssociations::desktopEntryText(const QString& programPath) {
    if (!QDir::isAbsolutePath(programPath) || hasControlCharacters(programPath))
        return QString();
    // The program stands quoted in the Exec line: inside the quotes ", `, $ and \ take a
    // backslash; the line is then a desktop-entry string, where a backslash is doubled again,
    // and a literal % is written %%.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));

    QStringList types;
    for (const Slot& slot : AssociatedExtensions()) {
        const QString type = QString::fromLatin1(slot.mimeType);
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Sonarch\n"
                          "Comment=FAS\n") +
           QStringLiteral("Exec=\"") + quoted + QStringLiteral("\" %f\n") + QStringLiteral("MimeType=") +
           types.join(QLatin1Char(';')) + QStringLiteral(";\nNoDisplay=true\nTerminal=false\n");
}

std::optional<QString> FileAssociations::ReadExtensionDefault(int slot) const {
    if (slot < 0 || slot >= kSlotCount)
        return std::nullopt;
    const QByteArray type = AssociatedExtensions()[slot].mimeType;
    if (type.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> content = readIfPresent(mimeappsPath());
    if (!content)
        return std::nullopt;
    const std::optional<QByteArray> value = MimeAppsList(*content).value(type);
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(*value);
}

FileAssociations::Result FileAssociations::SetAsDefault(int makeDefault) {
    const bool setting = makeDefault != 0;
    const std::optional<QByteArray> content = readIfPresent(mimeappsPath());
    if (!content)
        return failure(mimeappsPath() + QStringLiteral(" could not be read."));
    MimeAppsList list(*content);
    const auto& slots = AssociatedExtensions();
    const auto currentDefault = [&](int n) -> std::optional<QString> {
        if (slots[n].mimeType[0] == '\0')
            return std::nullopt;
        const std::optional<QByteArray> value = list.value(slots[n].mimeType);
        return value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt;
    };

    QStringList previous(kSlotCount);
    const bool backupExisted = QFile::exists(backupPath());
    if (backupExisted) {
        TextLineReader backup(backupPath());
        // Without the saved values a restore has nothing to give back, and a rewrite would lose
        // them: leave everything as it is.
        if (!backup.exists())
            return failure(backupPath() + QStringLiteral(" could not be read."));
        for (int n = 0; n < kSlotCount && !backup.atEnd(); ++n)
            previous[n] = backup.text().value_or(QString());
    }
    for (int n = 0; n < kSlotCount; ++n) {
        // Our own value is never a previous opener: a restore must give the type away.
        const std::optional<QString> value = currentDefault(n);
        if (value && !isOwnValue(*value))
            previous[n] = *value;
    }

    TextLineWriter backup;
    for (const QString& value : previous)
        backup.text(value);
    QDir().mkpath(programFolder_ + QStringLiteral("/Data"));
    if (!backup.save(backupPath()) && setting)
        return failure(backupPath() + QStringLiteral(": ") + backup.error());
    if (!backupExisted && !setting)
        return {};

    QString error;
    if (setting) {
        const QString entry = desktopEntryText(programPath_);
        if (entry.isEmpty())
            return failure(QStringLiteral("The program path cannot be used in a desktop entry: ") +
                           programPath_);
        // The entry first, so that no type ever points at a missing program.
        if (!writeWhole(desktopEntryPath(), entry.toUtf8(), &error))
            return failure(error);
    }
    // Several extensions share a type; its value is the first usable one saved for them. A saved
    // value is text from a file anyone may edit: one that could not stand on its own line counts
    // as none, and a type without one goes back to the desktop's own choice.
    QList<QByteArray> types;
    QHash<QByteArray, QString> restored;
    for (int n = 0; n < kSlotCount; ++n) {
        const QByteArray type = slots[n].mimeType;
        if (type.isEmpty())
            continue;
        if (!types.contains(type))
            types.append(type);
        if (!restored.contains(type) && !previous[n].isEmpty() && !hasControlCharacters(previous[n]))
            restored.insert(type, previous[n]);
    }
    for (const QByteArray& type : types) {
        if (setting)
            list.setValue(type, ownDefaultValue().toUtf8());
        else if (restored.contains(type))
            list.setValue(type, restored.value(type).toUtf8());
        else
            list.remove(type);
    }
    const QByteArray updated = list.bytes();
    if (updated != *content && !writeWhole(mimeappsPath(), updated, &error))
        return failure(error);
    return {};
}

} // namespace sonarch
