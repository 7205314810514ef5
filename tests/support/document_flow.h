// A fixture for operations run on the platform layer: a fresh drive c:, a
// test window to own their messages and dialogs, and the document released
// after each test.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/image_document.h"
#include "tests/fixtures/bmp_builder.h"
#include "tests/support/test_window.h"

class DocumentFlow : public ::testing::Test {
  protected:
    void SetUp() override { window = CreateTestWindow(); }
    void TearDown() override { ReleaseImage(); }

    // "Open" as the shell does it, of whatever c:\test.bmp holds now.
    int Open() {
        ReleaseImage();
        return LoadBitmapFile(window, kInputPath);
    }

    // The file written as c:\test.bmp and opened.
    void Load(const std::vector<uint8_t>& file) {
        WriteFileBytes(drive.Path("test.bmp"), file);
        ASSERT_EQ(Open(), 1);
    }
    void Load(const BmpFixture& f) { Load(BuildBmp(f)); }

    ScopedDriveC drive;
    HWND window = nullptr;
};
