#pragma once

#include "encoding/ConvertFromFile.h"
#include "encoding/DeviceEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "platform/WMEncoder.h"

#include <QObject>

namespace sonarch {

class Sonarch;

// The Windows Media side of the encoder: the one encoder object, its jobs, Convert From File
// and encoding from a device, wired into the player, the jukebox and the tag operations.
// The MP3 encoder modes plug in through convert().hooks() (SwitchMenu, QuitEncoderMode,
// StartMp3Conversion); the windows add the dialogs.
class WmEncoding : public QObject {
    Q_OBJECT
public:
    explicit WmEncoding(Sonarch& app, QObject* parent = nullptr);

    WMEncoder& encoder() { return encoder_; }
    WmEncodingJobs& jobs() { return jobs_; }
    ConvertFromFile& convert() { return convert_; }
    DeviceEncoding& device() { return device_; }

private:
    Sonarch& app_;
    WMEncoder encoder_;
    WmEncodingJobs jobs_;
    ConvertFromFile convert_;
    DeviceEncoding device_;
};

} // namespace sonarch
