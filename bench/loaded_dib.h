// A loaded picture decoded into the device bitmap as the window's "Open"
// hands it to CreateDIBitmap: the packed header, its table and its rows.
// Without the benchmark library, so that core_timings' WebAssembly build
// takes it too.
#pragma once

#include <functional>
#include <optional>

#include "image/bmp_format.h"
#include "image/loaded_image.h"
#include "platform/dib/dib_decode.h"

inline std::optional<DibPicture> DecodeLoaded(const LoadedImage& image, DibPixelOrder order,
                                              const std::function<void()>& turn = {}) {
    const size_t bitsOffset = kInfoHeaderSize + size_t(kTableEntrySize) * image.ColorCount;
    DibInput input;
    input.Header = {image.InfoHeader.biWidth, image.InfoHeader.biHeight, image.InfoHeader.biBitCount,
                    image.InfoHeader.biClrUsed};
    input.Table = reinterpret_cast<const DibTableEntry*>(image.ColorTable());
    input.TableEntries = image.ColorCount;
    input.Bits = image.DibMemory.data() + bitsOffset;
    input.BitsLength = image.PackedLength() - bitsOffset;
    return DecodeDib(input, order, turn);
}
