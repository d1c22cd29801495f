#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace sonarch {

struct ProgramState;

// The Help menu's pages and the hidden "Set Info Timer" entry. Pages open in the user's browser
// through the WebConnect hook (the general window's, which reports its failures).
class HelpMenus : public QObject {
    Q_OBJECT
public:
    // The two pages of "On-line": per-user settings (section "Sonarch", key "Web").
    static inline const QString kUpdatesName = QStringLiteral("UpdatesPage");
    static inline const QString kFreeSoftwareName = QStringLiteral("FreeSoftwarePage");
    static inline const QString kDefaultUpdatesPage = QStringLiteral("https://sonarch.org/updates.html");
    static inline const QString kDefaultFreeSoftwarePage = QStringLiteral("https://sonarch.org/free.html");

    explicit HelpMenus(ProgramState& state, QObject* parent = nullptr);

    // Opens a web address; reports its own failures. Set by the window.
    std::function<void(const QString& address)> WebConnect;
    // Opens the help page quietly: a failure is not reported. Set by the window.
    std::function<void(const QString& path)> OpenHelpPage;

    // "Contents and Index": the program's help page (MP3Help.html in the program folder).
    void Contents();
    // "Updates / Encoders / Stations" and "Free Software / Portable Players".
    void Updates();
    void FreeSoftware();
    static QString updatesPage();
    static QString freeSoftwarePage();

    // "Set Info Timer": asks for the slideshow interval in seconds (at most 60) and applies it
    // to InfoTimerInterval; an empty answer or Cancel keeps it; an interval of 0 becomes 30 s.
    void SetInfoTimer();

    // The leading number of a text as the input box reads it (blanks ignored; no number is 0).
    static double leadingNumber(const QString& text);

Q_SIGNALS:
    // The slideshow timer's interval changed (ms); it applies at once.
    void infoTimerIntervalChanged(int ms);

private:
    ProgramState& state_;
};

} // namespace sonarch
