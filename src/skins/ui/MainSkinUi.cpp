#include "skins/ui/MainSkinUi.h"

#include "jukebox/ui/PlayBar.h"
#include "skins/MainSkin.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace sonarch {

namespace {

void setPicture(QWidget* widget, const QPixmap& picture) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setPixmap(picture);
        if (!label->hasScaledContents())
            label->resize(picture.size());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        button->resize(picture.size());
    } else {
        // Panels keep their place in the window's layout and take the picture as background.
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::Window, QBrush(picture));
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    widget->setProperty("skinned", true);
}

void setColour(QWidget* widget, const QColor& colour, bool text) {
    QPalette palette = widget->palette();
    if (text) {
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, colour);
    } else {
        for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
            palette.setColor(role, colour);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

} // namespace

void MainSkinUi::apply(QWidget& window, const MainSkinLoad& load) {
    if (!load.found)
        return;
    const auto find = [&window](const QString& name) -> QWidget* {
        if (window.objectName() == name)
            return &window;
        return window.findChild<QWidget*>(name);
    };
    if (!load.database.isNull())
        if (QWidget* database = find(QStringLiteral("PicDatabase")))
            setPicture(database, QPixmap::fromImage(load.database));
    for (const MainSkinColour& colour : load.colours)
        for (const QString& name : colour.targets)
            if (QWidget* widget = find(name))
                setColour(widget, colour.colour, colour.text);
    QPixmap green, red, unlit;
    for (const auto& [name, image] : load.pictures) {
        const QPixmap picture = QPixmap::fromImage(image);
        if (name == QLatin1String("imgGreenBall"))
            green = picture;
        else if (name == QLatin1String("imgRedBall"))
            red = picture;
        else if (name == QLatin1String("imgVUPurple"))
            unlit = picture;
        if (QWidget* widget = find(name))
            setPicture(widget, picture);
    }
    // The title boxes sit on one panel that also holds the knob strip; the skin draws its
    // background in two pieces, the title area and the right-hand strip, placed beside the knobs.
    if (QWidget* titles = find(QStringLiteral("PanelTitles"))) {
        QImage area, right;
        for (const auto& [name, image] : load.pictures) {
            if (name == QLatin1String("PicTitleBoxes"))
                area = image;
            else if (name == QLatin1String("PicRightPanel"))
                right = image;
        }
        if (!area.isNull()) {
            QPixmap background(titles->size());
            background.fill(Qt::black);
            QPainter painter(&background);
            const QWidget* knobs = find(QStringLiteral("PicMixer"));
            const int left = knobs ? knobs->geometry().right() + 1 : 0;
            painter.drawImage(left, 0, area);
            if (!right.isNull())
                painter.drawImage(left + area.width(), 0, right);
            painter.end();
            setPicture(titles, background);
        }
    }
    if (load.imageListEmptied) {
        QList<QPixmap> images;
        for (const QImage& image : load.imageListB)
            images.append(QPixmap::fromImage(image));
        PlayBar::setSkinPictures(images, green, red);
    }
    if (!load.complete)
        return;
    for (int i = 0; i < 19; ++i)
        if (auto* led = qobject_cast<QLabel*>(find(QStringLiteral("imgVU_%1").arg(i))))
            led->setPixmap(unlit);
    if (auto* indicator = qobject_cast<QLabel*>(find(QStringLiteral("imgMS"))))
        if (load.imageListB.size() >= 18)
            indicator->setPixmap(QPixmap::fromImage(load.imageListB.at(17)));
}

} // namespace sonarch
