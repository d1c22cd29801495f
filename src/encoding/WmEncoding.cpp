/*
 * Builds the Windows Media encoder with its jobs, file conversion and device recording, and
 * connects them to the rest of the program by filling in hook functions. The player and the app
 * start, stop and release encoding through hooks set here, while the jobs and conversions reach
 * the queue, tags, mixer and caption through theirs. The lambdas run later, so each reads the
 * program's state as it is at the call.
 */
#include "encoding/WmEncoding.h"

#include "app/Sonarch.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "songinfo/FileDetails.h"
#include "songinfo/TagOperations.h"

namespace sonarch {

// Members are built in their declared order: encoder_ comes first because the others take
// references to it or to jobs_. The hooks stored in the player and the app hold `this`, so this
// object has to live as long as they may be called.
WmEncoding::WmEncoding(Sonarch& app, QObject* parent)
    : QObject(parent), app_(app), jobs_(app.state(), encoder_), convert_(app.state(), jobs_),
      device_(app.state(), encoder_, jobs_) {
    ProgramState& state = app.state();
    PlayerHooks& player = app.player().hooks();
    player.StartFileToWm = [this] { convert_.StartFileJob(); };
    player.StopEncoding = [this] { encoder_.StopEncoding(); };
    player.EncoderArchiving = [this] { return encoder_.ArchiveState() == WMEncoder::Running; };
    app.hooks().ReleaseEncoder = [this] { jobs_.ReleaseEncoder(); };

    jobs_.hooks().ConvertFromFileChecked = [this] { return convert_.menuChecked(); };
    jobs_.hooks().SelectedQueueText = [this, &state] {
        // A row of -1 or past the end gives an empty title instead of an invalid read.
        const int row = app_.jukebox().queue().selectedRow();
        return row >= 0 && row < state.queue.size() ? state.queue.at(row).title : QString();
    };
    // The jobs call this when the encoder stops in file mode, after the work file is settled.
    jobs_.hooks().CompleteFileEnc = [this] { convert_.CompleteFileEnc(); };

    Jukebox& jukebox = app.jukebox();
    ConvertFromFile::Hooks& c = convert_.hooks();
    c.StopAll = [this] { app_.player().StopAll(); };
    c.StopEncodingJob = [this] { encoder_.StopEncoding(); };
    c.SaveSongQueue = [&jukebox] { jukebox.files().SaveSongQueue(); };
    c.ChangeTag = [&jukebox] { jukebox.typeChanger().ChangeTag(); };
    c.SortAndCaption = [this, &state] {
        app_.SortByColumn(1);
        // mid(2) drops the first two characters, so a type held as "*.wma" shows as "wma".
        app_.setCaption(QStringLiteral("Sonarch - File Type : ") + state.config.PlayFileType.mid(2) +
                        QStringLiteral("   "));
    };
    c.ClearQueue = [&jukebox] { jukebox.queue().ClearQueue(); };
    c.LoadSongQueue = [&jukebox] { jukebox.files().LoadSongQueue(); };
    c.SaveMixer = [this] { app_.SaveMixer(); };
    c.LoadMixer = [this] { app_.LoadMixer(); };
    c.LoadFolder = [&jukebox] { jukebox.browser().LoadFolder(); };
    c.GetTitles = [&jukebox] { jukebox.browser().GetTitles(); };
    c.SelectedEntry = [&jukebox] { return jukebox.queue().selectedRow(); };
    c.SelectEntry = [&jukebox](int row) { jukebox.queue().select(row); };
    c.StartQueueItem = [this] { app_.player().StartQueueItem(); };
    c.FolderListPath = [&jukebox] { return jukebox.browser().dirPath(); };
    c.GetTag = [this](int index) { app_.player().tags().GetTag(index); };
    c.PanelTag = [this] {
        const FileDetails& p = app_.details();
        return ConvertFromFile::TagTexts{p.title(), p.album(), p.artist(), p.year(), p.comment()};
    };
    c.SaveID3 = [this, &state](const ConvertFromFile::TagTexts& t, const QString& file) {
        // The genre is not part of TagTexts; it is worked out from state.cd at the time of saving.
        TagOperations& tags = app_.player().tags();
        tags.SaveID3(file, t.title, t.album, t.artist, t.year, t.comment, tags.GetGenreNumber(state.cd));
    };

    DeviceEncoding::Hooks& d = device_.hooks();
    d.SetMainCaption = [this](const QString& caption) { app_.setCaption(caption); };
    d.LoadOutputTypeQueue = [&jukebox] {
        jukebox.queue().ClearQueue();
        jukebox.files().LoadSongQueue();
    };
    d.MoveToFolder = [&jukebox](const QString& folder) {
        if (!jukebox.browser().setDirPath(folder))
            jukebox.browser().LoadFolder();
    };
    d.SaveID3 = [this, &state](const DeviceEncoding::TagTexts& t, const QString& file) {
        TagOperations& tags = app_.player().tags();
        tags.SaveID3(file, t.title, t.album, t.artist, t.year, t.comment, tags.GetGenreNumber(state.cd));
    };
    d.ClearTag = [&state] { TagOperations::ClearTag(state.cd, state.wm); };
}

} // namespace sonarch
