/*
 * Gives the fuzz targets input files on disk and a prompter without windows; the folder and the
 * prompter are function statics, made on first use and kept until exit.
 */
#include "FuzzTarget.h"

#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sonarch::fuzz {

QString scratchFolder() {
    static QTemporaryDir folder;
    return folder.path();
}

QString scratchFile(const QString& name, const QByteArray& input) {
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    // A name may hold subfolders, as in cddb/rock/0a0b0c0d, and QFile creates no missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncating keeps the tail of a longer earlier input out of this one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(input);
    return path;
}

namespace {
class QuietPrompter : public Prompter {
public:
    MsgAnswer message(const QString&, const QString&, MsgButtons buttons, MsgIcon) override {
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok
                                         : (buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel);
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    // {} is an empty optional here, not one holding an empty string.
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
};
} // namespace

void answerBoxesQuietly() {
    // Static, as the pointer passed on must outlive this call.
    static QuietPrompter quiet;
    Prompter::setCurrent(&quiet);
}

} // namespace sonarch::fuzz
