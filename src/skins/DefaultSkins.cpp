/*
 * Paints a complete default skin with QPainter, for the main window and for the mini player. Small
 * painters such as bevel, glyph, knob and led draw the parts; drawMainCut and drawMiniSprite
 * choose among them for one rectangle, and the sheet functions assemble whole images. The results
 * go two ways: mainSkin cuts the sheets in memory, while writeMissing stores pictures and text
 * files in a folder. Places come from shared tables, kMiniRecords here and the cut table of
 * MainSkin, so a picture and its coordinates have to be changed together.
 */
#include "skins/DefaultSkins.h"

#include "platform/WholeFile.h"
#include "skins/MainSkin.h"
#include "skins/MiniSkin.h"
#include "skins/SkinItems.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <functional>

namespace sonarch {

namespace {

// For a record that is drawn, x, y, w and h are its rectangle on the button sheet, and left and
// top its place in the mini window. The table below fills the fields by position, so reordering
// them would silently shift its numbers.
struct MiniRecord {
    int x, y, w, h, visible, left, top;
};

// The mini player's sprites lie below row 170 of Buttons.bmp, under the main window's. The window
// is 440 x 96 pixels: photo and small buttons on the left, title, time, LEDs, song track and
// transport in the middle, the three level tracks, then the list on the right.
constexpr int kMiniWidth = 440;
constexpr int kMiniHeight = 96;
// With the top at 24 and a travel of 56 the track ends at 80, so the top of a knob 9 pixels high
// moves between 24 and 71.
constexpr int kKnobTrackTop = 24; // the level knobs' top at level 100
constexpr int kKnobTravel = 56;   // from there to a knob's bottom at level 0
// These repeat the left values of records 11 to 13 in the table below and must change with them.
// miniPanel centres a track 6 pixels in from each, the middle of a knob 13 pixels wide.
constexpr int kKnobLefts[] = {212, 230, 248};
constexpr int kListLeft = 266;
constexpr QRect kListRect(kListLeft, 18, 150, 70); // five rows of 14 pixels
// Record number n stands at index n - 1, and drawMiniSprite and buttonsSheet go by that number, so
// an entry cannot be inserted or moved on its own. Sprites with two states share one place in the
// window: records 1 and 2 both stand at 68, 62, and only the first is marked visible. Records 31
// and 34 to 36 have no picture in drawMiniSprite.
const MiniRecord kMiniRecords[] = {
    {1, 172, 22, 16, 1, 68, 62},
    {24, 172, 22, 16, 0, 68, 62},
    {47, 172, 22, 16, 1, 92, 62},
    {70, 172, 22, 16, 0, 92, 62},
    {93, 172, 22, 16, 1, 116, 62},
    {116, 172, 22, 16, 0, 116, 62},
    {139, 172, 22, 16, 1, 140, 62},
    {162, 172, 22, 16, 0, 140, 62},
    {185, 172, 14, 10, 1, 422, 20},
    {200, 172, 14, 10, 1, 422, 76},
    {215, 172, 13, 9, 1, 212, 24},
    {229, 172, 13, 9, 1, 230, 24},
    {243, 172, 13, 9, 1, 248, 24},
    {257, 172, 16, 12, 1, 24, 80},
    {274, 172, 16, 12, 1, 42, 80},
    {291, 172, 16, 12, 1, 266, 3},
    {308, 172, 60, 12, 1, 284, 3},
    {308, 185, 60, 12, 0, 284, 3},
    {1, 200, 7, 11, 1, 68, 26},
    {100, 200, 6, 6, 0, 0, 0},
    {107, 200, 6, 6, 0, 0, 0},
    {114, 200, 6, 6, 0, 0, 0},
    {121, 200, 6, 6, 0, 0, 0},
    {128, 200, 16, 12, 1, 6, 66},
    {145, 200, 16, 12, 1, 242, 4},
    {162, 200, 10, 8, 1, 68, 51},
    {1, 240, 140, 4, 1, 68, 53},
    {173, 200, 16, 12, 1, 24, 66},
    {190, 200, 16, 12, 1, 166, 64},
    {207, 200, 16, 12, 0, 166, 64},
    {0, 0, 140, 0, 1, 68, 6},
    {224, 200, 16, 12, 1, 42, 66},
    {241, 200, 16, 12, 1, 6, 80},
    {0, 0, 52, 52, 1, 6, 6},
    {kListRect.x(), kListRect.y(), kListRect.width(), kListRect.height(), 0, kListRect.x(), kListRect.y()},
    {0, 0, kMiniWidth, kMiniHeight, 0, 0, 0},
    {258, 200, 30, 9, 0, 164, 28},
    {289, 200, 36, 9, 1, 164, 28},
};

const QColor kInk(226, 230, 240);     // symbols and captions
const QColor kLit(110, 240, 120);     // a lit symbol: playing, paused
const QColor kFace(62, 68, 88);       // button face
const QColor kLcd(8, 20, 14);         // display background
const QColor kLcdText(120, 255, 150); // display text

// Sizes are in pixels, not points, so a text takes the same room in its fixed rectangle whatever
// the screen's resolution setting.
QFont pixelFont(int pixels, bool bold = false, bool mono = false) {
    QFont font(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// A raised (or pressed) button face with a soft top light and a dark rim.
void bevel(QPainter& p, const QRect& r, const QColor& face, bool pressed = false) {
    // The painter is shared by all parts of a sheet, so its state is saved here and restored at
    // the end; otherwise this pen would leak into the next part drawn.
    p.save();
    // Light falls from above: a resting face runs from light to dark, while a pressed one is
    // darkest at the top and so looks sunk in.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, pressed ? face.darker(140) : face.lighter(150));
    g.setColorAt(0.5, pressed ? face.darker(115) : face);
    g.setColorAt(1, pressed ? face.lighter(105) : face.darker(150));
    p.fillRect(r, g);
    p.setPen(QColor(10, 12, 18));
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height.
    // Without the adjustment the rim would spill over the right and lower edges into the
    // neighbouring sprite.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (r.width() > 4 && r.height() > 4) {
        p.setPen(pressed ? face.darker(170) : face.lighter(190));
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    }
    p.restore();
}

enum class Glyph {
    Play,
    Stop,
    Fade,
    Pause,
    Back,
    Forward,
    Up,
    Down,
    Left,
    Right,
    Loop,
    Shuffle,
    Quit,
    Eject,
    Save,
    List,
    ShowList,
    HideList,
    Swap,
    Skin,
    Full
};

// Draws a symbol around the centre of the rectangle, with nearly all lengths as multiples of s so
// that it scales with the button. s is 0.32 of the shorter side: a button of 22 by 16 gives 5.12,
// and the Play triangle then runs from about 4.1 left of the centre to 5.1 right of it.
void glyph(QPainter& p, const QRectF& r, Glyph kind, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const double s = std::min(r.width(), r.height()) * 0.32;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const auto tri = [&p](QPointF a, QPointF b, QPointF d) { p.drawPolygon(QPolygonF({a, b, d})); };
    // The pen for line symbols grows with the size but stays at least one pixel wide; at s = 5.12
    // it is about 1.8.
    QPen line(colour, std::max(1.0, s * 0.35), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (kind) {
    case Glyph::Play:
        tri(c + QPointF(-s * 0.8, -s), c + QPointF(s, 0), c + QPointF(-s * 0.8, s));
        break;
    case Glyph::Stop:
        p.drawRect(QRectF(c.x() - s * 0.85, c.y() - s * 0.85, 1.7 * s, 1.7 * s));
        break;
    case Glyph::Fade: // a falling ramp: the sound going down
        tri(c + QPointF(-s * 1.4, -s), c + QPointF(s * 1.4, s), c + QPointF(-s * 1.4, s));
        break;
    case Glyph::Pause:
        p.drawRect(QRectF(c.x() - s * 0.9, c.y() - s, s * 0.65, 2 * s));
        p.drawRect(QRectF(c.x() + s * 0.25, c.y() - s, s * 0.65, 2 * s));
        break;
    case Glyph::Back:
        tri(c + QPointF(0, -s), c + QPointF(-s * 1.2, 0), c + QPointF(0, s));
        tri(c + QPointF(s * 1.2, -s), c + QPointF(0, 0), c + QPointF(s * 1.2, s));
        break;
    case Glyph::Forward:
        tri(c + QPointF(0, -s), c + QPointF(s * 1.2, 0), c + QPointF(0, s));
        tri(c + QPointF(-s * 1.2, -s), c + QPointF(0, 0), c + QPointF(-s * 1.2, s));
        break;
    case Glyph::Up:
        tri(c + QPointF(-s * 1.2, s * 0.6), c + QPointF(0, -s * 0.7), c + QPointF(s * 1.2, s * 0.6));
        break;
    case Glyph::Down:
        tri(c + QPointF(-s * 1.2, -s * 0.6), c + QPointF(0, s * 0.7), c + QPointF(s * 1.2, -s * 0.6));
        break;
    case Glyph::Left:
        tri(c + QPointF(s * 0.6, -s * 1.2), c + QPointF(-s * 0.7, 0), c + QPointF(s * 0.6, s * 1.2));
        break;
    case Glyph::Right:
        tri(c + QPointF(-s * 0.6, -s * 1.2), c + QPointF(s * 0.7, 0), c + QPointF(-s * 0.6, s * 1.2));
        break;
    case Glyph::Loop: {
        p.setBrush(Qt::NoBrush);
        p.setPen(line);
        const QRectF ring(c.x() - s * 1.1, c.y() - s * 0.8, s * 2.2, s * 1.6);
        // Qt takes arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 30 and running over 300 degrees leaves a gap of 60 degrees on the right,
        // where the arrowhead goes.
        p.drawArc(ring, 30 * 16, 300 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const QPointF tip(ring.right(), c.y() - s * 0.35);
        tri(tip + QPointF(-s * 0.6, -s * 0.1), tip + QPointF(s * 0.6, -s * 0.1), tip + QPointF(0, s * 0.6));
        break;
    }
    case Glyph::Shuffle:
        p.setBrush(Qt::NoBrush);
        p.setPen(line);
        p.drawLine(c + QPointF(-s * 1.3, -s * 0.7), c + QPointF(s * 1.3, s * 0.7));
        p.drawLine(c + QPointF(-s * 1.3, s * 0.7), c + QPointF(s * 1.3, -s * 0.7));
        break;
    case Glyph::Quit:
        p.setBrush(Qt::NoBrush);
        p.setPen(line);
        p.drawLine(c + QPointF(-s * 0.8, -s * 0.8), c + QPointF(s * 0.8, s * 0.8));
        p.drawLine(c + QPointF(-s * 0.8, s * 0.8), c + QPointF(s * 0.8, -s * 0.8));
        break;
    case Glyph::Full: // a window frame: back to the main screen
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 1));
        p.drawRect(QRectF(c.x() - s * 1.3, c.y() - s, s * 2.6, s * 2));
        p.fillRect(QRectF(c.x() - s * 1.3, c.y() - s, s * 2.6, s * 0.6), colour);
        break;
    case Glyph::Save: // a small disk
        p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        p.setBrush(QColor(20, 24, 34));
        p.drawRect(QRectF(c.x() - s * 0.55, c.y() - s, s * 1.1, s * 0.7));
        break;
    case Glyph::List:
    case Glyph::ShowList:
    case Glyph::HideList:
        // The plain list gets three wide, centred bars. In the other two forms the bars start at
        // -0.4 s, which frees the left side for a triangle: it points at the bars to show the list
        // and away from them to hide it.
        for (int i = -1; i <= 1; ++i)
            p.drawRect(QRectF(c.x() - s * (kind == Glyph::List ? 1.2 : 0.4), c.y() + i * s * 0.7 - 0.5,
                              s * (kind == Glyph::List ? 2.4 : 1.6), 1.2));
        if (kind == Glyph::ShowList)
            tri(c + QPointF(-s * 1.4, -s * 0.7), c + QPointF(-s * 0.6, 0), c + QPointF(-s * 1.4, s * 0.7));
        else if (kind == Glyph::HideList)
            tri(c + QPointF(-s * 0.6, -s * 0.7), c + QPointF(-s * 1.4, 0), c + QPointF(-s * 0.6, s * 0.7));
        break;
    case Glyph::Swap:
        tri(c + QPointF(-s * 1.3, -s * 0.4), c + QPointF(-s * 0.5, -s * 1.0), c + QPointF(-s * 0.5, s * 0.2));
        p.drawRect(QRectF(c.x() - s * 0.5, c.y() - s * 0.55, s * 1.6, 1.2));
        tri(c + QPointF(s * 1.3, s * 0.4), c + QPointF(s * 0.5, s * 1.0), c + QPointF(s * 0.5, -s * 0.2));
        p.drawRect(QRectF(c.x() - s * 1.1, c.y() + s * 0.4, s * 1.6, 1.2));
        break;
    case Glyph::Skin: // a brush: paint a new face
        p.drawEllipse(QRectF(c.x() - s * 1.2, c.y() - s * 0.2, s * 1.2, s * 1.2));
        p.setPen(line);
        p.drawLine(c + QPointF(-s * 0.2, s * 0.2), c + QPointF(s * 1.2, -s * 1.0));
        break;
    case Glyph::Eject:
        break;
    }
    p.restore();
}

void caption(QPainter& p, const QRect& r, const QString& text, const QColor& colour = kInk,
             bool bold = true) {
    p.save();
    // As large as the button's height allows. A caption too wide in bold first goes a few pixels
    // smaller, still bold: the normal weight's thin strokes, blended into the dark face, read
    // faintly. Only a caption that fits no bold size that stays readable takes the normal weight.
    const int largest = std::clamp(r.height() - 3, 7, 12);
    int size = largest;
    QFont font = pixelFont(size, bold);
    // The font is captured by reference, so each call measures its present size and weight. Four
    // pixels of the width stay free, two on each side.
    const auto tooWide = [&] { return QFontMetrics(font).horizontalAdvance(text) > r.width() - 4; };
    // A height of 15 or more starts at 12 and lets bold shrink to 9; a height of 12 starts at 9
    // and stops at 8.
    while (bold && tooWide() && size > std::max(8, largest - 3))
        font.setPixelSize(--size);
    // The normal weight is narrower, so it starts again from the largest size. The loop below then
    // shrinks it down to 6 if need be; a caption still too wide at 6 is drawn all the same.
    if (bold && tooWide()) {
        font.setBold(false);
        font.setPixelSize(size = largest);
    }
    while (size > 6 && tooWide())
        font.setPixelSize(--size);
    p.setFont(font);
    // A translucent black copy one pixel lower acts as a shadow that sets the letters off from the
    // face. It has to be drawn before the caption, or it would cover it.
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(r.translated(0, 1), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

// A round LED, lit in its colour or unlit.
void led(QPainter& p, const QRect& r, const QColor& colour, bool lit) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The sheet has no transparency, so the corners around the round LED need a colour of their
    // own. It is the one panelsSheet gives to PanelVU, so the square does not show there.
    p.fillRect(r, QColor(6, 6, 10));
    // The centre of the gradient lies 15 percent up and to the left of the middle, which makes the
    // LED look domed. An unlit one uses darkened shades of the same colour, so its colour can
    // still be told.
    QRadialGradient g(QRectF(r).center() - QPointF(r.width() * 0.15, r.height() * 0.15), r.width() * 0.7);
    g.setColorAt(0, lit ? colour.lighter(160) : colour.darker(250));
    g.setColorAt(1, lit ? colour.darker(110) : colour.darker(400));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
}

// A lamp shaped like a pill (the loop switch and the activity lamp).
void lamp(QPainter& p, const QRect& r, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(r, QColor(18, 20, 28));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(150));
    g.setColorAt(1, colour.darker(130));
    p.setBrush(g);
    p.setPen(QPen(colour.darker(250), 0.8));
    // Corner radii of half the height turn both ends into half circles, whatever the width of the
    // cut.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2.0, r.height() / 2.0);
    p.restore();
}

// A slider knob: a metal cap with grip lines across it.
void knob(QPainter& p, const QRect& r) {
    p.save();
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(230, 232, 238));
    g.setColorAt(0.5, QColor(178, 184, 196));
    g.setColorAt(1, QColor(104, 110, 124));
    p.fillRect(r, g);
    p.setPen(QColor(28, 30, 38));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QColor(70, 74, 88));
    // Grip lines come every third row and keep off the lower rim. A knob 9 pixels high with its
    // top at 172 gets two, at 175 and 178.
    for (int y = r.top() + 3; y < r.bottom() - 1; y += 3)
        p.drawLine(r.left() + 2, y, r.right() - 2, y);
    p.restore();
}

// An LCD-like label: text on the display colour.
void lcdLabel(QPainter& p, const QRect& r, const QString& text, const QColor& colour = kLcdText) {
    p.fillRect(r, kLcd);
    p.save();
    // The text starts two pixels smaller than the label's height, within 6 to 10, and shrinks to 5
    // at the least: a label 12 pixels high starts at 10, one of 9 at 7.
    int size = std::clamp(r.height() - 2, 6, 10);
    QFont font = pixelFont(size, true);
    while (size > 5 && QFontMetrics(font).horizontalAdvance(text) > r.width() - 2)
        font.setPixelSize(--size);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

// Finds a button's caption by the name of its target. A name that is not listed gives an empty
// string, which drawMainCut takes as the sign to look for a symbol instead. The table is built
// once, at the first call.
QString buttonCaption(const QString& target) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("cmdAddAll"), QStringLiteral("Add All")},
        {QStringLiteral("cmdDelete"), QStringLiteral("Remove")},
        {QStringLiteral("cmdDeleteAll"), QStringLiteral("Clear")},
        {QStringLiteral("cmdPrint"), QStringLiteral("Print")},
        {QStringLiteral("btnGigGuide"), QStringLiteral("Gig Guide")},
        {QStringLiteral("btnContact"), QStringLiteral("Contact")},
        {QStringLiteral("cmdCloseInfoViewer"), QStringLiteral("Close")},
        {QStringLiteral("cmdSearch"), QStringLiteral("Auto Add")},
        {QStringLiteral("CmdDataAdd"), QStringLiteral("Add")},
        {QStringLiteral("cmdDeleteLine"), QStringLiteral("Delete")},
        {QStringLiteral("CmdDeleteFile"), QStringLiteral("Delete File")},
        {QStringLiteral("cmdClearAll"), QStringLiteral("Clear All")},
        {QStringLiteral("cmdAddToQueue"), QStringLiteral("Queue")},
        {QStringLiteral("cmdAutoSet"), QStringLiteral("Auto-Queue")},
        {QStringLiteral("cmdDatabaseClose"), QStringLiteral("Close")},
        {QStringLiteral("imgQuitEncoder"), QStringLiteral("Quit Encoder")},
        {QStringLiteral("cmdSetPunchInOut"), QStringLiteral("Set")},
        {QStringLiteral("imgCancelSearch"), QStringLiteral("Cancel")},
        {QStringLiteral("cmdCurrentSongInfo"), QStringLiteral("Song Info")},
    };
    return captions.value(target);
}

// The picture of one main-skin cut, drawn into its rectangle of the button sheet.
void drawMainCut(QPainter& p, const MainSkinCut& cut) {
    const QRect r(cut.x, cut.y, cut.width, cut.height);
    // A cut may list several targets and image numbers; the first of each decides the picture, and
    // 0 stands for no image. Numbers are tested before captions and symbols, so a cut numbered 1
    // to 10 or 15 to 24 does not get as far as those lookups.
    const QString target = cut.targets.isEmpty() ? QString() : cut.targets.first();
    const int image = cut.images.isEmpty() ? 0 : cut.images.first();
    if ((image >= 1 && image <= 10) || image == 24) {
        // Play, Stop, Fade, Pause at rest, pressed and lit.
        const bool pressed = image == 2 || image == 4 || image == 6 || image == 8 || image == 10;
        const bool lit = image == 9 || image == 10 || image == 24;
        bevel(p, r, lit ? QColor(48, 84, 60) : kFace, pressed);
        static const Glyph glyphs[] = {Glyph::Play, Glyph::Stop, Glyph::Fade, Glyph::Pause, Glyph::Pause};
        // Numbers go in pairs, at rest and pressed: 1 and 2 give index 0, Play; 7 and 8 give 3,
        // Pause; 9 and 10 give 4, Pause once more but lit. 24 would fall outside the array, so the
        // lit Play is chosen apart.
        const Glyph g = image == 24 ? Glyph::Play : glyphs[(image - 1) / 2];
        // A pressed symbol moves one pixel right and down, so that it seems to sink with its face.
        glyph(p, QRectF(r).translated(pressed ? 1 : 0, pressed ? 1 : 0), g, lit ? kLit : kInk);
        return;
    }
    if (image == 15 || image == 16 || target == QLatin1String("imgSize")) {
        // The size toggle: a full window, or the play bar alone.
        bevel(p, r, kFace);
        // Image 16 gets a solid strip that ends three pixels higher; the other form gets the full
        // block, which the next step hollows out into a window with a title bar.
        p.fillRect(r.adjusted(3, 3, -3, image == 16 ? -6 : -3), kInk);
        if (image != 16)
            p.fillRect(r.adjusted(4, 5, -4, -4), kFace.darker(130));
        return;
    }
    // Only 17 reads MONO; 18 to 23 share the STEREO picture.
    if (image >= 17 && image <= 23) {
        lcdLabel(p, r, image == 17 ? QStringLiteral("MONO") : QStringLiteral("STEREO"));
        return;
    }
    const QString text = buttonCaption(target);
    if (!text.isEmpty()) {
        const bool cancel =
            target == QLatin1String("imgCancelSearch") || target == QLatin1String("imgQuitEncoder");
        bevel(p, r, cancel ? QColor(110, 52, 52) : kFace);
        caption(p, r, text);
        return;
    }
    static const QHash<QString, Glyph> glyphs = {
        {QStringLiteral("cmdUp"), Glyph::Up},
        {QStringLiteral("cmdDown"), Glyph::Down},
        {QStringLiteral("cmdSpeedUp"), Glyph::Up},
        {QStringLiteral("cmdSpeedDown"), Glyph::Down},
        {QStringLiteral("cmdInfoLeft"), Glyph::Left},
        {QStringLiteral("cmdInfoRight"), Glyph::Right},
        {QStringLiteral("imgDown_0"), Glyph::Down},
        {QStringLiteral("cmdShuffle"), Glyph::Shuffle},
        {QStringLiteral("cmdSaveTBDefaults"), Glyph::Save},
    };
    // This lookup comes after the captions, so a target listed in both tables would get its
    // caption and not the symbol.
    if (glyphs.contains(target)) {
        bevel(p, r, kFace);
        glyph(p, QRectF(r), glyphs.value(target), kInk);
        return;
    }
    if (target == QLatin1String("imgViewInfo") || target == QLatin1String("imgEditInfo") ||
        target == QLatin1String("imgDataBase")) {
        bevel(p, r, kFace);
        p.save();
        // Smoothing is switched on for the icon's round and slanted strokes only. The face above
        // is drawn before it, so its one-pixel rim stays sharp.
        p.setRenderHint(QPainter::Antialiasing);
        // The window shows the top 29 pixels of the info buttons: icon and caption fit there.
        const QRectF icon(r.x() + r.width() / 2.0 - 6, r.y() + 3, 12, 13);
        p.setPen(QPen(kInk, 1.4));
        if (target == QLatin1String("imgViewInfo")) { // an "i" in a ring
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(icon.adjusted(0, 1, 0, -1));
            p.setFont(pixelFont(9, true));
            p.drawText(icon, Qt::AlignCenter, QStringLiteral("i"));
        } else if (target == QLatin1String("imgEditInfo")) { // a pencil
            p.drawLine(icon.bottomLeft() + QPointF(2, -2), icon.topRight() + QPointF(-2, 3));
            p.drawLine(icon.bottomLeft() + QPointF(2, -2), icon.bottomLeft() + QPointF(5, -2));
        } else { // a database drum
            // The drum is built back to front: the body, the full ellipse of its lid, then the
            // lower half of an ellipse, from 180 degrees over another 180, as its rounded foot.
            p.setBrush(kFace.lighter(140));
            p.drawRect(icon.adjusted(0, 3, 0, -2));
            p.drawEllipse(QRectF(icon.left(), icon.top(), icon.width(), 6));
            p.drawArc(QRectF(icon.left(), icon.bottom() - 5, icon.width(), 6), 180 * 16, 180 * 16);
        }
        p.restore();
        const QString label = target == QLatin1String("imgViewInfo")   ? QStringLiteral("Info")
                              : target == QLatin1String("imgEditInfo") ? QStringLiteral("Edit")
                                                                       : QStringLiteral("Data");
        p.save();
        p.setFont(pixelFont(8, true));
        p.setPen(kInk);
        // The label takes rows 16 to 26 of the button, just under the icon's rows 3 to 15 and
        // within the 29 rows that show.
        p.drawText(QRect(r.x(), r.y() + 16, r.width(), 11), Qt::AlignCenter, label);
        p.restore();
        return;
    }
    if (target == QLatin1String("SliderVolume")) {
        knob(p, r);
    } else if (target == QLatin1String("imgButtonSong")) {
        knob(p, r);
    } else if (target == QLatin1String("imgSliderSong")) {
        p.fillRect(r, QColor(8, 8, 12));
        p.fillRect(r.adjusted(0, 1, 0, 0), QColor(60, 64, 80));
    } else if (target == QLatin1String("chkLoop") || target == QLatin1String("imgRedBall")) {
        lamp(p, r, QColor(210, 40, 40));
    } else if (target == QLatin1String("imgGreenBall")) {
        lamp(p, r, QColor(50, 210, 70));
    } else if (target == QLatin1String("imgVUAmber")) {
        led(p, r, QColor(250, 180, 30), true);
    } else if (target == QLatin1String("imgVUPurple")) {
        led(p, r, QColor(150, 80, 200), false);
    } else if (target == QLatin1String("imgVUGreen")) {
        led(p, r, QColor(40, 220, 70), true);
    } else if (target == QLatin1String("imgVURed")) {
        led(p, r, QColor(240, 40, 40), true);
    } else if (target == QLatin1String("lblRepeat")) {
        p.fillRect(r, QColor(30, 32, 42));
        glyph(p, QRectF(r), Glyph::Loop, kInk);
    } else if (target == QLatin1String("lblSpd")) {
        lcdLabel(p, r, QStringLiteral("SPEED"), kInk);
    } else if (target == QLatin1String("lblPunchInOut")) {
        lcdLabel(p, r, QStringLiteral("PUNCH IN/OUT"), kInk);
    } else if (target == QLatin1String("imgEncoder")) {
        lcdLabel(p, r, QStringLiteral("ENCODER"), QColor(255, 190, 90));
    } else if (target == QLatin1String("Indent") || target == QLatin1String("Button") ||
               target == QLatin1String("ButtonBlue")) {
        // Database column buttons: resting, pressed in, chosen for sorting.
        bevel(p, r, target == QLatin1String("ButtonBlue") ? QColor(50, 90, 170) : kFace,
              target == QLatin1String("Indent"));
    } else {
        // A target that no test above knows gets a blank button, so a cut newly added to the table
        // still shows as something to press.
        bevel(p, r, kFace);
    }
}

// The mini player's picture of one record.
void drawMiniSprite(QPainter& p, int number, const QRect& r) {
    // Among the first eight records the even numbers are the pressed forms of the odd ones before
    // them.
    const bool pressed = number == 2 || number == 4 || number == 6 || number == 8;
    switch (number) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: {
        static const Glyph glyphs[] = {Glyph::Back, Glyph::Play, Glyph::Pause, Glyph::Forward};
        // Pressed Play (4) and Pause (6) are also lit, while pressed Back (2) and Forward (8) only
        // sink in. The symbol is found at (number - 1) / 2: 3 and 4 both give 1, Play.
        const bool lit = number == 4 || number == 6;
        bevel(p, r, lit ? QColor(48, 84, 60) : kFace, pressed);
        glyph(p, QRectF(r).translated(pressed ? 1 : 0, pressed ? 1 : 0), glyphs[(number - 1) / 2],
              lit ? kLit : kInk);
        return;
    }
    case 9:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::Up, kInk);
        return;
    case 10:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::Down, kInk);
        return;
    case 11:
    case 12:
    case 13:
        knob(p, r);
        return;
    case 14:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::ShowList, kInk);
        return;
    case 15:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::HideList, kInk);
        return;
    case 16:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::Swap, kInk);
        return;
    case 17:
        lcdLabel(p, r, QStringLiteral("SONG QUEUE"), kInk);
        return;
    case 18:
        lcdLabel(p, r, QStringLiteral("SONG SETS"), kInk);
        return;
    case 20:
        led(p, r, QColor(150, 80, 200), false);
        return;
    case 21:
        led(p, r, QColor(240, 40, 40), true);
        return;
    case 22:
        led(p, r, QColor(250, 180, 30), true);
        return;
    case 23:
        led(p, r, QColor(40, 220, 70), true);
        return;
    case 24:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::Full, kInk);
        return;
    case 25:
        bevel(p, r, QColor(110, 52, 52));
        glyph(p, QRectF(r), Glyph::Quit, kInk);
        return;
    case 26:
        knob(p, r);
        return;
    case 27:
        p.fillRect(r, QColor(8, 8, 12));
        p.fillRect(r.adjusted(0, 1, 0, -1), QColor(60, 64, 80));
        return;
    case 28:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::Skin, kInk);
        return;
    case 29:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::Loop, kInk);
        return;
    case 30:
        bevel(p, r, QColor(48, 84, 60));
        glyph(p, QRectF(r), Glyph::Loop, kLit);
        return;
    case 32:
        bevel(p, r, kFace);
        glyph(p, QRectF(r), Glyph::Save, kInk);
        return;
    case 33:
        bevel(p, r, kFace);
        caption(p, r, QStringLiteral("T/B"));
        return;
    case 37:
        lcdLabel(p, r, QStringLiteral("MONO"));
        return;
    case 38:
        lcdLabel(p, r, QStringLiteral("STEREO"));
        return;
    // Records without a picture of their own leave the sheet as it is. Record 19, the digits, is
    // among them, because buttonsSheet paints its cells itself.
    default:
        return;
    }
}

// Paints the picture stored as Buttons.bmp: the main window's cuts, then the mini player's
// sprites, then the digit cells. The mini sprites reach 368 pixels across and 244 down, so the
// sheet of 381 by 250 has little room left for new ones.
QImage buttonsSheet() {
    QImage sheet(381, 250, QImage::Format_RGB32);
    sheet.fill(QColor(20, 22, 28));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const MainSkinCut& cut : MainSkin::cutTable())
        if (!cut.panelSheet)
            drawMainCut(p, cut);
    // Numbers count from 1 as in drawMiniSprite, and both tables are read at number - 1.
    // kMiniRecords therefore needs at least kRecords entries, in the same order as
    // MiniSkin::table(), or a sprite would land in another one's rectangle.
    for (int number = 1; number <= MiniSkin::kRecords; ++number) {
        const MiniRecord& r = kMiniRecords[number - 1];
        if (MiniSkin::table().at(number - 1).kind & MiniSkinTarget::Sprite)
            drawMiniSprite(p, number, QRect(r.x, r.y, r.w, r.h));
    }
    // The time display's digits 0 to 9 and two separators, one pixel apart.
    const MiniRecord& digits = kMiniRecords[18];
    p.setFont(pixelFont(11, true, true));
    p.setPen(kLcdText);
    for (int k = 0; k < 12; ++k) {
        // Cells step by the digit width plus one, so they start at 1, 9, 17 and so on. The twelfth
        // covers 89 to 95 and ends before the LED sprites, which begin at 100 in the same row.
        const QRect cell(digits.x + k * (digits.w + 1), digits.y, digits.w, digits.h);
        p.fillRect(cell, kLcd);
        if (k < 10 || k == 10)
            p.drawText(cell, Qt::AlignCenter, k < 10 ? QString::number(k) : QStringLiteral(":"));
        else // the separator between the song's length and the time played
            p.fillRect(QRect(cell.center().x(), cell.top() + 2, 1, cell.height() - 4), kLcdText.darker(160));
    }
    return sheet;
}

// A brushed-metal texture: a gradient with faint horizontal streaks.
void brushed(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
    // Every second row gets a faint white line. (y * 7) % 5 is 0 just when y is a multiple of 5,
    // so from an even top rows such as 0, 10 and 20 get an opacity of 7 instead of 3, which breaks
    // up the pattern.
    for (int y = r.top(); y <= r.bottom(); y += 2)
        p.fillRect(QRect(r.left(), y, r.width(), 1), QColor(255, 255, 255, (y * 7) % 5 == 0 ? 7 : 3));
}

QImage databasePicture() {
    QImage image(632, 262, QImage::Format_RGB32);
    QPainter p(&image);
    brushed(p, image.rect(), QColor(46, 50, 64), QColor(22, 24, 32));
    return image;
}

QImage panelsSheet() {
    QImage sheet(635, 617, QImage::Format_RGB32);
    sheet.fill(QColor(24, 26, 34));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    // Looks up a panel's place in MainSkin's cut table, so a panel moved there is painted at its
    // new place without a change here. The first cut that names the target is taken; an unknown
    // name gives an empty rectangle.
    const auto rectOf = [](const char* target) {
        for (const MainSkinCut& cut : MainSkin::cutTable())
            if (cut.targets.contains(QLatin1String(target)))
                return QRect(cut.x, cut.y, cut.width, cut.height);
        return QRect();
    };
    brushed(p, rectOf("PicTopPanel"), QColor(50, 54, 70), QColor(30, 32, 42));
    // The play bar: a raised metal strip.
    const QRect stick = rectOf("imgStick");
    brushed(p, stick, QColor(84, 90, 110), QColor(40, 43, 56));
    p.setPen(QColor(120, 128, 150));
    p.drawLine(stick.topLeft(), stick.topRight());
    p.setPen(QColor(14, 15, 20));
    p.drawLine(stick.bottomLeft(), stick.bottomRight());
    brushed(p, rectOf("PanelViewButtons"), QColor(70, 76, 96), QColor(38, 41, 54));
    // The title boxes sit on a deep panel with a soft light from above.
    const QRect titles = rectOf("PicTitleBoxes");
    // The light is centred on the top edge and reaches 0.7 of the width, so it passes both upper
    // corners before it fades out. Beyond that distance the darker colour simply goes on.
    QRadialGradient glow(titles.center().x(), titles.top(), titles.width() * 0.7);
    glow.setColorAt(0, QColor(44, 50, 70));
    glow.setColorAt(1, QColor(18, 20, 28));
    p.fillRect(titles, glow);
    // The knob strip: three engraved tracks with their names.
    const QRect mixer = rectOf("PicMixer");
    brushed(p, mixer, QColor(40, 44, 58), QColor(26, 28, 38));
    p.setPen(QColor(14, 15, 20));
    p.drawLine(mixer.topRight(), mixer.bottomRight());
    const struct {
        int top;
        const char* name;
    } tracks[] = {{18, "VOL"}, {100, "TREB"}, {182, "BASS"}};
    const int centre = mixer.left() + 21 + 5; // the knobs' middle
    for (const auto& track : tracks) {
        const QRect groove(centre - 1, mixer.top() + track.top + 2, 3, 72 - 4 + 18);
        p.fillRect(groove, QColor(6, 6, 10));
        p.fillRect(groove.adjusted(1, 0, -1, 0), QColor(70, 74, 92));
        for (int tick = 0; tick <= 4; ++tick) {
            // Five marks run from 7 pixels inside the groove's top to 7 inside its bottom: at a
            // height of 86 they stand 7, 25, 43, 61 and 79 pixels down. Multiplying before
            // dividing keeps the spacing even for heights that 4 does not divide.
            const int y = groove.top() + 7 + tick * (groove.height() - 14) / 4;
            p.fillRect(QRect(centre - 8, y, 4, 1), QColor(120, 126, 146));
            p.fillRect(QRect(centre + 5, y, 4, 1), QColor(120, 126, 146));
        }
        p.save();
        p.setFont(pixelFont(11, true));
        p.setPen(QColor(190, 198, 220));
        // The origin moves to the middle of the name and the axes turn a quarter anticlockwise, so
        // the text reads upwards inside a rectangle laid around the origin. The restore below
        // undoes this; without it the next track would be drawn turned.
        p.translate(mixer.left() + 9, mixer.top() + track.top + 44);
        p.rotate(-90);
        p.drawText(QRect(-30, -7, 60, 13), Qt::AlignCenter, QLatin1String(track.name));
        p.restore();
    }
    const QRect right = rectOf("PicRightPanel");
    brushed(p, right, QColor(40, 44, 58), QColor(26, 28, 38));
    p.setPen(QColor(14, 15, 20));
    p.drawLine(right.topLeft(), right.bottomLeft());
    brushed(p, rectOf("PanelCdToMP3"), QColor(52, 56, 72), QColor(30, 32, 42));
    brushed(p, rectOf("Image8"), QColor(40, 44, 58), QColor(22, 24, 32));
    p.fillRect(rectOf("PanelVU"), QColor(6, 6, 10));
    // The default photo: a record on a dark sleeve.
    const QRect photo = rectOf("imgMpeg3");
    QLinearGradient sleeve(photo.topLeft(), photo.bottomRight());
    sleeve.setColorAt(0, QColor(34, 56, 96));
    sleeve.setColorAt(1, QColor(10, 14, 30));
    p.fillRect(photo, sleeve);
    // A radius of 52 around x = 70 covers 18 to 122, so the record stays clear of the text, which
    // starts at 124.
    const QPointF disc(photo.left() + 70, photo.center().y());
    QRadialGradient vinyl(disc, 52);
    vinyl.setColorAt(0, QColor(40, 40, 48));
    vinyl.setColorAt(1, QColor(8, 8, 12));
    p.setBrush(vinyl);
    p.setPen(Qt::NoPen);
    p.drawEllipse(disc, 52, 52);
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    p.setBrush(Qt::NoBrush);
    // Six faint grooves, at radii 22 to 47, lie between the coloured label of radius 14 and the
    // rim at 52.
    for (int ring = 22; ring < 50; ring += 5)
        p.drawEllipse(disc, ring, ring);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 120, 50));
    p.drawEllipse(disc, 14, 14);
    p.setBrush(QColor(10, 10, 14));
    p.drawEllipse(disc, 2, 2);
    p.setFont(pixelFont(20, true));
    p.setPen(QColor(225, 232, 250));
    p.drawText(QRect(photo.left() + 124, photo.top() + 40, 104, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sonarch"));
    p.setFont(pixelFont(9));
    p.setPen(QColor(150, 165, 200));
    p.drawText(QRect(photo.left() + 125, photo.top() + 68, 104, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("no picture"));
    return sheet;
}

// Paints the mini window's background, on which the sprites stand at the left and top values of
// kMiniRecords. The frames and wells here have to follow those numbers: the photo's frame, 54
// pixels square at 5, 5, leaves one pixel around the 52 of record 34 at 6, 6.
QImage miniPanel() {
    QImage image(kMiniWidth, kMiniHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    brushed(p, image.rect(), QColor(62, 67, 86), QColor(28, 30, 40));
    p.setPen(QColor(110, 118, 140));
    // With smoothing on, a line one pixel wide is sharp only when it runs through the pixels'
    // centres, hence the inset by half a pixel.
    p.drawRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The display: title, time, channel and LEDs behind one dark glass.
    const QRect glass(64, 3, 148, 46);
    p.setBrush(QColor(6, 12, 10));
    p.setPen(QColor(14, 16, 22));
    p.drawRoundedRect(QRectF(glass).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The photo's frame and the list's well.
    p.fillRect(QRect(5, 5, 54, 54), QColor(10, 11, 16));
    // The well goes 20 pixels past the list's right edge, from 415 to 435, and so takes in the two
    // scroll buttons, which stand at 422 and are 14 wide.
    p.fillRect(kListRect.adjusted(-2, -2, 20, 2), QColor(10, 11, 16));
    // The three level tracks with their names under them.
    const char* const names[] = {"VOL", "TRE", "BAS"};
    for (int i = 0; i < 3; ++i) {
        const int centre = kKnobLefts[i] + 6;
        p.fillRect(QRect(centre - 1, kKnobTrackTop, 3, kKnobTravel), QColor(6, 6, 10));
        p.fillRect(QRect(centre, kKnobTrackTop, 1, kKnobTravel), QColor(80, 86, 104));
        p.setFont(pixelFont(7, true));
        p.setPen(QColor(180, 188, 210));
        // A name's box is 18 pixels wide, just the distance between two tracks, so neighbouring
        // names cannot run into each other. It starts at 82, two pixels under the track, and ends
        // above the window's lower edge at 96.
        p.drawText(QRect(centre - 9, kKnobTrackTop + kKnobTravel + 2, 18, 9), Qt::AlignCenter,
                   QLatin1String(names[i]));
    }
    return image;
}

// The same text serves both ways: mainSkin parses it and writeMissing stores it as Colors.txt, so
// the colours in memory and a newly written file agree.
QString coloursText() {
    return QStringLiteral("\"Folders\",\"Back\",22,24,32\r\n\"Text\",214,220,236\r\n"
                          "\"Queue\",\"Back\",14,16,22\r\n\"Text\",130,240,150\r\n"
                          "\"Database\",\"Back\",18,20,28\r\n\"Text\",214,218,230\r\n"
                          "\"Titles\",\"Text\",232,236,246\r\n\"Play bar\",\"Text\",130,240,150\r\n");
}

bool wholeBitmap(const QString& path) {
    // The picture reader takes a torn bitmap for a whole one; its header names the full size.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file too short for the signature and size field, or with another signature, counts as
    // broken, and writeImage draws it anew.
    const QByteArray header = file.read(6);
    if (header.size() < 6 || !header.startsWith("BM"))
        return false;
    // Bytes 2 to 5 hold the file's size, lowest byte first: 0x36, 0x10, 0, 0 gives 0x1036, or
    // 4150. The quint8 casts stop a char above 127 from turning negative, and the last byte is
    // widened to quint32 so that its shift does not run into the sign bit of an int.
    const quint32 declared = quint8(header[2]) | quint8(header[3]) << 8 | quint8(header[4]) << 16 |
                             quint32(quint8(header[5])) << 24;
    // A file longer than it declares is accepted, but it must also decode. The size is compared
    // first, so a torn file is rejected without reading the picture.
    return file.size() >= qint64(declared) && !QImageReader(path).read().isNull();
}

// A default file is made again when it is missing, empty or does not read back whole: a start on
// a full disk must not leave a broken skin for good. A file the user edited that still reads is
// kept.
bool writeImage(const QString& path, const std::function<QImage()>& draw) {
    // The picture comes as a function, not as a finished image, so nothing is painted when the
    // file on disk is already whole.
    if (wholeBitmap(path))
        return true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The bitmap is encoded in memory before the file is touched, so a failed encoding writes
    // nothing. The result is false when either the encoding or the write fails.
    return draw().save(&buffer, "BMP") && writeWholeFile(path, bytes);
}

bool writeText(const QString& path, const QString& text) {
    QFile existing(path);
    // size() is 0 for a missing file, so missing and empty files both lead to a write. The content
    // is not compared: a file that has some and can be opened is kept, whatever it says.
    if (existing.size() > 0 && existing.open(QIODevice::ReadOnly))
        return true;
    return writeWholeFile(path, text.toLatin1());
}

} // namespace

// Builds the skin at the first call and returns the same object from then on, so the reference
// stays valid until the program ends. The sheets come straight from the painters, not from the
// folder's files. Drawing text needs Qt's GUI application object, so the first call has to come
// after that is created.
const MainSkinLoad& DefaultSkins::mainSkin() {
    static const MainSkinLoad load = [] {
        MainSkinLoad drawn;
        drawn.found = true;
        drawn.database = databasePicture();
        MainSkin::readColourItems(SkinItems::fromText(coloursText()), drawn.colours);
        MainSkin::cutSheets(buttonsSheet(), panelsSheet(), drawn);
        return drawn;
    }();
    return load;
}

// Writes a title line and then one line per record, in the order of the table, since the reader of
// such a list has only the position to tell records apart besides the label. Record 1 becomes its
// label followed by 1,172,22,16,1,68,62.
QString DefaultSkins::coordsText() {
    QString text = QStringLiteral("\"Sonarch mini player\"\r\n");
    for (int i = 0; i < MiniSkin::kRecords; ++i) {
        const MiniRecord& r = kMiniRecords[i];
        text += QStringLiteral("\"%1\",%2,%3,%4,%5,%6,%7,%8\r\n")
                    .arg(MiniSkin::table().at(i).label)
                    .arg(r.x)
                    .arg(r.y)
                    .arg(r.w)
                    .arg(r.h)
                    .arg(r.visible)
                    .arg(r.left)
                    .arg(r.top);
    }
    return text;
}

QString DefaultSkins::vuText() {
    QString text = QStringLiteral("\"Sonarch LEDs\"\r\n");
    // Nineteen LEDs stand 7 pixels apart, one more than the width of their sprites. The last is at
    // 68 + 18 * 7 = 194 and ends at 199, inside the dark glass that miniPanel paints up to 211.
    for (int i = 0; i < 19; ++i)
        text += QStringLiteral("%1,%2\r\n").arg(68 + i * 7).arg(41);
    // The travel and the collapsed width are taken from the constants, here 56 and 264, so they
    // follow a change of the layout. The row count of 5 is typed in and has to be kept in step
    // with the height of kListRect by hand.
    text += QStringLiteral("\"Title back\",6,12,10\r\n\"Title text\",130,255,160\r\n\"Font size\",8\r\n"
                           "\"Bold\",1\r\n\"List back\",10,11,16\r\n\"List text\",170,225,255\r\n"
                           "\"Travel\",%1\r\n\"Collapsed\",%2\r\n\"Direction\",0\r\n\"Rows\",5\r\n")
                .arg(kKnobTravel)
                .arg(kListLeft - 2);
    return text;
}

// Goes through the skin's files one by one and makes those that are missing or broken. The result
// is true only if each file was kept or written.
bool DefaultSkins::writeMissing(const QString& folder) {
    const auto path = [&folder](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    bool ok = writeImage(path("PanelDatabase.bmp"), databasePicture);
    // The write stands before && ok on purpose: the other way round, one failure would
    // short-circuit the rest, and the files after it would not even be tried.
    ok = writeImage(path("Buttons.bmp"), buttonsSheet) && ok;
    ok = writeImage(path("Panels.bmp"), panelsSheet) && ok;
    ok = writeText(path("Colors.txt"), coloursText()) && ok;
    ok = writeImage(path("Panel.bmp"), miniPanel) && ok;
    ok = writeText(path("CoOrds.txt"), coordsText()) && ok;
    ok = writeText(path("vu.txt"), vuText()) && ok;
    return ok;
}

} // namespace sonarch
