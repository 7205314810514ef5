#include "platform/dib/dib_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

#include "common/row_bands.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

template <DibPixelOrder kOrder>
uint32_t Pixel(uint8_t red, uint8_t green, uint8_t blue) {
    if constexpr (kOrder == DibPixelOrder::Rgb)
        return kBlack | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    else
        return kBlack | uint32_t(blue) << 16 | uint32_t(green) << 8 | red;
}

// A 256-entry lookup: entries the table lacks stay black.
std::array<uint32_t, 256> IndexColors(const DibInput& input, DibPixelOrder order) {
    std::array<uint32_t, 256> colors;
    colors.fill(kBlack);
    const uint32_t usable =
        std::min({DibTableCount(input.Header), input.TableEntries, uint32_t(colors.size())});
    for (uint32_t i = 0; i < usable; ++i) {
        const DibTableEntry& e = input.Table[i];
        colors[i] = order == DibPixelOrder::Rgb ? Pixel<DibPixelOrder::Rgb>(e.Red, e.Green, e.Blue)
                                                : Pixel<DibPixelOrder::Bgr>(e.Red, e.Green, e.Blue);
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

#ifdef __wasm_simd128__
// Four pixels a step: their 12 bytes to 16 by one shuffle, the alpha bytes
// taken from an all-ones vector. A step loads 16 bytes, so it stops where
// those would pass the row's last pixel.
template <DibPixelOrder kOrder>
int32_t DecodeTrueColorQuads(const uint8_t* row, int32_t width, uint32_t* out) {
    const v128_t opaque = wasm_i8x16_splat(-1);
    int32_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const v128_t bytes = wasm_v128_load(row + 3 * size_t(x));
        v128_t pixels;
        if constexpr (kOrder == DibPixelOrder::Rgb)
            pixels = wasm_i8x16_shuffle(bytes, opaque, 0, 1, 2, 16, 3, 4, 5, 16, 6, 7, 8, 16, 9, 10, 11, 16);
        else
            pixels = wasm_i8x16_shuffle(bytes, opaque, 2, 1, 0, 16, 5, 4, 3, 16, 8, 7, 6, 16, 11, 10, 9, 16);
        wasm_v128_store(out + x, pixels);
    }
    return x;
}
#endif

template <DibPixelOrder kOrder>
void DecodeTrueColorRow(const uint8_t* row, int32_t width, uint32_t* out) {
    int32_t x = 0;
#ifdef __wasm_simd128__
    x = DecodeTrueColorQuads<kOrder>(row, width, out);
#endif
    if constexpr (kOrder == DibPixelOrder::Rgb && std::endian::native == std::endian::little) {
        // Blue, green and red as stored are the low three bytes of a
        // little-endian word: one load a pixel, the byte past it made alpha.
        // The last pixel is read byte by byte, as the byte past it may lie
        // past the block.
        for (; x + 1 < width; ++x) {
            uint32_t word;
            std::memcpy(&word, row + 3 * size_t(x), sizeof word);
            out[x] = word | kBlack;
        }
    }
    for (row += 3 * size_t(x); x < width; ++x, row += 3) out[x] = Pixel<kOrder>(row[2], row[1], row[0]);
}

// Rows [first, last) of the picture from the top; the top row is the last
// one stored. True color goes bottom row first, in the order the rows are
// stored: walked the other way, every row starts a stream of reads the
// processor's prefetching has to find again (a fifth to a third more
// time). A table picture's rows write four to thirty-two times the bytes
// they read and go top row first, in the order of the rows written: at 8
// bits, bottom first took a tenth to a quarter more time.
void DecodeRows(const DibInput& input, DibPixelOrder order, const std::array<uint32_t, 256>& colors,
                size_t rowBytes, int32_t first, int32_t last, uint32_t* pixels) {
    const DibHeader& h = input.Header;
    const bool bottomFirst = h.BitCount == 24;
    for (int32_t i = first; i < last; ++i) {
        const int32_t y = bottomFirst ? last - 1 - (i - first) : i;
        const uint8_t* row = input.Bits + size_t(h.Height - 1 - y) * rowBytes;
        uint32_t* out = pixels + size_t(y) * size_t(h.Width);
        switch (h.BitCount) {
            case 1: DecodeIndexRow<1>(row, h.Width, colors, out); break;
            case 4: DecodeIndexRow<4>(row, h.Width, colors, out); break;
            case 8: DecodeIndexRow<8>(row, h.Width, colors, out); break;
            default:
                if (order == DibPixelOrder::Rgb)
                    DecodeTrueColorRow<DibPixelOrder::Rgb>(row, h.Width, out);
                else
                    DecodeTrueColorRow<DibPixelOrder::Bgr>(row, h.Width, out);
                break;
        }
    }
}

// A stretch between turns: a few milliseconds of decoding in the browser.
constexpr size_t kStretchBytes = size_t(16) << 20;

}  // namespace

uint32_t DibTableCount(const DibHeader& header) {
    if (header.ClrUsed != 0) return header.ClrUsed;
    switch (header.BitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

std::optional<uint64_t> DibPixelBytes(const DibHeader& header) {
    const uint16_t bits = header.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;
    if (header.Width < 0 || header.Height < 0) return std::nullopt;
    const uint64_t rowBytes = (uint64_t(header.Width) * bits + 31) / 32 * 4;
    const uint64_t pixelBytes = rowBytes * uint64_t(header.Height);  // both below 2^35
    const uint64_t outputBytes = uint64_t(header.Width) * uint64_t(header.Height) * 4;
    if (rowBytes > INT32_MAX || pixelBytes > UINT32_MAX || outputBytes > UINT32_MAX) return std::nullopt;
    return pixelBytes;
}

std::optional<DibPicture> DecodeDib(const DibInput& input, DibPixelOrder order,
                                    const std::function<void()>& turn) {
    const DibHeader& h = input.Header;
    const std::optional<uint64_t> pixelBytes = DibPixelBytes(h);
    if (!pixelBytes || input.BitsLength < *pixelBytes) return std::nullopt;

    DibPicture picture;
    picture.Width = h.Width;
    picture.Height = h.Height;
    const size_t width = size_t(h.Width);
    try {
        picture.Pixels.reset(static_cast<uint32_t*>(AllocatePixelBlock(width * size_t(h.Height) * 4)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // No pixels: nothing to decode, however many empty rows the header claims.
    if (h.Width == 0 || h.Height == 0) return picture;

    const size_t rowBytes = size_t(*pixelBytes / uint64_t(h.Height));
    const std::array<uint32_t, 256> colors = IndexColors(input, order);
    // In bands of rows on several threads: most of the time goes to first
    // touching the fresh picture (100 megapixels: 430 ms on one, 120 on eight).
    // With turns, in stretches of rows, each in bands: the browser decodes on
    // the page's one thread, 24 megapixels in some 80 ms.
    uint32_t* const pixels = picture.Pixels.get();
    const int32_t stretch =
        turn ? int32_t(std::clamp<size_t>(kStretchBytes / (width * 4), 1, size_t(h.Height))) : h.Height;
    for (int32_t first = 0; first < h.Height; first += stretch) {
        if (first > 0) turn();
        const int32_t rows = std::min(stretch, h.Height - first);
        ForEachRowBand(rows, RowBandCount(rows, width * 4), [&](RowBand band, size_t) {
            DecodeRows(input, order, colors, rowBytes, first + band.First, first + band.Last, pixels);
        });
    }
    return picture;
}
