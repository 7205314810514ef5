// The size of a HEIF's primary image read from its boxes, on files built box
// by box: the item 'pitm' names, its turns and mirrors in the order 'ipma'
// lists them, and hostile boxes that must end the reading safely.
#include "prepare/iso_media_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "prepare/prepare_picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes U32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes U16(uint32_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Box(const std::string& type, const Bytes& content) {
    return Join({U32(uint32_t(8 + content.size())), Bytes(type.begin(), type.end()), content});
}

// A full box's content: version and flags first.
Bytes Full(uint8_t version, uint32_t flags, const Bytes& content) {
    return Join({{version, uint8_t(flags >> 16), uint8_t(flags >> 8), uint8_t(flags)}, content});
}

Bytes Ispe(uint32_t width, uint32_t height) {
    return Box("ispe", Full(0, 0, Join({U32(width), U32(height)})));
}

// Item 1's properties are the first of ipco, item 2's (when given) the rest.
Bytes Heif(const std::vector<Bytes>& first, const std::vector<Bytes>& second = {}, uint16_t primary = 1) {
    Bytes ipco, ipma = U32(second.empty() ? 1 : 2);
    uint8_t index = 1;
    for (const auto* properties : {&first, &second}) {
        if (properties->empty()) continue;
        ipma = Join({ipma, U16(properties == &first ? 1 : 2), {uint8_t(properties->size())}});
        for (const Bytes& property : *properties) {
            ipco = Join({ipco, property});
            ipma.push_back(index++);
        }
    }
    const Bytes iprp = Box("iprp", Join({Box("ipco", ipco), Box("ipma", Full(0, 0, ipma))}));
    const Bytes meta =
        Box("meta",
            Full(0, 0,
                 Join({Box("hdlr", Full(0, 0, Bytes(20, 0))), Box("pitm", Full(0, 0, U16(primary))), iprp})));
    return Join({Box("ftyp", Join({{'h', 'e', 'i', 'c'}, U32(0), {'m', 'i', 'f', '1'}})), meta});
}

TEST(IsoMediaSize, PrimaryItemsSizeAndTurns) {
    const Bytes irot1 = Box("irot", {1}), irot2 = Box("irot", {2}), irot3 = Box("irot", {3});
    const Bytes mirrorLeftRight = Box("imir", {0}), mirrorTopBottom = Box("imir", {1});
    const struct {
        const char* Name;
        Bytes File;
        int Width, Height, Orientation;
    } cases[] = {
        {"as stored", Heif({Ispe(640, 480)}), 640, 480, 1},
        {"a quarter anticlockwise", Heif({Ispe(640, 480), irot1}), 640, 480, 8},
        {"half round", Heif({Ispe(640, 480), irot2}), 640, 480, 3},
        {"a quarter clockwise", Heif({Ispe(640, 480), irot3}), 640, 480, 6},
        {"mirrored left to right", Heif({Ispe(640, 480), mirrorLeftRight}), 640, 480, 2},
        {"mirrored top to bottom", Heif({Ispe(640, 480), mirrorTopBottom}), 640, 480, 4},
        {"clockwise, then mirrored: transposed", Heif({Ispe(64, 48), irot3, mirrorLeftRight}), 64, 48, 5},
        {"anticlockwise, then mirrored: transverse", Heif({Ispe(64, 48), irot1, mirrorLeftRight}), 64, 48, 7},
        {"mirrored, then clockwise: transverse", Heif({Ispe(64, 48), mirrorLeftRight, irot3}), 64, 48, 7},
        {"the primary of two items", Heif({Ispe(10, 10)}, {Ispe(20000, 30), irot1}, 2), 20000, 30, 8},
        {"the first ispe of several", Heif({Ispe(5, 6), Ispe(7, 8)}), 5, 6, 1},
    };
    for (const auto& c : cases) {
        PictureInfo info;
        ASSERT_TRUE(ReadIsoMediaInfo(c.File, info)) << c.Name;
        EXPECT_EQ(info.Size.Width, c.Width) << c.Name;
        EXPECT_EQ(info.Size.Height, c.Height) << c.Name;
        EXPECT_EQ(info.Orientation, c.Orientation) << c.Name;
    }
}

Bytes Cut(Bytes file, size_t count) {
    file.resize(file.size() - count);
    return file;
}

TEST(IsoMediaSize, HostileBoxesGiveNoSize) {
    const Bytes whole = Heif({Ispe(640, 480)});
    Bytes lengthPastTheEnd = Heif({Ispe(640, 480)});
    lengthPastTheEnd[24 + 3] += 1;  // meta, after the 24 bytes of ftyp
    Bytes hugeLength = Heif({Ispe(640, 480)});
    hugeLength[24 + 3] = 1;  // a 64-bit length follows: the type's bytes, far too large
    Bytes countPastTheEnd = Heif({Ispe(640, 480)}, {}, 2);  // the primary item is never listed
    const Bytes ipma = {'i', 'p', 'm', 'a'};
    const auto at = std::search(countPastTheEnd.begin(), countPastTheEnd.end(), ipma.begin(), ipma.end());
    std::fill(at + 8, at + 12, 0xFF);  // 2^32 - 1 entries
    const struct {
        const char* Name;
        Bytes File;
    } cases[] = {
        {"no primary item", Heif({Ispe(640, 480)}, {}, 2)},
        {"no ispe", Heif({Box("irot", {1})})},
        {"ispe cut short", Heif({Box("ispe", Full(0, 0, U32(640)))})},
        {"meta's length past the end", lengthPastTheEnd},
        {"a 64-bit length past the end", hugeLength},
        {"more ipma entries than bytes", countPastTheEnd},
        {"cut in its boxes", Cut(Heif({Ispe(640, 480)}), 5)},
        {"only ftyp", Bytes(whole.begin(), whole.begin() + 24)},
    };
    for (const auto& c : cases) {
        PictureInfo info;
        EXPECT_FALSE(ReadIsoMediaInfo(c.File, info)) << c.Name;
    }
    // A property index past the properties there are.
    Bytes indexPastTheEnd = Heif({Ispe(640, 480)});
    indexPastTheEnd.back() = 0x7F;
    PictureInfo info;
    EXPECT_FALSE(ReadIsoMediaInfo(indexPastTheEnd, info));
}

// Too large a claim is refused on these boxes, before a decoder sees the
// file, in the words of every other refused size.
TEST(IsoMediaSize, ClaimBeyondTheLimitIsRefusedBeforeDecoding) {
    for (const Bytes& file : {Heif({Ispe(20000, 20000)}), Heif({Ispe(20000, 20000), Box("irot", {1})})}) {
        const PreparedPicture prepared = PreparePicture(file, PreparedColors::TrueColor);
        ASSERT_TRUE(prepared.Refused);
        EXPECT_EQ(prepared.Refused->Text,
                  "20000 x 20000 pixels, more than the 268435456 pixels decoded here");
    }
    const PreparedPicture wide = PreparePicture(Heif({Ispe(16777217, 1)}), PreparedColors::Gray);
    ASSERT_TRUE(wide.Refused);
    EXPECT_EQ(wide.Refused->Text, "a side of more than 16777216 pixels");
}

}  // namespace
