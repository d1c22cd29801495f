#pragma once

#include <QString>

#include <functional>

namespace sonarch {

// Opens a web address (or a local page) in the user's browser: the first usable command of
// $BROWSER (a colon-separated list; "%s" stands for the address, else it goes last), else the
// desktop's default handler through xdg-open. The browser is started as a program with an
// argument list, never through a shell, and is not waited for.
class BrowserLauncher {
public:
    enum class Result {
        Started,    // the browser process was started; a later failure comes through onFailure
        NotFound,   // no browser program could be found
        BadAddress, // the address is not a web address or a local file
    };

    // address: "http://...", "www.example.org", or a local path. onFailure runs (on the UI
    // thread, after open has returned) when the started process fails to run or exits with a
    // non-zero status.
    static Result open(const QString& address, std::function<void()> onFailure = {});

    // The address as it is handed to the browser: a full URL, never starting with "-".
    static QString normalise(const QString& address);
};

} // namespace sonarch
