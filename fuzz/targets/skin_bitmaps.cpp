#include "FuzzTarget.h"

#include "skins/MainSkin.h"
#include "skins/MiniSkin.h"

#include <QBuffer>
#include <QImage>

// The skins' bitmaps, read as the skin loaders read them: the first byte chooses the picture
// (the main skin's PanelDatabase.bmp, Buttons.bmp or Panels.bmp, the mini skin's Panel.bmp or
// Buttons.bmp), the rest is its file; the other pictures are small valid bitmaps.
SONARCH_FUZZ_TARGET(skin_bitmaps) {
    if (input.isEmpty())
        return;
    static const QStringList names = {QStringLiteral("PanelDatabase.bmp"), QStringLiteral("Buttons.bmp"),
                                      QStringLiteral("Panels.bmp"), QStringLiteral("Panel.bmp")};
    static const QByteArray valid = [] {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        picture.save(&bytes, "BMP");
        return bytes.data();
    }();
    const QString main = sonarch::fuzz::scratchFolder() + QStringLiteral("/main");
    const QString mini = sonarch::fuzz::scratchFolder() + QStringLiteral("/mini");
    // Every input starts from the valid pictures, whatever the last one left.
    for (const QString& name : names) {
        sonarch::fuzz::scratchFile(QStringLiteral("main/") + name, valid);
        sonarch::fuzz::scratchFile(QStringLiteral("mini/") + name, valid);
    }
    const int choice = static_cast<unsigned char>(input.at(0)) % 5;
    const QByteArray body = input.mid(1);
    if (choice < 3) {
        sonarch::fuzz::scratchFile(QStringLiteral("main/") + names[choice], body);
        (void)sonarch::MainSkin::load(main);
    } else {
        sonarch::fuzz::scratchFile(
            choice == 3 ? QStringLiteral("mini/Panel.bmp") : QStringLiteral("mini/Buttons.bmp"), body);
        (void)sonarch::MiniSkin::load(mini, sonarch::fuzz::scratchFolder());
    }
}
