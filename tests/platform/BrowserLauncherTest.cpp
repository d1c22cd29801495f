/*
 * Checks how an address is handed to a browser, using small shell scripts that record the
 * arguments they receive. The browser comes from the BROWSER variable, or from the desktop opener
 * on PATH when that is empty. Starting the process and its later failure are reported separately:
 * the first by the result of open, the second by a callback that needs the event loop. Each test
 * sets BROWSER itself, because the variable keeps its value from one test to the next.
 */
#include "platform/BrowserLauncher.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// A stand-in browser: writes each argument on its own line to a file, then exits with code.
QString fakeBrowser(const QString& folder, const QString& name, int code) {
    const QString path = folder + "/" + name;
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write(
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1/args\"\nexit %2\n")
            .arg(folder)
            .arg(code)
            .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The shell creates the file before the loop writes to it, so waiting for it to exist is not
// enough; it must also have content. If nothing arrives within 5 seconds the list is empty.
// Arguments are split at line ends, so one with a space or quote stays whole.
QStringList argumentsSeen(const QString& folder) {
    QFile file(folder + "/args");
    if (!QTest::qWaitFor([&file] { return file.exists() && file.size() > 0; }, 5000))
        return {};
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(BrowserLauncher, BrowserVariableGetsTheAddressAsOneArgument) {
    struct Case {
        const char* name;
        QString browser; // %1 is the fake browser
        QString address;
        QStringList arguments;
    };
    // The addresses contain spaces, quotes, a semicolon and percent signs to show that no shell
    // splits them and no placeholder inside them is filled in.
    const Case cases[] = {
        {"address last, text unchanged", "%1", "https://example.org/a b\"c", {"https://example.org/a b\"c"}},
        {"placeholder with options", "%1 --new-tab %s", "www.example.org", {"--new-tab", "www.example.org"}},
        {"first usable entry of the list",
         "/no/such/browser:%1",
         "http://example.org/;rm -rf x %s %%",
         {"http://example.org/;rm -rf x %s %%"}},
        {"local page", "%1", "/tmp/help page.html", {"/tmp/help page.html"}},
        {"plain text", "%1", "Radio Paradise", {"Radio Paradise"}},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the arguments recorded by the one before from being
        // read again.
        const QString folder = test::freshFolder("browser");
        qputenv("BROWSER", c.browser.arg(fakeBrowser(folder, "fake-browser", 0)).toUtf8());
        bool failed = false;
        EXPECT_EQ(BrowserLauncher::open(c.address, [&failed] { failed = true; }),
                  BrowserLauncher::Result::Started)
            << c.name;
        EXPECT_EQ(argumentsSeen(folder), c.arguments) << c.name;
        // A failure would be reported only after the process ends, so the event loop gets a moment
        // to deliver it.
        QTest::qWait(50);
        EXPECT_FALSE(failed) << c.name;
    }
}

TEST(BrowserLauncher, FailuresAreReportedFromTheProcessOrWhenNothingCanOpenThePage) {
    const QString folder = test::freshFolder("browser");
    qputenv("BROWSER", fakeBrowser(folder, "failing-browser", 3).toUtf8());
    bool failed = false;
    // Started means only that the process began; its exit code 3 reaches the callback later.
    EXPECT_EQ(BrowserLauncher::open("http://example.org", [&failed] { failed = true; }),
              BrowserLauncher::Result::Started);
    EXPECT_TRUE(QTest::qWaitFor([&failed] { return failed; }, 5000));

    // No browser variable and no desktop opener on the path.
    qputenv("BROWSER", "");
    const test::ScopedEnv emptyPath("PATH", test::freshFolder("emptypath").toUtf8());
    EXPECT_EQ(BrowserLauncher::open("http://example.org"), BrowserLauncher::Result::NotFound);

    // Never something a browser could take for an option.
    EXPECT_EQ(BrowserLauncher::open("-remote"), BrowserLauncher::Result::BadAddress);
    EXPECT_EQ(BrowserLauncher::open("--new-window=x"), BrowserLauncher::Result::BadAddress);
}

TEST(BrowserLauncher, WithoutBrowserVariableTheDesktopOpenerIsUsed) {
    const QString folder = test::freshFolder("opener");
    fakeBrowser(folder, "xdg-open", 0);
    qputenv("BROWSER", "");
    // Only the script named xdg-open can be found on this path. It can still run, since it names
    // /bin/sh in full.
    const test::ScopedEnv openerOnly("PATH", folder.toUtf8());
    EXPECT_EQ(BrowserLauncher::open("https://example.org/x"), BrowserLauncher::Result::Started);
    EXPECT_EQ(argumentsSeen(folder), QStringList{"https://example.org/x"});
}
