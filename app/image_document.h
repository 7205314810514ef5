// The single loaded image and its display objects, for the whole process.
#pragma once

#include "image/loaded_image.h"
#include "platform/win32.h"

struct ImageDocument : LoadedImage {
    HPALETTE Palette = nullptr;  // what the main window realizes when it paints
    HBITMAP Bitmap = nullptr;    // what the main window paints
};

extern ImageDocument Document;

inline constexpr const char* kInputPath = "c:\\test.bmp";

// Loads path into the empty document and makes its display objects. Returns
// 1 (the user told when the palette or the bitmap cannot be made: the image
// stays loaded), or 0 after a failure already shown to the user (the document
// stays empty).
int LoadBitmapFile(HWND window, LPCSTR path);

// Deletes the bitmap, then the palette, then frees the packed image.
void ReleaseImage();
