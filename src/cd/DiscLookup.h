#pragma once

#include "platform/CDDBControl.h"
#include "songinfo/FileLookupHost.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace sonarch {

class CdAudio;
class Sonarch;

// The windows the disc lookup opens: the lookup client's own dialogs and the program's proxy and
// MP3 File Info dialogs. The disc lookup window implements it; every call is modal.
class DiscLookupDialogs {
public:
    virtual ~DiscLookupDialogs() = default;
    // The user's pick among candidates (of the CD in the drive, or that may hold an MP3 file), or
    // none when cancelled.
    virtual std::optional<CDDBControl::CddbDisc> ChooseMatch(const QVector<CDDBControl::CddbDisc>& matches,
                                                             bool forFile) = 0;
    // mode 0 view, 1 full, 2 edit; an edit saved answers CDDBControl::kDiscEdited and leaves the
    // edited data in disc.
    virtual int ShowDiscDialog(CDDBControl::CddbDisc& disc, int mode) = 0;
    virtual void ShowProxyInfo() = 0;
    virtual void ShowCddbOptions(CDDBControl::CddbOptions& options) = 0;
    virtual void ShowCddbAbout() = 0;
    virtual void ShowServiceUserInfo(CDDBControl::UserInfo& info) = 0;
    virtual void ShowFileInfo(FileLookupHost& lookup) = 0;
    // The main window's "Track start title" box: a looked-up disc names the tracks itself.
    virtual void SetTrackTitleEnabled(bool enabled) = 0;
};

// The logic of the disc lookup window: looks the CD in the drive up through the lookup client,
// shows the disc and its tracks, and leaves the titles, artists, years, album and genre in
// TitleList and CdTrackInfo for the CD modes and the rips. Also the client's options, cache,
// proxy and disc data commands, and the disc identifiers in MP3 files.
//
// Network and disk calls of the client run off the window thread; busy() is true meanwhile and
// the window shows the hourglass and takes no input.
class DiscLookup : public QObject, public FileLookupHost {
    Q_OBJECT
public:
    enum State { NoMatch = 1, Several = 2, One = 3 };
    static inline const QString kProgramTitle = QStringLiteral("Sonarch");
    static inline const QString kWaiting = QStringLiteral("Waiting for user selection");
    static inline const QString kConnecting = QStringLiteral("Connecting to CDDB database");
    static inline const QString kReadComplete = QStringLiteral("Read complete - CD info updated");
    static inline const QString kNoMatches = QStringLiteral("There are no matches for this disk");
    static inline const QString kNoMatchesOffline =
        QStringLiteral("There are no matches for this disk in offline mode");
    static inline const QString kNoCdId = QStringLiteral("Unable to retreive CD ID");
    static inline const QString kProxyQuestion =
        QStringLiteral("Are you connecting to the internet through a proxy?");
    static inline const QString kDriveNotReady = QStringLiteral(
        "Drive not ready, insert a CD, or use Options > General Setup to select another drive");
    static inline const QString kErrorTitle = QStringLiteral("CDDB Error");
    static inline const QString kUnreachable = QStringLiteral("The CDDB server cannot be reached");

    DiscLookup(Sonarch& app, CdAudio& cd, DiscLookupDialogs& dialogs, QObject* parent = nullptr);
    ~DiscLookup() override;

    // --- What the window shows ---
    QString discTitle, discArtist, discYear, discLabel, discGenre, discNotes;
    QString trackCountText = QStringLiteral("Tracks");
    QStringList rows; // lstTracks
    int selectedRow = -1;
    QString status = kWaiting;
    bool chkCDDB = true, chkFileTOC = false, chkOffline = false;
    bool discInfoEnabled = false, addIdEnabled = false, updateEnabled = false;
    bool fileInfoEnabled = false; // GetDataFromFile
    bool busy() const { return busy_; }

    int lookupState() const { return lookupState_; }
    const CDDBControl::CddbDisc& shownDisc() const { return shownDisc_; }
    CDDBControl& control() { return cddb_; }

    // --- The window's events ---
    // Load steps: check boxes, client identity, options, drive, rows, offline.
    void Load(bool fileInfoButton);
    // The service check of loading, run once the window shows: the status line says why
    // before the proxy question comes.
    void LoadServiceCheck();
    void Activate(); // InitCDROM on the first use of the reader
    void Unload();   // StopAudio, ShutdownService
    void GetData();
    void Play();
    void Stop();
    void Ok(); // cmdQuit, before the window closes
    void setCDDB(bool checked);
    void setFileTOC(bool checked);
    void setOffline(bool checked);
    void Options();
    void FlushCache();
    void ExtendedInfo();
    void EditUpdate();
    void ShowBrowser();
    void About();
    void RegistrationInfo();
    void AddID();
    void GetMp3FileInfo();
    // Looks the identifier of fileName up and shows its disc; an empty name asks for a file and
    // hands the chosen name back.
    void GetFileInfo(QString& fileName);

    // --- FileLookupHost, for the MP3 File Info dialog ---
    QString fileId(const QString& path) override;
    std::optional<CddbDisc> lookUpFile(const QString& path) override;
    void showDiscDialog(const CddbDisc& disc) override;
    bool writeFileId(const CddbDisc& disc, int track, const QString& path) override;

Q_SIGNALS:
    void changed();

private:
    // The service check: an unreachable server is said in the status line, then the proxy question
    // (once a window); strict stops the caller when the server stays unreachable.
    bool serviceCheck(bool strict);
    template <typename F> auto blocking(F&& work);
    void reportError(); // the "CDDB Error" box for the client's numbered errors
    bool driveReadyOrSay();
    void listDrive();
    // Shows disc as the disc in the drive and fills TitleList and CdTrackInfo; fromFile keeps the
    // rip tags and leaves the title count to the CD mode.
    void takeDisc(const CDDBControl::CddbDisc& disc, bool fromFile);
    bool cdRipMode() const;
    void applyOptions();

    Sonarch& app_;
    CdAudio& cd_;
    CDDBControl& cddb_;
    DiscLookupDialogs& dialogs_;
    bool busy_ = false;
    int lookupState_ = NoMatch;
    CDDBControl::Toc discToc_;
    QStringList trackLengthTexts_; // entry i: track i + 1
    CDDBControl::CddbDisc shownDisc_;
    std::optional<CDDBControl::CddbDisc> currentDisc_; // CurrentCddbDisc, as the client gives it
    std::optional<CDDBControl::CddbDisc> fileDisc_;    // the disc the MP3 File Info dialog found
    int proxyAnswer_ = 0;
    bool proxyAsked_ = false; // the proxy question comes once in a window's life
};

} // namespace sonarch
