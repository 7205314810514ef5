// A temporary folder with files in it, for the tests of colorop-batch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/temp_folder.h"

// Names are relative to the folder TempFolder provides; Write returns the full path, ready to be
// passed on.
class BatchFolder : public TempFolder {
  public:
    BatchFolder() : TempFolder("colorop-batch") {}

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        WriteFileBytes(Path(name), bytes);
        return Path(name);
    }

    std::vector<uint8_t> Read(const std::string& name) const { return ReadFileBytes(Path(name)); }

    // The check follows symbolic links, so a link whose target is missing counts as not there.
    bool Exists(const std::string& name) const { return std::filesystem::exists(Folder() / name); }
};
