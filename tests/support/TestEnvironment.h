#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace sonarch::test {

// Called before QApplication exists: defaults QT_QPA_PLATFORM to offscreen (gtest discovery
// runs the binaries too), points SONARCH_HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into a private
// temporary folder and sends audio to a clock-paced fake sink.
void prepareProcessEnvironment();

// Called once the application object exists: initialises GStreamer.
void initialiseAfterApplication();

// A new empty folder under this process's private temporary folder. Each call gives a new one.
QString freshFolder(const QString& hint = QStringLiteral("dir"));

// A fresh program folder: created, made SONARCH_HOME and the current folder. Returns its path.
QString freshProgramFolder();

// Sets an environment variable for one scope and puts the old value back at its end, so a test
// that empties PATH does not hide the outside programs (lame, ffmpeg) from the tests after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() { qputenv(name_, saved_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray saved_;
};

} // namespace sonarch::test
