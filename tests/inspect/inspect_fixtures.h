// Pictures and runs of the operations for the inspector's tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "image/bmp_loader.h"
#include "inspect/inspection.h"
#include "resources/resource.h"
#include "tests/fixtures/bmp_builder.h"

// An 8-bit picture on the 256 grays; levels listed row by row from the top.
inline LoadedImage GrayPicture(int32_t width, int32_t height, const std::vector<uint8_t>& levels) {
    BmpFixture f;
    f.Width = width;
    f.Height = height;
    f.BitCount = 8;
    f.Table = GrayRamp();
    const int32_t rowBytes = RowBytesFor(width, 8);
    f.Rows.assign(size_t(rowBytes) * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            f.Rows[size_t(height - 1 - y) * size_t(rowBytes) + size_t(x)] = levels[size_t(y * width + x)];
    LoadedImage image;
    EXPECT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::Loaded);
    return image;
}

// 16 x 16, the pixel at (x, y) of level 16 * y + x: every level once.
inline LoadedImage GrayRampPicture() {
    std::vector<uint8_t> levels(256);
    for (int v = 0; v < 256; ++v) levels[size_t(v)] = uint8_t(v);
    return GrayPicture(16, 16, levels);
}

struct Color {
    uint8_t Red, Green, Blue;
};

// A 24-bit picture; colors listed row by row from the top.
inline LoadedImage TrueColorPicture(int32_t width, int32_t height, const std::vector<Color>& colors) {
    BmpFixture f;
    f.Width = width;
    f.Height = height;
    const int32_t rowBytes = RowBytesFor(width, 24);
    f.Rows.assign(size_t(rowBytes) * size_t(height), 0xEE);  // fill bytes that no pass may count
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = &f.Rows[size_t(height - 1 - y) * size_t(rowBytes) + 3 * size_t(x)];
            const Color c = colors[size_t(y * width + x)];
            pixel[0] = c.Blue;
            pixel[1] = c.Green;
            pixel[2] = c.Red;
        }
    LoadedImage image;
    EXPECT_EQ(LoadBitmapBytes(BuildBmp(f), image), LoadStatus::Loaded);
    return image;
}

inline OperationParamsRecord Params(int32_t first, int32_t second, float ratio = 2.0f,
                                    int32_t newScale = 128) {
    return {first, second, ratio, newScale};
}

// The operation as a front end runs it: its core, then its pixel pass.
inline Inspection RunAndInspect(int commandId, const LoadedImage& image,
                                const OperationParamsRecord& params = {}) {
    const OperationEntry& entry = *FindOperation(commandId);
    OperationOutput output = entry.Build(image, params);
    if (entry.Pass) entry.Pass(image, output.Table, output.Result);
    return Inspect(entry, image, CountLoaded(image), params, std::move(output));
}

// The bytes of the result file: the file header, then the packed image.
inline std::vector<uint8_t> ResultFileBytes(const ResultImage& result) {
    std::vector<uint8_t> file(kFileHeaderSize);
    StoreFileHeader(result.OutputHeader, file.data());
    file.insert(file.end(), result.PackedImage.begin(), result.PackedImage.end());
    return file;
}
