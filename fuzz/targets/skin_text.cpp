#include "FuzzTarget.h"

#include "skins/MainSkin.h"
#include "skins/MiniSkin.h"

#include <QDir>
#include <QImage>

// The skins' text files: the main skin's Colors.txt, and the mini skin's CoOrds.txt and vu.txt
// (the first byte chooses), read with the pictures of a small valid skin beside them.
SONARCH_FUZZ_TARGET(skin_text) {
    if (input.isEmpty())
        return;
    const QString folder = sonarch::fuzz::scratchFolder() + QStringLiteral("/skin");
    static const bool pictures = [&folder] {
        QDir().mkpath(folder);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        return picture.save(folder + QStringLiteral("/Panel.bmp")) &&
               picture.save(folder + QStringLiteral("/Buttons.bmp"));
    }();
    (void)pictures;
    const QByteArray body = input.mid(1);
    switch (static_cast<unsigned char>(input.at(0)) % 3) {
    case 0: {
        QList<sonarch::MainSkinColour> colours = sonarch::MainSkin::colourTargets();
        (void)sonarch::MainSkin::readColours(
            sonarch::fuzz::scratchFile(QStringLiteral("skin/Colors.txt"), body), colours);
        break;
    }
    case 1:
        sonarch::fuzz::scratchFile(QStringLiteral("skin/CoOrds.txt"), body);
        (void)sonarch::MiniSkin::load(folder, sonarch::fuzz::scratchFolder());
        break;
    default:
        sonarch::fuzz::scratchFile(QStringLiteral("skin/vu.txt"), body);
        (void)sonarch::MiniSkin::load(folder, sonarch::fuzz::scratchFolder());
        break;
    }
}
