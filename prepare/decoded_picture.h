// A picture decoded into 8-bit RGBA, whatever its file format.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

struct PictureSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

// Pictures with a longer side are refused on their header, before anything
// is allocated.
inline constexpr int64_t kMaxPictureSide = int64_t(1) << 24;

// Whether neither side is beyond kMaxPictureSide; else false with the reason.
inline bool SidesWithinLimit(int64_t width, int64_t height, std::string& reason) {
    if (width <= kMaxPictureSide && height <= kMaxPictureSide) return true;
    reason = "a side of more than " + std::to_string(kMaxPictureSide) + " pixels";
    return false;
}

// Whether a file's length fits the int the decoders take it as; else false
// with the reason.
inline bool LengthFitsInt(size_t bytes, std::string& reason) {
    if (bytes <= size_t(INT_MAX)) return true;
    reason = "a file of 2 GiB or more";
    return false;
}

// The nearest 8-bit level of a 16-bit sample, round(v x 255 / 65535).
inline uint8_t EightBitLevel(uint16_t v) { return uint8_t((uint32_t(v) * 255 + 32767) / 65535); }

// What a picture's header says: its stored size and how its rows are to be
// turned to stand upright, as EXIF's orientation tag counts (1 as stored,
// 2 mirrored left to right, 3 turned half round, 4 mirrored top to bottom,
// 5 transposed, 6 turned a quarter clockwise, 7 transverse, 8 turned a
// quarter anticlockwise).
struct PictureInfo {
    PictureSize Size;
    int Orientation = 1;
};

struct DecodedPicture {
    PictureSize Size;
    // Width x Height pixels of red, green, blue and alpha (not premultiplied),
    // the top row first. Released by the allocator that made it.
    std::unique_ptr<uint8_t, void (*)(void*)> Rgba{nullptr, std::free};
};

// Where a decoder hands its rows, in order from the top, as it makes them.
class PictureRows {
  public:
    virtual ~PictureRows() = default;
    // The size of the rows to come, before the first; false refuses it with
    // the reason given back, and no row follows.
    virtual bool Start(PictureSize size, std::string& reason) = 0;
    // One row: Width pixels of 8-bit red, green, blue and alpha (not
    // premultiplied).
    virtual void Row(const uint8_t* rgba) = 0;
};

// Start, then every row of a whole decoded picture.
bool HandRows(const DecodedPicture& picture, PictureRows& rows, std::string& reason);
