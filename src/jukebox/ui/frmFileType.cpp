/*
 * Shows the model's play types as grouped radio buttons and keeps the dialog and the model in step
 * through signals. A click goes to the model, which answers with the index and the description to
 * show. The connections come before Load, so what the model emits while loading already reaches
 * the controls. OK and Cancel each tell the model first and then close the dialog.
 */
#include "jukebox/ui/frmFileType.h"

#include "app/ui/ControlPlacement.h"
#include "jukebox/FileTypeDialogModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sonarch {

frmFileType::frmFileType(FileTypeDialogModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      model_(model) {
    setObjectName(QStringLiteral("frmFileType"));
    setWindowTitle(QStringLiteral("Play File Type - Audio / Video"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    // The layout keeps the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    options_ = new QButtonGroup(this);
    options_->setExclusive(true);

    const QStringList& groups = fileTypeGroups();
    for (int g = 0; g < groups.size(); ++g) {
        if (g > 0) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            layout->addWidget(line);
        }
        auto* label = new QLabel(groups.at(g), this);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        layout->addWidget(label);
        auto* row = new QHBoxLayout;
        // The full option list is scanned once per group, so the buttons keep the list's order
        // within a row. An option whose group is not among the headings gets no button.
        for (const FileTypeOption& option : fileTypeOptions()) {
            if (option.group != groups.at(g))
                continue;
            auto* button = new QRadioButton(option.caption, this);
            button->setObjectName(QStringLiteral("optFileType_%1").arg(option.index));
            button->setVisible(option.shown);
            // Hidden options join the button group too, so the model can select one of them and
            // the visible buttons then lose their check.
            options_->addButton(button, option.index);
            if (option.shown)
                row->addWidget(button);
        }
        row->addStretch();
        layout->addLayout(row);
    }

    chkAutoChange_ = new QCheckBox(
        QStringLiteral("Automatically determine file type when moving around directories"), this);
    chkAutoChange_->setObjectName(QStringLiteral("chkAutoChange"));
    layout->addWidget(chkAutoChange_);

    layout->addWidget(new QLabel(QStringLiteral("Description"), this));
    lbldescription_ = new QLabel(this);
    lbldescription_->setObjectName(QStringLiteral("lbldescription"));
    lbldescription_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lbldescription_->setMinimumHeight(24);
    layout->addWidget(lbldescription_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // idClicked reports user clicks and not setChecked, so the model's answer below does not come
    // back as a new selection.
    connect(options_, &QButtonGroup::idClicked, &model_, &FileTypeDialogModel::selectOption);
    connect(&model_, &FileTypeDialogModel::selectedIndexChanged, this, [this](int index) {
        // An index without a button, such as -1, gives null here and leaves the present check as
        // it is.
        if (QAbstractButton* button = options_->button(index))
            button->setChecked(true);
    });
    connect(&model_, &FileTypeDialogModel::descriptionChanged, lbldescription_, &QLabel::setText);
    connect(&model_, &FileTypeDialogModel::autoChangeChanged, chkAutoChange_, &QCheckBox::setChecked);
    // This pair runs both ways but comes to rest, because setChecked emits toggled only when the
    // state really changes.
    connect(chkAutoChange_, &QCheckBox::toggled, &model_, &FileTypeDialogModel::setAutoChange);
    connect(ok, &QPushButton::clicked, this, &frmFileType::accept);
    connect(cancel, &QPushButton::clicked, this, &frmFileType::reject);

    // The radio button is checked solely by the selectedIndexChanged handler, so Load has to
    // follow the connections. The check box and the description are also set directly, which
    // covers values that Load leaves unannounced.
    model_.Load();
    chkAutoChange_->setChecked(model_.autoChange());
    // A negative index means no type is selected, so the description stays blank.
    lbldescription_->setText(model_.selectedIndex() >= 0 ? model_.description() : QString());
    centreOnScreen(this);
}

void frmFileType::accept() {
    model_.OK();
    QDialog::accept();
}

// Escape and the title bar's close button also end up here in QDialog, so the model hears of each
// of these ways out.
void frmFileType::reject() {
    model_.Cancel();
    QDialog::reject();
}

} // namespace sonarch
