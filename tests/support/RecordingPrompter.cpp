/*
 * Plays the user's part in message boxes and dialogs, without showing anything. The constructor
 * makes the object the current Prompter, so requests that go through Prompter::current() arrive
 * here. Each request is logged first and then answered from the front of a queue, or by a fixed
 * reply when that queue is empty.
 */
#include "support/RecordingPrompter.h"

namespace sonarch::test {

RecordingPrompter::RecordingPrompter() {
    previous_ = &Prompter::current();
    Prompter::setCurrent(this);
}

RecordingPrompter::~RecordingPrompter() {
    Prompter::setCurrent(nullptr);
}

QStringList RecordingPrompter::texts() const {
    QStringList result;
    for (const Box& box : boxes)
        result << box.text;
    return result;
}

MsgAnswer RecordingPrompter::message(const QString& text, const QString& title, MsgButtons buttons,
                                     MsgIcon icon) {
    boxes.append({text, title, buttons, icon});
    // Scripted answers are used up in order and are not checked against the buttons offered. With
    // only Yes queued, a first Yes/No box gets Yes and a second gets No.
    if (!answers.empty()) {
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::No;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

QString RecordingPrompter::openFileName(const QString& title, const QString& folder, const QString& filter) {
    // The open, save and folder dialogs draw on the same fileNames queue, so a test queues names
    // in the order the dialogs appear, whatever their kind.
    dialogs.append({QStringLiteral("open"), title, folder, filter});
    if (fileNames.empty())
        return QString();
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString RecordingPrompter::folderName(const QString& title, const QString& folder) {
    dialogs.append({QStringLiteral("folder"), title, folder, QString()});
    if (fileNames.empty())
        return QString();
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString RecordingPrompter::saveFileName(const QString& title, const QString& folder, const QString& filter) {
    dialogs.append({QStringLiteral("save"), title, folder, filter});
    if (fileNames.empty())
        return QString();
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

std::optional<QString> RecordingPrompter::input(const QString& prompt, const QString& title,
                                                const QString& defaultText) {
    dialogs.append({QStringLiteral("input"), title, prompt, defaultText});
    // A queued nullopt cancels one input box in the middle of a script, while a queued empty
    // string is an accepted, empty entry.
    if (inputs.empty())
        return std::nullopt;
    const std::optional<QString> value = inputs.front();
    inputs.pop_front();
    return value;
}

} // namespace sonarch::test
