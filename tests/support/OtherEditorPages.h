#pragma once

#include <QByteArray>

namespace sonarch::test {

// A small PNG picture (a red square with a blue corner), made on demand.
QByteArray smallPng();

// A page as an office word processor saves it as RTF: a paragraph, a 2 x 2 table with borders
// ("Cell A1" .. "Cell B2"), a paragraph holding the picture png (as a PNG with a metafile copy
// for older readers), in fonts named with their alternatives.
QByteArray officeTableAndPicturePage(const QByteArray& png);

// A right-aligned right-to-left paragraph of Hebrew text between two left-to-right ones, as a
// word processor saves it.
QByteArray officeHebrewPage();

} // namespace sonarch::test
