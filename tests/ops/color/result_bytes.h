// Shared by the color operation tests: loading a built file and the bytes a
// result is written as.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "image/bmp_loader.h"
#include "image/result_image.h"

inline LoadedImage LoadFixture(const std::vector<uint8_t>& file) {
    LoadedImage image;
    EXPECT_EQ(LoadBitmapBytes(file, image), LoadStatus::Loaded);
    return image;
}

// OutputHeader followed by the packed image, as the output file holds them.
inline std::vector<uint8_t> ResultFileBytes(const ResultImage& result) {
    std::vector<uint8_t> file(kFileHeaderSize);
    StoreFileHeader(result.OutputHeader, file.data());
    file.insert(file.end(), result.PackedImage.begin(), result.PackedImage.end());
    return file;
}

inline std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    return {bytes.begin() + ptrdiff_t(from), bytes.begin() + ptrdiff_t(from + count)};
}
