/*
 * Lists CD drives, reads a disc's audio tracks and extracts one track at a time to a WAV file, and
 * can also rescale the level of a finished WAV. The owning thread keeps one open libcdio handle
 * for the track list, speed and playback, while an extraction runs on a worker thread with a
 * handle of its own. The worker gets its inputs as copies and shares just the abort flag and the
 * read position, both atomic. Its result comes back as a queued call on the owning thread, which
 * joins the worker, clears the running flag and then emits the signals. A track can be extracted
 * once its row is in the track list, which needs an open device.
 */
#include "platform/MMCDReaderX.h"

#include "platform/SettingsStore.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QtEndian>

#include <cdio/cdio.h>
#include <cdio/device.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

// audio.h uses the return codes that cdio.h declares, so it comes after it.
#include <cdio/audio.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sonarch {

namespace {

const QString kSection = QStringLiteral("SonarchDAC");
const QString kKey = QStringLiteral("Reader");
constexpr int kSectorBytes = CDIO_CD_FRAMESIZE_RAW; // 2352
constexpr int kBlockSectors = 26;                   // one read: a third of a second of audio

// Paranoia reports sectors it could not read, or skipped, only through a callback without a
// context: each worker thread keeps its own flag.
thread_local bool t_readFailed = false;
void paranoiaEvent(long, paranoia_cb_mode_t mode) {
    if (mode == PARANOIA_CB_READERR || mode == PARANOIA_CB_SKIP)
        t_readFailed = true;
}

CdIo_t* handle(void* p) {
    return static_cast<CdIo_t*>(p);
}

// Builds the 44-byte header that precedes the samples. WAV numbers are little-endian, so the
// helpers append the low byte first, whatever the machine's own order. For 44,100 Hz 16 bit stereo
// a frame is 2 * 16 / 8 = 4 bytes, which gives 176,400 bytes a second.
QByteArray wavHeader(const MMCDReaderX::OutputFormat& f, quint32 dataBytes) {
    QByteArray h;
    auto u32 = [&h](quint32 v) {
        for (int i = 0; i < 4; ++i)
            h.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&h](quint16 v) {
        h.append(char(v & 0xff));
        h.append(char(v >> 8));
    };
    const int frameBytes = f.Channels * f.Bits / 8;
    h.append("RIFF");
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's head make 36, plus the samples.
    u32(36 + dataBytes);
    h.append("WAVEfmt ");
    u32(16);
    // Format 1 is plain PCM, the one format NormalizeFile accepts.
    u16(1);
    u16(quint16(f.Channels));
    u32(quint32(f.SampleRate));
    u32(quint32(f.SampleRate * frameBytes));
    u16(quint16(frameBytes));
    u16(quint16(f.Bits));
    h.append("data");
    u32(dataBytes);
    return h;
}

// Disc audio (44,100 Hz, 16 bit little-endian stereo) in the chosen form. A sector's 588 frames
// divide by every rate step, so a step never spans two reads.
QByteArray converted(const char* data, qint64 bytes, const MMCDReaderX::OutputFormat& f) {
    // The disc's own form needs no work, so the result only points at the caller's buffer. It must
    // be used up before that buffer is read into again or freed.
    if (f.SampleRate == 44100 && f.Bits == 16 && f.Channels == 2)
        return QByteArray::fromRawData(data, bytes);
    // Each output frame averages step disc frames: 22,050 Hz gives 2 and 11,025 Hz gives 4, so one
    // sector of 588 frames becomes 294 or 147.
    const int step = 44100 / f.SampleRate;
    const qint64 frames = bytes / 4;
    QByteArray out;
    out.reserve(qsizetype(frames / step * f.Channels * f.Bits / 8));
    const auto sample = [data](qint64 frame, int channel) {
        const auto* p = reinterpret_cast<const unsigned char*>(data) + frame * 4 + channel * 2;
        // The bytes are joined unsigned and then narrowed to 16 bits to bring back the sign: 0xff
        // 0xff becomes 65535 and then -1.
        return int(qint16(quint16(p[0] | (p[1] << 8))));
    };
    const auto put = [&out, &f](int value) {
        if (f.Bits == 8) {
            // 8 bit WAV samples are unsigned with silence at 128, so the high byte is shifted up:
            // -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
            out.append(char(quint8((value >> 8) + 128)));
        } else {
            out.append(char(value & 0xff));
            out.append(char((value >> 8) & 0xff));
        }
    };
    for (qint64 frame = 0; frame + step <= frames; frame += step) {
        int left = 0, right = 0;
        for (int k = 0; k < step; ++k) {
            left += sample(frame + k, 0);
            right += sample(frame + k, 1);
        }
        left /= step;
        right /= step;
        if (f.Channels == 1) {
            put((left + right) / 2);
        } else {
            put(left);
            put(right);
        }
    }
    return out;
}

} // namespace

MMCDReaderX::MMCDReaderX(QObject* parent) : QObject(parent) {}

// OutputType is a row number in this table and is stored in the settings, so a changed order would
// give saved choices another meaning. A new rate must divide 44,100 by a step that also divides
// 588, and converted handles only 8 or 16 bits and one or two channels.
const QVector<MMCDReaderX::OutputFormat>& MMCDReaderX::OutputTypes() {
    static const QVector<OutputFormat> types{
        {44100, 16, 2, QStringLiteral("PCM 44,100 Hz 16 bit Stereo   172 KB/s")},
        {44100, 16, 1, QStringLiteral("PCM 44,100 Hz 16 bit Mono   86 KB/s")},
        {22050, 16, 2, QStringLiteral("PCM 22,050 Hz 16 bit Stereo   86 KB/s")},
        {22050, 16, 1, QStringLiteral("PCM 22,050 Hz 16 bit Mono   43 KB/s")},
        {11025, 8, 1, QStringLiteral("PCM 11,025 Hz 8 bit Mono   11 KB/s")},
    };
    return types;
}

const MMCDReaderX::OutputFormat& MMCDReaderX::outputFormat() const {
    const QVector<OutputFormat>& types = OutputTypes();
    return OutputType >= 0 && OutputType < types.size() ? types[OutputType] : types[0];
}

// Must agree with what converted produces, because the WAV header is written from this number
// before any sector is read. 75 sectors hold 44,100 frames, which at 11,025 Hz 8 bit mono gives
// 44,100 / 4 = 11,025 bytes. The product is 64 bit from its first factor on.
qint64 MMCDReaderX::OutputBytes(int frames) const {
    const OutputFormat& f = outputFormat();
    return qint64(frames) * 588 / (44100 / f.SampleRate) * f.Channels * (f.Bits / 8);
}

// The worker uses this object's atomics, so it has to end before the members go away, and
// destroying a std::thread that is still joinable ends the program. The wait lasts until the
// worker next looks at the flag, which can take as long as one blocked read.
MMCDReaderX::~MMCDReaderX() {
    abort_ = true;
    joinWorker();
    CloseDevice();
}

// A missing or non-numeric entry leaves the field as it was. Ranges are not checked here:
// outputFormat falls back to row 0 and currentSource gives an empty string for an index outside
// the list.
void MMCDReaderX::LoadSettings() {
    auto read = [](const QString& name, int fallback) {
        bool ok = false;
        const int v = SettingsStore::value(kSection, kKey, name).toInt(&ok);
        return ok ? v : fallback;
    };
    DeviceIndex = read(QStringLiteral("Device"), DeviceIndex);
    DeviceType = read(QStringLiteral("DeviceType"), DeviceType);
    CopyMode = read(QStringLiteral("CopyMode"), CopyMode);
    OutputType = read(QStringLiteral("OutputType"), OutputType);
}

void MMCDReaderX::SaveSettings() {
    SettingsStore::setValue(kSection, kKey, QStringLiteral("Device"), QString::number(DeviceIndex));
    SettingsStore::setValue(kSection, kKey, QStringLiteral("DeviceType"), QString::number(DeviceType));
    SettingsStore::setValue(kSection, kKey, QStringLiteral("CopyMode"), QString::number(CopyMode));
    SettingsStore::setValue(kSection, kKey, QStringLiteral("OutputType"), QString::number(OutputType));
}

const QVector<MMCDReaderX::Device>& MMCDReaderX::Devices() {
    if (devicesRead_)
        return devices_;
    // Set before the search, so an empty result is remembered too: a drive attached later does not
    // appear in this object's list.
    devicesRead_ = true;
    const QString setting = QString::fromLocal8Bit(qgetenv("SONARCH_CD_DEVICE")).trimmed();
    if (!setting.isEmpty()) {
        devices_.append({QFileInfo(setting).fileName(), setting});
        return devices_;
    }
    char** list = cdio_get_devices(DRIVER_DEVICE);
    for (char** d = list; d && *d; ++d) {
        Device dev{QString(), QString::fromLocal8Bit(*d)};
        if (CdIo_t* p = cdio_open(*d, DRIVER_UNKNOWN)) {
            cdio_hwinfo_t hw{};
            if (cdio_get_hwinfo(p, &hw))
                dev.DeviceName = QStringLiteral("%1 %2").arg(QString::fromLatin1(hw.psz_vendor).trimmed(),
                                                             QString::fromLatin1(hw.psz_model).trimmed());
            cdio_destroy(p);
        }
        // Without hardware information, or with blank vendor and model, the device path stands in
        // as the name.
        if (dev.DeviceName.trimmed().isEmpty())
            dev.DeviceName = dev.DriveLetter;
        devices_.append(dev);
    }
    if (list)
        cdio_free_device_list(list);
    return devices_;
}

// Looks only at the list already read, so Devices() has to run first, as OpenDevice does.
QString MMCDReaderX::currentSource() const {
    if (DeviceIndex < 0 || DeviceIndex >= devices_.size())
        return QString();
    return devices_[DeviceIndex].DriveLetter;
}

// Drops the current handle and track list first. The other methods call this only when no handle
// is open, so after a change of DeviceIndex they keep using the old drive until OpenDevice or
// CloseDevice is called.
bool MMCDReaderX::OpenDevice() {
    CloseDevice();
    Devices();
    const QString source = currentSource();
    if (source.isEmpty())
        return false;
    cdio_ = cdio_open(source.toLocal8Bit().constData(), DRIVER_UNKNOWN);
    openSource_ = cdio_ ? source : QString();
    return cdio_ != nullptr;
}

void MMCDReaderX::CloseDevice() {
    if (cdio_)
        cdio_destroy(handle(cdio_));
    cdio_ = nullptr;
    openSource_.clear();
    tracks_.clear();
    lengths_.clear();
}

// A fixed list, not one asked of the drive; whether a speed is accepted shows in SetReadSpeed.
void MMCDReaderX::DetectSpeeds() {
    speeds_.clear();
    speeds_.append({QStringLiteral("Max"), 0});
    for (int s : {48, 40, 32, 24, 16, 8, 4, 2, 1})
        speeds_.append({QStringLiteral("%1x").arg(s), s});
}

bool MMCDReaderX::SetReadSpeed(int value) {
    if (!cdio_ && !OpenDevice())
        return false;
    // An image file has no drive speed to set, so any value counts as accepted.
    if (cdio_get_driver_id(handle(cdio_)) == DRIVER_BINCUE ||
        cdio_get_driver_id(handle(cdio_)) == DRIVER_NRG || cdio_get_driver_id(handle(cdio_)) == DRIVER_CDRDAO)
        return true;
    // The "Max" row has the value 0, which is passed to the driver as -1.
    return cdio_set_speed(handle(cdio_), value <= 0 ? -1 : value) == DRIVER_OP_SUCCESS;
}

bool MMCDReaderX::DriveReady() {
    if (!cdio_ && !OpenDevice())
        return false;
    RefreshDisc();
    return !tracks_.isEmpty();
}

// Rebuilds tracks_ and lengths_ together; they are parallel lists and must keep the same rows.
// Both stay empty when the disc cannot be read, which DriveReady reports as false and ExtractTrack
// as "No such track".
void MMCDReaderX::RefreshDisc() {
    tracks_.clear();
    lengths_.clear();
    if (!cdio_)
        return;
    // A drive caches its table of contents; re-opening reads the disc now in it.
    const QString source = openSource_;
    cdio_destroy(handle(cdio_));
    cdio_ = cdio_open(source.toLocal8Bit().constData(), DRIVER_UNKNOWN);
    if (!cdio_)
        return;
    CdIo_t* p = handle(cdio_);
    const track_t first = cdio_get_first_track_num(p);
    const track_t count = cdio_get_num_tracks(p);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK)
        return;
    // Data tracks and tracks without a valid extent are left out, so a row is not the track
    // number: on a disc whose track 2 is data, row 1 holds track 3. The counter is an int because
    // track_t is a single byte.
    for (int t = first; t < first + count; ++t) {
        if (cdio_get_track_format(p, track_t(t)) != TRACK_FORMAT_AUDIO)
            continue;
        const lsn_t start = cdio_get_track_lsn(p, track_t(t));
        const lsn_t last = cdio_get_track_last_lsn(p, track_t(t));
        if (start == CDIO_INVALID_LSN || last == CDIO_INVALID_LSN || last < start)
            continue;
        tracks_.append({t, int(start)});
        // The last sector belongs to the track, hence the + 1: sectors 1000 to 1499 make 500.
        lengths_.append(int(last - start + 1));
    }
}

int MMCDReaderX::TrackLength(int trackId) const {
    for (int i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].TrackId == trackId)
            return lengths_[i];
    return 0;
}

void MMCDReaderX::joinWorker() {
    if (worker_.joinable())
        worker_.join();
}

// True means that signals will follow, not that the track exists: a bad row also returns true and
// reports its error from the event loop. running_ is a plain bool because only the owning thread
// reads or writes it.
bool MMCDReaderX::ExtractTrack(int trackIndex, const QString& wavPath) {
    if (running_)
        return false;
    // Assigning a new thread to worker_ while it still holds a joinable one would end the program.
    joinWorker();
    if (tracks_.isEmpty())
        RefreshDisc();
    auto fail = [this](const QString& message) {
        // Reported after the caller's own code has run, as the worker would.
        QMetaObject::invokeMethod(
            this,
            [this, message] {
                Q_EMIT ExtractError(message);
                Q_EMIT TrackExtracted();
            },
            Qt::QueuedConnection);
        return true;
    };
    if (trackIndex < 0 || trackIndex >= tracks_.size())
        return fail(QStringLiteral("No such track"));
    const int start = tracks_[trackIndex].ValueA;
    const int length = lengths_[trackIndex];
    extractStart_ = start;
    extractPosition_ = start;
    extractedFrames_ = 0;
    requestedFrames_ = length;
    // Cleared only here, so an abort asked for while nothing runs does not stop the next
    // extraction.
    abort_ = false;
    running_ = true;
    // Everything the worker needs is copied now, so changing the copy mode or output type, or
    // closing the device, does not affect a running extraction.
    const QByteArray source = openSource_.toLocal8Bit();
    const int mode = CopyMode;
    const OutputFormat format = outputFormat();
    const qint64 dataBytes = OutputBytes(length);
    worker_ = std::thread([this, source, start, length, wavPath, mode, format, dataBytes] {
        QString error;
        bool aborted = false;
        int written = 0;
        // The worker's own handle: RefreshDisc and CloseDevice may destroy the object's handle on
        // the other thread meanwhile.
        CdIo_t* p = cdio_open(source.constData(), DRIVER_UNKNOWN);
        // Sector synchronisation goes through paranoia, which verifies overlaps and retries;
        // normal and burst copy read straight through in blocks, and a sector that cannot be
        // read ends the track with an error at once instead of being retried without end.
        cdrom_drive_t* drive =
            p && mode == 2 ? cdio_cddap_identify_cdio(p, CDDA_MESSAGE_FORGETIT, nullptr) : nullptr;
        cdrom_paranoia_t* paranoia = nullptr;
        QFile out(wavPath);
        if (!p || (mode == 2 && (!drive || cdio_cddap_open(drive) != 0))) {
            error = QStringLiteral("The CD drive could not be opened");
        } else if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = QStringLiteral("The file %1 could not be written").arg(wavPath);
        } else {
            // The header states the full length in advance. That holds because a track that ends
            // early, by error or abort, has its file removed below.
            out.write(wavHeader(format, quint32(dataBytes)));
            if (drive) {
                paranoia = cdio_paranoia_init(drive);
                // All of paranoia's checks except the one that forbids skipping; with that bit
                // left in, it would not give up on a damaged sector.
                cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
                cdio_paranoia_seek(paranoia, start, SEEK_SET);
            }
            QByteArray block(kBlockSectors * kSectorBytes, Qt::Uninitialized);
            QByteArray probe(kSectorBytes, Qt::Uninitialized);
            const driver_id_t driver = cdio_get_driver_id(p);
            const bool image = driver == DRIVER_BINCUE || driver == DRIVER_NRG || driver == DRIVER_CDRDAO;
            // The abort flag is looked at once per round, so up to 26 sectors, or one with
            // paranoia, are finished after a request.
            for (int i = 0; i < length;) {
                if (abort_.load()) {
                    aborted = true;
                    break;
                }
                int n = paranoia ? 1 : std::min(kBlockSectors, length - i);
                const char* data = block.constData();
                int failedAt = -1;
                if (paranoia) {
                    // The callback only ever sets the flag, so it is cleared before each read;
                    // otherwise one bad sector would condemn those after it.
                    t_readFailed = false;
                    // The sample data stays in paranoia's own buffer; block only takes the
                    // straight control read below. At most 5 retries are made for a sector.
                    data =
                        reinterpret_cast<const char*>(cdio_paranoia_read_limited(paranoia, paranoiaEvent, 5));
                    // Paranoia hands back a guess (silence) for a sector the drive cannot deliver
                    // and does not always say so: the sector must also read straight.
                    if (t_readFailed || !data ||
                        cdio_read_audio_sectors(p, block.data(), start + i, 1) != DRIVER_OP_SUCCESS)
                        failedAt = start + i;
                } else if (cdio_read_audio_sectors(p, block.data(), start + i, uint32_t(n)) !=
                               DRIVER_OP_SUCCESS ||
                           (image && n > 1 &&
                            cdio_read_audio_sectors(p, probe.data(), start + i + n - 1, 1) !=
                                DRIVER_OP_SUCCESS)) {
                    // An image cut short answers a read across its end as a success with the
                    // missing sectors left as they were; its last sector is read alone to tell.
                    // Sector by sector, the ones before the first unreadable one are kept and
                    // the message names that one.
                    int good = 0;
                    // If each sector reads on its own, the block counts as good and the loop goes
                    // on. If the third of a block starting at sector 2000 fails, good ends at 2,
                    // failedAt is 2002 and n shrinks to 2.
                    while (good < n &&
                           cdio_read_audio_sectors(p, block.data() + qsizetype(good) * kSectorBytes,
                                                   start + i + good, 1) == DRIVER_OP_SUCCESS)
                        ++good;
                    if (good < n) {
                        failedAt = start + i + good;
                        n = good;
                    }
                }
                // With paranoia a round is a single sector, so a failure leaves nothing worth
                // writing.
                if (failedAt >= 0 && paranoia) {
                    error = QStringLiteral("Read error at sector %1").arg(failedAt);
                    break;
                }
                const QByteArray pcm = converted(data, qint64(n) * kSectorBytes, format);
                if (out.write(pcm) != pcm.size()) {
                    error = QStringLiteral("The file %1 could not be written").arg(wavPath);
                    break;
                }
                // The sectors before the bad one are counted first, so ExtractedFrames can tell
                // how far the read came, although the file itself is removed.
                if (failedAt >= 0) {
                    i += n;
                    extractPosition_ = start + i;
                    written = i;
                    error = QStringLiteral("Read error at sector %1").arg(failedAt);
                    break;
                }
                i += n;
                extractPosition_ = start + i;
                written = i;
            }
            // The last sectors sit in the file's buffer: a write error at its flush (a full
            // disk) would otherwise pass unseen and leave a WAV without its end.
            if (error.isEmpty() && !aborted && !out.flush())
                error = QStringLiteral("The file %1 could not be written").arg(wavPath);
            out.close();
        }
        // Taken down in reverse order of creation: paranoia works on the drive, and the drive on
        // p. The drive is closed without freeing p, which is then destroyed exactly once.
        if (paranoia)
            cdio_paranoia_free(paranoia);
        if (drive)
            cdio_cddap_close_no_free_cdio(drive);
        if (p)
            cdio_destroy(p);
        // An abort leaves error empty, so the report below emits TrackExtracted alone.
        if (aborted || !error.isEmpty())
            QFile::remove(wavPath);
        QMetaObject::invokeMethod(
            this,
            [this, error, written] {
                // The end is reported on the owning thread, so a new extraction can never start
                // between the worker's end and this report and be taken for it.
                joinWorker();
                // Cleared before the signals, so a slot connected directly can start the next
                // track from inside them.
                running_ = false;
                extractedFrames_ = written;
                if (!error.isEmpty())
                    Q_EMIT ExtractError(error);
                Q_EMIT TrackExtracted();
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Only sets the flag; Extracting stays true until the worker's report has run on the owning
// thread.
void MMCDReaderX::AbortExtract() {
    abort_ = true;
}

bool MMCDReaderX::PlayTrack(int valueA, int trackId) {
    if (!cdio_ && !OpenDevice())
        return false;
    CdIo_t* p = handle(cdio_);
    if (cdio_get_driver_id(p) == DRIVER_BINCUE)
        return false;
    const int length = TrackLength(trackId);
    msf_t from{}, to{};
    cdio_lsn_to_msf(valueA, &from);
    // The end is the track's last sector, not the one after it: start 1000 and length 500 play up
    // to 1499. An unknown track has length 0 and is treated as one sector, so the end does not
    // fall before the start.
    cdio_lsn_to_msf(valueA + std::max(length, 1) - 1, &to);
    return cdio_audio_play_msf(p, &from, &to) == DRIVER_OP_SUCCESS;
}

void MMCDReaderX::StopAudio() {
    if (cdio_ && cdio_get_driver_id(handle(cdio_)) != DRIVER_BINCUE)
        cdio_audio_stop(handle(cdio_));
}

// Works on the whole file in memory in two passes, one to find the peak and one to scale, then
// writes everything back through writeWholeFile. Chunks other than the samples keep their bytes.
bool NormalizeFile(const QString& path, int percent, const std::function<void(int, int)>& progress) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    in.close();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    // Walk the chunks for the format and the data.
    qsizetype pos = 12, dataPos = -1, dataLen = 0;
    int format = 0, bits = 0;
    auto u32 = [&bytes](qsizetype at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 |
               quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
    };
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const qsizetype len = u32(pos + 4);
        // Within the chunk, counted from its id, the format code is at byte 8 and the bits per
        // sample at byte 22. The check for 16 bytes of content keeps both reads inside the file.
        if (id == "fmt " && pos + 8 + 16 <= bytes.size()) {
            format = quint8(bytes[pos + 8]) | quint8(bytes[pos + 9]) << 8;
            bits = quint8(bytes[pos + 22]) | quint8(bytes[pos + 23]) << 8;
        } else if (id == "data") {
            dataPos = pos + 8;
            // A length beyond the end of the file is cut to what is there, and an odd last byte is
            // dropped so that only whole samples are touched.
            dataLen = std::min<qsizetype>(len, bytes.size() - dataPos) & ~qsizetype(1);
            break;
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14. This also
        // keeps dataPos even, which the access as 16 bit samples below relies on.
        pos += 8 + len + (len & 1);
    }
    // A data chunk ends the walk, so a format chunk placed after it is not seen and the file is
    // refused.
    if (format != 1 || bits != 16 || dataPos < 0)
        return false;
    percent = std::clamp(percent, 1, 100);
    auto* samples = reinterpret_cast<qint16*>(bytes.data() + dataPos);
    const qsizetype n = dataLen / 2;
    int peak = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(int(qFromLittleEndian(samples[i]))));
        if (progress && n > 0 && i % 65536 == 0)
            progress(int(i * 100 / n), 0);
    }
    if (progress)
        progress(100, 0);
    if (peak == 0) // silence: nothing to scale, and no division by zero
        return true;
    // With percent 100 and a peak of 16384 the gain is 32767 / 16384, just under 2, and the
    // loudest sample lands on 32767. A file louder than the target gets a gain below 1 and becomes
    // quieter.
    const double gain = 32767.0 * percent / 100.0 / peak;
    for (qsizetype i = 0; i < n; ++i) {
        const long v = std::lround(qFromLittleEndian(samples[i]) * gain);
        // The limits guard the narrowing to 16 bits, where a value outside them would wrap to the
        // opposite sign.
        samples[i] = qToLittleEndian(qint16(std::clamp<long>(v, -32768, 32767)));
        if (progress && i % 65536 == 0)
            progress(int(i * 100 / n), 1);
    }
    if (!writeWholeFile(path, bytes))
        return false;
    if (progress)
        progress(100, 1);
    return true;
}

} // namespace sonarch
