#include "prepare/iso_media_size.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

using Bytes = std::span<const uint8_t>;

uint32_t Big(Bytes b, size_t at, size_t count) {
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i) v = v << 8 | b[at + i];
    return v;
}

// One box: its four-character type and its content after the header.
struct Box {
    std::string_view Type;
    Bytes Content;
};

// The boxes one after another in bytes; a box whose length runs past them
// or is shorter than its header ends the list.
class Boxes {
  public:
    explicit Boxes(Bytes bytes) : rest_(bytes) {}

    std::optional<Box> Next() {
        if (rest_.size() < 8) return std::nullopt;
        uint64_t length = Big(rest_, 0, 4);
        size_t header = 8;
        if (length == 1) {
            if (rest_.size() < 16) return std::nullopt;
            length = uint64_t(Big(rest_, 8, 4)) << 32 | Big(rest_, 12, 4);
            header = 16;
        } else if (length == 0) {
            length = rest_.size();  // to the end
        }
        if (length < header || length > rest_.size()) return std::nullopt;
        const Box box{{reinterpret_cast<const char*>(rest_.data()) + 4, 4},
                      rest_.subspan(header, size_t(length) - header)};
        rest_ = rest_.subspan(size_t(length));
        return box;
    }

    // The content of the first box of this type, or nothing.
    std::optional<Bytes> Find(std::string_view type) {
        while (const auto box = Next())
            if (box->Type == type) return box->Content;
        return std::nullopt;
    }

  private:
    Bytes rest_;
};

// The primary item's ID ('pitm', version 0: 16 bits, else 32).
std::optional<uint32_t> PrimaryItem(Bytes meta) {
    const auto pitm = Boxes(meta).Find("pitm");
    if (!pitm) return std::nullopt;
    const size_t width = pitm->size() >= 1 && (*pitm)[0] == 0 ? 2 : 4;
    if (pitm->size() < 4 + width) return std::nullopt;
    return Big(*pitm, 4, width);
}

// Applies the item's properties in the order 'ipma' lists them. An index
// has 7 or 15 bits, so at most 32767 properties are walked for each of at
// most 255 associations.
bool ReadProperties(Bytes ipco, Bytes ipma, uint32_t item, PictureInfo& info) {
    if (ipma.size() < 8) return false;
    const int version = ipma[0];
    const bool wideIndex = ipma[3] & 1;
    const size_t idBytes = version < 1 ? 2 : 4;
    const uint32_t entries = Big(ipma, 4, 4);
    size_t at = 8;
    for (uint32_t e = 0; e < entries; ++e) {
        if (ipma.size() < at + idBytes + 1) return false;
        const uint32_t id = Big(ipma, at, idBytes);
        const size_t count = ipma[at + idBytes];
        at += idBytes + 1;
        const size_t indexBytes = wideIndex ? 2 : 1;
        if (ipma.size() < at + count * indexBytes) return false;
        if (id != item) {
            at += count * indexBytes;
            continue;
        }
        // The stored size, then quarter turns clockwise and whether the
        // turned rows are then mirrored left to right.
        bool sized = false;
        int turns = 0;
        bool mirrored = false;
        for (size_t a = 0; a < count; ++a, at += indexBytes) {
            const uint32_t index = Big(ipma, at, indexBytes) & (wideIndex ? 0x7FFF : 0x7F);
            if (index == 0) continue;
            Boxes properties(ipco);
            std::optional<Box> property;
            for (uint32_t i = 0; i < index; ++i)
                if (!(property = properties.Next())) break;
            if (!property) continue;
            const Bytes p = property->Content;
            if (property->Type == "ispe" && !sized && p.size() >= 12) {
                const uint32_t width = Big(p, 4, 4), height = Big(p, 8, 4);
                info.Size = {int32_t(std::min<uint32_t>(width, INT32_MAX)),
                             int32_t(std::min<uint32_t>(height, INT32_MAX))};
                sized = true;
            } else if (property->Type == "irot" && p.size() >= 1) {
                // Anticlockwise quarter turns: after a mirror, they turn the
                // other way round.
                const int anticlockwise = p[0] & 3;
                turns = (turns + (mirrored ? anticlockwise : 4 - anticlockwise)) % 4;
            } else if (property->Type == "imir" && p.size() >= 1) {
                // Axis 0 is vertical (left and right swap); a mirror about
                // the horizontal axis is a half turn and one about the
                // vertical.
                if (p[0] & 1) turns = (turns + 2) % 4;
                mirrored = !mirrored;
            }
        }
        if (!sized) return false;
        static constexpr int kOrientation[2][4] = {{1, 6, 3, 8}, {2, 5, 4, 7}};
        info.Orientation = kOrientation[mirrored][turns];
        return true;
    }
    return false;
}

}  // namespace

bool ReadIsoMediaInfo(std::span<const uint8_t> file, PictureInfo& info) {
    const auto meta = Boxes(file).Find("meta");
    if (!meta || meta->size() < 4) return false;
    const Bytes children = meta->subspan(4);  // after its version and flags
    const auto item = PrimaryItem(children);
    const auto iprp = Boxes(children).Find("iprp");
    if (!item || !iprp) return false;
    const auto ipco = Boxes(*iprp).Find("ipco");
    const auto ipma = Boxes(*iprp).Find("ipma");
    return ipco && ipma && ReadProperties(*ipco, *ipma, *item, info);
}
