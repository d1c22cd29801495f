// Reviewed pictures of every window: the main window in each of its states and every dialog the
// menus open, drawn headless in the default skins, each compared pixel for pixel with its
// reviewed reference in tests/pictures/reference. A change of look is made on purpose: a
// drawing that differs fails here, naming the new drawing and a picture of the difference;
// after looking at them, `scripts/screenshots --update` takes the new drawings as the references.
//
// What the windows show is made the same on every machine: the program and music folders lie at
// fixed paths, the clock is fixed, only the DejaVu fonts are offered, and the text caret does not
// blink.
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/EncoderModes.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "skins/DefaultSkins.h"
#include "songinfo/ui/frmCDInfo.h"
#include "songinfo/ui/frmGetFileInfo.h"

#include "support/ProgramWindows.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using namespace sonarch;

namespace {

// Before the application starts: fontconfig offers the DejaVu fonts alone, whatever else the
// machine has installed, so the font lists and every fallback are the same everywhere; times are
// shown in UTC.
const bool kEnvironmentFixed = [] {
    qputenv("TZ", "UTC");
    const QString conf = QDir::tempPath() + QStringLiteral("/sonarch-pictures-fonts.conf");
    QFile file(conf);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                   "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                   "  <cachedir>" +
                   (QDir::tempPath() + QStringLiteral("/sonarch-pictures-fontcache")).toUtf8() +
                   "</cachedir>\n"
                   "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                   "</fontconfig>\n");
        file.close();
        qputenv("FONTCONFIG_FILE", conf.toUtf8());
    }
    return true;
}();

// Sets a file's or folder's modification time to one fixed moment.
void touchFixed(const QString& path) {
    const QDateTime moment(QDate(2026, 3, 14), QTime(10, 30), Qt::UTC);
    const timespec times[2] = {{time_t(moment.toSecsSinceEpoch()), 0},
                               {time_t(moment.toSecsSinceEpoch()), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

QString referenceFolder() {
    return QStringLiteral(SONARCH_TEST_SOURCE_DIR "/pictures/reference");
}

// Compares a drawing with its reviewed reference, or takes it as the reference when the
// pictures are being updated; with SONARCH_SCREENSHOTS set it is also saved there to look at.
void comparePicture(const QString& name, const QImage& drawn) {
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    const QString file = name + QStringLiteral(".png");
    if (const QString shots = qEnvironmentVariable("SONARCH_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        image.save(shots + QLatin1Char('/') + file);
    }
    if (qEnvironmentVariableIntValue("SONARCH_PICTURES_UPDATE") == 1) {
        QDir().mkpath(referenceFolder());
        EXPECT_TRUE(image.save(referenceFolder() + QLatin1Char('/') + file)) << file.toStdString();
        return;
    }
    const QImage reference =
        QImage(referenceFolder() + QLatin1Char('/') + file).convertToFormat(QImage::Format_RGB32);
    const QString changed = QStringLiteral(SONARCH_TEST_BINARY_DIR "/pictures-changed");
    QDir().mkpath(changed);
    const QString drawnPath = changed + QLatin1Char('/') + file;
    if (reference.isNull()) {
        image.save(drawnPath);
        ADD_FAILURE() << "no reviewed picture " << file.toStdString() << "; the drawing is "
                      << drawnPath.toStdString()
                      << ": look at it, then take it with scripts/screenshots --update";
        return;
    }
    if (reference == image)
        return;
    image.save(drawnPath);
    QString detail = QStringLiteral("size %1x%2, reference %3x%4")
                         .arg(image.width())
                         .arg(image.height())
                         .arg(reference.width())
                         .arg(reference.height());
    if (reference.size() == image.size()) {
        // The difference in red on the reference, dimmed.
        QImage difference = reference;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor was = reference.pixelColor(x, y);
                if (reference.pixel(x, y) != image.pixel(x, y)) {
                    ++count;
                    difference.setPixelColor(x, y, Qt::red);
                } else {
                    difference.setPixelColor(x, y, was.darker(250));
                }
            }
        const QString diffPath = changed + QLatin1Char('/') + name + QStringLiteral("-difference.png");
        difference.save(diffPath);
        detail = QStringLiteral("%1 pixels differ, shown in %2").arg(count).arg(diffPath);
    }
    ADD_FAILURE() << file.toStdString() << " differs from its reviewed reference (" << detail.toStdString()
                  << "); the drawing is " << drawnPath.toStdString() << ", the reference "
                  << (referenceFolder() + QLatin1Char('/') + file).toStdString()
                  << ". A change of look made on purpose: look at both, then scripts/screenshots --update";
}

// The program as main() builds it, on program and music folders at fixed paths, started and idle.
class WindowPicturesTest : public ::testing::Test {
protected:
    WindowPicturesTest() {
        const QString test =
            QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        root_ = QStringLiteral("/tmp/sonarch-pictures/") + test;
        QDir(root_).removeRecursively();
        QDir().mkpath(root_ + QStringLiteral("/home"));
        QDir().mkpath(root_ + QStringLiteral("/Music"));
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
            dirs.write("XDG_MUSIC_DIR=\"" + (root_ + QStringLiteral("/Music")).toUtf8() + "\"\n");
        dirs.close();
        home_ = root_ + QStringLiteral("/home");
        qputenv("SONARCH_HOME", home_.toUtf8());
        QDir::setCurrent(home_);
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
        // The disc lookup asks a port on this machine where nothing answers: its answer is the
        // same at once on every run.
        SettingsStore::setValue(QStringLiteral("CDDB"), QStringLiteral("Server"), QStringLiteral("Name"),
                                QStringLiteral("127.0.0.1"));
        SettingsStore::setValue(QStringLiteral("CDDB"), QStringLiteral("Server"), QStringLiteral("Port"),
                                QStringLiteral("9"));
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        app_ = std::make_unique<Sonarch>();
        app_->state().ProgramFolder = home_;
        DefaultSkins::writeMissing(home_);
        window_ = std::make_unique<Form1>(*app_);
        app_->Load();
        app_->state().config.ShowTipsAtStart = 0;
        window_->Form1Init();
    }
    ~WindowPicturesTest() override {
        window_.reset();
        app_.reset();
        Clock::setFixed(QDateTime());
    }
    void SetUp() override {
        QSignalSpy activated(app_.get(), &Sonarch::activated);
        ASSERT_TRUE(activated.wait(3000));
        window_->move(window_->screen()->availableGeometry().center() - window_->rect().center());
        settle();
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    }

    QString root_;
    QString home_;
    std::unique_ptr<Sonarch> app_;
    std::unique_ptr<Form1> window_;
};

TEST_F(WindowPicturesTest, MainWindowInEachOfItsStates) {
    test::RecordingPrompter prompter;
    test::walkMainWindowStates(*app_, *window_, [this](const QString& state) {
        settle();
        comparePicture(QStringLiteral("Form1-") + state, window_->grab().toImage());
    });
}

TEST_F(WindowPicturesTest, DialogsOfTheMenus) {
    test::RecordingPrompter prompter;
    for (const test::MenuWindow& menu : test::kMenuWindows) {
        test::checkWindowOfMenu(*window_, menu, [](QWidget* opened) {
            settle();
            comparePicture(opened->objectName(), opened->grab().toImage());
        });
        settle();
    }
}

TEST_F(WindowPicturesTest, TagDialogs) {
    test::RecordingPrompter prompter;
    frmGetFileInfo fileInfo(
        app_->state(), app_->player().tags(), nullptr, [] {}, window_.get());
    frmCDInfo cdInfo(app_->state(), app_->details(), CdInfoDialogModel::Context{}, window_.get());
    for (QDialog* dialog : {static_cast<QDialog*>(&fileInfo), static_cast<QDialog*>(&cdInfo)}) {
        dialog->show();
        settle();
        comparePicture(dialog->objectName(), dialog->grab().toImage());
        dialog->hide();
    }
}

// The program's own file dialog (no prompter is recorded), as Save Song Set opens it.
TEST_F(WindowPicturesTest, FileDialog) {
    app_->jukebox().queue().Append(root_ + QStringLiteral("/Music/"), QStringLiteral("Night Train"));
    // The dialog lists the program folder with its dates: they are made fixed too.
    for (const QFileInfo& entry :
         QDir(home_).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        touchFixed(entry.absoluteFilePath());
    test::checkWindowOpenedBy([this] { window_->menuItem(QStringLiteral("mnuSaveSongSet"))->trigger(); },
                              QStringLiteral("CommonDialog1"),
                              [](QWidget* dialog) {
                                  settle();
                                  comparePicture(QStringLiteral("FileDialog-SaveSongSet"),
                                                 dialog->grab().toImage());
                              });
}

} // namespace
