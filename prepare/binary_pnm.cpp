#include "prepare/binary_pnm.h"

#include <algorithm>
#include <vector>

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

struct PnmHeader {
    uint64_t Width = 0, Height = 0, MaxValue = 0;
    int Channels = 0;
    size_t PixelsAt = 0;  // where the first sample starts
    uint64_t PixelBytes() const { return Width * Height * Channels * (MaxValue > 255 ? 2 : 1); }
};

// Reads the header's numbers in turn: blanks and '#' comments (to the end of
// their line) before each, digits up to a bound.
class HeaderReader {
  public:
    explicit HeaderReader(std::span<const uint8_t> file) : file_(file), at_(2) {}

    // False for a missing number or one above the bound.
    bool Number(uint64_t bound, uint64_t& value) {
        while (at_ < file_.size() && (IsSpace(file_[at_]) || file_[at_] == '#')) {
            if (file_[at_] == '#')
                while (at_ < file_.size() && file_[at_] != '\n' && file_[at_] != '\r') ++at_;
            else
                ++at_;
        }
        if (at_ >= file_.size() || file_[at_] < '0' || file_[at_] > '9') return false;
        value = 0;
        for (; at_ < file_.size() && file_[at_] >= '0' && file_[at_] <= '9'; ++at_) {
            value = value * 10 + (file_[at_] - '0');
            if (value > bound) return false;
        }
        return true;
    }

    // The one blank after maxval, then the pixels: where they start, or false
    // when the header ends without it.
    bool PixelsStart(size_t& at) {
        if (at_ >= file_.size() || !IsSpace(file_[at_])) return false;
        at = at_ + 1;
        return true;
    }

  private:
    std::span<const uint8_t> file_;
    size_t at_;
};

bool ReadHeader(std::span<const uint8_t> file, PnmHeader& header, std::string& reason) {
    HeaderReader reader(file);
    uint64_t width = 0, height = 0, maxValue = 0;
    size_t at = 0;
    // One more than the limit reads, so that a side just beyond it is told as such.
    if (!reader.Number(kMaxPictureSide + 1, width) || !reader.Number(kMaxPictureSide + 1, height) ||
        !reader.Number(65535, maxValue) || !reader.PixelsStart(at)) {
        reason = "a PNM header that cannot be read (damaged, or a number beyond its limit)";
        return false;
    }
    if (!SidesWithinLimit(int64_t(width), int64_t(height), reason)) return false;
    if (width == 0 || height == 0 || maxValue == 0) {
        reason = "a PNM header with a side or maxval of 0";
        return false;
    }
    header = {width, height, maxValue, file[1] == '6' ? 3 : 1, at};
    return true;
}

}  // namespace

bool IsBinaryPnm(std::span<const uint8_t> file) {
    return file.size() >= 2 && file[0] == 'P' && (file[1] == '5' || file[1] == '6');
}

bool ReadBinaryPnmInfo(std::span<const uint8_t> file, PictureInfo& info, std::string& reason) {
    PnmHeader header;
    if (!ReadHeader(file, header, reason)) return false;
    info = {{int32_t(header.Width), int32_t(header.Height)}, 1};
    return true;
}

bool DecodeBinaryPnm(std::span<const uint8_t> file, PictureRows& rows, std::string& reason) {
    PnmHeader header;
    if (!ReadHeader(file, header, reason)) return false;
    const uint64_t needed = header.PixelBytes(), present = file.size() - header.PixelsAt;
    if (present < needed) {
        reason = "a PNM cut short (" + std::to_string(needed - present) + " of its " +
                 std::to_string(needed) + " pixel bytes missing)";
        return false;
    }
    if (!rows.Start({int32_t(header.Width), int32_t(header.Height)}, reason)) return false;

    const uint32_t maxValue = uint32_t(header.MaxValue);
    const bool wide = maxValue > 255;
    // round(v x 255 / maxval) for every value a sample can hold.
    std::vector<uint8_t> level(wide ? 65536 : 256);
    for (uint32_t v = 0; v < level.size(); ++v)
        level[v] = uint8_t((std::min(v, maxValue) * 510 + maxValue) / (2 * maxValue));
    std::vector<uint8_t> row(size_t(header.Width) * 4);
    const uint8_t* sample = file.data() + header.PixelsAt;
    const auto next = [&] {
        const uint32_t v = wide ? uint32_t(sample[0]) << 8 | sample[1] : sample[0];
        sample += wide ? 2 : 1;
        return level[v];
    };
    for (uint64_t y = 0; y < header.Height; ++y) {
        uint8_t* out = row.data();
        for (uint64_t x = 0; x < header.Width; ++x, out += 4) {
            out[0] = next();
            out[1] = header.Channels == 3 ? next() : out[0];
            out[2] = header.Channels == 3 ? next() : out[0];
            out[3] = 255;
        }
        rows.Row(row.data());
    }
    return true;
}
