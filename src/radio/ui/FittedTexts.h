#pragma once

class QWidget;

namespace sonarch {

// The radio windows keep the places and sizes they were designed with for a small dialog
// font; these keep their captions whole with the fonts found here.

// Gives the window the small dialog font (11 pixels) its twips were measured in.
void useDialogFont(QWidget* window);
// Widens every label and check box of the window whose caption does not fit, keeping
// its left edge; call it once the captions are set.
void widenToCaptions(QWidget* window);

} // namespace sonarch
