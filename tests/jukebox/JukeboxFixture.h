/*
 * Gives the jukebox tests a Jukebox without a window, together with helpers for the files they
 * need. The fixture fills the state, builds the jukebox on it and then connects each hook to a
 * recorder, so a test acts through queue(), browser() or files() and afterwards looks at calls,
 * caption, miniPhoto and prompter. The state stays shared with the jukebox: a test may change a
 * gate or a setting at any point and the next action sees it.
 */
#pragma once

#include "app/state/ProgramState.h"
#include "jukebox/Jukebox.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Stands in the global namespace, where QString lives, because GoogleTest finds PrintTo by
// argument-dependent lookup. A failed comparison then shows the text itself.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sonarch::test {

// Creates empty files (enough for listing) in folder; returns folder.
inline QString touch(const QString& folder, const QStringList& names) {
    for (const QString& name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    return folder;
}
inline QString folderWith(const QStringList& names, const QString& hint = QStringLiteral("songs")) {
    return touch(freshFolder(hint), names);
}
inline QByteArray bytes(const QString& path) {
    QFile file(path);
    // The marker tells an absent file from an empty one in a failed comparison. Opened without the
    // Text flag, so CRLF line ends arrive unchanged.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
inline void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A jukebox on a fresh program folder with the gates of a started main window open, every hook
// recorded into calls, the caption captured and message boxes answered by a recorder.
class JukeboxFixture : public ::testing::Test {
protected:
    JukeboxFixture() {
        state.ProgramFolder = home;
        QDir(home).mkpath(QStringLiteral("Data"));
        state.config.PlayFileType = QStringLiteral("*.MP3");
        state.config.AutoDetectFileType = 1;
        state.config.PhotoWidth = 3465;
        state.config.DefaultDirectory = freshFolder(QStringLiteral("default"));
        state.start.MainWindowActivated = true;
        state.start.FolderEventsOn = true;
        jukebox = std::make_unique<Jukebox>(state);

        JukeboxHooks& h = jukebox->hooks();
        h.SetCaption = [this](const QString& text) { caption = text; };
        // Makes a hook that only notes its name. Just the pointer is captured, so the name must be
        // a string literal or live as long as the hook.
        const auto record = [this](const char* name) {
            return [this, name] { calls << QLatin1String(name); };
        };
        h.StopAll = record("StopAll");
        h.StartQueueItem = record("StartQueueItem");
        h.GetSong = [this](int index) { calls << QStringLiteral("GetSong(%1)").arg(index); };
        h.UseMediaPlayer = [this] {
            calls << QStringLiteral("UseMediaPlayer");
            // Read at each call, so a test can change the answer after the jukebox is built.
            return mediaPlayerEngine;
        };
        h.DisableFadeIn = record("DisableFadeIn");
        h.SortByColumn = [this](int column) { calls << QStringLiteral("SortByColumn(%1)").arg(column); };
        h.ClearAutoQueueCriteria = record("ClearAutoQueueCriteria");
        h.ClearRTF = record("ClearRTF");
        h.GetRTF = record("GetRTF");
        h.BlankInfo = record("BlankInfo");
        h.ClearSongInfo = record("ClearSongInfo");
        h.ShowFileDetails = record("ShowFileDetails");
        h.ShowStreamDetails = [this](const QString& a, const QString& b, const QString& c) {
            calls << QStringLiteral("ShowStreamDetails(%1|%2|%3)").arg(a, b, c);
        };
        h.SelectVideoPosn = record("SelectVideoPosn");
        // Kept out of calls, like the caption and the visibility query, so exact comparisons of
        // calls do not have to list them.
        h.SetMiniPhoto = [this](const QString& path) { miniPhoto = path; };
        h.CheckLoop = record("CheckLoop");
        h.MainWindowVisible = [this] { return mainWindowVisible; };
    }

    // For "MP3" the path is home + /Data/SQMP3.dat.
    QString queueFile(const QString& type) const { return home + QStringLiteral("/Data/SQ") + type + ".dat"; }

    QList<QueueEntry> entries(const QStringList& titles, const QString& folder = QStringLiteral("/music/")) {
        QList<QueueEntry> list;
        for (const QString& title : titles)
            list.append(QueueEntry{folder, title});
        return list;
    }

    SongQueue& queue() { return jukebox->queue(); }
    FolderBrowser& browser() { return jukebox->browser(); }
    SongQueueFiles& files() { return jukebox->files(); }

    // Members are initialised in this order and before the constructor's body, which relies on
    // home. The state comes before the jukebox so that it is destroyed after it.
    QString home = freshProgramFolder();
    ProgramState state;
    std::unique_ptr<Jukebox> jukebox;
    RecordingPrompter prompter;
    QStringList calls;
    // Tells a hook that never ran from one that was given an empty text.
    QString caption = QStringLiteral("<unset>");
    QString miniPhoto = QStringLiteral("<unset>");
    bool mediaPlayerEngine = false;
    bool mainWindowVisible = true;
};

} // namespace sonarch::test
