#pragma once

class QFont;
class QLabel;
class QString;
class QWidget;

namespace sonarch {

// The radio windows keep the places and sizes they were designed with for a small dialog
// font; these keep their captions whole with the fonts found here.

// Gives the window the small dialog font (11 pixels) its twips were measured in, and every
// control it holds already: a control with a style sheet of its own would otherwise fall back
// to the application's larger font.
void useDialogFont(QWidget* window);
// Widens every label and check box of the window whose caption does not fit, keeping
// its left edge; call it once the captions are set.
void widenToCaptions(QWidget* window);
// Shows the text on one line in the label: in the dialog font when it fits, else in a font up to
// smallestPixelSize that fits, else cut with an ellipsis. The whole text is the tooltip.
void showFitted(QLabel* label, const QString& text, int smallestPixelSize);
// The text broken into at most maxLines lines of at most width pixels (at blanks where it can,
// inside a long address where it must), joined by line breaks; what does not fit is cut at the
// end of the last line with an ellipsis.
QString fitInLines(const QString& text, const QFont& font, int width, int maxLines);

} // namespace sonarch
