// A guard for this stb_image (2.27): it grows its buffer for a PNG's image
// data to the length a data chunk claims before it reads the chunk, so a
// file of a kilobyte whose chunk claims 2 GiB has it allocate 2 GiB (found
// by the fuzzer). A chunk that claims more than the file holds cannot be
// read anyway: such files are refused here, before the decoder sees them.
#pragma once

#include <cstdint>
#include <span>

// False when a chunk of this PNG, up to its end chunk, claims more bytes
// than follow it in the file. True for a file that is not a PNG.
bool PngChunksFit(std::span<const uint8_t> file);
