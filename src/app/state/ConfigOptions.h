#pragma once

#include <QString>

namespace sonarch {

// The options kept in Config.dat, in file order (one line each). Numbers are 16- or 32-bit
// integers in the file; flags stored here use 1/0 unless noted. The member initialisers are
// the values in force before LoadConfig; the defaults that depend on the program folder
// (database path, skin folder, drive, media folder) are filled in by LoadConfig.
// Persisted: never reorder, only append.
struct ConfigOptions {
    int StartInMiniPlayer = 0;     // 1
    int ShowVuMeter = 0;           // 2
    QString DatabasePath;          // 3
    int PhotoWidth = 0;            // 4, twips; 0 becomes 3465
    int EncoderChoice = 0;         // 5: 0 internal, 1 Blade, 2 Lame, 3 Xing
    QString MainSkinFolder;        // 6
    int StopAfterSong = 0;         // 7: the check of "Stop After Song"
    int InfoTimerInterval = 0;     // 8, ms: the interval of the info slideshow timer
    int InfoTimerOn = 0;           // 9: the info slideshow timer enabled
    QString MiniSkinFolder;        // 10
    QString AlarmTime;             // 11, "HH:MM"
    int AlarmOn = 0;               // 12: the alarm timer enabled
    int LameFixedBitRate = 0;      // 13
    int LameVbrQuality = 4;        // 14
    int LameChannelMode = 1;       // 15
    int LameFast = 0;              // 16
    int LameHighQuality = 0;       // 17
    int LameCopyright = 0;         // 18
    int UseCddbWhenRipping = 0;    // 19
    int NormalizeAfterRip = 0;     // 20
    int NormalizePercent = 0;      // 21
    int XingVbr = 0;               // 22
    int XingVbrQuality = 0;        // 23
    int XingCopyright = 0;         // 24
    int XingOriginal = 0;          // 25
    int XingHighFrequency = 0;     // 26
    int XingBestSampleRate = 0;    // 27
    int XingSimpleStereo = 0;      // 28
    int XingMono = 0;              // 29
    QString DefaultDrive;          // 30
    QString DefaultDirectory;      // 31
    int FadeOutPosition = 0;       // 32, s
    int FadeInTime = 0;            // 33, s
    int OverlapTime = 0;           // 34, s
    int LowerVolumePercent = 0;    // 35, %
    int UseDjMix = 0;              // 36
    int UsePanEffect = 0;          // 37
    int FadeOutTime = 0;           // 38, s
    int DualVoiceOutput = 0;       // 39
    int DirectSoundBufferSecs = 0; // 40, s
    int StartOffset = 0;           // 41, s
    int FadeTimeSpare = 0;         // 42
    int StartMixKey = 0;           // 43
    int MuteKey = 0;               // 44
    int AutoCreateFolders = 0;     // 45
    int FoldersFromDefaultDir = 0; // 46, -1/0
    int UseAlbumFolder = 0;        // 47
    int UseArtistFolder = 0;       // 48
    int AddCddbIdToFile = 0;       // 49
    QString ConfigSpare1;          // 50
    QString ConfigSpare2;          // 51
    int ConfigSpare3 = 0;          // 52
    int CddbOffline = 0;           // 53
    int VuPeakMax = 0;             // 54
    int AutoShowInfo = 0;          // 55
    int CdReadSpeedIndex = 0;      // 56
    QString PlayFileType;          // 57, "*." and the type name
    int VideoSize = 0;             // 58, 0..3
    int AutoDetectFileType = 0;    // 59
    int SetAsDefaultPlayer = 0;    // 60
    int TipIndex = 0;              // 61
    int ShowTipsAtStart = 0;       // 62
};

// The DJ mix's timing values of a new configuration, which the mix dialog's "Set Defaults" puts
// back too. Values is ConfigOptions or the dialog's value set.
template <typename Values> void setDjMixDefaults(Values& v) {
    v.FadeOutPosition = 15;
    v.FadeInTime = 3;
    v.OverlapTime = 1;
    v.LowerVolumePercent = 20;
    v.FadeOutTime = 3;
    v.DirectSoundBufferSecs = 2;
    v.StartOffset = 3;
}

} // namespace sonarch
