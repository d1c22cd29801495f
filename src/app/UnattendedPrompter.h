#pragma once

#include "platform/Prompter.h"

namespace sonarch {

// Stands in for the user while a termination signal ends the program: nobody may be at the
// screen, so a box would hold the process for ever. Each message goes to standard error and gets
// the answer that changes nothing (OK, No, Cancel); file dialogs and input boxes are cancelled.
// Installed for its own lifetime; the prompter in force before comes back afterwards.
class UnattendedPrompter : public Prompter {
public:
    UnattendedPrompter();
    ~UnattendedPrompter() override;
    UnattendedPrompter(const UnattendedPrompter&) = delete;
    UnattendedPrompter& operator=(const UnattendedPrompter&) = delete;

    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString folderName(const QString& title, const QString& folder) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;

private:
    Prompter* previous_;
};

} // namespace sonarch
