/*
 * Reads the table of contents of the CD in the drive, asks the lookup client for matching discs
 * and copies the result into the window's fields and the program state. GetData drives this path:
 * serviceCheck, LookupDisc through blocking, a pick among several matches, then takeDisc. Discs
 * found through an MP3 file come by lookUpFile and fileDisc_ and join the same path in takeDisc.
 * Dialogs and drive reads stay on the calling thread. Load gives the client its identity and
 * options, so it belongs before the first lookup.
 */
#include "cd/DiscLookup.h"

#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "cd/BlockingCall.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "cd/CddbSettings.h"
#include "platform/BrowserLauncher.h"
#include "platform/CddbTagger.h"
#include "platform/MMCDReaderX.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace sonarch {

namespace {
// The numbered errors that the window reports in its "CDDB Error" box; others pass silently.
bool shownError(quint32 number) {
    static const quint32 shown[] = {0x82FA0004, 0x82FA0006, 0x82FA0007, 0x82FA0008, 0x82FA0009, 0x82FA000A,
                                    0x82FA000B, 0x82FA000C, 0x82FA000E, 0x82FA0011, 0x82FA0013, 0x82FC0001};
    for (quint32 n : shown)
        if (n == number)
            return true;
    return false;
}

// CR, LF and vertical tab each become one blank; nothing else changes.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\v'))
            c = QLatin1Char(' ');
    return text;
}

// Pads to at least two digits: 3 gives "03" and 100 stays "100". Play reads the number back as two
// characters at a fixed distance from the row's end, so the width matters.
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
}

// Converts the client's record to the form kept in the program state. Of each track only the title
// goes along, so code that needs track artists or years must hold the client's own record.
CddbDisc toState(const CDDBControl::CddbDisc& d) {
    CddbDisc s;
    s.Category = d.Category;
    // Eight lower-case hex digits, zero-padded: 0x9F0A becomes "00009f0a". showDiscDialog compares
    // against this exact form and writeFileId parses it back.
    s.DiscId = QStringLiteral("%1").arg(d.DiscId, 8, 16, QChar('0'));
    s.Artist = d.Artist;
    s.Title = d.Title;
    s.Year = d.Year;
    s.Genre = CDDBControl::GenreName(d);
    s.Notes = d.Notes;
    for (const CDDBControl::CddbTrack& t : d.Tracks)
        s.TrackTitles.append(t.Title);
    return s;
}
} // namespace

DiscLookup::DiscLookup(Sonarch& app, CdAudio& cd, DiscLookupDialogs& dialogs, QObject* parent)
    : QObject(parent), app_(app), cd_(cd), cddb_(cd.cddb()), dialogs_(dialogs) {}

DiscLookup::~DiscLookup() = default;

// Runs work off the window thread and hands its result back. The result is held in a variable, so
// work must return a value, and the deduced return type requires this definition to stand above
// its callers in the file.
template <typename F> auto DiscLookup::blocking(F&& work) {
    // Calls may sit inside a longer busy stretch, as in GetFileInfo: there wasBusy is true, so
    // busy_ stays set afterwards and no extra changed goes out.
    const bool wasBusy = busy_;
    busy_ = true;
    if (!wasBusy)
        Q_EMIT changed();
    auto result = runOffThread(std::forward<F>(work));
    busy_ = wasBusy;
    if (!wasBusy)
        Q_EMIT changed();
    return result;
}

bool DiscLookup::cdRipMode() const {
    const EncodeModeFlags& m = app_.state().modes;
    return m.CdToWavChecked || m.CdToMp3Mode;
}

// Reads the client's last error, so it has to follow directly on the client call it reports,
// before another call can replace that error.
void DiscLookup::reportError() {
    const CddbError e = cddb_.lastError();
    if (e && shownError(e.Number))
        Prompter::current().message(e.Description, kErrorTitle, MsgButtons::Ok, MsgIcon::Warning);
}

// Returns true when the caller may go on. With strict false that is always so, and the check only
// updates the status line and may ask about the proxy; with strict true an unreachable service
// gives false unless the retry succeeds.
bool DiscLookup::serviceCheck(bool strict) {
    // The lambda captures this plain pointer and not the object, so the work off the thread
    // touches the client and none of the window's fields.
    CDDBControl* c = &cddb_;
    if (blocking([c] { return c->ServiceReady(0); }) != 0)
        return true;
    // Say why before asking; the question itself comes once a window, and only a proxy given
    // in answer can change the outcome of a second try.
    const CddbError error = cddb_.lastError();
    const CDDBControl::CddbOptions options = cddb_.GetOptions();
    status = error.ProxyDown ? QStringLiteral("The proxy %1:%2 cannot be reached")
                                   .arg(options.ProxyServer)
                                   .arg(options.ProxyPort)
                             : kUnreachable;
    Q_EMIT changed();
    bool retried = false;
    // Set before the question opens, so a later check in the same window skips both the question
    // and the retry, and fails at once under strict.
    if (!proxyAsked_) {
        proxyAsked_ = true;
        proxyAnswer_ = Prompter::current().message(kProxyQuestion, kProgramTitle, MsgButtons::YesNo,
                                                   MsgIcon::None) == MsgAnswer::Yes
                           ? 6
                           : 7;
        if (proxyAnswer_ == 6) {
            dialogs_.ShowProxyInfo();
            retried = blocking([c] { return c->ServiceReady(1); }) != 0;
        }
    }
    if (retried) {
        status = kWaiting;
        Q_EMIT changed();
    }
    return !strict || retried;
}

void DiscLookup::applyOptions() {
    CDDBControl::CddbOptions o = cddb_.GetOptions();
    CddbSettings::load(o);
    o.OptionFlagOff = 0;
    o.CacheFolder = app_.state().ProgramFolder + QStringLiteral("/CDDBCache");
    o.OptionFlagOn = true;
    cddb_.SetOptions(o);
}

bool DiscLookup::driveReadyOrSay() {
    if (cd_.reader().DriveReady())
        return true;
    Prompter::current().message(kDriveNotReady, QStringLiteral("CD-ROM"), MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

// Reads the disc again and adds one row per track. trackLengthTexts_ is rebuilt, but rows is only
// appended to, so it must be empty beforehand; GetData clears it first.
void DiscLookup::listDrive() {
    MMCDReaderX& reader = cd_.reader();
    reader.RefreshDisc();
    trackLengthTexts_.clear();
    for (const MMCDReaderX::Track& t : reader.Tracks()) {
        const int track = int(trackLengthTexts_.size()) + 1;
        const QString length = CdModes::TrackTimeText(reader.TrackLength(t.TrackId));
        // With a five-character length such as 03:45, the third row ends in "03 \r 03:45": its
        // last ten characters begin with the track number, which Play relies on.
        rows.append(QStringLiteral(" Track ") + twoDigits(track) + QStringLiteral(" \r ") + length);
        trackLengthTexts_.append(length);
    }
}

void DiscLookup::Load(bool fileInfoButton) {
    ProgramState& s = app_.state();
    chkFileTOC = s.config.AddCddbIdToFile == 1;
    chkCDDB = s.config.UseCddbWhenRipping == 1;
    fileInfoEnabled = fileInfoButton;
    cddb_.SetClientInfo(CddbSettings::clientNumber(), CddbSettings::clientKey(), QStringLiteral("8"),
                        QStringLiteral("regString"));
    cddb_.SetUserInfo(CddbSettings::loadUser());
    // Runs before setOffline, which reads the options back and changes just the offline mode; in
    // the other order the loaded settings could overwrite that mode.
    applyOptions();
    // The settings' offline state must be known before the service is asked.
    setOffline(s.config.CddbOffline == 1);
    Q_EMIT changed();
    // The drive is asked first: its answer is at hand, the network's may take the timeout.
    if (!cdRipMode())
        driveReadyOrSay();
    listDrive();
    if (s.modes.CdToMp3Mode)
        fileInfoEnabled = false;
    Q_EMIT changed();
}

void DiscLookup::LoadServiceCheck() {
    serviceCheck(false);
    Q_EMIT changed();
}

void DiscLookup::Activate() {
    if (!app_.setup().cdromInitDone())
        app_.setup().InitCDROM();
}

void DiscLookup::Unload() {
    cd_.reader().StopAudio();
    cddb_.ShutdownService();
}

// Looks up the disc in the drive. The shown data and buttons are reset before the first early
// return, so a drive that is not ready leaves an empty window and not the last disc's details.
void DiscLookup::GetData() {
    ProgramState& s = app_.state();
    dialogs_.SetTrackTitleEnabled(true);
    discInfoEnabled = addIdEnabled = updateEnabled = false;
    discTitle.clear();
    discArtist.clear();
    discYear.clear();
    discLabel.clear();
    discGenre.clear();
    discNotes.clear();
    rows.clear();
    selectedRow = -1;
    Q_EMIT changed();

    if (!cdRipMode() && !driveReadyOrSay())
        return;
    // Not strict, so the lookup goes ahead even when the service did not answer, and LookupDisc
    // decides the outcome.
    serviceCheck(false);
    // The reader belongs to the window thread; its table of contents is read here.
    discToc_ = CDDBControl::GetCdToc(cd_.reader());
    CDDBControl* c = &cddb_;
    if (discToc_.isEmpty()) {
        Prompter::current().message(kNoCdId, kProgramTitle, MsgButtons::Ok, MsgIcon::None);
        status = kNoCdId;
        Q_EMIT changed();
        return;
    }
    listDrive();
    lookupState_ = NoMatch;
    status = kConnecting;
    Q_EMIT changed();

    const CDDBControl::Toc toc = discToc_;
    lookupState_ = blocking([c, toc] { return c->LookupDisc(toc, 0); });
    reportError();
    std::optional<CDDBControl::CddbDisc> found;
    if (lookupState_ == Several) {
        const QVector<CDDBControl::CddbDisc> matches = cddb_.LookupResult();
        if (!matches.isEmpty()) {
            // A picked match is fetched in full before use. Only a successful fetch moves the
            // state from Several to One; a cancelled pick or a failed fetch leaves found empty and
            // ends in the no-match message.
            if (const std::optional<CDDBControl::CddbDisc> pick = dialogs_.ChooseMatch(matches, false)) {
                const CDDBControl::CddbDisc chosen = *pick;
                found = blocking([c, chosen] { return c->GetFullDisc(chosen, 0); });
                reportError();
                if (found)
                    lookupState_ = One;
            }
        }
    } else if (lookupState_ == One && !cddb_.LookupResult().isEmpty()) {
        found = cddb_.LookupResult().constFirst();
    } else if (lookupState_ == One) {
        // One match is claimed but the result list is empty. This counts as no match, which lets
        // EditUpdate create a new entry for the disc.
        lookupState_ = NoMatch;
    }
    if (lookupState_ != One || !found) {
        Prompter::current().message(chkOffline ? kNoMatchesOffline : kNoMatches, kProgramTitle,
                                    MsgButtons::Ok, MsgIcon::None);
        status = kNoMatches;
        updateEnabled = true;
        Q_EMIT changed();
        return;
    }
    currentDisc_ = found;
    s.CurrentCddbDisc = toState(*found);
    takeDisc(*found, false);
}

// Two index bases meet here: disc.Tracks, TitleList and rows start at 0, while the CdTrackInfo
// arrays are filled from 1. Track 3 is therefore Tracks[2] but TrackTitles[3].
void DiscLookup::takeDisc(const CDDBControl::CddbDisc& disc, bool fromFile) {
    ProgramState& s = app_.state();
    CdTrackInfo& info = s.cd;
    shownDisc_ = disc;
    discTitle = QLatin1Char(' ') + disc.Title;
    discArtist = QLatin1Char(' ') + disc.Artist;
    discYear = disc.Year;
    discGenre = CDDBControl::GenreName(disc);
    discLabel = disc.Label;
    discNotes = oneLine(disc.Notes);
    info.CddbGenre = CDDBControl::GenreName(disc);

    const int count = int(disc.Tracks.size());
    // TitleList holds one entry per track, track 1 first.
    s.TitleList = QStringList(count);
    trackCountText = QString::number(count) + QStringLiteral(" Tracks");
    rows.clear();
    selectedRow = -1;
    for (int t = 1; t <= count; ++t) {
        const CDDBControl::CddbTrack& track = disc.Tracks[t - 1];
        // Slot 0 is not filled here, so the last track that fits is kTracks - 1. Later tracks
        // still get a row and a title, but no tag data.
        if (t < CdTrackInfo::kTracks)
            info.TrackTagObjects[t] = CddbFileId{disc.Category, disc.DiscId, t}.toText();
        // "Song" as track 3 with length 03:45 gives "Song 03   03:45", so the number again starts
        // ten characters before the end, as Play expects. Changing the blanks here means changing
        // Play too.
        QString row = track.Title + QLatin1Char(' ') + twoDigits(t) + QLatin1Char(' ');
        if (t <= trackLengthTexts_.size())
            row += QStringLiteral("  ") + trackLengthTexts_[t - 1];
        rows.append(row);
        s.TitleList[t - 1] = track.Title + QLatin1Char(' ');
        if (fromFile || t >= CdTrackInfo::kTracks)
            continue;
        // The disc's artist and year fill in where the track has none of its own. Artists, titles
        // and the album are cut to 30 characters and years to 4, so "1998-05" is kept as "1998".
        info.TrackArtists[t] = (track.Artist.isEmpty() ? disc.Artist : track.Artist).left(30);
        info.TagArtist = info.TrackArtists[t];
        info.TrackTitles[t] = track.Title.left(30);
        info.TrackYears[t] = (track.Year.isEmpty() ? disc.Year : track.Year).left(4);
        info.TagAlbum = disc.Title.left(30);
    }
    dialogs_.SetTrackTitleEnabled(false);
    discInfoEnabled = addIdEnabled = true;
    updateEnabled = s.config.CddbOffline == 0;
    status = kReadComplete;
    lookupState_ = One;
    Q_EMIT changed();
}

void DiscLookup::Play() {
    if (rows.isEmpty())
        return;
    if (selectedRow < 0 || selectedRow >= rows.size())
        selectedRow = 0;
    const QString& row = rows[selectedRow];
    if (row.size() < 10)
        return;
    bool ok = false;
    // The track number comes from the row's text, not its position: in "Song 03   03:45" the two
    // characters starting ten from the end are "03". Text that is no number plays nothing.
    const int n = row.mid(row.size() - 10, 2).toInt(&ok);
    MMCDReaderX& reader = cd_.reader();
    if (!ok || n < 1 || n > reader.Tracks().size())
        return;
    const MMCDReaderX::Track& t = reader.Tracks()[n - 1];
    reader.PlayTrack(t.ValueA, t.TrackId);
    Q_EMIT changed();
}

void DiscLookup::Stop() {
    cd_.reader().StopAudio();
}

void DiscLookup::Ok() {
    if (!chkCDDB)
        app_.state().TitleList = QStringList(2);
}

void DiscLookup::setCDDB(bool checked) {
    chkCDDB = checked;
    app_.state().config.UseCddbWhenRipping = checked ? 1 : 0;
}

void DiscLookup::setFileTOC(bool checked) {
    chkFileTOC = checked;
    app_.state().config.AddCddbIdToFile = checked ? 1 : 0;
}

// Changes the box, the client's options and the saved setting together; Load and Options come
// through here to keep the three in step.
void DiscLookup::setOffline(bool checked) {
    chkOffline = checked;
    CDDBControl::CddbOptions o = cddb_.GetOptions();
    o.OfflineMode = checked;
    cddb_.SetOptions(o);
    app_.state().config.CddbOffline = checked ? 1 : 0;
    Q_EMIT changed();
}

void DiscLookup::Options() {
    CDDBControl::CddbOptions o = cddb_.GetOptions();
    dialogs_.ShowCddbOptions(o);
    cddb_.SetOptions(o);
    CddbSettings::save(o);
    // The options' offline mode and the window's box are one setting.
    if (o.OfflineMode != chkOffline)
        setOffline(o.OfflineMode);
}

void DiscLookup::FlushCache() {
    if (Prompter::current().message(QStringLiteral("Empty files in CDDB cache?"), QStringLiteral("CDDB"),
                                    MsgButtons::OkCancel, MsgIcon::None) != MsgAnswer::Ok)
        return;
    CDDBControl* c = &cddb_;
    blocking([c] { return c->FlushCache(0); });
}

void DiscLookup::ExtendedInfo() {
    if (lookupState_ == One) {
        dialogs_.ShowDiscDialog(shownDisc_, 0);
        return;
    }
    Prompter::current().message(chkOffline ? QStringLiteral("There no matches for this disk in offline mode")
                                           : QStringLiteral("There no matches for this disk"),
                                kProgramTitle, MsgButtons::Ok, MsgIcon::None);
}

void DiscLookup::EditUpdate() {
    // Without a match there is no record to edit, so one is created from the table of contents
    // GetData read. Each call in this state starts anew and replaces shownDisc_.
    if (lookupState_ == NoMatch && !discToc_.isEmpty())
        shownDisc_ = cddb_.CreateDisc(discToc_, QStringLiteral("0"), QStringLiteral("0"));
    if (shownDisc_.isEmpty())
        return;
    if (dialogs_.ShowDiscDialog(shownDisc_, 2) != CDDBControl::kDiscEdited)
        return;
    CDDBControl* c = &cddb_;
    const CDDBControl::CddbDisc disc = shownDisc_;
    // A refused submission is said: the user asked for it explicitly.
    if (!blocking([c, disc] { return c->SubmitDisc(disc, 0); })) {
        const CddbError e = cddb_.lastError();
        Prompter::current().message(e.Description, kErrorTitle, MsgButtons::Ok, MsgIcon::Warning);
    }
}

void DiscLookup::ShowBrowser() {
    if (!serviceCheck(true))
        return;
    // The disc may have changed since the last lookup. A different table of contents starts a new
    // GetData; an empty one does not.
    const CDDBControl::Toc toc = CDDBControl::GetCdToc(cd_.reader());
    if (!toc.isEmpty() && !(toc == discToc_))
        GetData();
    if (!currentDisc_)
        return;
    const QString address = cddb_.BrowserAddress(*currentDisc_);
    if (!address.isEmpty())
        BrowserLauncher::open(address);
}

void DiscLookup::About() {
    dialogs_.ShowCddbAbout();
}

void DiscLookup::RegistrationInfo() {
    CDDBControl::UserInfo info = cddb_.GetUserInfo();
    dialogs_.ShowServiceUserInfo(info);
    cddb_.SetUserInfo(info);
    CddbSettings::saveUser(info);
}

void DiscLookup::AddID() {
    if (selectedRow < 0 || selectedRow >= rows.size()) {
        Prompter::current().message(QStringLiteral("Select a track from the list"), QStringLiteral("CDDB"),
                                    MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    const QString path = Prompter::current().openFileName(QStringLiteral("Add ID To MP3 File"),
                                                          app_.state().config.DefaultDirectory,
                                                          QStringLiteral("MP3 (*.MP3 *.mp3)"));
    if (path.isEmpty())
        return;
    const CddbFileId id{shownDisc_.Category, shownDisc_.DiscId, selectedRow + 1};
    // A failed write is said, and the file stays as it was.
    if (shownDisc_.isEmpty() || !CddbTagger::WriteTagToFile(id, path)) {
        Prompter::current().message(QStringLiteral("Can't write file ") + path, QStringLiteral("CDDB"),
                                    MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    Prompter::current().message(QStringLiteral("Song ID added to ") + path, QStringLiteral("CDDB"),
                                MsgButtons::Ok, MsgIcon::Information);
}

void DiscLookup::GetMp3FileInfo() {
    if (!serviceCheck(true))
        return;
    // Cleared first so that a disc from an earlier visit is not taken again. The dialog gets this
    // object as its host, and lookUpFile sets fileDisc_ anew.
    fileDisc_.reset();
    dialogs_.ShowFileInfo(*this);
    if (!app_.state().CurrentCddbDisc || !fileDisc_)
        return;
    currentDisc_ = fileDisc_;
    takeDisc(*fileDisc_, true);
}

void DiscLookup::GetFileInfo(QString& fileName) {
    if (!serviceCheck(true))
        return;
    // Set by hand to cover the file question and the dialogs as well as the lookup. blocking finds
    // it set and leaves it so, hence the reset at the end.
    busy_ = true;
    Q_EMIT changed();
    if (fileName.isEmpty())
        fileName = Prompter::current().openFileName(QStringLiteral("Get MP3 File Info"),
                                                    app_.state().config.DefaultDirectory,
                                                    QStringLiteral("MP3 (*.MP3 *.mp3)"));
    if (!fileName.isEmpty()) {
        status = QStringLiteral("Searching database.........");
        Q_EMIT changed();
        CDDBControl* c = &cddb_;
        const QString path = fileName;
        const std::optional<CDDBControl::CddbDisc> disc =
            blocking([c, path] { return c->ReadDiscFromFile(path, 0); });
        if (disc) {
            shownDisc_ = *disc;
            dialogs_.ShowDiscDialog(shownDisc_, 0);
        } else if (cddb_.lastError().Number == CDDBControl::kErrFileNoId) {
            Prompter::current().message(QStringLiteral("File has no ID"), QStringLiteral("CDDB"),
                                        MsgButtons::Ok, MsgIcon::Warning);
        } else {
            Prompter::current().message(chkOffline ? QStringLiteral("No match found in offline mode")
                                                   : QStringLiteral("No match found"),
                                        QStringLiteral("CDDB"), MsgButtons::Ok, MsgIcon::Warning);
        }
    }
    busy_ = false;
    status = kWaiting;
    Q_EMIT changed();
}

QString DiscLookup::fileId(const QString& path) {
    const std::optional<CddbFileId> id = CddbTagger::ReadFromFile(path);
    return id ? id->toText() : QString();
}

std::optional<CddbDisc> DiscLookup::lookUpFile(const QString& path) {
    CDDBControl* c = &cddb_;
    // Overwritten even when nothing is found, so showDiscDialog and GetMp3FileInfo do not go on
    // with the disc of an earlier file.
    fileDisc_ = blocking([c, path] { return c->ReadDiscFromFile(path, 0); });
    if (fileDisc_)
        return toState(*fileDisc_);
    const QVector<CDDBControl::CddbDisc> matches = cddb_.LastMatches();
    if (matches.isEmpty()) {
        Prompter::current().message(chkOffline
                                        ? QStringLiteral("No match found for this file in offline mode.")
                                        : QStringLiteral("No match found for this file."),
                                    kProgramTitle, MsgButtons::Ok, MsgIcon::None);
        return std::nullopt;
    }
    const std::optional<CDDBControl::CddbDisc> pick = dialogs_.ChooseMatch(matches, true);
    if (pick) {
        const CDDBControl::CddbDisc chosen = *pick;
        fileDisc_ = blocking([c, chosen] { return c->GetFullDisc(chosen, 0); });
    }
    if (!fileDisc_) {
        Prompter::current().message(QStringLiteral("Procedure terminated."), kProgramTitle, MsgButtons::Ok,
                                    MsgIcon::None);
        return std::nullopt;
    }
    return toState(*fileDisc_);
}

void DiscLookup::showDiscDialog(const CddbDisc& disc) {
    // The passed form lacks the track details, so the client's record is shown instead, and only
    // if category and padded hex identifier agree. The dialog gets a copy, which leaves fileDisc_
    // unchanged.
    if (fileDisc_ && fileDisc_->Category == disc.Category &&
        QStringLiteral("%1").arg(fileDisc_->DiscId, 8, 16, QChar('0')) == disc.DiscId) {
        CDDBControl::CddbDisc shown = *fileDisc_;
        dialogs_.ShowDiscDialog(shown, 1);
    }
}

// Turns the hex text made by toState back into a number: "00009f0a" gives 0x9F0A. Empty or non-hex
// text, or a track below 1, returns false before the file is touched.
bool DiscLookup::writeFileId(const CddbDisc& disc, int track, const QString& path) {
    bool ok = false;
    const quint32 id = disc.DiscId.toUInt(&ok, 16);
    return ok && track >= 1 && CddbTagger::WriteTagToFile(CddbFileId{disc.Category, id, track}, path);
}

} // namespace sonarch
