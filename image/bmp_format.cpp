/*
 * Converts the two BMP headers between file bytes and structs, field by field at fixed offsets, so
 * struct padding and host byte order don't matter. Nothing is validated, and parsing then storing
 * gives back the same bytes.
 */
#include "image/bmp_format.h"

BitmapFileHeader ParseFileHeader(const uint8_t* b) {
    BitmapFileHeader h;
    h.bfType = ReadU16(b + 0);
    h.bfSize = ReadU32(b + 2);
    // Offset 2 is not 4-byte aligned; ReadU32 assembles single bytes, so that is fine.
    h.bfReserved1 = ReadU16(b + 6);
    h.bfReserved2 = ReadU16(b + 8);
    h.bfOffBits = ReadU32(b + 10);
    return h;
}

void StoreFileHeader(const BitmapFileHeader& h, uint8_t* b) {
    WriteU16(b + 0, h.bfType);
    WriteU32(b + 2, h.bfSize);
    WriteU16(b + 6, h.bfReserved1);
    WriteU16(b + 8, h.bfReserved2);
    WriteU32(b + 10, h.bfOffBits);
}

BitmapInfoHeader ParseInfoHeader(const uint8_t* b) {
    BitmapInfoHeader h;
    h.biSize = ReadU32(b + 0);
    // Signed: bytes FF FF FF FF give -1, which callers can refuse as negative.
    h.biWidth = int32_t(ReadU32(b + 4));
    h.biHeight = int32_t(ReadU32(b + 8));
    h.biPlanes = ReadU16(b + 12);
    h.biBitCount = ReadU16(b + 14);
    h.biCompression = ReadU32(b + 16);
    h.biSizeImage = ReadU32(b + 20);
    h.biXPelsPerMeter = int32_t(ReadU32(b + 24));
    h.biYPelsPerMeter = int32_t(ReadU32(b + 28));
    h.biClrUsed = ReadU32(b + 32);
    h.biClrImportant = ReadU32(b + 36);
    return h;
}

void StoreInfoHeader(const BitmapInfoHeader& h, uint8_t* b) {
    WriteU32(b + 0, h.biSize);
    // The cast keeps the bits, so -1 goes back as FF FF FF FF.
    WriteU32(b + 4, uint32_t(h.biWidth));
    WriteU32(b + 8, uint32_t(h.biHeight));
    WriteU16(b + 12, h.biPlanes);
    WriteU16(b + 14, h.biBitCount);
    WriteU32(b + 16, h.biCompression);
    WriteU32(b + 20, h.biSizeImage);
    WriteU32(b + 24, uint32_t(h.biXPelsPerMeter));
    WriteU32(b + 28, uint32_t(h.biYPelsPerMeter));
    WriteU32(b + 32, h.biClrUsed);
    WriteU32(b + 36, h.biClrImportant);
}
