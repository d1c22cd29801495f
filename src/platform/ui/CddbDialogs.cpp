/*
 * Builds the lookup client's dialogs in code and copies their answers into the caller's data. Each
 * larger dialog lives on the stack and owns its widgets, so values are read from them after exec()
 * returns and before the function ends. The caller's disc or options are written only once exec()
 * answers Accepted, which makes Cancel a plain return with nothing to undo. The about box and the
 * e-mail question go through the current Prompter instead of a dialog of their own.
 */
#include "platform/ui/CddbDialogs.h"

#include "platform/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cddb/cddb.h>

namespace sonarch {

namespace {
// Makes a W as a child of parent, which then deletes it, and sets the object name by which
// findChild() can reach it. The name is read as Latin-1.
template <typename W> W* named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The accept and cancel row shared by the dialogs here. Accept is the default button, so Enter
// triggers it, and both roles are wired to the dialog, so exec() answers Accepted or Rejected. The
// accept button is named cmdOK whatever its text says; showDisc renames it afterwards.
QDialogButtonBox* buttons(QDialog& dialog, const QString& okText) {
    auto* box = new QDialogButtonBox(&dialog);
    QPushButton* ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return box;
}

// Minutes and seconds, each padded to two digits: 245 gives "04:05". Minutes do not roll over into
// hours, so 3725 gives "62:05".
QString lengthText(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}
} // namespace

std::optional<CDDBControl::CddbDisc> CddbDialogs::chooseMatch(const QVector<CDDBControl::CddbDisc>& matches,
                                                              QWidget* parent, bool forFile) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CddbMatchChooser"));
    dialog.setWindowTitle(QStringLiteral("Choose a disc"));
    auto* layout = new QVBoxLayout(&dialog);
    const bool one = matches.size() == 1;
    auto* heading = named<QLabel>(&dialog, "lblMatches");
    heading->setText(
        forFile ? (one ? QStringLiteral("The CDDB database knows one disc that may hold this file:")
                       : QStringLiteral("The CDDB database knows several discs that may hold this file:"))
                : (one ? QStringLiteral("The CDDB database knows one disc for this CD:")
                       : QStringLiteral("The CDDB database knows several discs for this CD:")));
    layout->addWidget(heading);
    auto* list = named<QListWidget>(&dialog, "lstMatches");
    // One row per match in the order given, with no sorting, so that a row number is also an index
    // into matches.
    for (const CDDBControl::CddbDisc& d : matches)
        list->addItem(QStringLiteral("%1 / %2   (%3)").arg(d.Artist, d.Title, d.key()));
    list->setCurrentRow(0);
    layout->addWidget(list);
    layout->addWidget(buttons(dialog, QStringLiteral("OK")));
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(480, 260);
    // With no matches there is no current row (-1), and OK answers none just as Cancel does.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return matches.value(list->currentRow());
}

// Fills the form and the track table from disc, runs the dialog, and in edit mode writes the boxes
// back after Save. The disc ID, the track offsets and the disc length are shown but never written
// back. Modes other than 2 get a Close button only and always answer 0.
int CddbDialogs::showDisc(CDDBControl::CddbDisc& disc, int mode, QWidget* parent) {
    // Every mode shows the disc's full data, a track's own artist and notes too; only edit
    // mode changes it.
    const bool edit = mode == 2;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CddbDiscDialog"));
    dialog.setWindowTitle(edit ? QStringLiteral("Edit Disc Info") : QStringLiteral("Disc Info"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Outside edit mode the boxes are read-only rather than disabled, so their text can still be
    // selected and copied.
    auto line = [&](const char* name, const QString& label, const QString& value) {
        auto* box = named<QLineEdit>(&dialog, name);
        box->setText(value);
        box->setReadOnly(!edit);
        form->addRow(label, box);
        return box;
    };
    QLineEdit* artist = line("txtArtist", QStringLiteral("Artist"), disc.Artist);
    QLineEdit* title = line("txtTitle", QStringLiteral("Title"), disc.Title);
    QLineEdit* year = line("txtYear", QStringLiteral("Year"), disc.Year);
    year->setValidator(new QIntValidator(0, 9999, year));
    QLineEdit* genre = line("txtGenre", QStringLiteral("Genre"), disc.Genre);
    auto* category = named<QComboBox>(&dialog, "cboCategory");
    // CDDB_CAT_INVALID follows the real categories in libcddb's enumeration, so it serves as their
    // count and is not offered itself.
    for (int i = 0; i < CDDB_CAT_INVALID; ++i)
        category->addItem(QString::fromLatin1(CDDB_CATEGORY[i]));
    category->setCurrentText(disc.Category);
    // A combo box has no read-only state, so it is disabled instead when the disc is only shown.
    category->setEnabled(edit);
    form->addRow(QStringLiteral("Category"), category);
    // Hexadecimal with leading zeros to eight digits: 0x2a shows as 0000002a.
    auto* id = new QLabel(QStringLiteral("%1").arg(disc.DiscId, 8, 16, QChar('0')), &dialog);
    id->setObjectName(QStringLiteral("lblDiscId"));
    form->addRow(QStringLiteral("Disc ID"), id);
    auto* notes = named<QPlainTextEdit>(&dialog, "txtNotes");
    notes->setPlainText(disc.Notes);
    notes->setReadOnly(!edit);
    notes->setMaximumHeight(70);
    form->addRow(QStringLiteral("Notes"), notes);

    const QStringList headers{QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Notes"),
                              QStringLiteral("Length")};
    auto* table = named<QTableWidget>(&dialog, "tblTracks");
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(int(disc.Tracks.size()));
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int r = 0; r < disc.Tracks.size(); ++r) {
        const CDDBControl::CddbTrack& t = disc.Tracks[r];
        int column = 0;
        // Each call fills the next column of row r, so the calls below must keep the order of
        // headers. The code after Save reads the columns back by number (0 title, 1 artist, 2
        // notes), so a new column has to be fitted in at all three places.
        auto cell = [&](const QString& value, bool editable) {
            auto* item = new QTableWidgetItem(value);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, column++, item);
        };
        cell(t.Title, edit);
        // XmcdEntry::read leaves a track's Artist empty when it equals the disc's, so a blank cell
        // here can simply mean the disc's own artist.
        cell(t.Artist, edit);
        cell(t.Notes, edit);
        // Offsets count CD frames, 75 to the second. A track ends where the next begins, and the
        // last one ends at the disc's end. With offsets 150 and 15150 and 400 seconds, the first
        // track is 15000 / 75 = 200 s ("03:20") and the last (30000 - 15150) / 75 = 198 s
        // ("03:18").
        const int end = r + 1 < disc.Offsets.size() ? disc.Offsets[r + 1] : disc.Seconds * 75;
        // A disc length that is zero or too short would make the last track negative; it is held
        // at 00:00. A track without an offset gets an empty cell.
        cell(r < disc.Offsets.size() ? lengthText(std::max(0, end - disc.Offsets[r]) / 75) : QString(),
             false);
    }
    if (!edit)
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(table);
    if (edit) {
        layout->addWidget(buttons(dialog, QStringLiteral("Save")));
        // The shared row names its accept button cmdOK; this lookup works only after that row has
        // been added to the dialog and before the rename.
        dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->setObjectName(QStringLiteral("cmdSave"));
    } else {
        auto* box = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
        box->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
        QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(box);
    }
    dialog.resize(560, 480);
    if (dialog.exec() != QDialog::Accepted || !edit)
        return 0;
    const auto clean = [](const QString& v) { return CDDBControl::cleanText(v, CDDBControl::kTextWidth); };
    disc.Artist = clean(artist->text());
    disc.Title = clean(title->text());
    // The year is stored as typed, without cleanText; the validator limits typing to numbers up to
    // 9999, but the box may also be left empty.
    disc.Year = year->text();
    disc.Genre = clean(genre->text());
    disc.Category = category->currentText();
    disc.Notes = CDDBControl::cleanText(notes->toPlainText(), CDDBControl::kNotesWidth, true);
    // Every row was given all its items above and the table is not sortable, so item() is never
    // null here and row r is still track r.
    for (int r = 0; r < disc.Tracks.size(); ++r) {
        disc.Tracks[r].Title = clean(table->item(r, 0)->text());
        disc.Tracks[r].Artist = clean(table->item(r, 1)->text());
        disc.Tracks[r].Notes =
            CDDBControl::cleanText(table->item(r, 2)->text(), CDDBControl::kNotesWidth, true);
    }
    return CDDBControl::kDiscEdited;
}

// Edits a copy of the options held in the widgets and stores them field by field after OK. The
// cache folder is the one value shown that is not stored back.
void CddbDialogs::editOptions(CDDBControl::CddbOptions& options, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CddbOptionsDialog"));
    dialog.setWindowTitle(QStringLiteral("CDDB Options"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto line = [&](const char* name, const QString& label, const QString& value) {
        auto* box = named<QLineEdit>(&dialog, name);
        box->setText(value);
        form->addRow(label, box);
        return box;
    };
    QLineEdit* server = line("txtServer", QStringLiteral("Server"), options.Server);
    QLineEdit* port = line("txtPort", QStringLiteral("Port"), QString::number(options.Port));
    port->setValidator(new QIntValidator(1, 65535, port));
    auto* protocol = named<QComboBox>(&dialog, "cboProtocol");
    // The order matters: index 1 means HTTP both when the box is set here and when it is read
    // after OK.
    protocol->addItems({QStringLiteral("CDDBP"), QStringLiteral("HTTP")});
    protocol->setCurrentIndex(options.UseHttp ? 1 : 0);
    form->addRow(QStringLiteral("Protocol"), protocol);
    QLineEdit* timeout =
        line("txtTimeout", QStringLiteral("Timeout (seconds)"), QString::number(options.Timeout));
    timeout->setValidator(new QIntValidator(1, 300, timeout));
    // Shown, not edited: Flush Cache empties this folder, so it stays the program's own.
    QLineEdit* cache = line("txtCacheFolder", QStringLiteral("Cache folder"), options.CacheFolder);
    cache->setReadOnly(true);
    auto* offline = named<QCheckBox>(&dialog, "chkOfflineMode");
    offline->setText(QStringLiteral("Answer from the cache only"));
    offline->setChecked(options.OfflineMode);
    form->addRow(QStringLiteral("Offline mode"), offline);
    QLineEdit* proxy = line("txtProxyServer", QStringLiteral("Proxy host"), options.ProxyServer);
    QLineEdit* proxyPort =
        line("txtProxyPort", QStringLiteral("Proxy port"), QString::number(options.ProxyPort));
    // Unlike the server port, 0 is allowed here.
    proxyPort->setValidator(new QIntValidator(0, 65535, proxyPort));
    QLineEdit* user = line("txtProxyUser", QStringLiteral("Proxy user name"), options.ProxyUserName);
    QLineEdit* password = line("txtProxyPassword", QStringLiteral("Proxy password"), QString());
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("unchanged"));
    layout->addWidget(buttons(dialog, QStringLiteral("OK")));
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return;
    options.Server = server->text().trimmed();
    // A validator does not stop the OK button, so the box can be empty at this point. toInt() then
    // gives 0 and the earlier port is kept; the timeout below follows the same rule.
    options.Port = port->text().toInt() > 0 ? port->text().toInt() : options.Port;
    options.UseHttp = protocol->currentIndex() == 1;
    options.Timeout = timeout->text().toInt() > 0 ? timeout->text().toInt() : options.Timeout;
    options.OfflineMode = offline->isChecked();
    options.ProxyServer = proxy->text().trimmed();
    // An empty box becomes 0 here, with no return to the earlier value as for the server port.
    options.ProxyPort = proxyPort->text().toInt();
    // Kept exactly as typed, spaces included, while the server and proxy host are trimmed.
    options.ProxyUserName = user->text();
    if (!password->text().isEmpty())
        options.ProxyPassword = password->text();
}

void CddbDialogs::about() {
    Prompter::current().message(
        QStringLiteral(
            "CDDB disc lookup\n\nLooks audio CDs up in a CDDB database over CDDBP or HTTP, keeps the "
            "answers in a cache folder, and sends corrected disc data back to the database."),
        QStringLiteral("About CDDB"), MsgButtons::Ok, MsgIcon::Information);
}

void CddbDialogs::editUserInfo(CDDBControl::UserInfo& info) {
    const std::optional<QString> email =
        Prompter::current().input(QStringLiteral("E-mail address that disc submissions are sent from:"),
                                  QStringLiteral("Registration Info"), info.EmailAddress);
    // No answer leaves the address alone, but an empty answer is still an answer and is stored.
    if (email)
        info.EmailAddress = CDDBControl::cleanText(email->trimmed(), CDDBControl::kTextWidth);
}

} // namespace sonarch
