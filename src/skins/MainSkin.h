#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace sonarch {

class SkinItems;

// One rectangle of a main skin's sprite sheets: where it lies and which controls and button
// images (ImageListB, numbered from 1) receive it.
struct MainSkinCut {
    bool panelSheet = false; // Panels.bmp, else Buttons.bmp
    int x = 0, y = 0, width = 0, height = 0;
    QStringList targets; // objectNames; an array element "name(i)" is "name_i"
    QList<int> images;
};

// A colour of Colors.txt and the controls it paints.
struct MainSkinColour {
    QStringList targets;
    bool text = false; // text colour, else back colour
    QColor colour;
};

// What a main-skin load found, in the order it is to be applied. A load that failed part way
// holds what came before the failing step.
struct MainSkinLoad {
    bool found = false;    // the folder holds PanelDatabase.bmp
    bool complete = false; // every step succeeded
    QImage database;       // the database panel's background
    QList<MainSkinColour> colours;
    QList<QPair<QString, QImage>> pictures; // objectName, picture, in cut order
    bool imageListEmptied = false;
    QList<QImage> imageListB; // entry n at n - 1
};

// Main-window skins: a folder with PanelDatabase.bmp, the sheets Buttons.bmp and Panels.bmp and
// an optional Colors.txt. Pictures are cut from the sheets at fixed rectangles; a step that
// fails ends the load there, keeping what was done.
class MainSkin {
public:
    static MainSkinLoad load(const QString& folder);
    static const QList<MainSkinCut>& cutTable();
    // The cut targets that are hidden pictures kept for later use (lamp, button-state and photo
    // templates), not controls of the window's design.
    static const QStringList& templateNames();
    // The cut targets that are backgrounds laid under the window's panels.
    static const QStringList& backdropNames();
    // The controls of the eight colours of Colors.txt, in file order.
    static QList<MainSkinColour> colourTargets();
    // Reads Colors.txt: each colour is applied as soon as its three items are read; at the end of
    // the file the remaining colours take the components read last. False on a component that
    // is negative or above 32767 (the colours before it stay in colours).
    static bool readColours(const QString& path, QList<MainSkinColour>& colours);
    static bool readColourItems(SkinItems items, QList<MainSkinColour>& colours);
    // Makes the cuts of both sheets into result in table order, up to the first rectangle that
    // does not lie inside its sheet; complete when every cut was made.
    static void cutSheets(const QImage& buttons, const QImage& panels, MainSkinLoad& result);
};

} // namespace sonarch
