// A temporary folder with files in it, for the tests of colorop-batch.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/file_bytes.h"

// Owns the folder from construction to destruction, so whatever a test or the program under test
// leaves inside goes with it.
class BatchFolder {
public:
    BatchFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "colorop-batch-XXXXXX").string();
        // mkdtemp replaces the X's inside name, so the path is kept only afterwards.
        if (!mkdtemp(name.data())) ADD_FAILURE() << "mkdtemp failed";
        folder_ = name;
    }
    ~BatchFolder() { std::filesystem::remove_all(folder_); }
    // A copy would name the same folder, and the first destructor would delete it under the other.
    BatchFolder(const BatchFolder&) = delete;
    BatchFolder& operator=(const BatchFolder&) = delete;

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }

    // Returns the full path, ready to pass on.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        WriteFileBytes(Path(name), bytes);
        return Path(name);
    }

    std::vector<uint8_t> Read(const std::string& name) const { return ReadFileBytes(Path(name)); }

    bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }

private:
    std::filesystem::path folder_;
};
