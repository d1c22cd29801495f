#pragma once

#include "app/state/HookTable.h"

#include <QString>

#include <functional>

namespace sonarch {

// What the playing road asks of the parts of the program that plug in after it: the
// information pages and karaoke, the song database panel, the encoder and CD modes, the DJ mix,
// the VU meter, per-song levels, the mini player, the web radio and the video panel. Each is set
// by the part that owns it; the program's wiring check names any left empty. Left empty in a test of the
// logic alone, a hook is skipped and a hook with a result gives the default stated beside it.
struct PlayerHooks {
    // --- Information pages (song information) ---
    // Loads a page into the viewer's text; false (text unchanged) when the page is missing.
    std::function<bool(const QString& path)> LoadRTF;
    std::function<void()> ClearInfoText;    // the viewer's text becomes empty
    std::function<void()> ToggleInfoViewer; // opens or closes the viewer
    std::function<void()> CloseInfoViewer;  // closes it when open
    std::function<bool()> InfoPanelVisible; // default false
    std::function<bool()> InfoViewerOpen;   // default false
    std::function<bool()> InfoTimerRunning; // tmrInfo enabled; default false
    std::function<bool()> InfoTimerOn;      // mnuTimerOn checked; default false
    // Karaoke on the viewer's text: caret, text length, colouring a run of characters.
    std::function<void()> LockInfoTextForKaraoke;
    std::function<int()> InfoCaretPosition; // default 0
    std::function<int()> InfoTextLength;    // default 0
    std::function<void(int position)> MoveInfoCaret;
    std::function<void(int start, int length, bool red)> ColourInfoText;
    std::function<void()> KaraokeButtonOff;

    // --- Song database ---
    std::function<bool()> DatabasePanelVisible; // default false

    // --- Encoder and CD modes ---
    std::function<void()> StartFileToWm;     // the Windows Media conversion start
    std::function<void()> StartWavToMp3;     // the WAV-to-MP3 start
    std::function<void()> StartCdExtraction; // the CD track extraction start
    std::function<void()> StopEncoding;
    std::function<bool()> EncoderArchiving; // the media encoder's archive runs; default false
    std::function<void()> AbortExtract;
    std::function<void()> CheckForBlade; // stops an outside MP3 encoder
    std::function<void()> QuitEncoderMode;

    // --- DJ mix ---
    // The output switch to the two-voice output (DJ-mix dialog). Default: the player's own.
    std::function<void()> ChangeAudioTypeToDualVoice;
    std::function<void()> StartFadeIn; // tmrFadeIn, after the incoming voice started
    std::function<void()> StopFadeTimers;
    std::function<void()> StartFadeOut;   // tmrFadeOut, when a crossfade starts
    std::function<bool()> FadeOutRunning; // tmrFadeOut runs; default false

    // --- VU meter ---
    std::function<void()> VuPeakToFullScale; // VuControl(2) = VuPeakMax at a stream's end

    // --- Volume, tone and speed ---
    std::function<void(int queueIndex)> LoadTB; // the entry's own treble, bass and speed

    // --- Mini player ---
    std::function<bool()> MiniVisible;          // default false
    std::function<bool()> MiniListShowsSets;    // default false
    std::function<void()> MiniNextSong;         // its list one row down
    std::function<void()> MiniGetSongs;         // copies the queue into its list again
    std::function<void(int row)> MiniSelectRow; // selects a row of its list
    std::function<void()> MiniStartMarquee;     // starts its marquee timer
    std::function<void(bool enabled)> MiniListEnabled;

    // --- Web radio ---
    std::function<bool()> StationsVisible; // default false
    std::function<void()> UnloadStations;
    std::function<void()> SaveLink;             // offers to save a stopped stream's link
    std::function<void()> RadioPlayButtonReady; // its Play button looks ready again

    // --- Video panel ---
    // Sets VideoWidth and VideoHeight for the opened clip by the "Video Window" choice.
    // Default: the clip's own picture size (the large size when "Large" is chosen).
    std::function<void()> GetVideoSize;
    // Sizes and places the video panel and the player in it. Default: the player fills the
    // panel over the title boxes.
    std::function<void()> SelectVideoPosn;
    SONARCH_HOOKS(LoadRTF, ClearInfoText, ToggleInfoViewer, CloseInfoViewer, InfoPanelVisible, InfoViewerOpen,
                  InfoTimerRunning, InfoTimerOn, LockInfoTextForKaraoke, InfoCaretPosition, InfoTextLength,
                  MoveInfoCaret, ColourInfoText, KaraokeButtonOff, DatabasePanelVisible, StartFileToWm,
                  StartWavToMp3, StartCdExtraction, StopEncoding, EncoderArchiving, AbortExtract,
                  CheckForBlade, QuitEncoderMode, ChangeAudioTypeToDualVoice, StartFadeIn, StopFadeTimers,
                  StartFadeOut, FadeOutRunning, VuPeakToFullScale, LoadTB, MiniVisible, MiniListShowsSets,
                  MiniNextSong, MiniGetSongs, MiniSelectRow, MiniStartMarquee, MiniListEnabled,
                  StationsVisible, UnloadStations, SaveLink, RadioPlayButtonReady, GetVideoSize,
                  SelectVideoPosn)
};

} // namespace sonarch
