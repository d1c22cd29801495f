#pragma once

#include "JukeboxFixture.h"

#include "app/Sonarch.h"
#include "app/state/Id3v1Tag.h"
#include "jukebox/PlayerControl.h"
#include "songinfo/FileDetails.h"
#include "support/MediaFixtures.h"

#include <QSignalSpy>
#include <QTest>

namespace sonarch::test {

// The application object on a fresh program folder with the main window's gates open, a folder
// of songs generated on demand, the two-voice output open (fake sink, paced by the clock) and
// message boxes answered by a recorder.
class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture() {
        ProgramState& s = app.state();
        s.ProgramFolder = home;
        QDir(home).mkpath(QStringLiteral("Data"));
        s.config.PlayFileType = QStringLiteral("*.MP3");
        s.config.PhotoWidth = 3465;
        s.start.MainWindowActivated = true;
        s.start.FolderEventsOn = true;
        s.CurrentFolder = songs + QLatin1Char('/');
        s.player.DirectSoundReady = app.dws().InitOutput(0, 2048, 4) ? 1 : 0;
        s.mixer.VolumeLevel = 35;
        s.player.RestoreVolume = 35;
    }

    PlayerControl& player() { return app.player(); }
    ProgramState& state() { return app.state(); }
    SongQueue& queue() { return app.jukebox().queue(); }

    // An MP3 of a tone in the song folder, with an ID3v1 title when one is given.
    QString mp3(const QString& title, double seconds = 1.0, const QString& tagTitle = {}) {
        const QString path = songs + QLatin1Char('/') + title + QStringLiteral(".mp3");
        EXPECT_TRUE(encodeMp3(tone(seconds, 440), path));
        if (!tagTitle.isEmpty()) {
            Id3v1Tag tag;
            tag.title = tagTitle;
            tag.artist = QStringLiteral("The Artist");
            EXPECT_TRUE(tag.writeToFile(path));
        }
        return path;
    }
    QString wav(const QString& title, double seconds = 1.0) {
        const QString path = songs + QLatin1Char('/') + title + QStringLiteral(".wav");
        EXPECT_TRUE(writeWav(path, tone(seconds)));
        return path;
    }
    QString clip(const QString& fileName, ClipOptions options) {
        const QString path = songs + QLatin1Char('/') + fileName;
        EXPECT_TRUE(makeClip(path, options));
        return path;
    }
    void enqueue(const QStringList& titles) {
        for (const QString& title : titles)
            queue().Append(songs + QLatin1Char('/'), title);
    }
    // The Play button: its press, then its release.
    void pressPlay() {
        player().PlayPressed();
        player().StartQueueItem();
    }
    bool waitPlaying(bool playing = true, int ms = 5000) {
        return QTest::qWaitFor([&] { return state().player.IsPlaying == playing; }, ms);
    }

    QString home = freshProgramFolder();
    QString songs = freshFolder(QStringLiteral("songs"));
    RecordingPrompter prompter;
    Sonarch app;
};

} // namespace sonarch::test
