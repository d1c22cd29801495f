#include "skins/ui/MainSkinUi.h"

#include "jukebox/ui/PhotoPanel.h"
#include "jukebox/ui/PlayBar.h"
#include "skins/MainSkin.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace sonarch {

namespace {

// The skin gives no colour for the panels' own captions: they take a colour that reads on the
// picture under them, light on a dark one and dark on a light one.
QColor captionColourOn(const QImage& picture) {
    const QColor average =
        picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    return average.lightness() < 128 ? QColor(226, 230, 240) : QColor(20, 22, 28);
}

void setPicture(QWidget* widget, const QPixmap& picture) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // The picture is the whole control: a frame drawn in the style would cut its edges.
        label->setFrameShape(QFrame::NoFrame);
        // A skin's picture is shown pixel for pixel: the control takes the picture's size and
        // never stretches it (only the photo, which the design stretches, keeps doing so).
        if (label->objectName() != QLatin1String("Photo"))
            label->setScaledContents(false);
        label->setPixmap(picture);
        // A label in a layout keeps its size only when fixed.
        const QWidget* parent = label->parentWidget();
        if (parent && parent->layout() && parent->layout()->indexOf(label) >= 0)
            label->setFixedSize(picture.size());
        else if (!label->hasScaledContents())
            label->resize(picture.size());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // The picture is the whole button: no frame of the style around it.
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            tool->setAutoRaise(true);
            tool->setArrowType(Qt::NoArrow); // an arrow would be drawn instead of the picture
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setFlat(true);
            // The picture carries the caption; the text stays as the tooltip.
            if (!push->text().isEmpty()) {
                if (push->toolTip().isEmpty())
                    push->setToolTip(push->text());
                push->setText(QString());
            }
        }
        // No frame, padding or margin of the style: the picture fills the button edge to edge.
        button->setStyleSheet(
            QStringLiteral("border: none; padding: 0px; margin: 0px; background: transparent;"));
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        const QWidget* parent = button->parentWidget();
        if (parent && parent->layout() && parent->layout()->indexOf(button) >= 0)
            button->setFixedSize(picture.size());
        else
            button->resize(picture.size());
    } else {
        // Panels keep their place in the window's layout and take the picture as background.
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::Window, QBrush(picture));
        palette.setColor(QPalette::WindowText, captionColourOn(picture.toImage()));
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    widget->setProperty("skinned", true);
}

QRect cutRect(const QString& target) {
    for (const MainSkinCut& cut : MainSkin::cutTable())
        if (cut.targets.contains(target))
            return QRect(cut.x, cut.y, cut.width, cut.height);
    return {};
}

QLabel* backdrop(QWidget* parent, const QString& name, QPoint at) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(QRect(at, cutRect(name).size()));
    label->lower();
    return label;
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

// The skin's lists draw no focus of their own that reads on their colours: a frame in a colour
// that stands out from the list's background marks the one the keys go to. Only the main
// window's own lists: the dialogs it owns (the station browser, the web links) keep their looks.
void markFocus(QWidget& window) {
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (view->focusPolicy() == Qt::NoFocus || view->window() != &window)
            continue;
        const bool dark = view->palette().color(QPalette::Base).lightness() < 128;
        const QString mark = dark ? QStringLiteral("#ffc83c") : QStringLiteral("#1a2a8c");
        view->setStyleSheet(QStringLiteral("QAbstractItemView { border: 2px solid %1; }"
                                           " QAbstractItemView:focus { border: 2px solid %2; }")
                                .arg(view->palette().color(QPalette::Base).darker(140).name(), mark));
    }
}

} // namespace

void MainSkinUi::prepare(QWidget& window) {
    // The hidden pictures live on one hidden holder, as the design keeps them off screen.
    auto* templates = new QWidget(&window);
    templates->setObjectName(QStringLiteral("SkinTemplates"));
    templates->hide();
    for (const QString& name : MainSkin::templateNames()) {
        auto* label = new QLabel(templates);
        label->setObjectName(name);
    }
    // The top area's background lies under the play bar's foot and the three upper panels; the
    // title boxes' background and the right strip lie beside the knob strip.
    if (QWidget* surface = window.findChild<QWidget*>(QStringLiteral("Surface"))) {
        // What the panels leave uncovered is the skin's darkest tone, not the style's grey.
        QPalette dark = surface->palette();
        dark.setColor(QPalette::Window, QColor(14, 15, 20));
        surface->setPalette(dark);
        surface->setAutoFillBackground(true);
        QWidget* stick = surface->findChild<QWidget*>(QStringLiteral("imgStick"));
        backdrop(surface, QStringLiteral("PicTopPanel"),
                 QPoint(0, stick ? stick->geometry().bottom() + 1 : 27));
    }
    if (QWidget* titles = window.findChild<QWidget*>(QStringLiteral("PanelTitles"))) {
        const QWidget* knobs = titles->findChild<QWidget*>(QStringLiteral("PicMixer"));
        const int left = knobs ? knobs->geometry().right() + 1 : cutRect(QStringLiteral("PicMixer")).width();
        backdrop(titles, QStringLiteral("PicTitleBoxes"), QPoint(left, 0));
        backdrop(titles, QStringLiteral("PicRightPanel"),
                 QPoint(left + cutRect(QStringLiteral("PicTitleBoxes")).width(), 0));
    }
}

void MainSkinUi::apply(QWidget& window, const MainSkinLoad& load) {
    if (!load.found)
        return;
    const auto find = [&window](const QString& name) -> QWidget* {
        if (window.objectName() == name)
            return &window;
        return window.findChild<QWidget*>(name);
    };
    if (!load.database.isNull())
        if (QWidget* database = find(QStringLiteral("PanelDatabase")))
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
    for (const auto& [name, image] : load.pictures)
        if (name == QLatin1String("imgMpeg3"))
            PhotoPanel::setSkinPicture(QPixmap::fromImage(image));
    if (load.imageListEmptied) {
        QList<QPixmap> images;
        for (const QImage& image : load.imageListB)
            images.append(QPixmap::fromImage(image));
        PlayBar::setSkinPictures(images, green, red);
    }
    // The file details lie on the top panel's picture, not on a picture of their own.
    if (auto* top = qobject_cast<QLabel*>(find(QStringLiteral("PicTopPanel")));
        top && !top->pixmap().isNull())
        if (QWidget* details = find(QStringLiteral("PanelSongInfo"))) {
            const QRect under(details->mapTo(top->parentWidget(), QPoint(0, 0)) - top->pos(),
                              details->size());
            QPalette palette = details->palette();
            palette.setColor(QPalette::WindowText, captionColourOn(top->pixmap().toImage().copy(under)));
            details->setPalette(palette);
        }
    markFocus(window);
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
