#include "skins/DefaultSkins.h"

#include "platform/WholeFile.h"
#include "skins/MainSkin.h"
#include "skins/MiniSkin.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <functional>

namespace sonarch {

namespace {

struct MiniRecord {
    int x, y, w, h, visible, left, top;
};

// Sprites below row 170 of Buttons.bmp; places on a 390 x 88 pixel window.
const MiniRecord kMiniRecords[] = {
    {1, 172, 20, 14, 1, 70, 54},    {22, 172, 20, 14, 0, 70, 54},   {43, 172, 20, 14, 1, 92, 54},
    {64, 172, 20, 14, 0, 92, 54},   {85, 172, 20, 14, 1, 114, 54},  {106, 172, 20, 14, 0, 114, 54},
    {127, 172, 20, 14, 1, 136, 54}, {148, 172, 20, 14, 0, 136, 54}, {169, 172, 12, 8, 1, 372, 16},
    {182, 172, 12, 8, 1, 372, 66},  {195, 172, 11, 9, 1, 282, 46},  {207, 172, 11, 9, 1, 296, 46},
    {219, 172, 11, 9, 1, 310, 46},  {231, 172, 10, 10, 1, 160, 54}, {242, 172, 10, 10, 1, 172, 54},
    {253, 172, 24, 10, 1, 232, 4},  {278, 172, 40, 8, 1, 260, 5},   {319, 172, 40, 8, 0, 260, 5},
    {1, 188, 7, 11, 1, 70, 24},     {100, 188, 6, 6, 0, 0, 0},      {107, 188, 6, 6, 0, 0, 0},
    {114, 188, 6, 6, 0, 0, 0},      {121, 188, 6, 6, 0, 0, 0},      {128, 188, 14, 10, 1, 4, 72},
    {143, 188, 10, 10, 1, 214, 4},  {154, 188, 10, 6, 1, 70, 40},   {1, 204, 150, 2, 1, 70, 42},
    {165, 188, 14, 10, 1, 20, 72},  {180, 188, 14, 10, 1, 190, 54}, {195, 188, 14, 10, 0, 190, 54},
    {0, 0, 140, 0, 1, 70, 4},       {210, 188, 14, 10, 1, 36, 72},  {225, 188, 14, 10, 1, 52, 72},
    {0, 0, 60, 40, 1, 4, 4},        {0, 0, 120, 62, 0, 250, 16},    {0, 0, 390, 88, 0, 0, 0},
    {240, 188, 24, 8, 0, 176, 26},  {265, 188, 24, 8, 1, 176, 26},
};

QRgb tint(int i) {
    return QColor::fromHsv((i * 47) % 360, 90, 150).rgb();
}

void bevel(QPainter& p, const QRect& r, const QColor& face, bool pressed = false) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, pressed ? face.darker(130) : face.lighter(130));
    g.setColorAt(1, pressed ? face.lighter(110) : face.darker(140));
    p.fillRect(r, g);
    p.setPen(face.darker(200));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void symbol(QPainter& p, const QRect& r, int kind, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPointF c = QRectF(r).center();
    const double s = std::min(r.width(), r.height()) * 0.3;
    switch (kind) {
    case 0: // play
        p.drawPolygon(QPolygonF({c + QPointF(-s, -s), c + QPointF(s, 0), c + QPointF(-s, s)}));
        break;
    case 1: // stop
        p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        break;
    case 2: // fade: a falling wedge
        p.drawPolygon(
            QPolygonF({c + QPointF(-s * 1.5, -s), c + QPointF(s * 1.5, s), c + QPointF(-s * 1.5, s)}));
        break;
    case 3: // pause
        p.drawRect(QRectF(c.x() - s, c.y() - s, s * 0.7, 2 * s));
        p.drawRect(QRectF(c.x() + s * 0.3, c.y() - s, s * 0.7, 2 * s));
        break;
    case 4: // back
        p.drawPolygon(QPolygonF({c + QPointF(s, -s), c + QPointF(-s, 0), c + QPointF(s, s)}));
        break;
    }
    p.restore();
}

QString buttonCaption(const QString& target) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("cmdAddAll"), QStringLiteral("Add All")},
        {QStringLiteral("cmdDelete"), QStringLiteral("Remove")},
        {QStringLiteral("cmdDeleteAll"), QStringLiteral("Clear")},
        {QStringLiteral("cmdPrint"), QStringLiteral("Print")},
        {QStringLiteral("btnGigGuide"), QStringLiteral("Gig Guide")},
        {QStringLiteral("btnContact"), QStringLiteral("Contact")},
        {QStringLiteral("cmdCloseInfoViewer"), QStringLiteral("Close")},
        {QStringLiteral("cmdSearch"), QStringLiteral("Search")},
        {QStringLiteral("CmdDataAdd"), QStringLiteral("Add")},
        {QStringLiteral("cmdDeleteLine"), QStringLiteral("Delete")},
        {QStringLiteral("CmdDeleteFile"), QStringLiteral("Delete File")},
        {QStringLiteral("cmdClearAll"), QStringLiteral("Clear All")},
        {QStringLiteral("cmdAddToQueue"), QStringLiteral("Queue")},
        {QStringLiteral("cmdAutoSet"), QStringLiteral("Auto-Queue")},
        {QStringLiteral("cmdDatabaseClose"), QStringLiteral("Close")},
        {QStringLiteral("imgQuitEncoder"), QStringLiteral("Quit Encoder")},
        {QStringLiteral("cmdSetPunchInOut"), QStringLiteral("Punch")},
        {QStringLiteral("imgCancelSearch"), QStringLiteral("Cancel")},
        {QStringLiteral("cmdCurrentSongInfo"), QStringLiteral("Song Info")},
    };
    return captions.value(target);
}

QImage buttonsSheet() {
    QImage sheet(381, 210, QImage::Format_RGB32);
    sheet.fill(QColor(20, 22, 28));
    QPainter p(&sheet);
    const QList<MainSkinCut>& cuts = MainSkin::cutTable();
    int i = 0;
    for (const MainSkinCut& cut : cuts) {
        ++i;
        if (cut.panelSheet)
            continue;
        const QRect r(cut.x, cut.y, cut.width, cut.height);
        const int image = cut.images.isEmpty() ? 0 : cut.images.first();
        const bool pressed = image == 2 || image == 4 || image == 6 || image == 8 || image == 10;
        const bool lit = image == 9 || image == 10 || image == 24;
        QColor face = QColor(tint(i));
        if (image != 0)
            face = QColor(70, 74, 92);
        bevel(p, r, face, pressed);
        if ((image >= 1 && image <= 10) || image == 24) {
            const int kind = image == 24 ? 0 : (image - 1) / 2;
            symbol(p, r, kind, lit ? QColor(90, 240, 90) : QColor(230, 232, 240));
        }
        // Buttons that are pictures carry their caption in the picture.
        const QString caption = cut.targets.isEmpty() ? QString() : buttonCaption(cut.targets.first());
        if (!caption.isEmpty()) {
            QFont small(QStringLiteral("DejaVu Sans"));
            small.setPixelSize(std::max(7, std::min(11, r.height() - 5)));
            p.setFont(small);
            p.setPen(QColor(235, 238, 245));
            p.drawText(r, Qt::AlignCenter, caption);
        }
    }
    // Lamps and LEDs as plain colours, so that their state reads at a glance.
    p.fillRect(QRect(244, 139, 12, 7), QColor(200, 20, 20));
    p.fillRect(QRect(261, 139, 12, 7), QColor(20, 200, 20));
    p.fillRect(QRect(179, 130, 8, 8), QColor(250, 180, 30));
    p.fillRect(QRect(152, 130, 8, 8), QColor(80, 40, 100));
    p.fillRect(QRect(161, 130, 8, 8), QColor(40, 220, 60));
    p.fillRect(QRect(170, 130, 8, 8), QColor(240, 40, 40));
    p.fillRect(QRect(152, 158, 196, 3), QColor(60, 60, 72));

    // The mini player's sprites.
    for (int i = 0; i < MiniSkin::kRecords; ++i) {
        const MiniRecord& r = kMiniRecords[i];
        const QString label = MiniSkin::table().at(i).label;
        if (r.y < 170 || label == QLatin1String("Digits"))
            continue;
        const QRect rect(r.x, r.y, r.w, r.h);
        const bool pressed = label.endsWith(QLatin1String("Press"));
        bevel(p, rect, QColor(64, 70, 96), pressed);
        if (label.startsWith(QLatin1String("Play")))
            symbol(p, rect, 0, pressed ? QColor(90, 240, 90) : QColor(230, 232, 240));
        else if (label.startsWith(QLatin1String("Pause")))
            symbol(p, rect, 3, QColor(230, 232, 240));
        else if (label.startsWith(QLatin1String("Back")))
            symbol(p, rect, 4, QColor(230, 232, 240));
        else if (label.startsWith(QLatin1String("Forward")))
            symbol(p, rect, 0, QColor(230, 232, 240));
    }
    p.fillRect(QRect(100, 188, 6, 6), QColor(80, 40, 100));
    p.fillRect(QRect(107, 188, 6, 6), QColor(240, 40, 40));
    p.fillRect(QRect(114, 188, 6, 6), QColor(250, 180, 30));
    p.fillRect(QRect(121, 188, 6, 6), QColor(40, 220, 60));
    p.fillRect(QRect(1, 204, 150, 2), QColor(90, 90, 110));
    // Digits 0 to 9, then two colons, in cells 8 pixels apart.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(120, 255, 140));
    for (int k = 0; k < 12; ++k) {
        const QRect cell(1 + k * 8, 188, 7, 11);
        p.fillRect(cell, Qt::black);
        p.drawText(cell, Qt::AlignCenter, k < 10 ? QString::number(k) : QStringLiteral(":"));
    }
    p.setPen(QColor(200, 220, 255));
    font.setPixelSize(7);
    p.setFont(font);
    p.drawText(QRect(278, 172, 40, 8), Qt::AlignCenter, QStringLiteral("QUEUE"));
    p.drawText(QRect(319, 172, 40, 8), Qt::AlignCenter, QStringLiteral("SETS"));
    p.drawText(QRect(240, 188, 24, 8), Qt::AlignCenter, QStringLiteral("MONO"));
    p.drawText(QRect(265, 188, 24, 8), Qt::AlignCenter, QStringLiteral("STEREO"));
    return sheet;
}

QImage gradientPicture(int width, int height, const QColor& top, const QColor& bottom) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    return image;
}

// A default file is made again when it is missing, empty or does not read back: a start on a
// full disk must not leave a broken skin for good. A file the user edited and that still reads
// is kept.
bool wholeBitmap(const QString& path) {
    // The picture reader takes a torn bitmap for a whole one; its header names the full size.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(6);
    if (header.size() < 6 || !header.startsWith("BM"))
        return false;
    const quint32 declared = quint8(header[2]) | quint8(header[3]) << 8 | quint8(header[4]) << 16 |
                             quint32(quint8(header[5])) << 24;
    return file.size() >= qint64(declared) && !QImageReader(path).read().isNull();
}

bool writeImage(const QString& path, const std::function<QImage()>& draw) {
    if (wholeBitmap(path))
        return true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return draw().save(&buffer, "BMP") && writeWholeFile(path, bytes);
}

bool writeText(const QString& path, const QString& text) {
    QFile existing(path);
    if (existing.size() > 0 && existing.open(QIODevice::ReadOnly))
        return true;
    return writeWholeFile(path, text.toLatin1());
}

QImage databasePicture() {
    return gradientPicture(632, 262, QColor(44, 48, 62), QColor(18, 20, 28));
}

QImage panelsSheet() {
    QImage panels = gradientPicture(635, 617, QColor(52, 56, 72), QColor(24, 26, 36));
    QPainter p(&panels);
    p.fillRect(QRect(1, 178, 632, 27), QColor(36, 38, 50));
    p.fillRect(QRect(2, 602, 201, 15), QColor(16, 16, 22));
    p.fillRect(QRect(234, 471, 230, 128), QColor(30, 34, 46));
    p.setPen(QColor(120, 130, 160));
    p.drawText(QRect(234, 471, 230, 128), Qt::AlignCenter, QStringLiteral("Sonarch"));
    return panels;
}

QImage miniPanel() {
    return gradientPicture(390, 88, QColor(48, 52, 70), QColor(20, 22, 30));
}

QString coloursText() {
    return QStringLiteral("\"Folders\",\"Back\",24,26,34\r\n\"Text\",200,210,230\r\n"
                          "\"Queue\",\"Back\",16,18,24\r\n\"Text\",120,255,140\r\n"
                          "\"Database\",\"Back\",20,22,30\r\n\"Text\",210,210,220\r\n"
                          "\"Titles\",\"Text\",230,232,240\r\n\"Play bar\",\"Text\",120,255,140\r\n");
}

} // namespace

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
    for (int i = 0; i < 19; ++i)
        text += QStringLiteral("%1,%2\r\n").arg(70 + i * 7).arg(76);
    text += QStringLiteral("\"Title back\",0,40,30\r\n\"Title text\",120,255,140\r\n\"Font size\",8\r\n"
                           "\"Bold\",1\r\n\"List back\",0,0,0\r\n\"List text\",0,255,255\r\n"
                           "\"Travel\",31\r\n\"Collapsed\",246\r\n\"Direction\",0\r\n\"Rows\",5\r\n");
    return text;
}

bool DefaultSkins::writeMissing(const QString& folder) {
    const auto path = [&folder](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    bool ok = writeImage(path("PanelDatabase.bmp"), databasePicture);
    ok = writeImage(path("Buttons.bmp"), buttonsSheet) && ok;
    ok = writeImage(path("Panels.bmp"), panelsSheet) && ok;
    ok = writeText(path("Colors.txt"), coloursText()) && ok;
    ok = writeImage(path("Panel.bmp"), miniPanel) && ok;
    ok = writeText(path("CoOrds.txt"), coordsText()) && ok;
    ok = writeText(path("vu.txt"), vuText()) && ok;
    return ok;
}

} // namespace sonarch
