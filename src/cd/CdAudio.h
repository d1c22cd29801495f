#pragma once

#include "platform/CDDBControl.h"

#include <QObject>

namespace sonarch {

class CdModes;
class CdRipPipeline;
class MMCDReaderX;
class Sonarch;

// The CD subsystem inside the application object: owns the CD reader and plugs it into the
// Setup dialog's reader hooks, the start-up (settings and stored read speed) and the shut-down.
// Created as a child of the application object by install(); find it with findChild.
class CdAudio : public QObject {
    Q_OBJECT
public:
    static CdAudio& install(Sonarch& app);
    ~CdAudio() override;

    MMCDReaderX& reader() { return *reader_; }
    CdModes& modes() { return *modes_; }
    CDDBControl& cddb() { return *cddb_; }

    // The disc in the drive as the lookup sees it: track starts (LBA) and length; empty when
    // no disc is ready.
    CDDBControl::Toc GetCdToc();
    // Gives the lookup its options: the CDDBCache folder, offline mode from the configuration,
    // and the server (settings "CDDB" / "Server": "Name", "Port"; default the public service).
    void ApplyCddbOptions();
    // Takes a looked-up disc as the current one: the tag texts of the rips (cut to their tag
    // widths) and one title row per listed track ("title "), which the CD modes complete.
    void ApplyDisc(const CDDBControl::CddbDisc& disc);
    CdRipPipeline& ripper() { return *ripper_; }

    // The start-up step: the reader's settings, then the stored speed row when a disc is in
    // the drive. A refused speed clears CdReadSpeedIndex without a message.
    void InitReader();

private:
    explicit CdAudio(Sonarch& app);
    void wireSetup();
    void wireEncoders(); // the encoders' ends of CD to MP3 and CD to WMA

    Sonarch& app_;
    MMCDReaderX* reader_; // owned as a child
    CdModes* modes_;
    CDDBControl* cddb_;
    CdRipPipeline* ripper_;
};

} // namespace sonarch
