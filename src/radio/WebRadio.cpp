/*
 * Runs the station browser: it fills sorted lists from the database, turns button events into
 * player commands and keeps the texts and pictures a window shows. Activate loads the lists,
 * GetStations selects the first station, selectStation stores its link and PlayReleased opens it
 * in the shared media player. From then on the player's signals drive the fields, first with
 * opening states, then with buffering progress, then with the clip's details. Changes made through
 * set() emit changed() only when the value differs. Playback flags such as PlayWhenReady and
 * StopRequested travel through ProgramState, which like the player is held by reference and must
 * outlive this object.
 */
#include "radio/WebRadio.h"

#include "app/state/ProgramState.h"
#include "jukebox/PlayerControl.h"
#include "platform/MediaPlayer.h"
#include "platform/Prompter.h"

#include <QCollator>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace sonarch {

namespace {

// The width the buffer bar is given once buffering has ended, in the same unit as the widths
// bufferingShown reports.
constexpr double kFullBarTwips = 3750;
const QString kDownloadSite = QStringLiteral("https://sonarch.org/stations.html");

// The combo boxes and the station list sort their entries.
QStringList sorted(QStringList list) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps entries that the collator finds equal in their database order.
    std::stable_sort(list.begin(), list.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return list;
}

} // namespace

// The slots stay connected for the life of the object, whether or not a window is shown. Each
// lambda passes this as context, so Qt drops the connection when the object is destroyed and the
// captured pointer is never used after that.
WebRadio::WebRadio(ProgramState& state, PlayerControl& player, QObject* parent)
    : QObject(parent), state_(state), player_(player) {
    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, &WebRadio::urlTick);
    MediaPlayer& mp = player_.MP();
    connect(&mp, &MediaPlayer::OpenStateChange, this, &WebRadio::onOpenStateChange);
    connect(&mp, &MediaPlayer::BufferingChange, this, &WebRadio::onBufferingChange);
    // The status says why a stream ended in an error (the box has said it too), never an
    // opening state that is over.
    connect(&mp, &MediaPlayer::MediaError, this, [this] {
        const MediaPlayer& player = player_.MP();
        set(lblStatus_, player.ErrorCode() == MediaPlayer::kErrorNotFound
                            ? PlayerControl::openErrorText(player)
                            : player.ErrorDescription());
        set(bufferShown_, false);
        set(lblBuffering_, false);
    });
    // A station that hangs up ends its stream the way a song ends, which says nothing to the
    // listener: the browser says what happened, with the address.
    connect(&mp, &MediaPlayer::EndOfStream, this, [this] {
        const MediaPlayer& player = player_.MP();
        const QUrl clip(player.GetMediaInfoString(MediaPlayer::ClipFileName));
        // Only a network stream of unknown length counts as a hang-up. A positive duration means a
        // clip that simply finished, and a scheme of at most one letter is no real scheme: a
        // Windows path such as C:/a.mp3 parses with the scheme "c".
        if (!shown_ || player.Duration() > 0 || clip.scheme().size() <= 1 || clip.isLocalFile())
            return;
        const QString text = tr("The server ended the stream: %1").arg(clip.toString());
        set(lblStatus_, text);
        set(playLook_, Look::Normal);
        Prompter::current().message(text, QStringLiteral("Web Radio"), MsgButtons::Ok, MsgIcon::Information);
    });
    // A negative width means no bar: it hides the bar and is stored as 0, so bufferWidth_ never
    // goes below zero here.
    connect(&player_, &PlayerControl::bufferingShown, this, [this](const QString& status, double width) {
        set(lblStatus_, status);
        set(bufferShown_, width >= 0);
        set(bufferWidth_, std::max(0.0, width));
    });
    connect(&player_, &PlayerControl::mediaTimeShown, this, [this](const QString& text) {
        if (shown_)
            set(lblTime_, text);
    });
}

// ---------------------------------------------------------------------------------------------
// The main window's side

void WebRadio::StartStation(const QString& link) {
    // This only opens the stream; PlayWhenReady leaves the start of playback to the code that
    // handles a ready medium.
    player_.MP().OpenMedia(link);
    state_.PlayWhenReady = true;
}

void WebRadio::StopRadio() {
    // Set before the player is touched, because onOpenStateChange checks it: state changes
    // reported during the stop then leave the status text alone.
    state_.StopRequested = true;
    player_.stopMediaPositionTimer();
    MediaPlayer& mp = player_.MP();
    if (mp.PlayState() == MediaPlayer::Playing) {
        mp.Stop();
        // The main window's time display goes back to rest, as after its own Stop: the
        // position timer that wrote it has stopped with the stream.
        player_.ClearSongTime();
    } else {
        for (int i = 0; i < 4; ++i)
            mp.MediaCancel();
    }
}

void WebRadio::Pause() {
    player_.TogglePause();
}

// Any new state means another medium or phase, so the shown window's entry count, skip buttons and
// bar are reset first. States 1 to 5 index the texts, so 3 gives "Locating server........."; other
// values keep the present status.
void WebRadio::onOpenStateChange(int, int newState) {
    if (shown_) {
        set(skipShown_, false);
        set(lblCount_, QString());
        set(bufferWidth_, 0.0);
    }
    if (state_.StopRequested)
        return;
    static const char* const texts[] = {nullptr,
                                        "Loading.........",
                                        "Loading station.........",
                                        "Locating server.........",
                                        "Connecting to server....",
                                        "Opening stream........."};
    if (newState >= 1 && newState <= 5)
        set(lblStatus_, QString::fromLatin1(texts[newState]));
}

// The start of buffering only switches the labels. The end of it is where the clip's length,
// texts, entry count and web address are read from the player.
void WebRadio::onBufferingChange(bool buffering) {
    // PlayerControl sets StreamBuffering and runs its Timer1 for the progress ticks.
    if (buffering) {
        set(lblStatus_, QStringLiteral("Buffering................."));
        set(lblBuffering_, true);
        set(bufferShown_, false);
        return;
    }
    MediaPlayer& mp = player_.MP();
    PlayerState& p = state_.player;
    set(lblBuffering_, false);
    set(bufferWidth_, kFullBarTwips);
    // The fraction is dropped and a negative duration becomes 0: 215.9 gives 215 seconds. A stream
    // of 0 seconds gets no position knob, as there is no length to seek in.
    p.SongSeconds = static_cast<qint64>(std::max(0.0, mp.Duration()));
    player_.setKnobEnabled(state_.config.PlayFileType.toUpper() != QLatin1String("*.WMV") &&
                           p.SongSeconds > 0);
    p.SongDurationText = PlayerControl::durationText(p.SongSeconds);
    p.SongTotalUnits = p.SongSeconds;
    set(lblComment_, mp.GetMediaInfoString(MediaPlayer::ClipDescription));
    set(lblAuthor_, mp.GetMediaInfoString(MediaPlayer::ClipAuthor));
    set(lblTitle_, mp.GetMediaInfoString(MediaPlayer::ClipTitle));
    set(lblCopyright_, mp.GetMediaInfoString(MediaPlayer::ClipCopyright));
    set(lblStatus_, QString());
    // A playlist shows its place, as "2/ 5" for the second of five entries; a single clip clears
    // what an earlier playlist left.
    if (mp.HasMultipleEntries()) {
        set(skipShown_, true);
        set(lblCount_,
            QString::number(mp.CurrentEntry()) + QStringLiteral("/ ") + QString::number(mp.EntryCount()));
    } else {
        set(lblCount_, QString());
        set(skipShown_, false);
    }
    QString address;
    // The order is the priority: the clip's own link, then the base link, then the more-info links
    // of the clip and the show. The first that is not empty wins.
    for (const QString& candidate :
         {mp.ClipLink(), mp.BaseLink(), mp.GetMoreInfoLink(MediaPlayer::ClipMoreInfo),
          mp.GetMoreInfoLink(MediaPlayer::ShowMoreInfo)}) {
        if (!candidate.isEmpty()) {
            address = candidate;
            break;
        }
    }
    if (address.isEmpty()) {
        set(urlShown_, false);
        return;
    }
    set(urlTip_, shortenAddress(address));
    set(urlShown_, true);
    // The counter goes back to the first picture before the timer starts, so each new address
    // plays the whole animation.
    ResetCounter();
    timer1_.start();
}

QString WebRadio::shortenAddress(const QString& address) {
    const qsizetype dot = address.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return address;
    for (qsizetype i = dot + 1; i < address.size(); ++i) {
        if (address[i] == QLatin1Char('&'))
            return address.left(i);
        if (address[i] == QLatin1Char('/'))
            return address.left(i + 1);
    }
    return address;
}

// ---------------------------------------------------------------------------------------------
// The station window

void WebRadio::Activate() {
    // A database removed since the start is made again from the station list when it can be.
    if (!StationDatabase::ensure(state_.ProgramFolder)) {
        Prompter::current().message(QStringLiteral("Missing file - Stations.mdb - download from ") +
                                        kDownloadSite,
                                    QStringLiteral("Stations"), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    // Both lists come before GetStations, which takes the current genre and country from them.
    // Loading resets each row to -1, so the first entry is chosen unless a listener of changed()
    // has already picked one.
    GetStationGenres();
    if (genreRow_ < 0 && !genres_.isEmpty())
        set(genreRow_, 0);
    GetCountries();
    if (countryRow_ < 0 && !countries_.isEmpty())
        set(countryRow_, 0);
    GetStations(currentCountry(), currentGenre());
    set(listShown_, true);
    // Until this is set, chooseGenre and chooseCountry only record the row, so filling the combo
    // boxes the first time starts no station query.
    listsLoaded_ = true;
    if (!state_.PendingStreamLink.isEmpty())
        PlayReleased();
}

void WebRadio::GetStationGenres() {
    StationDatabase db(state_.ProgramFolder + QLatin1Char('/') + StationDatabase::fileName());
    genres_ = sorted(db.genres());
    // An old row number could point at another entry of the new list, so the selection is dropped.
    genreRow_ = -1;
    Q_EMIT changed();
}

void WebRadio::GetCountries() {
    StationDatabase db(state_.ProgramFolder + QLatin1Char('/') + StationDatabase::fileName());
    countries_ = sorted(db.countries());
    countryRow_ = -1;
    Q_EMIT changed();
}

void WebRadio::GetStations(const QString& country, const QString& genre) {
    set(lblGenre_, QString());
    StationDatabase db(state_.ProgramFolder + QLatin1Char('/') + StationDatabase::fileName());
    // The texts are handed over even when their box is unchecked; the two flags decide whether
    // they filter. rows_ keeps the database order for selectStation to search.
    rows_ = db.stations(countryChecked_, country, genreChecked_, genre);
    QStringList names;
    // A first row without a name leaves the list empty; later nameless rows add nothing.
    if (!rows_.isEmpty() && rows_.first().hasName && !rows_.first().name.isEmpty()) {
        for (const StationDatabase::Station& s : rows_) {
            if (s.hasName && !s.name.isEmpty())
                names << s.name;
        }
    }
    stationNames_ = sorted(names);
    stationRow_ = -1;
    Q_EMIT changed();
    if (!stationNames_.isEmpty())
        selectStation(0);
}

// The row counts in the sorted names while rows_ is in database order, so the record is looked up
// by name and not by index.
void WebRadio::selectStation(int row) {
    set(stationRow_, row);
    set(lblGenre_, QString());
    if (row < 0 || row >= stationNames_.size() || stationNames_[row].isEmpty())
        return;
    const QString text = stationNames_[row];
    for (const StationDatabase::Station& s : rows_) {
        if (s.name.contains(text, Qt::CaseInsensitive)) {
            set(stationLink_, s.link);
            set(lblGenre_, s.type + QStringLiteral(" / ") + s.country);
            return;
        }
    }
}

// A row outside the list, such as -1 after a reload, gives an empty text instead of an invalid
// access.
QString WebRadio::currentGenre() const {
    return genreRow_ >= 0 && genreRow_ < genres_.size() ? genres_[genreRow_] : QString();
}

QString WebRadio::currentCountry() const {
    return countryRow_ >= 0 && countryRow_ < countries_.size() ? countries_[countryRow_] : QString();
}

void WebRadio::setGenreChecked(bool on) {
    set(genreChecked_, on);
    GetStations(currentCountry(), currentGenre());
}

void WebRadio::setCountryChecked(bool on) {
    set(countryChecked_, on);
    GetStations(currentCountry(), currentGenre());
}

void WebRadio::chooseGenre(int row) {
    set(genreRow_, row);
    if (listsLoaded_)
        GetStations(currentCountry(), currentGenre());
}

void WebRadio::chooseCountry(int row) {
    set(countryRow_, row);
    if (listsLoaded_)
        GetStations(currentCountry(), currentGenre());
}

void WebRadio::PlayPressed() {
    set(lblStatus_, QStringLiteral("Opening...."));
    set(playLook_, Look::Down);
}

// A playing stream is stopped first, because StopReleased clears the status and sets the Play
// button to normal; the new look and text must come after it. A pending link goes before the
// selected station.
void WebRadio::PlayReleased() {
    if (state_.player.IsPlaying)
        StopReleased();
    set(playLook_, Look::Active);
    set(lblStatus_, QStringLiteral("Opening...."));
    if (state_.PendingStreamLink.isEmpty()) {
        StartStation(stationLink_);
    } else {
        // StartStation takes a reference, so a copy is passed that does not depend on the shared
        // field. Clearing the field keeps the next Activate or Play from starting the same link
        // again.
        const QString link = state_.PendingStreamLink;
        StartStation(link);
        state_.PendingStreamLink.clear();
    }
}

void WebRadio::StopPressed() {
    set(bufferShown_, false);
    set(lblStatus_, QStringLiteral("Disconnecting, please wait......"));
    set(stopLook_, Look::Down);
}

void WebRadio::StopReleased() {
    set(bufferShown_, false);
    // The fields are cleared after the stop, which also removes anything the player reported while
    // stopping, along with the "Disconnecting" text of StopPressed.
    StopRadio();
    set(urlShown_, false);
    set(stopLook_, Look::Normal);
    set(playLook_, Look::Normal);
    for (QString* field : {&lblAuthor_, &lblComment_, &lblCopyright_, &lblStatus_, &lblTime_, &lblTitle_})
        set(*field, QString());
    set(skipShown_, false);
}

void WebRadio::PausePressed() {
    // A stream with no duration cannot be paused here. PauseReleased has the same test, so the
    // button does not react to either half of the click.
    if (player_.MP().Duration() == 0)
        return;
    set(pauseLook_, Look::Down);
}

void WebRadio::PauseReleased() {
    if (player_.MP().Duration() == 0)
        return;
    // The picture follows the state before the toggle: paused goes to normal, playing goes to
    // active. In any other state the button just comes up again.
    if (state_.player.IsPaused) {
        set(pauseLook_, Look::Normal);
        Pause();
    } else if (player_.MP().PlayState() == MediaPlayer::Playing) {
        set(pauseLook_, Look::Active);
        Pause();
    } else {
        set(pauseLook_, Look::Normal);
    }
}

void WebRadio::SkipBack() {
    player_.MP().PreviousEntry();
}

void WebRadio::SkipForward() {
    player_.MP().NextEntry();
}

// Opens the shortened address the button shows, not the full link the clip gave.
void WebRadio::UrlClicked() {
    if (!urlTip_.isEmpty() && WebConnect)
        WebConnect(urlTip_);
}

void WebRadio::KeyReleased(int key) {
    if (!LineInStartCaption || !LineInStartClick)
        return;
    const QString caption = LineInStartCaption();
    // The caption tells which action is possible, so F9 can only start and F10 can only stop. The
    // comparison is exact: a reworded caption would disable the keys.
    if ((key == Qt::Key_F9 && caption == QLatin1String("Start Encoding")) ||
        (key == Qt::Key_F10 && caption == QLatin1String("Stop Encoding")))
        LineInStartClick();
}

void WebRadio::Closing() {
    StopRadio();
}

// From frame 1, six ticks of 100 ms run the animation once; the sixth raises the counter to 7,
// puts back picture 1 and stops the timer. The clamp keeps the picture within 1 to 6 even for the
// initial counter of 0.
void WebRadio::urlTick() {
    set(urlPicture_, std::clamp(urlFrame_, 1, 6));
    ++urlFrame_;
    if (urlFrame_ == 7) {
        set(urlPicture_, 1);
        timer1_.stop();
    }
}

} // namespace sonarch
