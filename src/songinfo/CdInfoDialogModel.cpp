#include "songinfo/CdInfoDialogModel.h"

#include "app/state/ProgramState.h"
#include "songinfo/FileDetails.h"
#include "songinfo/Genres.h"

namespace sonarch {

namespace {
// Conversions whose outputs are Windows Media files: their outputs may be titled by file name.
const QStringList kWindowsMediaConversions = {
    QStringLiteral("WAVtoWMA"),  QStringLiteral("MP3toWMA"), QStringLiteral("WMAtoWMA"),
    QStringLiteral("AVItoWMV"),  QStringLiteral("MOVtoWMV"), QStringLiteral("MPGtoWMV"),
    QStringLiteral("MPEGtoWMV"), QStringLiteral("WMVtoWMV"),
};

bool isTagType(const QString& playFileType) {
    for (const char* type : {"*.WAV", "*.WMA", "*.MP3"})
        if (playFileType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

CdInfoDialogModel::CdInfoDialogModel(ProgramState& state, FileDetails& details, const Context& context,
                                     QObject* parent)
    : QObject(parent), state_(state), details_(details) {
    const EncodeModeFlags& modes = state.modes;
    const QString& convertMode = modes.ConvertMode;

    useFileNameShown_ = modes.FileToWmMode && kWindowsMediaConversions.contains(convertMode);

    // Offered after a conversion from MP3 or WMA was chosen, whether or not that mode is still on.
    if (convertMode == QLatin1String("MP3toWMA") || convertMode == QLatin1String("WMAtoWMA")) {
        copyTagCaption_ =
            convertMode.startsWith(QLatin1String("MP3")) ? kCopyMp3TagCaption : kCopyWmaTagCaption;
        copyTagShown_ = true;
    }

    state.wm.WmTitle.clear();
    state.wm.WmAuthor.clear();
    state.wm.WmCopyright.clear();
    state.wm.WmDescription.clear();

    // The rate label reads "Bitrate" only while the encoder panel is set up for MP3 rates; the
    // comparison is exact on purpose.
    wmFieldsEnabled_ =
        (convertMode != QLatin1String("WAVtoMP3") && context.rateLabelCaption != QLatin1String("Bitrate")) ||
        context.lineInShown;
    wmTitleEnabled_ = wmFieldsEnabled_;

    const bool noTagOutput =
        !isTagType(state.config.PlayFileType) && !modes.CdToMp3Mode && !modes.CdToWmaChecked;
    const bool videoFromDevice = modes.WmOutputKind == QLatin1String("WMV") && context.lineInShown;
    id3Enabled_ = !(noTagOutput || videoFromDevice);
}

QStringList CdInfoDialogModel::genres() const {
    return Genres::names();
}

void CdInfoDialogModel::setUseFileName(bool ticked) {
    useFileName_ = ticked;
    wmTitleEnabled_ = !ticked;
    Q_EMIT enablingChanged();
}

void CdInfoDialogModel::setCopyTag(bool ticked) {
    copyTag_ = ticked;
    id3Enabled_ = !ticked;
    Q_EMIT enablingChanged();
}

void CdInfoDialogModel::accept() {
    state_.UseFileNameAsTitle = useFileName_;
    if (id3Enabled_) {
        state_.cd.TagArtist = artist;
        state_.cd.TagAlbum = album;
        for (int row = 1; row <= kTagYears; ++row)
            state_.cd.TrackYears[row] = year;
        details_.setGenre(Genres::numberOf(genreText));
    }
    state_.wm.WmTitle = wmTitle;
    state_.wm.WmAuthor = wmAuthor;
    state_.wm.WmCopyright = wmCopyright;
    state_.wm.WmDescription = wmDescription;
}

} // namespace sonarch
