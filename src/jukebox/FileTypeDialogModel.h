#pragma once

#include "app/state/ProgramState.h"

#include <QList>
#include <QObject>
#include <QString>

namespace sonarch {

// One option button of the play-type dialog: its index in the option array, caption (the type
// name), the group it stands in and whether it is shown at all.
struct FileTypeOption {
    int index;
    QString caption;
    QString group;
    bool shown;
};

// The options in display order: groups top to bottom, each row's buttons left to right.
const QList<FileTypeOption>& fileTypeOptions();
// The group labels, top to bottom.
const QStringList& fileTypeGroups();

// The state of the "Play File Type - Audio / Video" dialog. The model outlives the dialog:
// ChosenTypeName keeps the last choice for the whole run, also across showings.
class FileTypeDialogModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ChosenTypeName READ chosenTypeName NOTIFY chosenTypeNameChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    Q_PROPERTY(bool autoChange READ autoChange WRITE setAutoChange NOTIFY autoChangeChanged)
public:
    explicit FileTypeDialogModel(ProgramState& state, QObject* parent = nullptr);

    QString chosenTypeName() const { return chosenTypeName_; }
    // The option index selected in the dialog, -1 when none is.
    int selectedIndex() const { return selectedIndex_; }
    QString description() const { return description_; }
    bool autoChange() const { return autoChange_; }
    void setAutoChange(bool on);

    // The dialog opens: the check box takes AutoDetectFileType and the option of the current
    // type (any case) is selected as if clicked; no option is selected when none matches.
    void Load();
    // An option is clicked (by option index).
    void selectOption(int index);
    // OK: PlayFileType becomes the chosen type and AutoDetectFileType the check box. With no
    // option selected the play type is kept (an empty choice must never become a type).
    void OK();
    // Cancel, or the dialog closed: nothing changes.
    void Cancel() {}

    // The description of a type name: the text of the last description row that starts with it.
    static QString descriptionOf(const QString& typeName);

Q_SIGNALS:
    void chosenTypeNameChanged(const QString& name);
    void selectedIndexChanged(int index);
    void descriptionChanged(const QString& text);
    void autoChangeChanged(bool on);

private:
    ProgramState& state_;
    QString chosenTypeName_;
    int selectedIndex_ = -1;
    QString description_;
    bool autoChange_ = false;
};

} // namespace sonarch
