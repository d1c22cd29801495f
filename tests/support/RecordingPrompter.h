#pragma once

#include "platform/Prompter.h"

#include <QList>
#include <QString>

#include <deque>

namespace sonarch::test {

// A scripted Prompter: records every box and dialog and answers from queues the test fills.
// Installed for its lifetime. Unscripted boxes get the cautious answer: OK for OK and
// OK/Cancel boxes, No for Yes/No boxes, Cancel for Retry/Cancel boxes; unscripted file
// dialogs and input boxes are cancelled.
class RecordingPrompter : public Prompter {
public:
    struct Box {
        QString text;
        QString title;
        MsgButtons buttons;
        MsgIcon icon;
    };
    struct Dialog {
        QString kind; // "open", "save", "folder" or "input"
        QString title;
        QString folderOrPrompt;
        QString filterOrDefault;
    };

    RecordingPrompter();
    ~RecordingPrompter() override;

    std::deque<MsgAnswer> answers;             // consumed by message()
    std::deque<QString> fileNames;             // consumed by the file and folder dialogs ("" = cancel)
    std::deque<std::optional<QString>> inputs; // consumed by input()

    QList<Box> boxes;
    QList<Dialog> dialogs;

    // Texts of the boxes shown so far, in order.
    QStringList texts() const;
    const Box& last() const { return boxes.constLast(); }

    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString folderName(const QString& title, const QString& folder) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;

private:
    Prompter* previous_ = nullptr;
};

} // namespace sonarch::test
