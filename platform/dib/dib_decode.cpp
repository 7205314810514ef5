#include "platform/dib/dib_decode.h"

#include <algorithm>
#include <array>
#include <new>

#include "common/row_bands.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

uint32_t Pixel(uint8_t red, uint8_t green, uint8_t blue) {
    return kBlack | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

// A 256-entry lookup: entries the table lacks stay black.
std::array<uint32_t, 256> IndexColors(const DibInput& input) {
    std::array<uint32_t, 256> colors;
    colors.fill(kBlack);
    const uint32_t usable =
        std::min({DibTableCount(input.header), input.tableEntries, uint32_t(colors.size())});
    for (uint32_t i = 0; i < usable; ++i) {
        const DibTableEntry& e = input.table[i];
        colors[i] = Pixel(e.red, e.green, e.blue);
    }
    return colors;
}

// Packed indices, most significant bits first: 1, 4 or 8 bits each.
template <int kBits>
void DecodeIndexRow(const uint8_t* row, int32_t width, const std::array<uint32_t, 256>& colors,
                    uint32_t* out) {
    if constexpr (kBits == 8) {
        for (int32_t x = 0; x < width; ++x) out[x] = colors[row[x]];
    } else {
        constexpr int kPerByte = 8 / kBits;
        constexpr unsigned kMask = (1u << kBits) - 1;
        for (int32_t x = 0; x < width; ++x) {
            const int shift = 8 - kBits * (x % kPerByte + 1);
            out[x] = colors[(row[x / kPerByte] >> shift) & kMask];
        }
    }
}

void DecodeTrueColorRow(const uint8_t* row, int32_t width, uint32_t* out) {
    for (int32_t x = 0; x < width; ++x, row += 3) out[x] = Pixel(row[2], row[1], row[0]);
}

}  // namespace

uint32_t DibTableCount(const DibHeader& header) {
    if (header.clrUsed != 0) return header.clrUsed;
    switch (header.bitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

std::optional<uint64_t> DibPixelBytes(const DibHeader& header) {
    const uint16_t bits = header.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
    if (header.width < 0 || header.height < 0) return std::nullopt;
    const uint64_t rowBytes = (uint64_t(header.width) * bits + 31) / 32 * 4;
    const uint64_t pixelBytes = rowBytes * uint64_t(header.height);  // both below 2^35
    const uint64_t outputBytes = uint64_t(header.width) * uint64_t(header.height) * 4;
    if (rowBytes > INT32_MAX || pixelBytes > UINT32_MAX || outputBytes > UINT32_MAX) return std::nullopt;
    return pixelBytes;
}

std::optional<DibPicture> DecodeDib(const DibInput& input) {
    const DibHeader& h = input.header;
    const std::optional<uint64_t> pixelBytes = DibPixelBytes(h);
    if (!pixelBytes || input.bitsLength < *pixelBytes) return std::nullopt;

    DibPicture picture;
    picture.width = h.width;
    picture.height = h.height;
    const size_t width = size_t(h.width);
    try {
        picture.pixels.reset(static_cast<uint32_t*>(AllocatePixelBlock(width * size_t(h.height) * 4)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // No pixels: nothing to decode, however many empty rows the header claims.
    if (h.width == 0 || h.height == 0) return picture;

    const size_t rowBytes = size_t(*pixelBytes / uint64_t(h.height));
    const std::array<uint32_t, 256> colors = IndexColors(input);
    // In bands of rows on several threads: most of the time goes to first
    // touching the fresh picture (100 megapixels: 430 ms on one, 120 on eight).
    uint32_t* const pixels = picture.pixels.get();
    ForEachRowBand(h.height, RowBandCount(h.height, width * 4), [&](RowBand band, size_t) {
        for (int32_t y = band.First; y < band.Last; ++y) {
            // The top row is the last one stored.
            const uint8_t* row = input.bits + size_t(h.height - 1 - y) * rowBytes;
            uint32_t* out = pixels + size_t(y) * width;
            switch (h.bitCount) {
                case 1: DecodeIndexRow<1>(row, h.width, colors, out); break;
                case 4: DecodeIndexRow<4>(row, h.width, colors, out); break;
                case 8: DecodeIndexRow<8>(row, h.width, colors, out); break;
                default: DecodeTrueColorRow(row, h.width, out); break;
            }
        }
    });
    return picture;
}
