// A fresh temporary folder as the working folder, drive c:, for the test's
// life; the names in it, so that a file left behind shows.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/fixtures/temp_folder.h"

class WorkingFolder : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(chdir(folder.Folder().c_str()), 0); }
    void TearDown() override { std::filesystem::current_path(earlier); }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Folder()))
            names.insert(entry.path().filename().string());
        return names;
    }

    const std::filesystem::path earlier = std::filesystem::current_path();
    const TempFolder folder{"platform-files"};
};
