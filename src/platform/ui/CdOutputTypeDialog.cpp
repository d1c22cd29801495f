/*
 * Asks for the WAV form in a modal list that is built afresh on each call. The rows keep the order
 * of MMCDReaderX::OutputTypes(), so the number handed back is an index into that same list.
 * Nothing is remembered here between calls; the row number is the whole result.
 */
#include "platform/ui/CdOutputTypeDialog.h"

#include "platform/MMCDReaderX.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonarch {

std::optional<int> CdOutputTypeDialog::choose(int current, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CdOutputType"));
    dialog.setWindowTitle(QStringLiteral("Output Type"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("Form of the WAV files the ripper writes (PCM 44,100 Hz 16 bit "
                                  "Stereo for MP3):"),
                   &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstOutputType"));
    for (const MMCDReaderX::OutputFormat& f : MMCDReaderX::OutputTypes())
        list->addItem(f.Text);
    // A current outside the list, for example -1 or 5 with five rows, falls back to the first row.
    list->setCurrentRow(current >= 0 && current < list->count() ? current : 0);
    layout->addWidget(list);
    auto* box = new QDialogButtonBox(&dialog);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(box);
    dialog.resize(dialog.sizeHint().width(), 240);
    // With no rows the current row stays -1, so OK answers none rather than a bad index.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

} // namespace sonarch
