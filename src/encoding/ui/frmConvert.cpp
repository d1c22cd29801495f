/*
 * Builds a dialog with one radio button for each entry of ConvertFromFile::Conversions() and hands
 * back the key of the chosen one. The key travels in two steps: a click puts it in ConvertChoice,
 * and OK copies it to ConvertMode, which showModal reads once exec() has returned.
 */
#include "encoding/ui/frmConvert.h"

#include "encoding/ConvertFromFile.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace sonarch {

frmConvert::frmConvert(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(QStringLiteral("Convert From File"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    auto* audio = new QLabel(QStringLiteral("Audio"), this);
    audio->setObjectName(QStringLiteral("lblAudio"));
    auto* video = new QLabel(QStringLiteral("Video"), this);
    video->setObjectName(QStringLiteral("lblVideo"));
    grid->addWidget(audio, 0, 0);
    grid->addWidget(video, 0, 2);
    auto* group = new QButtonGroup(this);
    int audioRow = 1, videoRow = 1;
    for (const ConvertFromFile::Conversion& c : ConvertFromFile::Conversions()) {
        auto* option = new QRadioButton(c.Caption, this);
        option->setObjectName(c.Key);
        group->addButton(option);
        const bool isVideo = c.Caption.endsWith(QLatin1String("WMV"));
        // A reference, so that ++row below advances just the counter of the column in use: the
        // first WMV caption goes to row 1, column 2, and the first other one to row 1, column 0.
        int& row = isVideo ? videoRow : audioRow;
        grid->addWidget(option, row, isVideo ? 2 : 0);
        if (c.Key == QLatin1String("WMAtoWMA") || c.Key == QLatin1String("WMVtoWMV"))
            grid->addWidget(new QLabel(QStringLiteral("(Reduce resolution)"), this), row, isVideo ? 3 : 1);
        ++row;
        connect(option, &QRadioButton::clicked, this, [this, key = c.Key] { ConvertChoice = key; });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // The buttons' fixed row leaves rows 1 to 6 for options, six in each column; a seventh would
    // land in a button's cell.
    grid->addWidget(ok, 7, 0);
    grid->addWidget(cancel, 7, 2);
    connect(ok, &QPushButton::clicked, this, [this] {
        ConvertMode = ConvertChoice;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        ConvertMode.clear();
        reject();
    });
}

void frmConvert::showEvent(QShowEvent* event) {
    // With nothing clicked since, OK copies this empty choice and the caller sees the same result
    // as after Cancel.
    ConvertChoice.clear();
    QDialog::showEvent(event);
}

QString frmConvert::showModal(QWidget* parent) {
    frmConvert dialog(parent);
    dialog.exec();
    return dialog.ConvertMode;
}

} // namespace sonarch
