/*
 * Answers prompts with nobody at the screen: each one becomes a line on standard error and gets a
 * fixed reply that agrees to nothing beyond a plain Ok. It is the current Prompter for exactly as
 * long as the object lives.
 */
#include "app/UnattendedPrompter.h"

#include <cstdio>

namespace sonarch {

namespace {
void writeLine(const QString& title, const QString& text) {
    // One line per message, so that a log keeps each message whole.
    QString line = QStringLiteral("Sonarch: ") + title + QStringLiteral(": ") + text;
    // A text "a\nb" is logged as "a b".
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
} // namespace

// previous_ must be taken before the body installs this object, or the destructor would restore a
// pointer to itself. Nested instances have to be destroyed in reverse order.
UnattendedPrompter::UnattendedPrompter() : previous_(&Prompter::current()) {
    Prompter::setCurrent(this);
}

UnattendedPrompter::~UnattendedPrompter() {
    Prompter::setCurrent(previous_);
}

MsgAnswer UnattendedPrompter::message(const QString& text, const QString& title, MsgButtons buttons,
                                      MsgIcon) {
    writeLine(title, text);
    // Yes/No offers no Cancel, so it gets No; the other sets leave the switch for Cancel.
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        break;
    }
    return MsgAnswer::Cancel;
}

QString UnattendedPrompter::openFileName(const QString& title, const QString&, const QString&) {
    writeLine(title, QStringLiteral("no file chosen"));
    return {};
}

QString UnattendedPrompter::saveFileName(const QString& title, const QString&, const QString&) {
    writeLine(title, QStringLiteral("no file chosen"));
    return {};
}

QString UnattendedPrompter::folderName(const QString& title, const QString&) {
    writeLine(title, QStringLiteral("no folder chosen"));
    return {};
}

// nullopt means no answer, which differs from an empty text entered.
std::optional<QString> UnattendedPrompter::input(const QString& prompt, const QString& title,
                                                 const QString&) {
    writeLine(title, prompt);
    return std::nullopt;
}

} // namespace sonarch
