// Laying out a dialog template, whatever toolkit shows it: dialog units to
// pixels, and which static text names each edit field. No window system.
#pragma once

#include <vector>

#include "platform/core/resource_script.h"

// Dialog units: a quarter of the font's average character width across, an
// eighth of its height down. lettersWidth is the advance of "A".."Z" and
// "a".."z" together (the average is rounded as Win32 rounds it).
struct DialogBaseUnits {
    int X, Y;
};
DialogBaseUnits BaseUnitsOf(int lettersWidth, int fontHeight);

struct PixelRect {
    int X, Y, Width, Height;
};
PixelRect ToPixels(const DialogBaseUnits& base, int x, int y, int width, int height);

// For each control of the template, the index of the static text that
// labels it, or -1. A template says nothing of it, so the layout decides, as
// a reader of the dialog would: an edit field is labelled by the static text
// closest to it (edge to edge) of those on its left sharing its rows and
// those above it sharing its columns.
std::vector<int> EditLabels(const DialogResource& resource);
