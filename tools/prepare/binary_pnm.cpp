#include "tools/prepare/binary_pnm.h"

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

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

    // The one blank after maxval, then the pixels: their byte count, or
    // false when the header ends there.
    bool PixelBytes(uint64_t& count) {
        if (at_ >= file_.size() || !IsSpace(file_[at_])) return false;
        count = file_.size() - at_ - 1;
        return true;
    }

  private:
    std::span<const uint8_t> file_;
    size_t at_;
};

}  // namespace

bool IsBinaryPnm(std::span<const uint8_t> file) {
    return file.size() >= 2 && file[0] == 'P' && (file[1] == '5' || file[1] == '6');
}

bool BinaryPnmIsWhole(std::span<const uint8_t> file, std::string& reason) {
    // Sides beyond 2^24 are refused elsewhere; this bound only keeps the
    // product below 2^64.
    constexpr uint64_t kSideBound = uint64_t(1) << 30;
    HeaderReader header(file);
    uint64_t width = 0, height = 0, maxval = 0, present = 0;
    if (!header.Number(kSideBound, width) || !header.Number(kSideBound, height) ||
        !header.Number(65535, maxval) || !header.PixelBytes(present)) {
        reason = "a PNM header that cannot be read (damaged, or a side of more than 2^30 pixels)";
        return false;
    }
    const uint64_t channels = file[1] == '6' ? 3 : 1;
    const uint64_t needed = width * height * channels * (maxval > 255 ? 2 : 1);
    if (present < needed) {
        reason = "a PNM cut short (" + std::to_string(needed - present) + " of its " +
                 std::to_string(needed) + " pixel bytes missing)";
        return false;
    }
    return true;
}
