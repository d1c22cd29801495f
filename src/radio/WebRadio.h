#pragma once

#include "radio/StationDatabase.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace sonarch {

class PlayerControl;
struct ProgramState;

// The web radio: the station browser's state (lists, filters, buttons, status and clip fields)
// and the main window's side of it (StartStation, StopRadio, Pause and the media player's open
// and buffering reports). It owns no player: streams play in the player's media player MP, and
// its reports write the fields here whether or not the window shows them.
class WebRadio : public QObject {
    Q_OBJECT
public:
    enum class Look { Normal, Down, Active }; // a button's picture: normal, pressed, playing/paused

    WebRadio(ProgramState& state, PlayerControl& player, QObject* parent = nullptr);

    // Opens the address in the browser; FrmGeneral::WebConnect in the program.
    std::function<void(const QString& address)> WebConnect;
    // The device-encoding window's start button caption and its click (F9/F10).
    std::function<QString()> LineInStartCaption;
    std::function<void()> LineInStartClick;

    // --- Main-window side ---
    void StartStation(const QString& link);
    void StopRadio();
    void Pause();
    void onOpenStateChange(int oldState, int newState);
    void onBufferingChange(bool buffering);
    // The part of a web address the button shows and opens: cut at the first "&" or after the
    // first "/" that follows the first dot.
    static QString shortenAddress(const QString& address);

    // --- Station window ---
    void setShown(bool shown) { shown_ = shown; }
    bool shown() const { return shown_; }
    // The window opened or became active again: loads the lists, starts a pending link.
    void Activate();
    void GetStationGenres();
    void GetCountries();
    void GetStations(const QString& country, const QString& genre);
    void ResetCounter() { urlFrame_ = 1; }
    void selectStation(int row); // a click on a row of the sorted station list
    void setGenreChecked(bool on);
    void setCountryChecked(bool on);
    void chooseGenre(int row); // combo box clicks
    void chooseCountry(int row);
    void PlayPressed();
    void PlayReleased();
    void StopPressed();
    void StopReleased();
    void PausePressed();
    void PauseReleased();
    void SkipBack();
    void SkipForward();
    void UrlClicked();
    void KeyReleased(int key); // Qt::Key
    // Closing the window (also at shut-down) stops the radio first.
    void Closing();
    // After a media error: Play looks ready again.
    void PlayButtonReady() { set(playLook_, Look::Normal); }
    void urlTick();

    // Fields.
    QStringList genres() const { return genres_; }
    QStringList countries() const { return countries_; }
    QStringList stationNames() const { return stationNames_; }
    int genreRow() const { return genreRow_; }
    int countryRow() const { return countryRow_; }
    int stationRow() const { return stationRow_; }
    bool genreChecked() const { return genreChecked_; }
    bool countryChecked() const { return countryChecked_; }
    bool listShown() const { return listShown_; }
    bool listsLoaded() const { return listsLoaded_; }
    QString stationLink() const { return stationLink_; }
    QString lblGenre() const { return lblGenre_; }
    QString lblStatus() const { return lblStatus_; }
    QString lblTitle() const { return lblTitle_; }
    QString lblAuthor() const { return lblAuthor_; }
    QString lblCopyright() const { return lblCopyright_; }
    QString lblComment() const { return lblComment_; }
    QString lblCount() const { return lblCount_; }
    QString lblTime() const { return lblTime_; }
    bool bufferShown() const { return bufferShown_; }
    double bufferWidth() const { return bufferWidth_; } // twips
    bool skipShown() const { return skipShown_; }
    bool urlShown() const { return urlShown_; }
    QString urlTip() const { return urlTip_; }
    int urlFrame() const { return urlPicture_; } // the picture imgURL shows, 1 to 6
    bool urlTimerRunning() const { return timer1_.isActive(); }
    bool lblBuffering() const { return lblBuffering_; } // the main window's "Buffering....." label
    Look playLook() const { return playLook_; }
    Look stopLook() const { return stopLook_; }
    Look pauseLook() const { return pauseLook_; }

Q_SIGNALS:
    void changed();

private:
    template <typename T> void set(T& member, const T& value) {
        if (member == value)
            return;
        member = value;
        Q_EMIT changed();
    }
    QString currentGenre() const;
    QString currentCountry() const;

    ProgramState& state_;
    PlayerControl& player_;
    QTimer timer1_;
    bool shown_ = false;

    QStringList genres_, countries_, stationNames_;
    QList<StationDatabase::Station> rows_; // the station record set, in its order
    int genreRow_ = -1, countryRow_ = -1, stationRow_ = -1;
    bool genreChecked_ = false, countryChecked_ = false;
    bool listShown_ = false, listsLoaded_ = false;
    QString stationLink_;
    QString lblGenre_, lblStatus_, lblTitle_, lblAuthor_, lblCopyright_, lblComment_, lblCount_, lblTime_;
    bool bufferShown_ = false;
    double bufferWidth_ = 0;
    bool skipShown_ = false, urlShown_ = false, lblBuffering_ = false;
    QString urlTip_;
    int urlFrame_ = 0, urlPicture_ = 1;
    Look playLook_ = Look::Normal, stopLook_ = Look::Normal, pauseLook_ = Look::Normal;
};

} // namespace sonarch
