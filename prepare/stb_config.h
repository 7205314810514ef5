// How stb_image is built here, for its implementation and its callers alike.
#pragma once

// BMP only (run-length ones are read by our own code). Nothing that reads
// files (callers hand it bytes).
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
// HDR pictures are converted through pow(), whose last bits differ between C
// libraries; without SIMD every host (x86, WebAssembly) runs the same integer
// code, so the same picture gives the same bytes everywhere.
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_NO_SIMD
// Widths and heights above 2^24 are refused while the header is read, before
// anything is allocated. (The loader itself takes 24-bit rows up to 89478484
// pixels wide, but only for pictures of a few rows.)
#define STBI_MAX_DIMENSIONS (1 << 24)
// Zero-filled blocks: pixels a damaged file leaves unwritten must be the
// same on every run and host, never what the heap held.
#define STBI_MALLOC(size) calloc(1, size)
#define STBI_REALLOC(block, size) realloc(block, size)
#define STBI_FREE(block) free(block)

#include <stb/stb_image.h>
