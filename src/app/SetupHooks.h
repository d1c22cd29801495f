#pragma once

#include "app/state/HookTable.h"

#include <QString>

#include <functional>

namespace sonarch {

// The CD reader as the Setup dialog drives it: its drives, read speeds, drive type, copy mode and
// its own saved settings. The CD subsystem sets these when its reader exists; the program's wiring check
// names any left empty. Tests that build the dialog alone leave them empty: a getter then answers "nothing".
struct CdReaderHooks {
    std::function<void()> LoadSettings; // the reader's own saved settings (device, type, mode, output)
    std::function<void()> SaveSettings;
    std::function<int()> DeviceCount;
    std::function<QString(int index)> DriveName;  // where the drive is: "D:", "/dev/sr0"
    std::function<QString(int index)> DeviceName; // the drive's model name
    std::function<int()> DeviceIndex;
    std::function<void(int index)> SetDeviceIndex;
    std::function<void()> CloseDevice;
    std::function<void()> OpenDevice;
    std::function<void()> DetectSpeeds; // may take a while; the list shows "Detecting..."
    std::function<int()> SpeedCount;
    std::function<QString(int index)> SpeedText;
    std::function<int(int index)> SpeedValue;
    std::function<bool(int value)> SetReadSpeed; // true when the drive accepted the speed
    std::function<int()> DeviceType;             // row of the drive-type list
    std::function<void(int type)> SetDeviceType;
    std::function<int()> CopyMode; // 0 normal, 1 burst copy, 2 sector synchronisation
    std::function<void(int mode)> SetCopyMode;
    std::function<int()> OutputType; // row of the reader's output types, chosen in its own dialog
    std::function<void(int type)> SetOutputType;
    SONARCH_HOOKS(LoadSettings, SaveSettings, DeviceCount, DriveName, DeviceName, DeviceIndex, SetDeviceIndex,
                  CloseDevice, OpenDevice, DetectSpeeds, SpeedCount, SpeedText, SpeedValue, SetReadSpeed,
                  DeviceType, SetDeviceType, CopyMode, SetCopyMode, OutputType, SetOutputType)
};

// What the Setup dialog changes outside the configuration: the main window's menus, encoder
// panel, video panel and caption. The main window and the application object set these.
struct SetupHooks {
    // The check of a hidden encoder menu (mnuInternal, mnuBlade, mnuUseLameEncoder, mnuXing).
    // Unset: the menu of EncoderChoice counts as checked.
    std::function<bool(const QString& menuName)> EncoderMenuChecked;
    // Checks the named encoder menu and unchecks the other three.
    std::function<void(const QString& menuName)> CheckEncoderMenu;
    std::function<void(bool checked)> SetTimerOnMenu; // mnuTimerOn
    std::function<void()> EnableBitRateList;          // the encoder panel's cboBitRate
    std::function<void()> GetVideoSize;
    std::function<void()> SelectVideoPosn;
    std::function<QString()> SelectedQueueText; // the song queue's selected entry, "" when none
    std::function<void(const QString& caption)> SetCaption;
    SONARCH_HOOKS(EncoderMenuChecked, CheckEncoderMenu, SetTimerOnMenu, EnableBitRateList, GetVideoSize,
                  SelectVideoPosn, SelectedQueueText, SetCaption)
};

} // namespace sonarch
