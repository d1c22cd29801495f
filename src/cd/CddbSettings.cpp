/*
 * Reads and writes the disc lookup's settings as text, turning each stored value into a field of
 * the options and back. Loading replaces missing values with defaults and unusable numbers with a
 * fallback, so callers need no checks of their own for these. The proxy password takes a separate
 * path: loading may fetch it from the keyring into a static record, and later loads and saves work
 * against that record. Saving puts the password there and, if it changed, starts a keyring write
 * without waiting for it.
 */
#include "cd/CddbSettings.h"

#include "platform/SettingsStore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace sonarch {

namespace {
const QString kSection = QStringLiteral("CDDB");
const QString kServerKey = QStringLiteral("Server");
const QString kClientKey = QStringLiteral("Client");
const QString kProxyKey = QStringLiteral("Proxy");
const QString kKeyringService = QStringLiteral("Sonarch CDDB proxy");

QString get(const QString& key, const QString& name, const QString& fallback = {}) {
    return SettingsStore::value(kSection, key, name, fallback);
}
void put(const QString& key, const QString& name, const QString& value) {
    SettingsStore::setValue(kSection, key, name, value);
}
// Out-of-range values are replaced, not clamped: with limits 1 to 65535 and fallback 8880, a
// stored "70000", "0" or "abc" gives 8880, while "65535" is kept.
int number(const QString& key, const QString& name, int fallback, int low, int high) {
    bool ok = false;
    const int value = get(key, name).toInt(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

// This run's copy of the proxy password; the keyring, when a desktop session runs one, keeps it
// between runs. It never reaches the settings or any other file.
struct PasswordMemory {
    // Tells "not looked up yet" from a password that is known to be empty.
    bool known = false;
    QString password;
};
PasswordMemory& memory() {
    static PasswordMemory m;
    return m;
}

// Tests only that a session bus address is set; whether a keyring answers on that bus shows up
// later, in the read.
bool keyringAvailable() {
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// Turns the asynchronous job into a blocking call with a local event loop, so other events of this
// thread still run during the wait. A failed read gives an empty password.
QString keyringRead(const QString& user) {
    QKeychain::ReadPasswordJob job(kKeyringService);
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setKey(user);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(3000, &loop, &QEventLoop::quit); // a keyring that does not answer counts as none
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

// Returns before the write is done and its result is not looked at; the job is on the heap because
// it outlives this call.
void keyringWrite(const QString& user, const QString& password) {
    auto* job = new QKeychain::WritePasswordJob(kKeyringService); // deletes itself when done
    job->setKey(user);
    job->setTextData(password);
    job->start();
}
} // namespace

QString CddbSettings::clientNumber() {
    return get(kClientKey, QStringLiteral("Number"), kDefaultClientNumber);
}

QString CddbSettings::clientKey() {
    return get(kClientKey, QStringLiteral("Key"), kDefaultClientKey);
}

void CddbSettings::load(CDDBControl::CddbOptions& o) {
    o.Server = get(kServerKey, QStringLiteral("Name"), kDefaultServer);
    o.Port = number(kServerKey, QStringLiteral("Port"), kDefaultPort, 1, 65535);
    // Case is ignored, so "http" also selects HTTP; other text means CDDBP.
    o.UseHttp = get(kServerKey, QStringLiteral("Protocol"), QStringLiteral("CDDBP"))
                    .compare(QLatin1String("HTTP"), Qt::CaseInsensitive) == 0;
    o.HttpPath = get(kServerKey, QStringLiteral("HttpPath"), QStringLiteral("/~cddb/cddb.cgi"));
    o.SubmitAddress = get(kServerKey, QStringLiteral("SubmitAddress"), kDefaultSubmit);
    o.BrowserTemplate = get(kServerKey, QStringLiteral("BrowserPage"), kDefaultBrowser);
    o.Timeout = number(kServerKey, QStringLiteral("Timeout"), 10, 1, 300);
    o.ProxyServer = get(kProxyKey, QStringLiteral("Host"));
    o.ProxyPort = number(kProxyKey, QStringLiteral("Port"), 0, 0, 65535);
    o.ProxyUserName = get(kProxyKey, QStringLiteral("User"));
    PasswordMemory& m = memory();
    if (!m.known && keyringAvailable() && !o.ProxyUserName.isEmpty())
        m.password = keyringRead(o.ProxyUserName);
    // Set even when no keyring was asked, so later loads take the password from memory and do not
    // wait again.
    m.known = true;
    o.ProxyPassword = m.password;
}

void CddbSettings::save(const CDDBControl::CddbOptions& o) {
    put(kServerKey, QStringLiteral("Name"), o.Server);
    put(kServerKey, QStringLiteral("Port"), QString::number(o.Port));
    put(kServerKey, QStringLiteral("Protocol"), o.UseHttp ? QStringLiteral("HTTP") : QStringLiteral("CDDBP"));
    put(kServerKey, QStringLiteral("Timeout"), QString::number(o.Timeout));
    put(kProxyKey, QStringLiteral("Host"), o.ProxyServer);
    put(kProxyKey, QStringLiteral("Port"), QString::number(o.ProxyPort));
    put(kProxyKey, QStringLiteral("User"), o.ProxyUserName);
    PasswordMemory& m = memory();
    // An unchanged password causes no keyring write; before any load or save has set the record,
    // even an empty one passes on.
    if (m.known && m.password == o.ProxyPassword)
        return;
    m.known = true;
    m.password = o.ProxyPassword;
    if (keyringAvailable() && !o.ProxyUserName.isEmpty())
        keyringWrite(o.ProxyUserName, o.ProxyPassword);
}

CDDBControl::UserInfo CddbSettings::loadUser() {
    return {get(QStringLiteral("User"), QStringLiteral("Email"))};
}

void CddbSettings::saveUser(const CDDBControl::UserInfo& info) {
    put(QStringLiteral("User"), QStringLiteral("Email"), info.EmailAddress);
}

} // namespace sonarch
