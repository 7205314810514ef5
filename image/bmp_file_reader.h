// Reading the input file into a LoadedImage through the old-style file calls.
#pragma once

#include <cstddef>

#include "image/bmp_loader.h"

// Opens path, validates its headers and reads the packed image, each byte
// once (the packed image starts with the very info header tested); bytes the
// file does not supply are zero, and their count goes to *missingBytes when
// given (0 for a whole file). The file is closed on every path.
LoadStatus ReadBitmapFile(const char* path, LoadedImage& image, size_t* missingBytes = nullptr);
