#pragma once

#include "app/state/HookTable.h"

#include <QObject>
#include <QString>

#include <functional>

namespace sonarch {

class MMCDReaderX;
class Sonarch;

// What the CD modes need from windows and other subsystems. Assigned by the program
// (its wiring check names any left empty); in a test an empty entry is a skipped step.
struct CdModeHooks {
    std::function<bool()> ConfirmAbortDeviceEncoding; // false: the caller returns at once
    std::function<void()> ShowLookupDialog;           // frmCDDB, modal
    std::function<void()> ShowTagInfo;                // frmCDInfo, modal
    std::function<void()> QuitEncoderMode;
    SONARCH_HOOKS(ConfirmAbortDeviceEncoding, ShowLookupDialog, ShowTagInfo, QuitEncoderMode)
};

// The three CD modes (CD to WAV, MP3 and WMA) and the track rows in the title boxes. Row
// layouts are fixed because the ripping pipeline reads track numbers and titles back out of
// them: a plain row is " Track NN   mm:ss Mns     "; a lookup row is the title, a blank, one
// more blank, "mm:ss/NN ".
class CdModes : public QObject {
    Q_OBJECT
public:
    CdModes(Sonarch& app, MMCDReaderX& reader, QObject* parent = nullptr);

    CdModeHooks& hooks() { return hooks_; }

    static QString TrackTimeText(int frames); // 75 frames a second; hours dropped; "mm:ss"
    QString TrackTime(int trackId) const;
    static QString PlainRow(int track, const QString& time);
    static QString LookupRow(const QString& titleWithBlank, int track, const QString& time);
    // The track number a queued row stands for, and the title of a lookup row.
    static int TrackNumberOf(const QString& row, bool lookupRows);
    static QString TitleOf(const QString& lookupRow) { return lookupRow.left(lookupRow.size() - 11); }

    // The menu commands: each leaves any other encoder mode first, then enters its mode, or
    // leaves its mode when it is on. The queue is parked once on entering and restored once on
    // leaving, in whatever order the modes are chosen.
    void mnuCdToWav();
    void mnuCDtoMP3();
    void mnuCDtoWMA();
    bool cdModeOn() const;
    // Leaves a CD mode that is on (whatever the type), else enters the mode of type
    // (0 WAV, 1 MP3, 2 WMA) and lists the disc's tracks.
    void GetAudioTracks(int type);
    // The automatic artist/album output folder: asks for the tags first when they are missing
    // (not in CD to WAV), makes the folders and moves the folder list there.
    void CreateDirectory();

Q_SIGNALS:
    void modeChanged();                          // a CD mode was entered or left
    void trackProgressText(const QString& text); // lblTrackProgress

private:
    void menuCommand(int type, const QString& label);
    void leave();
    void enter(int type);
    bool readTracks();    // false: the mode was left again
    void driveNotReady(); // the "Drive not ready" box
    void quitEncoderMode();

    Sonarch& app_;
    MMCDReaderX& reader_;
    CdModeHooks hooks_;
};

} // namespace sonarch
