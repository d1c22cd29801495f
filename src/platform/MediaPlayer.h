#pragma once

#include "platform/StreamLinkPlaylist.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <gst/gst.h>

#include <memory>
#include <optional>

namespace sonarch {

class PipelineBus;

// The media player component (instance MP): WMA, WAV, video and every other type the program does
// not decode itself, and network streams, through GStreamer's playbin. Stream link files (ASX and
// the like) are read here and their entries played one after another.
//
// Opening: through FileName a local file opens before the call returns, so Duration, the media
// texts and the picture size are known at once, and a failure to open raises MediaError from
// inside the call. Through OpenMedia (the start of a song) a local file opens in the background
// like a network address, so the window never waits for it. Either way ReadyStateChange(4)
// follows later, from the event loop, so the caller can arm its start-on-ready flag after the
// call. Every other event arrives from the event loop on the owner's (UI) thread.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum PlayStateValue { Stopped = 0, Paused = 1, Playing = 2 };
    enum ReadyStateValue { Uninitialized = 0, Loading = 1, Complete = 4 };
    enum OpenStateValue { Closed = 0, LoadingLink = 1, Locating = 3, Connecting = 4, Opening = 5, Open = 6 };
    // GetMediaInfoString items: 0..5 the show (the link file, or the clip when there is none),
    // 7..12 the current clip.
    enum MediaInfo {
        ShowFileName = 0,
        ShowTitle,
        ShowAuthor,
        ShowCopyright,
        ShowRating,
        ShowDescription,
        ClipFileName = 7,
        ClipTitle,
        ClipAuthor,
        ClipCopyright,
        ClipRating,
        ClipDescription
    };
    enum MoreInfoKind { ShowMoreInfo = 0, ClipMoreInfo = 1, BannerMoreInfo = 2 };
    static constexpr long kErrorNotFound = long(0xC00D0035); // file, host or address not found
    static constexpr long kErrorFailed = long(0x80004005);   // any other failure
    // How long a network stream may go without answering or sending before it fails, when the
    // per-user setting (section "Sonarch", key "Radio", name "StreamTimeout", seconds) is unset.
    static constexpr int kDefaultStreamTimeoutSeconds = 15;
    // The setting, read each time a network address is opened (1 to 3600 seconds).
    static int streamTimeoutSeconds();

    explicit MediaPlayer(QObject* parent = nullptr);
    ~MediaPlayer() override;

    // A local path (absolute or relative to the current folder), a file: URL or a network address.
    // Setting it closes what was open (a playing clip reports PlayStateChange to 0) and opens the
    // new one without playing it. An empty name only closes.
    void setFileName(const QString& name);
    QString FileName() const { return fileName_; }
    void OpenMedia(const QString& name);

    // Start or resume; a stream that is buffering starts when buffering ends. Before the clip is
    // ready it plays once ready (a local clip then starts without waiting for the event loop).
    void Play();
    void Pause();
    void Stop();        // back to the start (a network stream disconnects); PlayStateChange to 0 follows
    void MediaCancel(); // abandons an opening or a clip: closed, nothing to play

    int PlayState() const { return playState_; }
    int ReadyState() const { return readyState_; }
    int OpenState() const { return openState_; }

    double Duration() const { return duration_; } // seconds; 0 for a live stream or before opening
    double CurrentPosition() const;               // seconds
    void setCurrentPosition(double seconds);
    long Bandwidth() const; // bits per second of the clip; 0 when unknown
    QString GetMediaInfoString(int item) const;
    int ImageSourceWidth() const { return imageWidth_; }         // pixels; 0 without video
    int ImageSourceHeight() const { return imageHeight_; }       // pixels; 0 without video
    int BufferingProgress() const { return bufferingProgress_; } // percent
    long ErrorCode() const { return errorCode_; }
    QString ErrorDescription() const { return errorDescription_; }
    // The last error came from a network stream; its description then says what happened (HTTP
    // 404, connection refused, host not found, ...) and names the address.
    bool ErrorFromNetwork() const { return errorFromNetwork_; }

    // Hundredths of a decibel: 0 loudest, -10000 (or lower) silent. Holds from the first sample
    // of a clip opened and not yet played.
    int Volume() const { return volume_; }
    void setVolume(int hundredthsOfDecibel);

    // Placement of the picture in its panel, in twips (15 per pixel); geometryChanged follows.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);

    // Entries of a stream link (a plain file or address is one entry).
    bool HasMultipleEntries() const { return EntryCount() > 1; }
    int CurrentEntry() const { return playlist_ ? entryIndex_ + 1 : 0; } // 1-based; 0 when closed
    int EntryCount() const { return playlist_ ? int(playlist_->entries.size()) : 0; }
    void NextEntry();     // to the next entry (playing on when playing); nothing at the last
    void PreviousEntry(); // to the previous entry; nothing at the first

    // Web addresses of the clip: ClipLink is the stream's own (an internet radio's home page),
    // BaseLink the link file's <BASE>, GetMoreInfoLink its <MOREINFO> by MoreInfoKind.
    QString ClipLink() const;
    QString BaseLink() const { return playlist_ ? playlist_->base : QString(); }
    QString GetMoreInfoLink(int kind) const;

    // The picture last shown (null without video).
    QImage videoFrame() const;

Q_SIGNALS:
    void ReadyStateChange(int state);
    void PlayStateChange(int oldState, int newState);
    // The last entry ended; PlayStateChange to 0 comes just before.
    void EndOfStream(int result);
    // Opening or playing failed: ErrorCode and ErrorDescription tell why. The player is stopped.
    // A network stream that does not answer, or stops sending while it opens, buffers or plays,
    // fails this way after streamTimeoutSeconds(), with a description that names its address.
    // A stream link's entries are tried in turn; when none plays, the description gives each
    // entry's reason.
    void MediaError();
    void OpenStateChange(int oldState, int newState);
    // A network stream started (true) or finished (false) filling its buffer.
    void BufferingChange(bool buffering);
    void videoFrameChanged();
    void geometryChanged();

private:
    struct FrameStore;

    void close();
    // A playlist address (.m3u, .pls): fetched and read in the background, then its streams
    // are played as a stream link's entries.
    void openStreamList(const QUrl& address);
    void openEntry(int entry, int ref, bool playWhenReady);
    bool buildPipeline(const QUrl& uri);
    void teardown();
    void drainPendingMessages();
    void onBusMessage(GstMessage* message);
    void onError(GstMessage* message);
    // Tries the entry's next alternative; without one closes the clip and raises MediaError.
    void fail(bool notFound, const QString& description);
    void onEndOfStream();
    void onBuffering(int percent);
    void becomeReady();
    void readVideoSize();
    void queryDuration();
    void setPlayState(int state);
    void setReadyState(int state);
    void setOpenState(int state);
    template <typename Emit> void post(Emit emit);
    const StreamLinkPlaylist::Entry* entry() const;
    QString tagText(const char* tag) const;
    bool currentIsLocal() const;
    void watchStream();
    void noteProgress();

    QString fileName_;
    std::optional<StreamLinkPlaylist> playlist_;
    bool fromLinkFile_ = false;
    QStringList entryFailures_; // why each entry of the link file failed, since one last played
    int entryIndex_ = 0;
    int refIndex_ = 0;
    QUrl currentUri_;

    GstElement* pipeline_ = nullptr;
    QPointer<PipelineBus> bus_;
    std::shared_ptr<FrameStore> frames_;
    GstTagList* tags_ = nullptr;
    quint64 generation_ = 0;        // events queued for an earlier clip are dropped
    bool openInBackground_ = false; // OpenMedia: a local file opens without waiting for it
    int localOpenAttempt_ = 0;
    QTimer localOpenWatchdog_;

    int playState_ = Stopped;
    int readyState_ = Uninitialized;
    int openState_ = Closed;
    bool playWhenReady_ = false;
    bool buffering_ = false;
    bool live_ = false;
    bool rewindPending_ = false; // ended: at its start for every caller, rewound by the next Play
    int bufferingProgress_ = 0;
    double duration_ = 0.0;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    long errorCode_ = 0;
    QString errorDescription_;
    bool errorFromNetwork_ = false;
    int volume_ = 0;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

    // The stall watch of a network stream: progress is an answer, a change of the buffer's fill
    // or a moving position.
    QTimer watchdog_;
    QElapsedTimer sinceProgress_;
    int streamTimeoutMs_ = kDefaultStreamTimeoutSeconds * 1000;
    bool streamAnswered_ = false;
    double lastPosition_ = 0.0;
};

} // namespace sonarch
