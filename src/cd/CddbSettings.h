#pragma once

#include "platform/CDDBControl.h"

#include <QString>

namespace sonarch {

// The disc lookup's per-user settings (section "CDDB"): the client identity, the server, port
// and protocol, the submit address, the music-browser page template, the timeout, the proxy
// host, port and user name, and the sender's e-mail address. The proxy password is never a
// setting: it goes to the desktop's keyring when one runs, else it lives in memory for the run.
class CddbSettings {
public:
    static inline const QString kDefaultClientNumber = QStringLiteral("40917352");
    static inline const QString kDefaultClientKey = QStringLiteral("3C9A0E41B72D58F06A1C4E93D20B7F85");
    static inline const QString kDefaultServer = QStringLiteral("gnudb.gnudb.org");
    static constexpr int kDefaultPort = 8880;
    static inline const QString kDefaultSubmit = QStringLiteral("http://gnudb.gnudb.org/~cddb/submit.cgi");
    static inline const QString kDefaultBrowser = QStringLiteral("https://gnudb.org/search/{artist}+{title}");

    static QString clientNumber();
    static QString clientKey();
    // Fills the server, protocol, addresses, timeout and proxy fields of options from the settings
    // (the password from the keyring or this run's memory).
    static void load(CDDBControl::CddbOptions& options);
    // Stores those fields back; the password only in the keyring or in memory.
    static void save(const CDDBControl::CddbOptions& options);
    static CDDBControl::UserInfo loadUser();
    static void saveUser(const CDDBControl::UserInfo& info);
};

} // namespace sonarch
