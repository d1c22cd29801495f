/*
 * Builds the settings dialog in code, fills it from the stored values and hands the edited values
 * to DjMix on OK. In each number row the scroll bar holds the value and enforces the range, while
 * the box mirrors it as text. The constructor connects the signals before it calls load, so the
 * rules between controls already act while the stored values go in. Changes stay inside the dialog
 * until accept collects them with edited.
 */
#include "jukebox/ui/frmDJMix.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

namespace sonarch {

namespace {
// The fade-out position must exceed the fade time. At the longest fade of 10 its minimum becomes
// 11, still below 30, so the range cannot become empty.
constexpr int kMaxFadeOutPosition = 30;
constexpr int kMaxFadeSeconds = 10;
constexpr int kMaxStartOffset = 30;
constexpr int kMinBufferSeconds = 1;
constexpr int kMaxBufferSeconds = 10;

// Two options of a control array, named name_0 and name_1, in a framed group when a caption is
// given.
QButtonGroup* optionPair(QWidget* parent, QLayout* into, const char* name, const QString& caption,
                         const QString& first, const QString& second, Qt::Orientation orientation) {
    auto* group = new QButtonGroup(parent);
    QWidget* holder = caption.isEmpty() ? new QWidget(parent) : new QGroupBox(caption, parent);
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(holder))
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout(holder));
    const QString texts[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(texts[i], holder);
        option->setObjectName(QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i));
        // The ids 0 and 1 are what load selects by and what edited reads back through checkedId,
        // so the order of the two texts decides the stored meaning.
        group->addButton(option, i);
        layout->addWidget(option);
    }
    into->addWidget(holder);
    return group;
}
} // namespace

frmDJMix::frmDJMix(DjMix& djMix, QWidget* parent) : QDialog(parent), djMix_(djMix) {
    setObjectName(QStringLiteral("frmDJMix"));
    setWindowTitle(QStringLiteral("DJ Mix / Output Settings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing hides the dialog without deleting it, so its lifetime stays with its creator or
    // parent.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* main = new QVBoxLayout(this);
    auto* numbers = new QWidget(this);
    auto* grid = new QGridLayout(numbers);
    grid->setContentsMargins(0, 0, 0, 0);
    setLayout(main);
    main->addWidget(numbers);
    const auto spin = [&](const char* box, const char* bar, const char* before, const char* after, int lo,
                          int hi, int row) {
        Spin s = addSpin(box, bar, QString::fromLatin1(before), QString::fromLatin1(after), lo, hi);
        // addSpin puts the box into a row widget of its own, so the box's parent is the whole row
        // with its captions and bar.
        grid->addWidget(s.box->parentWidget(), row, 0);
        return s;
    };
    fadeOutPosn_ = spin("txtFadeOutPosn", "UpDownFadeOutPosn", "Start fade out", "seconds before end", 2,
                        kMaxFadeOutPosition, 0);
    fadeTime_ = spin("txtFadeTime", "UpDownFadeTime", "Fade out over", "seconds", 1, kMaxFadeSeconds, 1);
    fadeInTime_ =
        spin("txtFadeInTime", "UpDownFadeInTime", "Fade next song in over", "seconds", 1, kMaxFadeSeconds, 2);
    overlap_ = spin("txtOverlap", "UpDownOverlap", "Overlap songs by", "seconds", 0, kMaxFadeSeconds, 3);
    startOffset_ = spin("txtStartOffset", "UpDownStartOffset", "Start next song", "seconds into song", 0,
                        kMaxStartOffset, 4);
    // The row is hidden but still loaded and read back, so the start offset takes part in OK,
    // limited to 0 to 30.
    startOffset_.box->parentWidget()->hide();
    lowerVolume_ = spin("txtLowerVolume", "UpDownLowerVolume", "Lower volume to", "percent", 0, 100, 5);

    chkAutoChangover_ = new QCheckBox(QStringLiteral("Use DJ Mix ( MP3 - WAV - DWD - SA )"), this);
    chkAutoChangover_->setObjectName(QStringLiteral("chkAutoChangover"));
    main->addWidget(chkAutoChangover_);
    chkPanEffect_ = new QCheckBox(QStringLiteral("Use Pan Effect"), this);
    chkPanEffect_->setObjectName(QStringLiteral("chkPanEffect"));
    chkPanEffect_->hide();

    optStartMix_ = optionPair(this, main, "optStartMix", QStringLiteral("Start DJ Mix Before Song End"),
                              QStringLiteral("Enter Key"), QStringLiteral("F8 Key"), Qt::Horizontal);
    optVolumeKey_ = optionPair(this, main, "optVolumeKey", QStringLiteral("Sound Mute"),
                               QStringLiteral("Space Bar"), QStringLiteral("F5 Key"), Qt::Horizontal);
    optoutputdevice_ =
        optionPair(this, main, "optoutputdevice", QString(), QStringLiteral("Standard Audio Single Voice"),
                   QStringLiteral("GStreamer - Sound Server   Dual Voice"), Qt::Vertical);

    auto* bufferRow = new QHBoxLayout;
    bufferRow->addWidget(new QLabel(QStringLiteral("Sound Server Buffer Size"), this));
    SliderBuffer_ = new QSlider(Qt::Horizontal, this);
    SliderBuffer_->setObjectName(QStringLiteral("SliderBuffer"));
    SliderBuffer_->setRange(kMinBufferSeconds, kMaxBufferSeconds);
    bufferRow->addWidget(SliderBuffer_);
    lblBuffer_ = new QLabel(this);
    lblBuffer_->setObjectName(QStringLiteral("lblBuffer"));
    bufferRow->addWidget(lblBuffer_);
    bufferRow->addWidget(new QLabel(QStringLiteral("seconds"), this));
    main->addLayout(bufferRow);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // An auto-default button takes over Enter while it has the focus, which would let Cancel
        // or Set Defaults answer in place of OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* ok = button("cmdOK", "OK");
    ok->setDefault(true); // Enter anywhere in the dialog is OK
    connect(ok, &QPushButton::clicked, this, &frmDJMix::accept);
    connect(button("cmdCancel", "Cancel"), &QPushButton::clicked, this, &frmDJMix::reject);
    connect(button("cmdDefaults", "Set Defaults"), &QPushButton::clicked, this, &frmDJMix::setDefaults);
    main->addLayout(buttons);

    // The DJ mix needs the dual-voice output, and the standard output cannot mix.
    connect(chkAutoChangover_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            optoutputdevice_->button(1)->setChecked(true);
    });
    // The two handlers cannot chase each other, because each acts on true only. Ticking the mix
    // selects button 1, which switches button 0 off, and that false is ignored here. Selecting
    // button 0 clears the tick, and that false is ignored above.
    connect(optoutputdevice_->button(0), &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chkAutoChangover_->setChecked(false);
    });
    connect(fadeTime_.bar, &QScrollBar::valueChanged, this, &frmDJMix::onFadeTimeChanged);
    connect(SliderBuffer_, &QSlider::valueChanged, lblBuffer_,
            [this](int value) { lblBuffer_->setText(QString::number(value)); });

    // This copy is kept for edited, which starts from it so that fields without a readable control
    // survive OK.
    loaded_ = djMix_.values();
    load(loaded_);
    setFixedSize(sizeHint());
}

frmDJMix::Spin frmDJMix::addSpin(const char* boxName, const char* barName, const QString& before,
                                 const QString& after, int minimum, int maximum) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(before, row));
    Spin s;
    s.box = new QLineEdit(row);
    s.box->setObjectName(QString::fromLatin1(boxName));
    // Set by the arrows only, yet shown as a value to read rather than a control switched off.
    s.box->setReadOnly(true);
    // Without focus the box stays out of the tab order and shows no cursor, so it reads as plain
    // text.
    s.box->setFocusPolicy(Qt::NoFocus);
    s.box->setMaximumWidth(40);
    s.bar = new QScrollBar(Qt::Vertical, row);
    s.bar->setObjectName(QString::fromLatin1(barName));
    // A spin button: the top is the upper limit and the up arrow counts up. Qt's arrows step
    // towards the minimum at the top, so every step is mirrored before it takes effect.
    s.bar->setInvertedAppearance(true);
    QScrollBar* bar = s.bar;
    // Qt emits this signal after it has moved the slider position but before that position becomes
    // the value, so the step can still be altered here. In mid-range, a step from 5 to 4 turns
    // into 5 - (4 - 5) = 6.
    connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
        // Dragging the handle already follows the inverted appearance, so it must pass unmirrored.
        if (action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction)
            return;
        bar->setSliderPosition(bar->value() - (bar->sliderPosition() - bar->value()));
    });
    s.bar->setRange(minimum, maximum);
    s.bar->setFixedHeight(s.box->sizeHint().height());
    layout->addWidget(s.box);
    layout->addWidget(s.bar);
    layout->addWidget(new QLabel(after, row));
    layout->addStretch();
    QLineEdit* box = s.box;
    connect(s.bar, &QScrollBar::valueChanged, box,
            [box](int value) { box->setText(QString::number(value)); });
    // setRange ran before the connection above existed. With a range of 2 to 30 it moved the bar
    // from 0 to 2 unheard, so the box needs its first text from here.
    box->setText(QString::number(s.bar->value()));
    return s;
}

// Fills the controls in an order that matters, because setting one can change the limits or the
// state of another.
void frmDJMix::load(const DjMixValues& v) {
    optVolumeKey_->button(v.MuteKey == 0 ? 0 : 1)->setChecked(true);
    optStartMix_->button(v.StartMixKey == 0 ? 0 : 1)->setChecked(true);
    const auto put = [](Spin& s, int value) {
        s.bar->setValue(value);
        // Reading the value back from the bar shows what was accepted: a stored volume of 120
        // appears as 100.
        s.box->setText(QString::number(s.bar->value()));
    };
    put(startOffset_, v.StartOffset);
    // The limits that depend on the fade-out time are set before the dependent values, so a
    // stored value inside its range is not clipped by the bar's design range.
    fadeOutPosn_.bar->setMinimum(std::clamp(v.FadeOutTime, 1, kMaxFadeSeconds) + 1);
    overlap_.bar->setMaximum(std::clamp(v.FadeOutTime, 1, kMaxFadeSeconds));
    put(fadeOutPosn_, v.FadeOutPosition);
    put(fadeInTime_, v.FadeInTime);
    put(overlap_, v.OverlapTime);
    put(lowerVolume_, v.LowerVolumePercent);
    // Ticking this also selects the dual-voice output. The stored output is set further down and
    // has the last word: a stored mix with the standard output ends with the mix unticked.
    chkAutoChangover_->setChecked(v.UseDjMix != 0);
    chkPanEffect_->setChecked(v.UsePanEffect != 0);
    put(fadeTime_, v.FadeOutTime);
    // The bar emits no signal when the stored time equals its present value, such as the initial
    // 1, so the limits are set here in any case.
    onFadeTimeChanged(fadeTime_.bar->value());
    SliderBuffer_->setValue(v.DirectSoundBufferSecs);
    optoutputdevice_->button(v.DualVoiceOutput != 0 ? 1 : 0)->setChecked(true);
    // The slider already stands at 1 before loading. A stored 1 emits no signal, and the label
    // would stay empty without this line.
    lblBuffer_->setText(QString::number(SliderBuffer_->value()));
}

void frmDJMix::onFadeTimeChanged(int seconds) {
    fadeTime_.box->setText(QString::number(seconds));
    // Overlap <= fade-out time < fade-out position: the bars clip their values to the limits.
    overlap_.bar->setMaximum(seconds);
    // A position of 5 moves up to 9 when the fade time is raised to 8, and an overlap of 5 drops
    // to 3 when it is lowered to 3. The clipped bars emit valueChanged, so their boxes follow.
    // Moving the fade time back does not restore the earlier numbers.
    fadeOutPosn_.bar->setMinimum(seconds + 1);
}

void frmDJMix::setDefaults() {
    // The defaults are derived from the present state of the controls. Just the numbers and the
    // buffer size are copied back below, so the keys, the mix tick and the output stay as chosen,
    // and nothing is applied before OK.
    const DjMixValues d = edited().withDefaults();
    // The fade time goes first because it sets the limits of the position and the overlap. With an
    // old fade time of 10, a default position of 8 would otherwise be clipped to 11.
    fadeTime_.bar->setValue(d.FadeOutTime);
    fadeOutPosn_.bar->setValue(d.FadeOutPosition);
    fadeInTime_.bar->setValue(d.FadeInTime);
    overlap_.bar->setValue(d.OverlapTime);
    lowerVolume_.bar->setValue(d.LowerVolumePercent);
    startOffset_.bar->setValue(d.StartOffset);
    SliderBuffer_->setValue(d.DirectSoundBufferSecs);
}

DjMixValues frmDJMix::edited() const {
    // Starting from the loaded values carries UsePanEffect through unchanged, since its hidden
    // check box is not read here.
    DjMixValues v = loaded_;
    v.FadeOutPosition = fadeOutPosn_.box->text().toInt();
    v.FadeInTime = fadeInTime_.box->text().toInt();
    v.OverlapTime = overlap_.box->text().toInt();
    v.LowerVolumePercent = lowerVolume_.box->text().toInt();
    v.UseDjMix = chkAutoChangover_->isChecked() ? 1 : 0;
    v.DirectSoundBufferSecs = SliderBuffer_->value();
    v.FadeOutTime = fadeTime_.box->text().toInt();
    v.StartOffset = startOffset_.box->text().toInt();
    // Id 0 is the first option. Any other answer, including the -1 for no selection, is stored as
    // 1, matching how load treats nonzero values.
    v.MuteKey = optVolumeKey_->checkedId() == 0 ? 0 : 1;
    v.StartMixKey = optStartMix_->checkedId() == 0 ? 0 : 1;
    v.DualVoiceOutput = optoutputdevice_->checkedId() == 0 ? 0 : 1;
    return v;
}

void frmDJMix::ChangeAudioType() {
    djMix_.ChangeAudioType(optoutputdevice_->checkedId() != 0);
}

void frmDJMix::accept() {
    // The values are collected and applied before the base class hides the dialog and reports it
    // as accepted.
    djMix_.Apply(edited());
    QDialog::accept();
}

} // namespace sonarch
