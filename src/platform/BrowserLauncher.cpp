#include "platform/BrowserLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <memory>
#include <optional>

namespace sonarch {

namespace {

struct Command {
    QString program;
    QStringList arguments;
};

// The first entry of $BROWSER whose program exists, with the address put in its place.
std::optional<Command> commandFromEnvironment(const QString& url) {
    const QString list = qEnvironmentVariable("BROWSER");
    for (const QString& entry : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        QStringList words = QProcess::splitCommand(entry);
        if (words.isEmpty())
            continue;
        const QString program = QStandardPaths::findExecutable(words.takeFirst());
        if (program.isEmpty())
            continue;
        bool placed = false;
        for (QString& word : words) {
            // One pass, so that "%" signs in the address itself are never rewritten.
            QString out;
            for (qsizetype i = 0; i < word.size(); ++i) {
                if (word[i] == QLatin1Char('%') && i + 1 < word.size() && word[i + 1] == QLatin1Char('s')) {
                    out += url;
                    placed = true;
                    ++i;
                } else if (word[i] == QLatin1Char('%') && i + 1 < word.size() &&
                           word[i + 1] == QLatin1Char('%')) {
                    out += QLatin1Char('%');
                    ++i;
                } else {
                    out += word[i];
                }
            }
            word = out;
        }
        if (!placed && !url.isEmpty())
            words << url;
        return Command{program, words};
    }
    return std::nullopt;
}

} // namespace

QString BrowserLauncher::normalise(const QString& address) {
    // The text is the browser's to read, as the user gave it; only an option is refused.
    return address.startsWith(QLatin1Char('-')) ? QString() : address;
}

BrowserLauncher::Result BrowserLauncher::open(const QString& address, std::function<void()> onFailure) {
    const QString url = normalise(address);
    if (url.isEmpty() && !address.isEmpty())
        return Result::BadAddress;
    std::optional<Command> command = commandFromEnvironment(url);
    if (!command) {
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (xdgOpen.isEmpty())
            return Result::NotFound;
        command = Command{xdgOpen, url.isEmpty() ? QStringList() : QStringList{url}};
    }

    // The process reports when it ends and then deletes itself. It has no parent on purpose: a
    // browser run in the foreground may outlive the program, and a QProcess destroyed at exit
    // would kill it.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    auto fail = std::make_shared<std::function<void()>>(std::move(onFailure));
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, fail](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         if (*fail)
                             (*fail)();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, fail](int exitCode, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || exitCode != 0) && *fail)
                             (*fail)();
                         process->deleteLater();
                     });
    process->start(command->program, command->arguments);
    return Result::Started;
}

} // namespace sonarch
