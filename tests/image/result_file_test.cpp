#include "image/result_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/fixture_bytes.h"

namespace {

// The writer goes out in pieces of 512 KiB, the 14 header bytes first: the
// lengths around each piece's end, and one of several pieces.
TEST(WriteResultFile, WritesTheHeaderThenEveryPackedByte) {
    const std::string path = ::testing::TempDir() + "result_file_test.bmp";
    constexpr size_t kPiece = size_t(512) << 10;
    for (const size_t length :
         {size_t(0), size_t(1), kPiece - 15, kPiece - 14, kPiece - 13, kPiece, 3 * kPiece + 7}) {
        SCOPED_TRACE(length);
        ResultImage result;
        result.OutputHeader.bfType = 0x4D42;
        result.OutputHeader.bfSize = uint32_t(length + 14);
        result.OutputHeader.bfOffBits = 0x01020304;
        result.PackedImage.resize(length);
        for (size_t i = 0; i < length; ++i) result.PackedImage[i] = uint8_t(i * 7 + i / 251);
        result.OutputPath = path.c_str();
        ASSERT_TRUE(WriteResultFile(result));
        EXPECT_EQ(ReadFileBytes(path), ResultFileBytes(result));
    }
}

TEST(WriteResultFile, AFileThatCannotBeCreatedFails) {
    ResultImage result;
    result.PackedImage.assign(100, 1);
    const std::string path = ::testing::TempDir() + "no-such-folder/out.bmp";
    result.OutputPath = path.c_str();
    EXPECT_FALSE(WriteResultFile(result));
}

}  // namespace
