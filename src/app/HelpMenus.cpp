/*
 * Opens the help and web pages through callbacks that the window supplies, and lets the user set
 * the slideshow interval. The web addresses are looked up in the settings at each call, with a
 * built-in default. SetInfoTimer parses the typed text with leadingNumber, keeps the result in
 * milliseconds in the shared configuration and emits a signal when the value changed.
 */
#include "app/HelpMenus.h"

#include "app/state/ProgramState.h"
#include "platform/DefaultFiles.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

#include <cmath>

namespace sonarch {

HelpMenus::HelpMenus(ProgramState& state, QObject* parent) : QObject(parent), state_(state) {}

void HelpMenus::Contents() {
    if (OpenHelpPage)
        OpenHelpPage(DefaultFiles::path(state_.ProgramFolder, DefaultFiles::kHelp));
}

QString HelpMenus::updatesPage() {
    return SettingsStore::value(QStringLiteral("Sonarch"), QStringLiteral("Web"), kUpdatesName,
                                kDefaultUpdatesPage);
}

QString HelpMenus::freeSoftwarePage() {
    return SettingsStore::value(QStringLiteral("Sonarch"), QStringLiteral("Web"), kFreeSoftwareName,
                                kDefaultFreeSoftwarePage);
}

void HelpMenus::Updates() {
    if (WebConnect)
        WebConnect(updatesPage());
}

void HelpMenus::FreeSoftware() {
    if (WebConnect)
        WebConnect(freeSoftwarePage());
}

double HelpMenus::leadingNumber(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            digits += c;
    }
    // Sign, digits, one decimal point, digits, and an exponent with its own digits.
    qsizetype i = 0;
    auto digitsFrom = [&digits](qsizetype at) {
        while (at < digits.size() && digits.at(at).isDigit())
            ++at;
        return at;
    };
    if (i < digits.size() && (digits.at(i) == QLatin1Char('+') || digits.at(i) == QLatin1Char('-')))
        ++i;
    i = digitsFrom(i);
    if (i < digits.size() && digits.at(i) == QLatin1Char('.'))
        i = digitsFrom(i + 1);
    if (i < digits.size() && (digits.at(i) == QLatin1Char('e') || digits.at(i) == QLatin1Char('E'))) {
        // An exponent counts only with at least one digit. For "2east" the end stays in front of
        // the e and the result is 2.
        qsizetype e = i + 1;
        if (e < digits.size() && (digits.at(e) == QLatin1Char('+') || digits.at(e) == QLatin1Char('-')))
            ++e;
        const qsizetype end = digitsFrom(e);
        if (end > e)
            i = end;
    }
    bool ok = false;
    const double value = digits.left(i).toDouble(&ok);
    // A text without a number fails the conversion, and an exponent too large for a double is not
    // finite; both give 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

void HelpMenus::SetInfoTimer() {
    const int before = state_.config.InfoTimerInterval;
    // Fifteen significant digits show 30400 ms as 30.4 without trailing zeros.
    const QString shown = QString::number(state_.config.InfoTimerInterval / 1000.0, 'g', 15);
    const std::optional<QString> answer = Prompter::current().input(
        QStringLiteral("Enter time in seconds (max 60 seconds )"), QStringLiteral("Timer"), shown);
    if (answer && !answer->isEmpty()) {
        double seconds = leadingNumber(*answer);
        if (seconds > 60)
            seconds = 60;
        // A timer takes no negative interval: such an answer leaves it.
        if (seconds >= 0)
            state_.config.InfoTimerInterval = static_cast<int>(std::nearbyint(seconds * 1000));
    }
    // An answer of 0, or one without a number, arrives here as 0 and becomes 30 seconds.
    if (state_.config.InfoTimerInterval == 0)
        state_.config.InfoTimerInterval = 30000;
    if (state_.config.InfoTimerInterval != before)
        Q_EMIT infoTimerIntervalChanged(state_.config.InfoTimerInterval);
}

} // namespace sonarch
