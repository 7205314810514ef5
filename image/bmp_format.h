// The BMP file layout: the two headers, little-endian field access and row sizes.
// Pure C++: no platform calls.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
constexpr uint32_t kTableEntrySize = 4;  // RGBQUAD: blue, green, red, reserved

inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void WriteU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// BITMAPFILEHEADER, 14 packed bytes in the file.
struct BitmapFileHeader {
    uint16_t bfType = 0;
    uint32_t bfSize = 0;
    uint16_t bfReserved1 = 0;
    uint16_t bfReserved2 = 0;
    uint32_t bfOffBits = 0;
};

// BITMAPINFOHEADER, 40 bytes.
struct BitmapInfoHeader {
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

BitmapFileHeader ParseFileHeader(const uint8_t* bytes);
void StoreFileHeader(const BitmapFileHeader& header, uint8_t* bytes);
BitmapInfoHeader ParseInfoHeader(const uint8_t* bytes);
void StoreInfoHeader(const BitmapInfoHeader& header, uint8_t* bytes);

// ((width * bits + 31) / 32) * 4, the stored length of one pixel row. Callers
// pass dimensions already known to keep every intermediate within 32 bits.
inline int32_t RowBytesFor(int32_t width, uint32_t bitCount) {
    return int32_t((int64_t(bitCount) * width + 31) / 32 * 4);
}

// Rows are stored bottom-up: row i (0 = top of the picture as walked by every
// pass) starts at packedLength - (i + 1) * rowBytes.
inline size_t RowOffset(size_t packedLength, int32_t rowBytes, int32_t row) {
    return packedLength - (size_t(row) + 1) * size_t(rowBytes);
}
