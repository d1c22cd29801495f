/*
 * Backs a dialog for choosing the play file type from a fixed table of options. Load copies the
 * stored settings into the model and passes the matching option to selectOption, which a click
 * also uses, so both paths set index, name and description together. Until OK runs, choices stay
 * in the model. OK then writes them to the shared ProgramState, and nothing here reloads titles or
 * the queue.
 */
#include "jukebox/FileTypeDialogModel.h"

#include "app/state/PlayFileTypes.h"

namespace sonarch {

namespace {
// fileTypeGroups and the option table share these constants, so an option's group text equals its
// label exactly.
const QString kMpegGroup = QStringLiteral("Moving Pictures Experts Group");
const QString kWindowsGroup = QStringLiteral("Microsoft Windows Media");
const QString kMidiGroup = QStringLiteral("Musical Instrument Digital Interface");
const QString kQuickTimeGroup = QStringLiteral("Apple QuickTime");
const QString kMiscGroup = QStringLiteral("Misc");
// Only the description rows filled at start-up are searched.
constexpr int kDescribedRows = 25;
} // namespace

const QStringList& fileTypeGroups() {
    static const QStringList groups = {kMpegGroup, kWindowsGroup, kMidiGroup, kQuickTimeGroup, kMiscGroup};
    return groups;
}

const QList<FileTypeOption>& fileTypeOptions() {
    // Index 21 does not exist; WAX, RMI and RA are present but never shown.
    static const QList<FileTypeOption> options = {
        {4, QStringLiteral("MP3"), kMpegGroup, true},      {5, QStringLiteral("MPG"), kMpegGroup, true},
        {6, QStringLiteral("MPEG"), kMpegGroup, true},     {7, QStringLiteral("M1V"), kMpegGroup, true},
        {8, QStringLiteral("MP2"), kMpegGroup, true},      {9, QStringLiteral("MPA"), kMpegGroup, true},
        {10, QStringLiteral("MPE"), kMpegGroup, true},     {2, QStringLiteral("WMA"), kWindowsGroup, true},
        {11, QStringLiteral("WMV"), kWindowsGroup, true},  {1, QStringLiteral("WAV"), kWindowsGroup, true},
        {0, QStringLiteral("AVI"), kWindowsGroup, true},   {3, QStringLiteral("WAX"), kWindowsGroup, false},
        {12, QStringLiteral("MID"), kMidiGroup, true},     {13, QStringLiteral("RMI"), kMidiGroup, false},
        {22, QStringLiteral("RA"), kMidiGroup, false},     {14, QStringLiteral("MOV"), kQuickTimeGroup, true},
        {15, QStringLiteral("QT"), kQuickTimeGroup, true}, {23, QStringLiteral("DWD"), kMiscGroup, true},
        {24, QStringLiteral("SA"), kMiscGroup, true},      {20, QStringLiteral("SND"), kMiscGroup, true},
        {19, QStringLiteral("AU"), kMiscGroup, true},      {18, QStringLiteral("AIFF"), kMiscGroup, true},
        {16, QStringLiteral("AIF"), kMiscGroup, true},     {17, QStringLiteral("AIFC"), kMiscGroup, true},
    };
    return options;
}

FileTypeDialogModel::FileTypeDialogModel(ProgramState& state, QObject* parent)
    : QObject(parent), state_(state) {}

void FileTypeDialogModel::setAutoChange(bool on) {
    if (autoChange_ == on)
        return;
    autoChange_ = on;
    Q_EMIT autoChangeChanged(on);
}

// Matches on the leading characters and skips one separator after the name: for "MP3" the text
// begins at position 4. Without a matching row the result is empty.
QString FileTypeDialogModel::descriptionOf(const QString& typeName) {
    QString text;
    const QStringList& rows = FileTypeNames();
    for (int row = 0; row < kDescribedRows && row < rows.size(); ++row) {
        if (rows.at(row).left(typeName.size()) == typeName)
            text = rows.at(row).mid(typeName.size() + 1);
    }
    return text;
}

void FileTypeDialogModel::Load() {
    setAutoChange(state_.config.AutoDetectFileType != 0);
    // Clearing the index first leaves no option selected when the loop below finds no match. The
    // chosen name and description keep their earlier values in that case.
    if (selectedIndex_ != -1) {
        selectedIndex_ = -1;
        Q_EMIT selectedIndexChanged(-1);
    }
    // Captions are upper case, so the stored type is raised to match. Options that are not shown
    // take part too, so such a type can still be selected.
    const QString current = typeNameOf(state_.config.PlayFileType).toUpper();
    for (const FileTypeOption& option : fileTypeOptions()) {
        if (option.caption == current) {
            selectOption(option.index);
            return;
        }
    }
}

// An index missing from the table, such as 21, changes nothing and emits nothing.
void FileTypeDialogModel::selectOption(int index) {
    for (const FileTypeOption& option : fileTypeOptions()) {
        if (option.index != index)
            continue;
        // Each signal follows its own field, so a selectedIndexChanged handler still reads the
        // previous name and description.
        selectedIndex_ = index;
        Q_EMIT selectedIndexChanged(index);
        chosenTypeName_ = option.caption;
        Q_EMIT chosenTypeNameChanged(chosenTypeName_);
        description_ = descriptionOf(chosenTypeName_);
        Q_EMIT descriptionChanged(description_);
        return;
    }
}

void FileTypeDialogModel::OK() {
    // Tests the index rather than the name, because the name may be left over from an earlier
    // showing.
    if (selectedIndex_ >= 0)
        state_.config.PlayFileType = patternFor(chosenTypeName_);
    state_.config.AutoDetectFileType = autoChange_ ? 1 : 0;
}

} // namespace sonarch
