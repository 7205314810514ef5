/*
 * Recognises run-length BMPs by their header bytes, checks that the headers can be decoded, and
 * expands the runs into RGBA with the top row first. Only IsRunLengthBmp tests that the headers
 * are there at all, so it must have accepted a file before its size or pixels are asked for.
 * Decoding repeats the size checks, since the table's span and the start of the data rely on them.
 * Its loop then moves a position (x, y) through the picture and hands pixels to IndexSink, which
 * clips, flips and colors them.
 */
#include "prepare/run_length_bmp.h"

#include <algorithm>
#include <new>

#include "image/bmp_format.h"

namespace {

constexpr uint32_t kRle8 = 1, kRle4 = 2;

struct RunLengthHeaders {
    uint32_t OffBits;
    uint32_t InfoSize;
    int32_t Width;
    int32_t Height;
    uint16_t BitCount;
    uint32_t ClrUsed;
};

RunLengthHeaders Parse(std::span<const uint8_t> file) {
    const uint8_t* p = file.data();
    return {ReadU32(p + 10),          ReadU32(p + 14), int32_t(ReadU32(p + 18)),
            int32_t(ReadU32(p + 22)), ReadU16(p + 28), ReadU32(p + 46)};
}

// A table longer than the bit count can index holds entries no pixel uses.
uint32_t TableEntries(const RunLengthHeaders& h) {
    const uint32_t indexable = 1u << h.BitCount;
    // ClrUsed 0 stands for a full table: 16 entries at 4 bits, 256 at 8. A claim of 300 at 8 bits
    // counts as 256.
    return h.ClrUsed == 0 ? indexable : std::min(h.ClrUsed, indexable);
}

// Added in 64 bits: InfoSize comes from the file and may be near 2^32, where a 32-bit sum would
// wrap to a small offset and pass the size check.
uint64_t TableStart(const RunLengthHeaders& h) { return uint64_t(kFileHeaderSize) + h.InfoSize; }

// Writes decoded indices into the picture, dropping those outside it.
class IndexSink {
  public:
    IndexSink(std::span<const uint8_t> table, const PictureSize& size, uint8_t* rgba)
        : table_(table), size_(size), rgba_(rgba) {}

    // count pixels from (x, y), y counted from the bottom row; index(i) gives
    // the i-th. Returns the x after them.
    template <typename Index>
    int64_t Put(int64_t x, int64_t y, int64_t count, Index index) {
        // The decoder only adds to x and y or sets x back to 0, so neither is negative and the
        // upper bounds are enough.
        if (y < size_.Height && x < size_.Width) {
            const int64_t shown = std::min<int64_t>(count, size_.Width - x);
            // Rows are stored from the top down: with Height 10, y 0 lands in row 9 and y 9 in row
            // 0.
            uint8_t* out = rgba_ + (size_t(size_.Height - 1 - y) * size_t(size_.Width) + size_t(x)) * 4;
            for (int64_t i = 0; i < shown; ++i, out += 4) {
                const size_t entry = size_t(index(i)) * kTableEntrySize;
                // The table holds whole entries, so when an entry's first byte is inside, its
                // blue, green and red are too.
                if (entry < table_.size()) {
                    out[0] = table_[entry + 2];
                    out[1] = table_[entry + 1];
                    out[2] = table_[entry];
                }  // else black: the zeros already there
                out[3] = 255;
            }
        }
        // Not clipped, so after a run that overshoots the edge, later ones on the same row stay
        // outside too.
        return x + count;
    }

  private:
    std::span<const uint8_t> table_;
    PictureSize size_;
    uint8_t* rgba_;
};

}  // namespace

bool IsRunLengthBmp(std::span<const uint8_t> file) {
    if (file.size() < kHeadersSize || file[0] != 'B' || file[1] != 'M') return false;
    const uint32_t infoSize = ReadU32(file.data() + 14);
    const uint16_t bitCount = ReadU16(file.data() + 28);
    const uint32_t compression = ReadU32(file.data() + 30);
    return infoSize >= kInfoHeaderSize &&
           ((compression == kRle8 && bitCount == 8) || (compression == kRle4 && bitCount == 4));
}

bool ReadRunLengthBmpSize(std::span<const uint8_t> file, PictureSize& size, std::string& reason) {
    const RunLengthHeaders h = Parse(file);
    if (h.Height < 0) {
        reason = "a run-length BMP cannot have top-down rows";
        return false;
    }
    if (h.Width <= 0 || h.Height == 0) {
        reason = "the picture has no pixels";
        return false;
    }
    if (!SidesWithinLimit(h.Width, h.Height, reason)) return false;
    if (TableStart(h) + uint64_t(kTableEntrySize) * TableEntries(h) > file.size()) {
        reason = "the color table is cut short";
        return false;
    }
    if (h.OffBits > file.size()) {
        reason = "the pixel data starts past the end of the file";
        return false;
    }
    size = {h.Width, h.Height};
    return true;
}

bool DecodeRunLengthBmp(std::span<const uint8_t> file, DecodedPicture& picture, std::string& reason) {
    PictureSize size;
    if (!ReadRunLengthBmpSize(file, size, reason)) return false;
    const RunLengthHeaders h = Parse(file);
    // Zero-filled: transparent where no run sets a pixel.
    DecodedPicture decoded{
        size, {static_cast<uint8_t*>(std::calloc(size_t(size.Width) * size_t(size.Height), 4)), std::free}};
    if (!decoded.Rgba) throw std::bad_alloc();

    IndexSink sink(file.subspan(size_t(TableStart(h)), size_t(kTableEntrySize) * TableEntries(h)), size,
                   decoded.Rgba.get());
    const bool rle8 = h.BitCount == 8;
    const uint8_t* p = file.data() + h.OffBits;
    const uint8_t* const end = file.data() + file.size();
    int64_t x = 0, y = 0;
    const auto truncated = [&] {
        reason = "the run-length data ends before its end-of-picture mark";
        return false;
    };
    // Reaching the top also ends the picture, so a file whose last row has its end of line needs
    // no end-of-picture mark.
    while (y < size.Height) {
        if (end - p < 2) return truncated();
        const uint8_t count = p[0], code = p[1];
        p += 2;
        if (count > 0) {  // count pixels of one index, or of two alternating nibbles
            // At 4 bits, a count of 5 with code 0x3A gives the indices 3, 10, 3, 10, 3.
            x = sink.Put(x, y, count, [&](int64_t i) {
                return rle8 ? code : i % 2 == 0 ? code >> 4 : code & 15;
            });
        } else if (code == 0) {  // end of line
            x = 0;
            ++y;
        } else if (code == 1) {  // end of picture
            break;
        } else if (code == 2) {  // delta: right and up
            if (end - p < 2) return truncated();
            x += p[0];
            y += p[1];
            p += 2;
        } else {  // code literal pixels, their bytes padded to a 16-bit boundary
            // code is 3 to 255 here. Five 4-bit pixels take 3 bytes, padded to 4; five 8-bit ones
            // take 5, padded to 6.
            const size_t bytes = rle8 ? code : (code + 1u) / 2;
            const size_t padded = bytes + bytes % 2;
            if (size_t(end - p) < padded) return truncated();
            const uint8_t* literal = p;
            x = sink.Put(x, y, code, [&](int64_t i) {
                return rle8 ? literal[i] : i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 15;
            });
            p += padded;
        }
    }
    // Handed over only now, so a refused file leaves picture as it was.
    picture = std::move(decoded);
    return true;
}
