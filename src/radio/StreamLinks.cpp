/*
 * Offers the user a copy of the pending stream link. SaveLink takes the link out of the shared
 * ProgramState, asks, suggests a name from the clip's details and hands the bytes to
 * writeWholeFile. A refusal at either dialog ends it silently, while a failed read or write ends
 * in a message.
 */
#include "radio/StreamLinks.h"

#include "app/state/ProgramState.h"
#include "platform/Prompter.h"
#include "platform/WholeFile.h"
#include "songinfo/FileDetails.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sonarch {

void StreamLinks::SaveLink() {
    const QString link = state_.PendingStreamLink;
    // Forgotten whatever happens below, so the offer is never made twice.
    state_.PendingStreamLink.clear();
    if (link.isEmpty())
        return;
    Prompter& prompter = Prompter::current();
    if (prompter.message(QStringLiteral("Save this link?"), QStringLiteral("Link"), MsgButtons::YesNo,
                         MsgIcon::Information) != MsgAnswer::Yes)
        return;
    // Artist goes before title; with both empty, the name from the previous use stays as the
    // suggestion.
    if (!details_.artist().isEmpty())
        lastName_ = details_.artist();
    else if (!details_.title().isEmpty())
        lastName_ = details_.title();
    const QString folder = state_.config.DefaultDirectory;
    const QString start = lastName_.isEmpty() ? folder : QDir(folder).filePath(lastName_);
    const QString target =
        prompter.openFileName(QStringLiteral("Link"), start, QStringLiteral("ASX (*.ASX)"));
    if (target.isEmpty())
        return;
    // Kept before the copy is tried, so the name survives a failed write.
    lastName_ = QFileInfo(target).fileName();
    // QFile opens local paths only, so a web address ends in the message.
    QFile source(link);
    QString error;
    if (!source.open(QIODevice::ReadOnly)) {
        error = link + QStringLiteral(": ") + source.errorString();
    } else {
        const QByteArray bytes = source.readAll();
        if (source.error() == QFileDevice::NoError && writeWholeFile(target, bytes, &error))
            return;
        // Still empty after a failed read, since && then skips writeWholeFile.
        if (error.isEmpty())
            error = link + QStringLiteral(": ") + source.errorString();
    }
    // The user asked for the copy: a failure says so (an existing file of that name is kept).
    prompter.message(QStringLiteral("The link could not be saved.\n") + error, QStringLiteral("Link"),
                     MsgButtons::Ok, MsgIcon::Warning);
}

} // namespace sonarch
