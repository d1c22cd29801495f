/*
 * Shows the details held in FileDetails as a fixed-size panel and sends the user's edits back to
 * it. The constructor builds each control once, connects both directions and then calls showTexts,
 * showInfo and showLayout itself, because the signals report only later changes. From then on a
 * signal from FileDetails runs the matching show method, while edits go straight to its setters.
 * Key presses in the text boxes pass through eventFilter first, which can drop them before the box
 * changes.
 */
#include "songinfo/ui/PanelSongInfo.h"
#include "app/ui/ControlPlacement.h"

#include "app/state/Twips.h"

#include "songinfo/FileDetails.h"
#include "songinfo/Genres.h"
#include "songinfo/TagOperations.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>

namespace sonarch {

namespace {
QLabel* label(QWidget* parent, const char* objectName, const QString& caption) {
    auto* result = named<QLabel>(parent, objectName);
    result->setText(caption);
    return result;
}

// Rows of the two layouts, in twips: album and artist trade places in the media layout.
constexpr int kUpperRowTop = 795;
// The rows are 270 twips apart: a 255-twip box in the upper row ends at 1050, 15 short of this
// one.
constexpr int kLowerRowTop = 1065;
constexpr int kCaptionDrop = 45; // a caption sits a little lower than its box
constexpr int kBoxLeft = 960;
constexpr int kWideBox = 2475;
} // namespace

PanelSongInfo::PanelSongInfo(FileDetails& details, TagOperations& tags, QWidget* parent)
    : QWidget(parent), details_(details), tags_(tags) {
    setObjectName(QStringLiteral("PanelSongInfo"));
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(twipsToPixels(3450), twipsToPixels(1905));

    // Labels created with an empty text get it later: showInfo fills the three value labels,
    // showLayout the captions that FileDetails words.
    label7_ = label(this, "Label7", QString());
    lblSongDuration_ = label(this, "lblSongDuration", QString());
    label5_ = label(this, "Label5", QString());
    lblBitrateText_ = label(this, "lblBitrateText", QStringLiteral("Bitrate"));
    lblBitrate_ = label(this, "lblBitrate", QString());
    lblFreqText_ = label(this, "lblFreqText", QStringLiteral("Frequency"));
    lblFrequency_ = label(this, "lblFrequency", QString());
    label10_ = label(this, "Label10", QString());
    txtTitle_ = named<QLineEdit>(this, "txtTitle");
    txtYear_ = named<QLineEdit>(this, "txtYear");
    label1_ = label(this, "Label1", QString());
    txtAlbum_ = named<QLineEdit>(this, "txtAlbum");
    label8_ = label(this, "Label8", QString());
    txtArtist_ = named<QLineEdit>(this, "txtArtist");
    label9_ = label(this, "Label9", QString());
    txtComment_ = named<QPlainTextEdit>(this, "txtComment");
    txtComment_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // One line of text must fit the 255-twip box of the tag layout.
    txtComment_->document()->setDocumentMargin(1);
    label12_ = label(this, "Label12", QStringLiteral("Genre"));
    cboGenre_ = named<QComboBox>(this, "cboGenre");
    // Adding names to an empty combo box selects the first one. The genre signal is connected
    // further down, so this selection does not overwrite the genre in FileDetails.
    cboGenre_->addItems(Genres::names());
    cmdUpdateTag_ = named<QToolButton>(this, "cmdUpdateTag");
    cmdUpdateTag_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdUpdateTag_->setToolTip(FileDetails::kUpdateTagTip);
    cmdUpdateTag_->setAutoRaise(true);

    // Only controls that keep their place in both layouts are placed here. The title, album,
    // artist and comment boxes and the captions of the last three wait for showLayout.
    place(label7_, 60, 45, 1275, 210);
    place(lblSongDuration_, 1365, 45, 600, 210);
    place(label5_, 1950, 45, 1440, 210);
    place(lblBitrateText_, 60, 285, 600, 210);
    place(lblBitrate_, 675, 285, 720, 210);
    place(lblFreqText_, 1440, 285, 855, 210);
    place(lblFrequency_, 2340, 285, 1050, 210);
    place(label10_, 60, 570, 885, 210);
    place(txtYear_, 2955, 525, 480, 255);
    place(label12_, 60, 1650, 885, 210);
    place(cboGenre_, kBoxLeft, 1605, 1950, 285);
    place(cmdUpdateTag_, 2955, 1590, 480, 300);

    // eventFilter tells the boxes apart by pointer, so a line edit added here needs a case there
    // too; without one it is judged by the title's limits.
    for (QWidget* box :
         {static_cast<QWidget*>(txtTitle_), static_cast<QWidget*>(txtYear_), static_cast<QWidget*>(txtAlbum_),
          static_cast<QWidget*>(txtArtist_), static_cast<QWidget*>(txtComment_)})
        box->installEventFilter(this);

    // textEdited reports the user's edits but not setText, so showTexts can fill the line edits
    // without calling these setters again.
    connect(txtTitle_, &QLineEdit::textEdited, &details_, &FileDetails::setTitle);
    connect(txtYear_, &QLineEdit::textEdited, &details_, &FileDetails::setYear);
    connect(txtAlbum_, &QLineEdit::textEdited, &details_, &FileDetails::setAlbum);
    connect(txtArtist_, &QLineEdit::textEdited, &details_, &FileDetails::setArtist);
    // Unlike textEdited, textChanged also fires when showTexts fills the box. The comparison in
    // showTexts ends that round, since by then box and FileDetails hold the same comment.
    connect(txtComment_, &QPlainTextEdit::textChanged, this,
            [this] { details_.setComment(txtComment_->toPlainText()); });
    // This also fires when the genreChanged handler sets the index. Setting the index already
    // shown emits nothing, so the two do not call each other endlessly.
    connect(cboGenre_, &QComboBox::currentIndexChanged, &details_, &FileDetails::setGenre);
    connect(cmdUpdateTag_, &QToolButton::clicked, this, [this] { (void)tags_.UpdateTag(); });

    connect(&details_, &FileDetails::textsChanged, this, &PanelSongInfo::showTexts);
    connect(&details_, &FileDetails::genreChanged, this,
            [this] { cboGenre_->setCurrentIndex(details_.genre()); });
    connect(&details_, &FileDetails::infoChanged, this, &PanelSongInfo::showInfo);
    connect(&details_, &FileDetails::layoutChanged, this, &PanelSongInfo::showLayout);
    connect(&details_, &FileDetails::visibleChanged, this, [this] { setVisible(details_.isVisible()); });
    // With no file's tag in the boxes there is nothing the update could rightly write.
    const auto enableUpdate = [this] { cmdUpdateTag_->setEnabled(!details_.shownFile().isEmpty()); };
    connect(&details_, &FileDetails::shownFileChanged, this, enableUpdate);
    enableUpdate();

    showTexts();
    cboGenre_->setCurrentIndex(details_.genre());
    showInfo();
    showLayout();
    setVisible(details_.isVisible());
}

void PanelSongInfo::showTexts() {
    // Only changed texts are set, so typing keeps its cursor.
    const auto show = [](QLineEdit* box, const QString& text) {
        if (box->text() != text)
            box->setText(text);
    };
    show(txtTitle_, details_.title());
    show(txtYear_, details_.year());
    show(txtAlbum_, details_.album());
    show(txtArtist_, details_.artist());
    if (txtComment_->toPlainText() != details_.comment())
        txtComment_->setPlainText(details_.comment());
}

void PanelSongInfo::showInfo() {
    lblSongDuration_->setText(details_.songDuration());
    lblBitrate_->setText(details_.bitrate());
    lblFrequency_->setText(details_.frequency());
}

// Sets every layout-dependent property in both cases, not just on the way into one layout, so the
// panel can switch back and forth and keep nothing of the previous layout.
void PanelSongInfo::showLayout() {
    const bool tagLayout = details_.layout() == FileDetails::Layout::Tag;

    label7_->setText(details_.durationCaption());
    label10_->setText(details_.titleCaption());
    label1_->setText(details_.albumCaption());
    label8_->setText(details_.artistCaption());
    label9_->setText(details_.commentCaption());
    label5_->setText(details_.webLinkCaption());
    label5_->setVisible(details_.webLinkShown());

    // The media layout lists the author above the copyright.
    const int albumTop = tagLayout ? kUpperRowTop : kLowerRowTop;
    // The tag layout puts the album at 795 and the artist at 1065, with captions at 840 and 1110;
    // the media layout swaps the two pairs.
    const int artistTop = tagLayout ? kLowerRowTop : kUpperRowTop;
    place(label1_, 60, albumTop + kCaptionDrop, 885, 210);
    place(txtAlbum_, kBoxLeft, albumTop, kWideBox, 255);
    place(label8_, 60, artistTop + kCaptionDrop, 885, 210);
    place(txtArtist_, kBoxLeft, artistTop, kWideBox, 255);
    // In the tag layout the title ends at 960 + 1950 = 2910, just before the year box at 2955. The
    // media layout hides the year, so the title takes the full width.
    place(txtTitle_, kBoxLeft, 525, tagLayout ? 1950 : kWideBox, 255);
    place(label9_, 60, 1380, 885, 210);
    // The tag layout keeps the comment to one line ending at 1590, where the update button begins.
    // With that row hidden, the media layout lets it grow to 1885, still inside the panel's 1905.
    place(txtComment_, kBoxLeft, 1335, kWideBox, tagLayout ? 255 : 550);
    txtComment_->setVerticalScrollBarPolicy(tagLayout ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);

    for (QWidget* widget : {static_cast<QWidget*>(txtYear_), static_cast<QWidget*>(cboGenre_),
                            static_cast<QWidget*>(label12_), static_cast<QWidget*>(lblBitrateText_),
                            static_cast<QWidget*>(lblBitrate_), static_cast<QWidget*>(cmdUpdateTag_)})
        widget->setVisible(tagLayout);
    // Frequency has a flag of its own and does not follow the tag layout as the bitrate does.
    lblFreqText_->setVisible(details_.frequencyShown());
    lblFrequency_->setVisible(details_.frequencyShown());

    // The year box is left out because the media layout hides it.
    txtTitle_->setReadOnly(!tagLayout);
    txtArtist_->setReadOnly(!tagLayout);
    txtAlbum_->setReadOnly(!tagLayout);
    txtComment_->setReadOnly(!tagLayout);
}

// Judges one key press by the box it is meant for, the length of that box's text before the key
// and the character typed. Events other than key presses go on to the base class.
bool PanelSongInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Keys that produce no text, such as the arrows, are let through so that moving around still
    // works in a full box.
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    if (typed.isEmpty())
        return false;

    // Title is the starting value and also the last case of the chain below, for a line edit that
    // is none of the other three.
    FileDetails::Box box = FileDetails::Box::Title;
    qsizetype length = 0;
    if (watched == txtComment_) {
        box = FileDetails::Box::Comment;
        length = txtComment_->toPlainText().size();
    } else if (auto* line = qobject_cast<QLineEdit*>(watched)) {
        box = line == txtYear_     ? FileDetails::Box::Year
              : line == txtAlbum_  ? FileDetails::Box::Album
              : line == txtArtist_ ? FileDetails::Box::Artist
                                   : FileDetails::Box::Title;
        length = line->text().size();
    } else {
        return false;
    }
    // Returning true swallows the key before the box sees it.
    return !FileDetails::keyAccepted(box, length, typed.front());
}

} // namespace sonarch
