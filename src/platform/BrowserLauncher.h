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
        BadAddress, // the text starts with "-": a browser would read it as an option
    };

    // address: any text ("http://...", "www.example.org", a local path), handed over unchanged as
    // one argument; an empty text starts the browser without one. onFailure runs (on the UI
    // thread, after open has returned) when the started process fails to run or exits with a
    // non-zero status.
    static Result open(const QString& address, std::function<void()> onFailure = {});

    // The argument handed to the browser: the address unchanged, or an empty text when it starts
    // with "-".
    static QString normalise(const QString& address);
};

} // namespace sonarch
