/*
 * Runs a small frameless player window whose buttons, knobs, digits and LEDs are picture labels,
 * found again by object name. The constructor makes the labels and connects the player's signals;
 * applySkin() then gives them pictures and places, and activate() fills in list, title and knobs
 * at each showing. Mouse events on the labels pass through eventFilter() to pressed(), released(),
 * clicked() and hint(), which call the player, the tone control or the list model, after which
 * showList() redraws the rows. Timer1_ serves both the scrolling title and window dragging, so its
 * interval and windowDragging_ must change together. Layout values in the program state are in
 * twips and become pixels through pixels().
 */
#include "skins/ui/FrmMiniPlayer.h"

#include "app/KeyShortcuts.h"
#include "app/Sonarch.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"
#include "jukebox/ToneControl.h"
#include "jukebox/VuMeter.h"
#include "platform/Mp3Play.h"
#include "platform/TextLineFile.h"
#include "skins/MiniSkin.h"
#include "songinfo/FileDetails.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace sonarch {

namespace {

// The pace of the scrolling title. Timer1_ must be set back to it after a window drag, which
// borrows the timer at kDragMs.
constexpr int kMarqueeMs = 150;

// While the window is dragged, Timer1_ polls the cursor at this interval, short enough for the
// window to follow the hand.
constexpr int kDragMs = 10;
// How long a hint or a confirmation holds the title strip before onTimer2() gives it back to the
// song.
constexpr int kHintMs = 1250;
constexpr int kLastSpriteRecord = 33; // records 1 to 33 cut sprites for images of their own

// The three level knobs, by their names in the window (the volume knob's is spelt "SLider").
bool isKnob(const QString& name) {
    // The comparison is case sensitive, so the odd capital L must match the name the label was
    // created under.
    return name == QLatin1String("SLiderVolume") || name == QLatin1String("SliderTreble") ||
           name == QLatin1String("SliderBass");
}

// Ties the wait cursor to a scope, so early returns restore it too. Qt stacks override cursors, so
// nested use, such as clicked() calling GetSongs(), unwinds correctly.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Hint texts keyed by object name. ButtonPlay has no entry because its text depends on whether a
// song is playing; hint() and the playingChanged handler choose it.
const QHash<QString, QString>& hints() {
    static const QHash<QString, QString> table = {
        {"ButtonBack", "Back"},
        {"ButtonForward", "Forward"},
        {"ButtonPause", "Pause"},
        {"cmdUp", "Scroll Up"},
        {"cmdDown", "Scroll Down"},
        {"cmdShowList", "Show List"},
        {"cmdHideList", "Hide List"},
        {"cmdListType", "Toggle List Type"},
        {"cmdFullScreen", "Main Screen"},
        {"cmdLoop", "Loop"},
        {"cmdQuit", "Quit"},
        {"cmdLoadSkin", "Load Skin"},
        {"cmdSaveDefaults", "Set as Defaults"},
        {"cmsSaveTB", "Record T/B for song"},
        {"SLiderVolume", "Volume"},
        {"SliderTreble", "Treble"},
        {"SliderBass", "Bass"},
    };
    return table;
}

// Converts at 15 twips to the pixel, rounding to the nearest: 100 twips are 6.67 and give 7
// pixels.
int pixels(double twips) {
    return int(std::lround(twips / 15.0));
}

} // namespace

// The order inside matters: list_ starts with an empty host and gets its real one once the
// callbacks exist, and every label must be created before control() is asked for it. The callbacks
// keep references to the queue and to this window, so both must outlive their use by list_.
FrmMiniPlayer::FrmMiniPlayer(Sonarch& app, QMenu* loopMenu)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), app_(app), loopMenu_(loopMenu),
      list_(MiniListHost{}) {
    setObjectName(QStringLiteral("FrmMiniPlayer"));
    setWindowTitle(QStringLiteral("Pocketdeck"));
    resize(pixels(app_.state().mini.MiniFullWidth), pixels(app_.state().mini.MiniFullHeight));
    setAutoFillBackground(true);
    // Modality keeps input from the program's other windows while this one is up, yet show() still
    // returns at once.
    setWindowModality(Qt::ApplicationModal);

    SongQueue& queue = app_.jukebox().queue();
    MiniListHost host;
    host.queueTitles = [&queue] { return queue.titles(); };
    host.queueSelected = [&queue] { return queue.selectedRow(); };
    // The row number comes from the list model, so it is checked against the queue's present
    // length; an index outside it selects nothing.
    host.selectQueue = [&queue](int index) {
        if (index >= 0 && index < queue.count())
            queue.select(index);
    };
    host.setSuppressQueueClick = [&queue](bool on) { queue.SuppressQueueClick = on; };
    host.songSetNames = [this] { return app_.jukebox().files().songSetNames(); };
    // The names are fetched anew at the time of the choice, and an index that no longer fits them
    // loads nothing.
    host.loadSongSet = [this](int index) {
        const QStringList names = app_.jukebox().files().songSetNames();
        if (index >= 0 && index < names.size())
            app_.jukebox().files().LoadSelectedSongSet(names.at(index));
    };
    host.isPlaying = [this] { return app_.state().player.IsPlaying; };
    host.startMarquee = [this] { startMarquee(); };
    list_ = MiniPlayerList(std::move(host));

    Photo_ = image(QStringLiteral("Photo"));
    Photo_->setScaledContents(true);
    Photo_->setGeometry(4, 4, 60, 35);
    Picture1_ = image(QStringLiteral("Picture1"));
    Picture1_->setGeometry(70, 4, 200, 16);
    Picture1_->setAutoFillBackground(true);
    QPalette title = Picture1_->palette();
    title.setColor(QPalette::Window, QColor(0, 108, 54));
    title.setColor(QPalette::WindowText, Qt::green);
    Picture1_->setPalette(title);
    lstSongSets_ = new QListWidget(this);
    lstSongSets_->setObjectName(QStringLiteral("lstSongSets"));
    lstSongSets_->setFrameShape(QFrame::NoFrame);
    lstSongSets_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstSongSets_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette listColours = lstSongSets_->palette();
    listColours.setColor(QPalette::Base, Qt::black);
    listColours.setColor(QPalette::Text, Qt::cyan);
    lstSongSets_->setPalette(listColours);
    // Only a change made by the user may act here. showList() clears and refills the widget, which
    // changes the current row as well; without the updatingList_ test that would select again and
    // call showList() from within itself. Row -1 means that no row is current.
    connect(lstSongSets_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (updatingList_ || row < 0)
            return;
        BusyCursor busy;
        list_.selectRow(row);
        showList();
    });

    // The sprite images of records 1 to 33; the channel indicators (37, 38) are made below.
    for (int number = 1; number <= kLastSpriteRecord; ++number) {
        // Records count from 1 and the table from 0. A sprite label starts visible only if its
        // record is marked Shown and it is not one of the ImageButton faces, which merely store
        // pictures.
        const MiniSkinTarget& record = MiniSkin::table().at(number - 1);
        if (record.kind & MiniSkinTarget::Sprite)
            for (const QString& name : record.controls)
                image(name, (record.kind & MiniSkinTarget::Shown) &&
                                !name.startsWith(QLatin1String("ImageButton")));
    }
    // The pictures that act name their action on hover as well, in the words of their hints.
    for (auto it = hints().cbegin(); it != hints().cend(); ++it)
        if (QLabel* label = control(it.key()))
            label->setToolTip(it.value());
    // The lit loop picture has no entry of its own in hints(), so it borrows the text of cmdLoop.
    control(QStringLiteral("cmdLoopOn"))->setToolTip(hints().value(QStringLiteral("cmdLoop")));
    control(QStringLiteral("ButtonPlay"))->setToolTip(QStringLiteral("Start Play"));
    control(QStringLiteral("lblSongSets"))->hide();
    control(QStringLiteral("cmdLoopOn"))->hide();
    // These labels are stores of pixmaps: the pressed faces and LED colours are copied from them
    // onto the labels the user sees.
    for (const QString& name : {QStringLiteral("ButtonBackPress"), QStringLiteral("ButtonPlayPress"),
                                QStringLiteral("ButtonPausePress"), QStringLiteral("ButtonForwardPress"),
                                QStringLiteral("imgVUPurple"), QStringLiteral("imgVURed"),
                                QStringLiteral("imgVUAmber"), QStringLiteral("imgVUGreen")})
        control(name)->hide();
    // The unpressed faces, in the order the handlers index them: 0 Back, 1 Play, 2 Pause, 3
    // Forward.
    for (int i = 0; i < 4; ++i)
        ImageButton_.append(control(QStringLiteral("ImageButton_%1").arg(i)));
    // Hidden stores for the faces of the digits 0 to 9; showDigits() copies them by value, so the
    // index must equal the digit.
    for (int i = 0; i < 10; ++i)
        Number_.append(image(QStringLiteral("Number_%1").arg(i), false));
    // Colons 0 and 1 stand inside the two times, and 2 stands between them.
    for (int i = 0; i < 3; ++i)
        imgColon_.append(image(QStringLiteral("imgColon_%1").arg(i)));
    // Digits 0 to 3 show the song's length and 4 to 7 the elapsed time, each as two digits of
    // minutes and two of seconds.
    for (int i = 0; i < 8; ++i)
        Time_.append(image(QStringLiteral("Time_%1").arg(i)));
    for (int i = 0; i < VuMeter::kLedCount; ++i)
        imgVU_.append(image(QStringLiteral("imgVU_%1").arg(i)));
    // The values sent by the VU meter index this list directly, so the order must not change.
    ledFaces_ = {control(QStringLiteral("imgVUPurple")), control(QStringLiteral("imgVUGreen")),
                 control(QStringLiteral("imgVUAmber")), control(QStringLiteral("imgVURed"))};
    image(QStringLiteral("Mono"), false);
    image(QStringLiteral("Stereo"), false);

    Timer1_.setInterval(kMarqueeMs);
    connect(&Timer1_, &QTimer::timeout, this, &FrmMiniPlayer::onTimer1);
    Timer2_.setInterval(kHintMs);
    connect(&Timer2_, &QTimer::timeout, this, &FrmMiniPlayer::onTimer2);

    PlayerControl& player = app_.player();
    // A duration of "3:25" becomes 205 seconds and shows as 03 25. Text without exactly one colon
    // leaves the old digits standing.
    connect(&player, &PlayerControl::songOpened, this, [this](const QString& duration) {
        const QStringList parts = duration.split(QLatin1Char(':'));
        if (parts.size() == 2)
            showDigits(0, parts.at(0).toLongLong() * 60 + parts.at(1).toLongLong());
    });
    // Moves the position knob in proportion to the part played. With a track 200 pixels wide and a
    // knob of 20, the travel is 180, so position 50 of 200 puts the knob 45 pixels from the
    // track's left end. A total of zero puts it at the start instead of dividing by zero.
    connect(&player, &PlayerControl::positionShown, this,
            [this](qint64 position, qint64 total, qint64 elapsed) {
                showDigits(4, elapsed);
                QLabel* knob = control(QStringLiteral("imgButtonSong"));
                QLabel* track = control(QStringLiteral("imgSLiderSong"));
                const int travel = track->width() - knob->width();
                const double part = total > 0 ? std::clamp(double(position) / double(total), 0.0, 1.0) : 0.0;
                knob->move(track->x() + int(std::lround(part * travel)), knob->y());
            });
    // Start changes only the Play button's face and tooltip; the marquee is started elsewhere.
    // Stop also halts the marquee, hides the channel indicators and returns the position knob to
    // the left end of its track.
    connect(&player, &PlayerControl::playingChanged, this, [this](bool playing) {
        QLabel* play = control(QStringLiteral("ButtonPlay"));
        play->setToolTip(playing ? QStringLiteral("Stop Play") : QStringLiteral("Start Play"));
        if (playing) {
            play->setPixmap(control(QStringLiteral("ButtonPlayPress"))->pixmap());
            return;
        }
        play->setPixmap(ImageButton_.at(1)->pixmap());
        stopMarquee();
        control(QStringLiteral("Stereo"))->hide();
        control(QStringLiteral("Mono"))->hide();
        QLabel* knob = control(QStringLiteral("imgButtonSong"));
        knob->move(control(QStringLiteral("imgSLiderSong"))->x(), knob->y());
    });
    connect(&player, &PlayerControl::displayChanged, this, [this] {
        // Zero leaves both indicators as they are; other values show at most one of the two.
        const int picture = app_.player().stereoPicture();
        if (picture == 0)
            return;
        control(QStringLiteral("Stereo"))->setVisible(picture == PlayerControl::Stereo);
        control(QStringLiteral("Mono"))->setVisible(picture == PlayerControl::Mono);
    });
    connect(&app_.vu(), &VuMeter::miniLedsChanged, this, &FrmMiniPlayer::showLeds);
    // The tops arrive in twips. Only the height changes, since the skin fixes each knob's column.
    connect(&app_.tone(), &ToneControl::miniToneKnobsPlaced, this, [this](double trebleTop, double bassTop) {
        QLabel* treble = control(QStringLiteral("SliderTreble"));
        QLabel* bass = control(QStringLiteral("SliderBass"));
        treble->move(treble->x(), pixels(trebleTop));
        bass->move(bass->x(), pixels(bassTop));
    });
}

// Makes a child label whose name is its key for control(). The event filter brings its mouse
// events to this window, and mouse tracking makes moves arrive with no button held, which the
// hover hints need.
QLabel* FrmMiniPlayer::image(const QString& name, bool shown) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setVisible(shown);
    label->installEventFilter(this);
    label->setMouseTracking(true);
    return label;
}

// Gives nullptr for a name that was never created. Most callers use the result unchecked, so a new
// name must first be made with image(), directly or through the skin table.
QLabel* FrmMiniPlayer::control(const QString& name) const {
    return findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
}

// Re-dresses the window record by record; a skin that was not found changes nothing. It leaves the
// song list hidden and the knobs at the skin's own places, both of which activate() puts right, so
// that must follow.
void FrmMiniPlayer::applySkin(const MiniSkinLoad& skin) {
    if (!skin.found)
        return;
    BusyCursor busy;
    QLabel* stereo = control(QStringLiteral("Stereo"));
    QLabel* mono = control(QStringLiteral("Mono"));
    // The old indicator pictures go first, because a record without a sprite would otherwise leave
    // the previous skin's picture in place.
    stereo->clear();
    mono->clear();
    mono->move(0, 0);
    stereo->move(0, 0);
    // The window stays a single pixel until record 36 gives its size.
    resize(1, 1);
    lstSongSets_->hide();
    if (!skin.panel.isNull()) {
        QPalette face = palette();
        face.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(skin.panel)));
        setPalette(face);
    }
    // Zero makes activate() ignore the stored position: the window is centred if it was never
    // placed, and otherwise stays where it is.
    app_.state().mixer.MiniTop = 0;

    for (int number = 1; number <= MiniSkin::kRecords; ++number) {
        const MiniSkinRecord& r = skin.record(number);
        const MiniSkinTarget& targets = MiniSkin::table().at(number - 1);
        // One sprite may serve several labels, but only the record's first control is placed and
        // shown or hidden; the others just store the picture. A record without a sprite keeps the
        // earlier pixmap and size.
        if (number <= kLastSpriteRecord && (targets.kind & MiniSkinTarget::Sprite)) {
            const QImage sprite = skin.sprite(number);
            for (const QString& name : targets.controls) {
                QLabel* label = control(name);
                if (!sprite.isNull()) {
                    label->setPixmap(QPixmap::fromImage(sprite));
                    label->resize(sprite.size());
                }
            }
            QLabel* first = control(targets.controls.first());
            first->move(r.left, r.top);
            if (targets.kind & MiniSkinTarget::Shown)
                first->setVisible(r.visible == 1);
        } else if (number == 19) {
            // Twelve cells are expected: 0 to 9 are the digit faces, 10 is the colon inside each
            // time and 11 the one between the times.
            const QList<QImage> cells = skin.digitCells();
            for (int k = 0; k < 10; ++k)
                if (!cells.at(k).isNull())
                    Number_.at(k)->setPixmap(QPixmap::fromImage(cells.at(k)));
            const QList<std::pair<QImage, QList<int>>> colons = {{cells.at(10), {0, 1}}, {cells.at(11), {2}}};
            for (const auto& [cell, indexes] : colons)
                for (int i : indexes)
                    if (!cell.isNull()) {
                        imgColon_.at(i)->setPixmap(QPixmap::fromImage(cell));
                        imgColon_.at(i)->resize(cell.size());
                    }
            // Left to right this reads length, separator, elapsed time, which is why colon 2
            // stands before colon 1.
            const QList<QLabel*> row = {Time_.at(0),     Time_.at(1),     imgColon_.at(0), Time_.at(2),
                                        Time_.at(3),     imgColon_.at(2), Time_.at(4),     Time_.at(5),
                                        imgColon_.at(1), Time_.at(6),     Time_.at(7)};
            for (int k = 0; k < row.size(); ++k) {
                // Cells are one pixel apart: with left 10 and width 9 they start at 10, 20, 30 and
                // so on, the eleventh at 110.
                row.at(k)->move(r.left + k * (r.width + 1), r.top);
                row.at(k)->show();
            }
            for (QLabel* digit : Time_) {
                // All digits begin at zero and hold that until the next songOpened or
                // positionShown signal.
                digit->setPixmap(Number_.at(0)->pixmap());
                digit->resize(std::max(0, r.width), std::max(0, r.height));
            }
        } else if (number == 31) {
            // The record's height is not used; the title strip keeps the one set in the
            // constructor.
            Picture1_->setGeometry(r.left, r.top, std::max(0, r.width), Picture1_->height());
            Picture1_->setVisible(r.visible == 1);
        } else if (number == 34) {
            Photo_->setGeometry(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
            Photo_->setVisible(r.visible == 1);
        } else if (number == 35) {
            lstSongSets_->setGeometry(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
        } else if (number == 36) {
            // A width or height of zero or less still leaves a window of at least one pixel.
            resize(std::max(1, r.width), std::max(1, r.height));
        } else if (number == 37 || number == 38) {
            QLabel* indicator = number == 37 ? mono : stereo;
            const QImage sprite = skin.sprite(number);
            indicator->setGeometry(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
            if (!sprite.isNull())
                indicator->setPixmap(QPixmap::fromImage(sprite));
            // Taking the picture away, rather than hiding the label, lasts: displayChanged may
            // show the label again, but nothing is drawn.
            if (number == 38 && r.visible == 0)
                indicator->clear();
        }
    }

    // skin.leds must hold a point for every LED label, as at() does not allow an index past the
    // end.
    for (int i = 0; i < imgVU_.size(); ++i)
        imgVU_.at(i)->move(skin.leds.at(i));
    QPalette title = Picture1_->palette();
    title.setColor(QPalette::Window, skin.titleBack);
    title.setColor(QPalette::WindowText, skin.titleText);
    Picture1_->setPalette(title);
    QFont font = Picture1_->font();
    // A size of zero or less keeps the font's present size, since Qt accepts only positive point
    // sizes.
    if (skin.titleFontSize > 0)
        font.setPointSize(skin.titleFontSize);
    font.setBold(skin.titleBold);
    Picture1_->setFont(font);
    QPalette listColours = lstSongSets_->palette();
    listColours.setColor(QPalette::Base, skin.listBack);
    listColours.setColor(QPalette::Text, skin.listText);
    lstSongSets_->setPalette(listColours);

    // This has to come after the record loop, because the volume knob's height is that of the
    // sprite it was just given. The rows per page are read from the state only once this has
    // filled it in.
    skin.applyTo(app_.state().mini, control(QStringLiteral("SLiderVolume"))->height());
    list_.rowsPerPage = app_.state().mini.MiniRowsPerPage;
    for (QLabel* led : imgVU_) {
        // Face 0 stands for an unlit LED and also gives each label its size.
        led->setPixmap(ledFaces_.at(0)->pixmap());
        led->resize(ledFaces_.at(0)->pixmap().size());
    }
    // The LEDs are out now: the VU meter's next tick must light them even if the level held.
    app_.vu().miniLedsPutOut();
}

// show() leads through showEvent() to activate(), so the window is filled before it is raised.
void FrmMiniPlayer::open() {
    show();
    raise();
    activateWindow();
}

// Coming back from the main window passes here as well, so list, title and knobs catch up with
// whatever changed meanwhile.
void FrmMiniPlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activate();
}

// Brings the window into line with the program state. It runs at each showing and again after a
// new skin is loaded, so it must stay harmless when repeated.
void FrmMiniPlayer::activate() {
    ProgramState& s = app_.state();
    // MiniTop alone tells whether a position is stored. A stored top of 1500 twips places the
    // window at pixel row 100.
    if (s.mixer.MiniTop > 0) {
        move(pixels(s.mixer.MiniLeft), pixels(s.mixer.MiniTop));
    } else if (!centred_) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Set on either path, so that a later skin change, which zeroes MiniTop, does not pull the
    // window back to the centre.
    centred_ = true;
    s.config.StartInMiniPlayer = 1;
    for (QLabel* led : imgVU_)
        led->setVisible(app_.vuMeterAvailable());
    // The names are read again before the list is filled, because the list model takes them from
    // there.
    app_.jukebox().files().readSongSetNames();
    if (list_.showsSets)
        GetSongSets();
    else
        GetSongs();

    SongQueue& queue = app_.jukebox().queue();
    // With no valid row selected, the marquee text is built from an empty title rather than from
    // an index outside the queue.
    const int selected = queue.selectedRow();
    const QString selectedText =
        selected >= 0 && selected < queue.count() ? queue.titles().at(selected) : QString();
    const FileDetails& details = app_.details();
    s.MarqueeText =
        MiniPlayerList::marqueeText(selectedText, details.title(), details.album(), details.artist());
    printTitle(s.MarqueeText);
    placeKnobs();
    CheckLoop();
    // Undoes the hide in applySkin(), now that the rows are in.
    lstSongSets_->show();
}

// Places the knobs from the levels, the reverse of dragKnob(). Level 100 sits at MiniSliderTop and
// each step down adds MiniSliderScale twips: with top 600 and scale 9, level 40 gives 60 * 9 + 600
// = 1140 twips, or 76 pixels.
void FrmMiniPlayer::placeKnobs() {
    const MiniPlayerLayout& m = app_.state().mini;
    const MixerSettings& levels = app_.state().mixer;
    const auto top = [&m](int level) { return pixels((100 - level) * m.MiniSliderScale + m.MiniSliderTop); };
    for (const auto& [name, level] : {std::pair{QStringLiteral("SLiderVolume"), levels.VolumeLevel},
                                      std::pair{QStringLiteral("SliderTreble"), levels.TrebleLevel},
                                      std::pair{QStringLiteral("SliderBass"), levels.BassLevel}}) {
        QLabel* knob = control(name);
        knob->move(knob->x(), top(level));
    }
}

// Rebuilds the widget from the model's current page. updatingList_ stays set until the current row
// is restored, so that neither the clearing nor the restoring counts as a click.
void FrmMiniPlayer::showList() {
    updatingList_ = true;
    lstSongSets_->clear();
    // The list shows exactly a page: its height is shared out among the rows, whatever the
    // skin's size and the font.
    const int rows = std::max(1, list_.rowsPerPage);
    // A height of 130 pixels and 10 rows give 13 pixels a row. Both lower limits of 1 matter: one
    // prevents a division by zero, the other rows without height.
    const int rowHeight = std::max(1, lstSongSets_->height() / rows);
    QFont font = lstSongSets_->font();
    // The font leaves 4 pixels of the row free, within 6 to 13: a row of 13 gets 9, a row of 20
    // gets 13 and a row of 8 gets 6.
    font.setPixelSize(std::clamp(rowHeight - 4, 6, 13));
    lstSongSets_->setFont(font);
    for (const QString& row : list_.rows()) {
        auto* item = new QListWidgetItem(row, lstSongSets_);
        item->setSizeHint(QSize(lstSongSets_->width(), rowHeight));
    }
    lstSongSets_->setCurrentRow(list_.selectedRow());
    updatingList_ = false;
}

void FrmMiniPlayer::GetSongs() {
    BusyCursor busy;
    // Taken from the state each time, so that paging follows the layout of the skin in use.
    list_.rowsPerPage = app_.state().mini.MiniRowsPerPage;
    list_.GetSongs();
    showList();
}

void FrmMiniPlayer::GetSongSets() {
    list_.rowsPerPage = app_.state().mini.MiniRowsPerPage;
    list_.GetSongSets();
    showList();
}

void FrmMiniPlayer::selectRow(int row) {
    list_.selectRow(row);
    showList();
}

// Does what releasing the Forward button does, for callers that have no mouse event.
void FrmMiniPlayer::NextSong() {
    control(QStringLiteral("ButtonForward"))->setPixmap(ImageButton_.at(3)->pixmap());
    list_.forward();
    showList();
}

// The two loop pictures are alternatives, so they are switched together; any LoopMode above zero
// counts as on.
void FrmMiniPlayer::CheckLoop() {
    const bool on = app_.state().player.LoopMode > 0;
    control(QStringLiteral("cmdLoop"))->setVisible(!on);
    control(QStringLiteral("cmdLoopOn"))->setVisible(on);
}

// Writes treble first and bass second, an order that a reader of the file depends on. An empty
// path means there is no file to write, and nothing happens.
void FrmMiniPlayer::SaveTB() {
    const QString path = app_.tone().songFile(app_.state().QueueIndex, QStringLiteral(".TB"));
    if (path.isEmpty())
        return;
    TextLineWriter file;
    file.number(app_.state().mixer.TrebleLevel);
    file.number(app_.state().mixer.BassLevel);
    file.save(path);
}

// The indent is set on every call, so the 7 pixels a hint uses do not stay behind for the song
// title.
void FrmMiniPlayer::printTitle(const QString& text, int indentTwips) {
    picture1Text_ = text;
    Picture1_->setIndent(pixels(indentTwips));
    Picture1_->setText(text);
}

// Scrolling goes on from the old marqueePos_, and at whatever interval Timer1_ has at the moment.
void FrmMiniPlayer::startMarquee() {
    Timer1_.start();
}

void FrmMiniPlayer::stopMarquee() {
    Timer1_.stop();
}

// One timer, two jobs: during a window drag each tick moves the window and the title stands still.
void FrmMiniPlayer::onTimer1() {
    if (windowDragging_) {
        // Subtracting the point where the window was gripped keeps that point under the cursor.
        move(QCursor::pos() - dragOffset_);
        return;
    }
    const QString& text = app_.state().MarqueeText;
    // The position counts from 1; zero occurs only before the first tick.
    if (marqueePos_ == 0)
        marqueePos_ = 1;
    // For the 8 letters ABCDEFGH, position 1 prints ABCDEFG, position 2 BCDEFG and position 4
    // DEFG; position 5 is past half the length, so it starts over at 1. An empty text prints
    // nothing and stays at 1.
    printTitle(text.mid(marqueePos_ - 1, std::max<qsizetype>(0, text.size() - marqueePos_)));
    ++marqueePos_;
    if (marqueePos_ > text.size() / 2)
        marqueePos_ = 1;
}

// Restarting Timer2_ gives each text its full time, even when it replaces another. The marquee has
// to stop, or its next tick would overwrite the text.
void FrmMiniPlayer::ShowControl(const QString& text) {
    Timer2_.stop();
    printTitle(text, 100);
    stopMarquee();
    Timer2_.start();
}

// Timer2_ repeats by nature, so it is stopped here to act once. The strip then returns to the
// scrolling title while playing, or to the whole title otherwise, and button hints may replace
// confirmations again.
void FrmMiniPlayer::onTimer2() {
    printTitle(QString());
    Timer2_.stop();
    if (app_.state().player.IsPlaying)
        startMarquee();
    else
        printTitle(app_.state().MarqueeText);
    confirmationShown_ = false;
}

void FrmMiniPlayer::hint(QLabel* label) {
    const QString name = label->objectName();
    if (name == QLatin1String("ButtonPlay")) {
        ShowControl(app_.state().player.IsPlaying ? QStringLiteral("Stop Play")
                                                  : QStringLiteral("Start Play"));
        return;
    }
    // The pointer is still on the button after a click, and its slightest move would replace the
    // confirmation with the button's hint.
    if (confirmationShown_ &&
        (name == QLatin1String("cmdSaveDefaults") || name == QLatin1String("cmsSaveTB")))
        return;
    const auto it = hints().find(name);
    if (it != hints().end())
        ShowControl(*it);
}

// Shows seconds as MMSS on four digits from index first, 0 for the length or 4 for the elapsed
// time. 754 seconds give 12 34. Negative input counts as zero, and the minutes wrap at 100, so
// 6000 seconds show 00 00.
void FrmMiniPlayer::showDigits(int first, qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    const qint64 minutes = seconds / 60;
    const int digits[4] = {int(minutes / 10 % 10), int(minutes % 10), int(seconds % 60 / 10),
                           int(seconds % 10)};
    for (int k = 0; k < 4; ++k)
        Time_.at(first + k)->setPixmap(Number_.at(digits[k])->pixmap());
}

// Covers only as many LEDs as both lists have and forces each value into the range of known faces.
// The property "led" records the face now shown, which a pixmap would not tell.
void FrmMiniPlayer::showLeds(const QList<int>& leds) {
    for (int i = 0; i < imgVU_.size() && i < leds.size(); ++i) {
        const int kind = std::clamp(leds.at(i), 0, int(ledFaces_.size()) - 1);
        imgVU_.at(i)->setPixmap(ledFaces_.at(kind)->pixmap());
        imgVU_.at(i)->setProperty("led", kind);
    }
}

// Handles the mouse for every label directly in this window. Returning true ends the event there,
// so a press on a picture never reaches mousePressEvent() and does not start a window drag.
bool FrmMiniPlayer::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || label->parent() != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressed(label);
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The release runs first, to restore faces and end a knob drag wherever the pointer is;
        // the click follows only if the pointer is still on the label.
        released(label);
        if (label->rect().contains(mouse->position().toPoint()))
            clicked(label);
        return true;
    }
    case QEvent::MouseMove: {
        hint(label);
        // A global coordinate is used because the label itself moves during the drag, which would
        // shift local ones.
        if (knobDragging_ && isKnob(label->objectName()))
            dragKnob(label, static_cast<QMouseEvent*>(event)->globalPosition().toPoint().y());
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Play acts on the press itself, while most other buttons wait for clicked(). A press on Play
// during a pause is ignored.
void FrmMiniPlayer::pressed(QLabel* label) {
    const QString name = label->objectName();
    PlayerState& p = app_.state().player;
    if (name == QLatin1String("ButtonPlay")) {
        if (p.IsPaused)
            return;
        if (p.IsPlaying) {
            label->setPixmap(ImageButton_.at(1)->pixmap());
            app_.player().StopAll();
        } else {
            label->setPixmap(control(QStringLiteral("ButtonPlayPress"))->pixmap());
            app_.player().StartQueueItem();
            // Timer1_ might still have the drag interval, so the marquee's pace is set before it
            // starts.
            Timer1_.setInterval(kMarqueeMs);
            startMarquee();
        }
    } else if (name == QLatin1String("ButtonBack")) {
        label->setPixmap(control(QStringLiteral("ButtonBackPress"))->pixmap());
    } else if (name == QLatin1String("ButtonForward")) {
        // Forward ends a pause first, by the same path as a click on Pause, so that button's face
        // and the marquee follow.
        if (p.IsPaused)
            clicked(control(QStringLiteral("ButtonPause")));
        label->setPixmap(control(QStringLiteral("ButtonForwardPress"))->pixmap());
    } else if (isKnob(name)) {
        knobDragging_ = true;
        app_.tone().KnobPressed();
    }
}

// Forward moves on here, not in clicked(), so it acts even when the pointer has left the button.
// For other labels the only work left is to end a knob drag, pairing KnobPressed() with
// KnobReleased().
void FrmMiniPlayer::released(QLabel* label) {
    const QString name = label->objectName();
    if (name == QLatin1String("ButtonBack")) {
        label->setPixmap(ImageButton_.at(0)->pixmap());
    } else if (name == QLatin1String("ButtonForward")) {
        label->setPixmap(ImageButton_.at(3)->pixmap());
        list_.forward();
        showList();
    } else if (knobDragging_) {
        knobDragging_ = false;
        app_.tone().KnobReleased();
    }
}

// Turns the pointer's height into a knob place and a level. With the window at 200, a knob 10 high
// and the pointer at 265, the top is 60 pixels or 900 twips; slider top 600 and scale 9 then give
// 100 - 33.3, which rounds to level 67.
void FrmMiniPlayer::dragKnob(QLabel* knob, int globalY) {
    const MiniPlayerLayout& m = app_.state().mini;
    const int knobHeight = control(QStringLiteral("SLiderVolume"))->height();
    double top = double(globalY - (y() + knobHeight / 2)) * 15;
    // The upper limit is never allowed below the lower one, because std::clamp requires them in
    // order.
    top = std::clamp(top, double(m.MiniSliderTop), double(std::max(m.MiniSliderTop, m.MiniSliderBottom)));
    knob->move(knob->x(), pixels(top));
    // A scale of zero has no levels to tell apart, so it counts as full level instead of being
    // divided by.
    const int level =
        m.MiniSliderScale != 0 ? int(std::nearbyint(100 - (top - m.MiniSliderTop) / m.MiniSliderScale)) : 100;
    const QString name = knob->objectName();
    // Anything that is not volume or treble is taken as bass, which holds because eventFilter()
    // calls this only for names isKnob() accepts.
    const ToneControl::Knob which = name == QLatin1String("SLiderVolume")   ? ToneControl::Knob::Volume
                                    : name == QLatin1String("SliderTreble") ? ToneControl::Knob::Treble
                                                                            : ToneControl::Knob::Bass;
    // The main window's knob takes the same level, which carries it to the player or mixer.
    app_.tone().KnobMouseMove(which, ToneControl::topForLevel(which, std::clamp(level, 0, 100)));
}

// Carries out a completed click. It also runs without one: Back and Forward call it for
// ButtonPause to end a pause.
void FrmMiniPlayer::clicked(QLabel* label) {
    const QString name = label->objectName();
    PlayerState& p = app_.state().player;
    MiniPlayerLayout& m = app_.state().mini;
    if (name == QLatin1String("ButtonPause")) {
        if (!p.IsPlaying)
            return;
        // Read before TogglePause(), as the choice of face depends on the state the click found.
        const bool paused = p.IsPaused;
        app_.player().TogglePause();
        if (paused) {
            label->setPixmap(ImageButton_.at(2)->pixmap());
            startMarquee();
        } else {
            label->setPixmap(control(QStringLiteral("ButtonPausePress"))->pixmap());
            stopMarquee();
        }
    } else if (name == QLatin1String("ButtonBack")) {
        if (p.IsPaused)
            clicked(control(QStringLiteral("ButtonPause")));
        list_.back();
        showList();
    } else if (name == QLatin1String("cmdUp") || name == QLatin1String("cmdDown")) {
        BusyCursor busy;
        if (name == QLatin1String("cmdUp"))
            list_.pageUp();
        else
            list_.pageDown();
        showList();
    } else if (name == QLatin1String("cmdListType")) {
        BusyCursor busy;
        // The mode flips first, because the two captions and the refill below go by the new value.
        list_.showsSets = !list_.showsSets;
        control(QStringLiteral("lblSongSets"))->setVisible(list_.showsSets);
        control(QStringLiteral("lblSongQueue"))->setVisible(!list_.showsSets);
        if (list_.showsSets)
            GetSongSets();
        else
            GetSongs();
    } else if (name == QLatin1String("cmdHideList")) {
        // Collapsing shrinks one direction only: the height if MiniCollapseVertical is not zero,
        // otherwise the width. cmdShowList restores both from the full size.
        if (m.MiniCollapseVertical != 0)
            resize(width(), pixels(m.MiniCollapsedSize));
        else
            resize(pixels(m.MiniCollapsedSize), height());
    } else if (name == QLatin1String("cmdShowList")) {
        resize(pixels(m.MiniFullWidth), pixels(m.MiniFullHeight));
    } else if (name == QLatin1String("cmdFullScreen")) {
        fullScreen();
    } else if (name == QLatin1String("cmdQuit")) {
        app_.QuitProgram();
    } else if (name == QLatin1String("cmdSaveDefaults")) {
        // The flag is raised along with the text, so that hint() holds back until onTimer2()
        // clears it.
        confirmationShown_ = true;
        ShowControl(QStringLiteral("Defaults Saved..............."));
        app_.SaveMixer();
    } else if (name == QLatin1String("cmsSaveTB")) {
        confirmationShown_ = true;
        ShowControl(QStringLiteral("Treble/Bass Saved..............."));
        SaveTB();
    } else if (name == QLatin1String("cmdLoop") || name == QLatin1String("cmdLoopOn")) {
        // exec() returns only when the menu has closed, so CheckLoop() sees the mode chosen in it.
        if (loopMenu_)
            loopMenu_->exec(QCursor::pos());
        CheckLoop();
    } else if (name == QLatin1String("cmdLoadSkin")) {
        // An unset std::function must not be called, as it would throw.
        if (!pickFolder)
            return;
        if (const auto folder = pickFolder()) {
            // The folder is stored before loadSkinMini() runs, and activate() comes last to place
            // the knobs and show the list again under the new layout.
            app_.state().config.MiniSkinFolder = *folder;
            if (loadSkinMini)
                loadSkinMini();
            activate();
        }
    }
}

// Stops both timers and stores place and start mode before hiding, so that whoever receives
// returnedToMain() finds the state complete. Pixels are stored as twips, 100 as 1500, which
// activate() converts back.
void FrmMiniPlayer::fullScreen() {
    ProgramState& s = app_.state();
    s.config.StartInMiniPlayer = 0;
    Timer1_.stop();
    Timer2_.stop();
    s.mixer.MiniTop = y() * 15;
    s.mixer.MiniLeft = x() * 15;
    s.start.BackFromMiniPlayer = true;
    hide();
    Q_EMIT returnedToMain();
}

// Mute is F5 or Space, and start mix F8 or Return/Enter, depending on the configuration. Both work
// only during play; at other times the keys go on to QWidget.
void FrmMiniPlayer::keyReleaseEvent(QKeyEvent* event) {
    ProgramState& s = app_.state();
    const int key = event->key();
    const bool mute = s.config.MuteKey == 1 ? key == Qt::Key_F5 : key == Qt::Key_Space;
    const bool startMix =
        s.config.StartMixKey == 1 ? key == Qt::Key_F8 : (key == Qt::Key_Return || key == Qt::Key_Enter);
    if (s.player.IsPlaying && mute) {
        app_.keys().MiniMuteToggle(miniMuteOn_);
        return;
    }
    if (s.player.IsPlaying && startMix) {
        // A request while a crossfade runs (both voices open) would start a second one.
        if (!(s.djMix.CurrentVoice > 0 && s.djMix.NextVoice > 0))
            s.djMix.StartMixRequest = true;
        // The key counts as handled even when a running crossfade keeps the request from being
        // made.
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// Reached for presses that no label has consumed, such as those on the bare panel. It borrows
// Timer1_ from the marquee for the length of the drag.
void FrmMiniPlayer::mousePressEvent(QMouseEvent* event) {
    dragOffset_ = event->position().toPoint();
    windowDragging_ = true;
    Timer1_.setInterval(kDragMs);
    Timer1_.start();
}

// Gives Timer1_ back at the marquee's pace; it runs on only if a song is playing, since otherwise
// there is nothing to scroll.
void FrmMiniPlayer::mouseReleaseEvent(QMouseEvent*) {
    windowDragging_ = false;
    Timer1_.setInterval(kMarqueeMs);
    if (!app_.state().player.IsPlaying)
        Timer1_.stop();
}

// StartInMiniPlayer keeps the 1 that activate() set, unlike in fullScreen(), which clears it. The
// file is closed before endProgram() is called.
void FrmMiniPlayer::closeEvent(QCloseEvent* event) {
    // Closing the mini player ends the program; the next start opens in the mini player again.
    app_.player().MP3().CloseFile();
    event->accept();
    app_.endProgram();
}

} // namespace sonarch
