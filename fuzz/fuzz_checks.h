// What the fuzz targets share: keeping computed values alive, stopping on a
// failed check, loading an input as the workbench does, and the checks every
// result and every displayed image must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "image/loaded_image.h"
#include "image/result_image.h"

// Folds computed bytes into a sink the optimizer must keep: every
// kFoldStride-th byte, enough to keep the computation and cheaper than it.
void Fold(const uint8_t* bytes, size_t length);
void Fold(uint32_t value);

// Stops the run as a finding: the fuzzer reports it with its input.
inline void Require(bool condition) {
    if (!condition) __builtin_trap();
}

// Loads file as the workbench does when its headers pass and claim a packed
// image of at most maxPackedLength bytes; false otherwise (nothing is
// allocated for a larger claim). A load that passes the header tests must
// succeed, with the packed length the file header gives.
bool LoadWithin(std::span<const uint8_t> file, int64_t maxPackedLength, LoadedImage& image);

// The decode CreateDIBitmap makes of a packed image: it is handed no length,
// so it takes the table and the rows the info header implies, with the bits
// where the caller puts them (after tableCount entries). Both must lie inside
// the packed image, which AddressSanitizer checks.
void DecodeAsDisplayed(std::span<const uint8_t> packed, uint32_t tableCount);

// The headers result is written with, read again by the loader's header
// tests, which must take them.
LoadedImage ReopenedHeaders(const ResultImage& result);

// What every presented result must be: a written file whose headers agree
// with its buffer, whose headers the loader takes again with the same picture
// size and packed length (the rest of a load is a copy), and that the display
// decodes without leaving the buffer.
void CheckResult(const LoadedImage& image, const ResultImage& result);
