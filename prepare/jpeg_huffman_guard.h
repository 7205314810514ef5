// A guard for this stb_image (2.27): it builds a JPEG Huffman table of as
// many codes as the table's 16 counts add up to, into arrays of 256, so a
// hostile table of more writes past them (found by the fuzzer). Later stb
// versions refuse such tables; until then they are refused here, before the
// decoder sees the file.
#pragma once

#include <cstdint>
#include <span>

// False when a Huffman table the decoder would read from this JPEG defines
// more than 256 codes. Walks every segment from the start of the file and
// skips entropy-coded data up to the next marker, so it visits every table
// the decoder may read (more, where the decoder would stop at an error).
// True for a file that is not a JPEG.
bool JpegHuffmanTablesFit(std::span<const uint8_t> file);
