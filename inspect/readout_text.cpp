/*
 * Builds the caption and readout strings from views and stored values. ReadoutLines has two
 * sources: with an inspection it takes values and arithmetic from ReadPixel, without one it reads
 * the loaded image directly through ValueAt. Both give an empty list when the loaded value is not
 * inside the picture, and otherwise put the position first, then the loaded value.
 */
#include "inspect/readout_text.h"

namespace {

std::string ValueText(const char* label, const StoredValue& v) {
    std::string text = std::string(label) + ": ";
    if (v.HasIndex) text += "index " + std::to_string(v.Index) + ", ";
    return text + "RGB (" + std::to_string(v.Red) + ", " + std::to_string(v.Green) + ", " +
           std::to_string(v.Blue) + ")";
}

std::string PositionText(int32_t x, int32_t y) {
    return "Pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

std::string PictureCaption(const char* label, const char* path, const PictureView& view) {
    return std::string(label) + " " + path + " (" + std::to_string(view.Width) + " x " +
           std::to_string(view.Height) + ", " + std::to_string(view.BitCount) + " bits)";
}

std::vector<std::string> ReadoutLines(const Inspection* last, const LoadedImage& image, int32_t x,
                                      int32_t y) {
    std::vector<std::string> lines;
    if (last) {
        const PixelReadout readout = ReadPixel(*last, image, x, y);
        if (readout.Loaded.Inside) {
            lines.push_back(PositionText(x, y));
            lines.push_back(ValueText("loaded", readout.Loaded));
            // Tested apart from the loaded value: when the result has no such pixel its line is
            // left out, while the arithmetic lines still follow.
            if (readout.Result.Inside) lines.push_back(ValueText("result", readout.Result));
            lines.insert(lines.end(), readout.Arithmetic.begin(), readout.Arithmetic.end());
        }
    } else if (const StoredValue v = ValueAt(ViewOf(image), x, y); v.Inside) {
        lines = {PositionText(x, y), ValueText("loaded", v)};
    }
    return lines;
}
