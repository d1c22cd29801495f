#pragma once

#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace sonarch {
class Form1;
class Sonarch;
} // namespace sonarch

namespace sonarch::test {

// A window the main window's menus open: the menu item and the window's objectName.
struct MenuWindow {
    const char* item;
    const char* window;
};
// Every dialog and window a menu of the main window opens.
extern const std::array<MenuWindow, 13> kMenuWindows;

// Puts the main window through each state a user can put it in, in turn (at start, file details,
// song sets, viewer, editor, database panel, play bar only, the WAV-to-MP3 and CD-to-WMA encoder
// looks), calls visit in each with the state's name, and leaves the window as it started.
void walkMainWindowStates(Sonarch& app, Form1& window,
                          const std::function<void(const QString& state)>& visit);

// Runs open (a click, a menu item), waits for the window of objectName `name` it opens (modal or
// not), runs check on it and closes it. False, with a test failure, when no such window showed.
bool checkWindowOpenedBy(const std::function<void()>& open, const QString& name,
                         const std::function<void(QWidget*)>& check);
// The same for the window a menu item of the main window opens.
bool checkWindowOfMenu(Form1& window, const MenuWindow& menu, const std::function<void(QWidget*)>& check);

} // namespace sonarch::test
