/*
 * Explains what an operation did to a picture: a level map, statistics before and after, and the
 * arithmetic behind a single pixel as lines of text. CountLoaded counts the loaded picture,
 * Inspect joins those counts with the operation's output into an Inspection, and ReadPixel later
 * reads that record together with the same loaded image. InspectCommand ties the first two
 * together and keeps the loaded counts between commands. Where the result's counts follow from the
 * loaded ones they are derived, which saves a pass over the pixels.
 */
#include "inspect/inspection.h"

#include <cstdio>

#include "inspect/operation_description.h"
#include "ops/color/gray_level.h"
#include "ops/color/invert.h"
#include "ops/color/true_to_256.h"
#include "ops/gray/point_maps.h"
#include "resources/resource.h"

namespace {

using Lines = std::vector<std::string>;

std::string Str(int64_t v) { return std::to_string(v); }

// Membership here means that the operation rewrites the color table and leaves the pixel indices
// alone. ResultValues relies on this to reuse the loaded counts, so a command that changes pixels
// must not be added.
bool IsPointTransform(int commandId) {
    return commandId == IDM_STRETCH || commandId == IDM_CLIP || commandId == IDM_THRESHOLD ||
           commandId == IDM_SLICE || commandId == IDM_SLICE_BACKGROUND;
}

// Compares blue, green and red of each entry and ignores the fourth byte. An empty table counts as
// gray, which is why the caller asks HasTable first.
bool TableIsGray(const PictureView& picture) {
    for (uint32_t i = 0; i < picture.TableCount; ++i) {
        const uint8_t* quad = picture.TableEntry(i);
        if (quad[0] != quad[1] || quad[1] != quad[2]) return false;
    }
    return true;
}

// Reads Entry, Table and Result from the inspection, so Inspect must set those before calling. The
// map is empty when the operation has no level-to-level meaning, such as True to 256 or Invert on
// a table with colors in it. For Invert on a gray table, an entry of level 10 gives OutputIndex
// equal to its own index and OutputLevel 245.
std::vector<LevelMapPoint> BuildLevelMapPoints(const Inspection& inspection, const PictureView& loaded) {
    const int id = inspection.Entry->CommandId;
    const bool tableOp = IsPointTransform(id) || id == IDM_EQUALIZE;
    const bool grayTableOp =
        (id == IDM_INVERT || id == IDM_GRAYSCALE) && loaded.HasTable() && TableIsGray(loaded);
    if (!tableOp && !grayTableOp) return {};
    const PictureView result = ViewOf(inspection.Result);
    std::vector<LevelMapPoint> points;
    for (uint32_t i = 0; i < loaded.TableCount && i < 256; ++i) {
        LevelMapPoint point;
        point.Index = i;
        // The blue byte stands for the level, as in LevelOf. For Invert and Color to Grayscale the
        // table has just been found gray, so the other two bytes agree with it.
        point.InputLevel = loaded.TableEntry(i)[0];
        // Equalization sends a pixel to another index, while the other operations here keep the
        // index and change its entry. Looking up the output level in the result's own table covers
        // both cases. The level map is fetched only for equalization because std::get throws when
        // the variant holds another type.
        point.OutputIndex = id == IDM_EQUALIZE ? uint8_t(std::get<LevelMapTable>(inspection.Table)[i]) : i;
        point.OutputLevel = IndexValue(result, point.OutputIndex).Blue;
        points.push_back(point);
    }
    return points;
}

// The count of each index of True to 256's result: the counts of the keys
// that map to it. A loaded picture's pixel bytes stay below 2^31, so no key
// count has wrapped.
LevelHistogram IndexCountsOfKeys(const KeyCounts& keyCounts, const KeyIndexTable& indexOfKey) {
    LevelHistogram counts{};
    // Several keys can share one index, so their counts add up: keys counted 30 and 12 times that
    // both map to index 5 leave 42 in counts[5].
    for (size_t key = 0; key < kColorKeyCount; ++key) counts[indexOfKey[key]] += keyCounts[key];
    return counts;
}

// The result's CountPixelValues, moved from the loaded counts where its
// pixels are the loaded ones, their bytes through the level map, their
// negative or their GrayLevel; after True to 256, from the core's key counts.
LevelHistogram ResultValues(const Inspection& inspection, const LoadedImage& image,
                            const LoadedLevels& loaded, const OperationOutput& output) {
    const int id = inspection.Entry->CommandId;
    // Only the table changes in these cases, so each stored value occurs as often as before.
    // Inspect still gets new statistics, because it passes these counts to LevelsOfValues together
    // with the result's view.
    const bool keepsPixels =
        IsPointTransform(id) || ((id == IDM_INVERT || id == IDM_GRAYSCALE) && image.ColorCount != 0);
    if (keepsPixels) return loaded.Values;
    // Without a table the operation changes the pixel bytes themselves, and CountLoaded has
    // already counted what they turn into. A 24-bit picture that does have a table was handled
    // above, since its pixels stay as they are.
    if (image.ColorCount == 0 && image.InfoHeader.biBitCount == 24) {
        if (id == IDM_INVERT) return loaded.NegativeValues;
        if (id == IDM_GRAYSCALE) return loaded.GrayLevelValues;
    }
    // CountedKeys is dereferenced directly, so the output of True to 256 must carry its key
    // counts.
    if (id == IDM_TRUE_TO_256)
        return IndexCountsOfKeys(*output.CountedKeys, std::get<KeyIndexTable>(inspection.Table));
    // At 8 bits each byte is one pixel, so a count moves with its index. Levels that merge are
    // summed: if 10 and 11 both map to 20 with 100 and 50 pixels, moved[20] becomes 150. At 1 and
    // 4 bits a byte holds several pixels, so this shortcut does not apply and the result is
    // counted afresh below.
    if (id == IDM_EQUALIZE && image.InfoHeader.biBitCount == 8) {
        const LevelMapTable& levelMap = std::get<LevelMapTable>(inspection.Table);
        LevelHistogram moved{};
        for (size_t k = 0; k < 256; ++k) moved[uint8_t(levelMap[k])] += loaded.Values[k];
        return moved;
    }
    return CountPixelValues(ViewOf(inspection.Result));
}

std::string Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return "RGB (" + Str(red) + ", " + Str(green) + ", " + Str(blue) + ")";
}
std::string Rgb(const StoredValue& v) { return Rgb(v.Red, v.Green, v.Blue); }
std::string Rgb(const PaletteEntry& e) { return Rgb(e.peRed, e.peGreen, e.peBlue); }

// Pads to three digits, since a key has four bits for each of three colors: 0x5A is shown as
// 0x05A. Even the largest uint16_t needs only seven characters with the terminator, which fits in
// text.
std::string Hex3(uint16_t key) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%03X", unsigned(key));
    return text;
}

// Where a table picture's pixel stays: the point transforms, Invert and Color
// to Grayscale rewrite the table and keep the indices.
std::string KeptIndex(const StoredValue& loaded, const StoredValue& result) {
    return "the pixel keeps index " + Str(loaded.Index) + ", whose entry becomes " + Rgb(result);
}

// Shows both steps because they differ once v leaves the range 0 to 255: 300.7 truncates to 300,
// whose low byte is 44.
std::string LevelByteLine(float v) {
    return "level = LevelByte(v): truncated " + Str(TruncatedLevel(v)) + ", low byte " + Str(LevelByte(v));
}

std::string LevelOf(const StoredValue& loaded) {
    return "b = " + Str(loaded.Blue) + ", the blue byte of entry " + Str(loaded.Index);
}

// The terms are listed red, blue, green, the order that GrayscaleFormula states. Double addition
// rounds at each step, so a different order could describe a slightly different sum. With a table
// the arithmetic is about the pixel's entry, hence the extra first and last lines.
Lines GrayscaleArithmetic(const StoredValue& loaded, const StoredValue& result) {
    const double s = GrayWeightedSum(loaded.Red, loaded.Green, loaded.Blue);
    Lines lines;
    if (loaded.HasIndex) lines.push_back("entry " + Str(loaded.Index) + " is " + Rgb(loaded));
    lines.push_back("s = " + Str(loaded.Red) + " * " + DoubleText(kRedWeight) + " + " + Str(loaded.Blue) +
                    " * " + DoubleText(kBlueWeight) + " + " + Str(loaded.Green) + " * " +
                    DoubleText(kGreenWeight) + " = " + DoubleText(s));
    lines.push_back("level = s truncated toward zero = " +
                    Str(GrayLevel(loaded.Red, loaded.Green, loaded.Blue)));
    if (loaded.HasIndex) lines.push_back(KeptIndex(loaded, result));
    return lines;
}

// The byte is widened to int before ~ applies, so the full complement is negative and only its low
// byte is the new level: 200 gives -201, whose low byte is 55.
std::string InvertLine(const char* name, uint8_t v) {
    return std::string(name) + ": ~" + Str(v) + " = " + Str(~int32_t(v)) + ", low byte " + Str(InvertByte(v));
}

Lines InvertArithmetic(const StoredValue& loaded, const StoredValue& result) {
    Lines lines;
    if (loaded.HasIndex) lines.push_back("entry " + Str(loaded.Index) + " is " + Rgb(loaded));
    lines.push_back(InvertLine("red", loaded.Red));
    lines.push_back(InvertLine("green", loaded.Green));
    lines.push_back(InvertLine("blue", loaded.Blue));
    if (loaded.HasIndex) lines.push_back(KeptIndex(loaded, result));
    return lines;
}

Lines TrueTo256Arithmetic(const Inspection& inspection, const StoredValue& loaded) {
    // Only the high four bits of each color count, so nearby colors share a key. Blue 0x12, green
    // 0x34 and red 0x56 give 1 << 8 | 3 << 4 | 5 = 0x135.
    const uint16_t key = ColorKey(loaded.Blue, loaded.Green, loaded.Red);
    const PaletteEntry keyColor = KeyColor(key);
    const uint8_t index = std::get<KeyIndexTable>(inspection.Table)[key];
    const PictureView result = ViewOf(inspection.Result);
    const StoredValue entry = IndexValue(result, index);
    const PaletteEntry chosen{entry.Red, entry.Green, entry.Blue, 0};
    Lines lines{"key = (blue >> 4) << 8 | (green >> 4) << 4 | red >> 4 = " + Hex3(key) + " (blue " +
                    Str(loaded.Blue >> 4) + ", green " + Str(loaded.Green >> 4) + ", red " +
                    Str(loaded.Red >> 4) + ")",
                "the key's color is " + Rgb(keyColor)};
    const int32_t distance = SquaredDistance(keyColor, chosen);
    // The distance is measured from the key's color, not from the pixel's own, so a pixel can
    // differ from its entry even when this is 0.
    if (distance == 0) {
        lines.push_back("entry " + Str(index) +
                        " is the key's own: it ranks among the 256 most frequent keys");
        return lines;
    }
    // The chosen entry is compared with itself as well, so a count of 1 means no tie. With squared
    // distances 48, 48 and 75 the count is 2, and the line adds that the lowest index won.
    int32_t equallyNear = 0;
    for (uint32_t j = 0; j < result.TableCount && j < kReducedPaletteSize; ++j) {
        const StoredValue other = IndexValue(result, j);
        if (SquaredDistance(keyColor, {other.Red, other.Green, other.Blue, 0}) == distance) ++equallyNear;
    }
    std::string line =
        "entry " + Str(index) + " " + Rgb(chosen) + " is the nearest, squared distance " + Str(distance);
    if (equallyNear > 1) line += ", the lowest index of " + Str(equallyNear) + " equally near";
    lines.push_back(line);
    return lines;
}

std::string PointsText(const OperationParamsRecord& params) {
    return "D = second point - first point = " + Str(PointSpan(params));
}

// Describes a curve of three straight pieces that meet at the two points. With points 50 and 150
// and ratio 2, D is 100, s is 55 / 155 or about 0.355, y1 is about 17.74 and y2 about 217.74.
// Level 100 lies in the middle piece, so v is 50 * 2 + 17.74 = 117.74 and the level is 117.
Lines StretchArithmetic(const OperationParamsRecord& params, const StoredValue& loaded) {
    const uint8_t b = loaded.Blue;
    const StretchTerms t = StretchTermsOf(b, params);
    const std::string ratio = FloatText(params.StretchRatio);
    Lines lines{LevelOf(loaded), PointsText(params),
                "s = single((255 - D * ratio) / (255 - D)) = " + FloatText(t.Slope) + ", y1 = single(" +
                    Str(params.FirstPoint) + " * s) = " + FloatText(t.Y1) + ", y2 = single(D * " + ratio +
                    " + y1) = " + FloatText(t.Y2)};
    const std::string first = Str(params.FirstPoint), second = Str(params.SecondPoint);
    const std::string value = " = " + FloatText(t.Value);
    // The piece comes from StretchTermsOf, so the text follows the same choice as the value it
    // prints. The differences are taken as uint32_t, where a very large or negative point wraps
    // instead of overflowing a signed integer.
    if (t.Piece == 0)
        lines.push_back("b < first point " + first + ": v = single(b * s) = single(" + Str(b) + " * " +
                        FloatText(t.Slope) + ")" + value);
    else if (t.Piece == 1)
        lines.push_back(first + " <= b < " + second + ": v = single((b - " + first + ") * " + ratio +
                        " + y1) = single(" + Str(int32_t(uint32_t(b) - uint32_t(params.FirstPoint))) + " * " +
                        ratio + " + " + FloatText(t.Y1) + ")" + value);
    else
        lines.push_back("b >= second point " + second + ": v = single((b - " + second +
                        ") * s + y2) = single(" + Str(int32_t(uint32_t(b) - uint32_t(params.SecondPoint))) +
                        " * " + FloatText(t.Slope) + " + " + FloatText(t.Y2) + ")" + value);
    lines.push_back(LevelByteLine(t.Value));
    return lines;
}

// Levels below the first point become 0, those from the second point on become 255, and the ones
// between are spread over the range. With points 50 and 150 the factor is 2.55, so level 100 gives
// 50 * 2.55 = 127.5 and ends as 127.
Lines ClipArithmetic(const OperationParamsRecord& params, const StoredValue& loaded) {
    const uint8_t b = loaded.Blue;
    const ClipTerms t = ClipTermsOf(b, params);
    Lines lines{LevelOf(loaded)};
    if (t.Piece == 0) {
        lines.push_back("b < first point " + Str(params.FirstPoint) + ": level 0");
    } else if (t.Piece == 2) {
        lines.push_back("b >= second point " + Str(params.SecondPoint) + ": level 255");
    } else {
        // D and c are written only for the middle piece, as the outer levels do not depend on
        // them. With two equal points the middle piece is empty, so no line divides by a D of 0.
        lines.push_back(PointsText(params));
        lines.push_back("c = single(255.0 / D) = " + FloatText(t.Factor));
        lines.push_back(Str(params.FirstPoint) + " <= b < " + Str(params.SecondPoint) + ": v = single((b - " +
                        Str(params.FirstPoint) + ") * c) = single(" +
                        Str(int32_t(uint32_t(b) - uint32_t(params.FirstPoint))) + " * " +
                        FloatText(t.Factor) + ") = " + FloatText(t.Value));
        lines.push_back(LevelByteLine(t.Value));
    }
    return lines;
}

Lines ThresholdArithmetic(const OperationParamsRecord& params, const StoredValue& loaded) {
    // The side is read back from the computed level rather than compared again. A level equal to
    // the first point counts as above it: with 128 as the point, 127 becomes 0 and 128 becomes
    // 255.
    const bool below = ThresholdLevel(loaded.Blue, params) == 0;
    return {LevelOf(loaded), std::string(below ? "b < first point " : "b >= first point ") +
                                 Str(params.FirstPoint) + ": level " + (below ? "0" : "255")};
}

// The background argument decides two things: whether the second point belongs to the band, and
// what happens outside it. With points 100 and 150, level 150 becomes 0 when background is 0, but
// 255 when it is 1. Level 151 then becomes 0 in the first case and stays 151 in the second.
Lines SliceArithmetic(const OperationParamsRecord& params, const StoredValue& loaded, int background) {
    const uint8_t b = loaded.Blue;
    // Appended: "[" + Str(...) warns at -O3 (GCC 12) of an overlapping copy
    // that cannot happen.
    std::string band = "[";
    band += Str(params.FirstPoint);
    band += ", ";
    band += Str(params.SecondPoint);
    band += background == 0 ? ")" : "]";
    if (InSliceBand(b, params, background)) return {LevelOf(loaded), "b in the band " + band + ": level 255"};
    return {LevelOf(loaded),
            "b outside the band " + band + (background == 0 ? ": level 0" : ": keeps its level " + Str(b))};
}

// The count, share and level of value k, as the core computed them.
Lines EqualizedLevelLines(const Inspection& inspection, const LoadedImage& image, uint32_t k,
                          const char* counted) {
    // Needs EqualizedCounts and Cumulative, which Inspect fills only for equalization at 1, 4 or 8
    // bits. Callers must rule out other cases first.
    const LevelCounts& counts = *inspection.EqualizedCounts;
    uint64_t atOrBelow = 0;
    for (uint32_t j = 0; j <= k; ++j) atOrBelow += counts[j];
    // Taken from the stored shares, not divided anew from atOrBelow: a sum of single-precision
    // steps rounds differently from one division, and near a whole number that could show another
    // level.
    const float share = (*inspection.Cumulative)[k];
    const int32_t scale = inspection.Params.NewScale;
    const int32_t level = std::get<LevelMapTable>(inspection.Table)[k];
    Lines lines{"k = " + Str(k) + ": " + Str(counts[k]) + " " + counted + " at this level, " +
                    Str(int64_t(atOrBelow)) + " at or below it, of " +
                    Str(int64_t(image.Width) * image.Height),
                "cumulative share (single, summed level by level) = " + FloatText(share)};
    // At a scale of 1 or less the factor scale - 1 is not positive, so the formula is replaced by
    // its outcome. Otherwise a share of 0.5 at scale 256 gives 0.5 * 255 = 127.5, truncated to
    // 127.
    if (scale <= 1)
        lines.push_back("gray scale " + Str(scale) + ": every level is 0");
    else
        lines.push_back("level = trunc(share * (" + Str(scale) + " - 1)) = trunc(" +
                        DoubleText(double(share) * double(scale - 1)) + ") = " + Str(level));
    return lines;
}

// At 1 and 4 bits the pass counts and remaps whole bytes: the pixel's index
// is a part of one, which the level's low byte replaces.
Lines EqualizedByteArithmetic(const Inspection& inspection, const LoadedImage& image, int32_t x, int32_t y,
                              const StoredValue& result) {
    const int bits = image.InfoHeader.biBitCount;
    const PictureView loaded = ViewOf(image);
    const int32_t perByte = 8 / bits;
    const uint8_t byte = loaded.Row(y)[x / perByte];
    // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 is in byte 2 with shift 8 - 4
    // * 2 = 0, the low nibble; at 1 bit, x = 10 is in byte 1 with shift 8 - 3 = 5.
    const int shift = 8 - bits * (x % perByte + 1);
    const uint8_t newByte = uint8_t(std::get<LevelMapTable>(inspection.Table)[byte]);
    const std::string part = bits == 4 ? (shift == 4 ? "high nibble" : "low nibble") : "bit " + Str(shift);
    Lines lines{std::string(bits == 1 ? "at 1 bit" : "at 4 bits") +
                " the pass counts and remaps whole bytes: the pixel is " + (bits == 4 ? "the " : "") + part +
                " of byte " + Str(x / perByte) + " of its row, which holds " + Str(byte)};
    const Lines level = EqualizedLevelLines(inspection, image, byte, "bytes");
    lines.insert(lines.end(), level.begin(), level.end());
    // The same shift picks the pixel's part out of the new byte. If the byte becomes 183, or 0xB7,
    // a pixel in the high nibble gets index 11 and its neighbor in the low nibble gets 7, so a
    // pixel's new index depends on its neighbors too.
    lines.push_back("the byte becomes the level's low byte " + Str(newByte) + ", whose " + part + " is " +
                    Str((newByte >> shift) & ((1 << bits) - 1)) + ": index " + Str(result.Index) +
                    ", whose entry is " + Rgb(result));
    return lines;
}

Lines EqualizeArithmetic(const Inspection& inspection, const LoadedImage& image, int32_t x, int32_t y,
                         const StoredValue& loaded, const StoredValue& result) {
    const int bits = image.InfoHeader.biBitCount;
    if (bits == 1 || bits == 4) return EqualizedByteArithmetic(inspection, image, x, y, result);
    // Returning here also keeps the lines below from reading EqualizedCounts, which Inspect leaves
    // empty at these bit counts.
    if (bits != 8) return {"at " + Str(bits) + " bits the pass remaps whole bytes, not single pixels"};
    Lines lines = EqualizedLevelLines(inspection, image, loaded.Index, "pixels");
    lines.push_back("the pixel becomes index " + Str(result.Index) + ", whose entry is " + Rgb(result));
    return lines;
}

Lines Arithmetic(const Inspection& inspection, const LoadedImage& image, int32_t x, int32_t y,
                 const StoredValue& loaded, const StoredValue& result) {
    const OperationParamsRecord& params = inspection.Params;
    const int id = inspection.Entry->CommandId;
    // Invert and Color to Grayscale rewrite the table of any picture that has
    // one: a 24-bit picture's pixels stay as they are.
    if ((id == IDM_INVERT || id == IDM_GRAYSCALE) && image.ColorCount != 0 && !loaded.HasIndex)
        return {"a 24-bit picture with a table: the table is rewritten, this pixel kept as it is"};
    Lines lines;
    // Cases that break share the closing line about the kept index, since the point transforms
    // change only the entry. Cases that return write their own ending, because the pixel may move
    // to another index or may have none.
    switch (id) {
        case IDM_TRUE_TO_256: return TrueTo256Arithmetic(inspection, loaded);
        case IDM_GRAYSCALE: return GrayscaleArithmetic(loaded, result);
        case IDM_INVERT: return InvertArithmetic(loaded, result);
        case IDM_STRETCH: lines = StretchArithmetic(params, loaded); break;
        case IDM_CLIP: lines = ClipArithmetic(params, loaded); break;
        case IDM_THRESHOLD: lines = ThresholdArithmetic(params, loaded); break;
        case IDM_SLICE: lines = SliceArithmetic(params, loaded, 0); break;
        case IDM_SLICE_BACKGROUND: lines = SliceArithmetic(params, loaded, 1); break;
        case IDM_EQUALIZE: return EqualizeArithmetic(inspection, image, x, y, loaded, result);
    }
    lines.push_back(KeptIndex(loaded, result));
    return lines;
}

}  // namespace

// One pass gathers three histograms: the values as stored, their negatives and their gray levels.
// The last two let ResultValues answer for Invert and Color to Grayscale on a 24-bit picture
// without reading the result.
LoadedLevels CountLoaded(const LoadedImage& image) {
    LoadedLevels loaded;
    const PictureView view = ViewOf(image);
    const ValuesWithResults counts = CountPixelValuesWithResults(view);
    loaded.Values = counts.Values;
    loaded.NegativeValues = counts.Negatives;
    loaded.GrayLevelValues = counts.GrayLevels;
    loaded.Stats = StatsOf(LevelsOfValues(view, loaded.Values));
    return loaded;
}

// The loaded counts must belong to this same image, as the output's statistics are partly derived
// from them. The entry is kept by address, so it has to outlive the returned Inspection.
Inspection Inspect(const OperationEntry& entry, const LoadedImage& image, const LoadedLevels& loaded,
                   const OperationParamsRecord& params, OperationOutput&& output) {
    Inspection inspection;
    inspection.Entry = &entry;
    inspection.Params = params;
    inspection.Table = output.Table;
    // Only Result is moved out of output. ResultValues reads CountedKeys from it further down, so
    // output must not be moved as a whole here.
    inspection.Result = std::move(output.Result);
    inspection.Description = DescribeOperation(entry, params);
    inspection.Marked = MarkedLevels(entry, params);
    // Placed after Entry, Table and Result are set, because the map is built from all three.
    inspection.LevelMap = BuildLevelMapPoints(inspection, ViewOf(image));
    inspection.Loaded = loaded.Stats;
    const PictureView result = ViewOf(inspection.Result);
    inspection.Output = StatsOf(LevelsOfValues(result, ResultValues(inspection, image, loaded, output)));
    // Equalization's byte counts, for the readout: at 8 bits the loaded index
    // counts, with no second pass; at 1 and 4 bits, where the core counts
    // whole bytes, its own count of them.
    const int bits = image.InfoHeader.biBitCount;
    if (entry.CommandId == IDM_EQUALIZE && (bits == 1 || bits == 4 || bits == 8)) {
        LevelCounts counts;
        if (bits == 8)
            for (size_t k = 0; k < 256; ++k) counts[k] = uint32_t(loaded.Values[k]);  // wraps as CountLevels
        else
            counts = CountLevels(image);
        // Both members are set together, and EqualizedLevelLines reads them as a pair: the counts
        // for its totals, the shares for the level.
        inspection.EqualizedCounts = counts;
        inspection.Cumulative = CumulativeShares(counts, image.Width, image.Height);
    }
    return inspection;
}

void InspectCommand(const OperationEntry& entry, const LoadedImage& image,
                    std::optional<LoadedLevels>& loaded, std::optional<Inspection>& last,
                    const OperationParamsRecord& params, OperationOutput&& output) {
    // The counts are made on the first command and reused by later ones, so the caller must empty
    // loaded whenever another picture is loaded.
    if (!loaded) loaded = CountLoaded(image);
    // The previous inspection holds a whole result picture. Dropping it first frees that memory
    // before the new one is worked out, and leaves last empty if Inspect throws.
    last.reset();
    // An operation that asks for no parameters gets a default record, so values left over from an
    // earlier dialog do not appear in its description.
    last = Inspect(entry, image, *loaded, entry.AsksForParams ? params : OperationParamsRecord{},
                   std::move(output));
}

// The shares are fractions and are scaled here: 0.125 is printed as 12.50 %.
std::vector<std::string> StatsLines(const LevelStats& stats) {
    char line[3][160];
    std::snprintf(line[0], sizeof line[0], "pixels %llu, mean %.2f, standard deviation %.2f",
                  static_cast<unsigned long long>(stats.Pixels), stats.Mean, stats.StdDev);
    std::snprintf(line[1], sizeof line[1], "median %d, mode %d, min %d, max %d", stats.Median, stats.Mode,
                  stats.MinLevel, stats.MaxLevel);
    std::snprintf(line[2], sizeof line[2], "at 0: %.2f %%, at 255: %.2f %%", 100 * stats.ShareAt0,
                  100 * stats.ShareAt255);
    return {line[0], line[1], line[2]};
}

std::vector<std::string> GrayscaleFormula() {
    return {"s = R * " + DoubleText(kRedWeight), "s += B * " + DoubleText(kBlueWeight),
            "s += G * " + DoubleText(kGreenWeight), "each product and sum in double precision, in this order",
            "level = s truncated toward zero"};
}

// The inspection must have been made from this image, since the text mixes loaded and result
// values. A point outside either picture is allowed: the readout still carries both values, but
// Arithmetic stays empty.
PixelReadout ReadPixel(const Inspection& inspection, const LoadedImage& image, int32_t x, int32_t y) {
    PixelReadout readout;
    readout.X = x;
    readout.Y = y;
    readout.Loaded = ValueAt(ViewOf(image), x, y);
    readout.Result = ValueAt(ViewOf(inspection.Result), x, y);
    // This check protects the steps behind it, as EqualizedByteArithmetic indexes the row with x
    // and y without testing them again.
    if (readout.Loaded.Inside && readout.Result.Inside)
        readout.Arithmetic = Arithmetic(inspection, image, x, y, readout.Loaded, readout.Result);
    return readout;
}
