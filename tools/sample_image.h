// Pictures of the project's own making, for the sample "test.bmp", the
// benchmarks and the end-to-end tests.
#pragma once

#include <cstdint>
#include <vector>

// A photo-like 24-bit BMP file: sky, sun, hills and a textured field, with
// mild noise, and along the top a color chart strip in which every 12-bit
// color key (top four bits of blue, green and red) occurs at least once when
// the image holds 4096 pixels or more.
std::vector<uint8_t> MakePhotoBmp(int32_t width, int32_t height);

// An 8-bit BMP file with the gray ramp table (i, i, i, 0) whose pixels form a
// soft gray landscape using most levels.
std::vector<uint8_t> MakeGrayBmp(int32_t width, int32_t height);
