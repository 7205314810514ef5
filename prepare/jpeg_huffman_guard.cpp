#include "prepare/jpeg_huffman_guard.h"

#include <cstddef>

namespace {

constexpr uint8_t kMarker = 0xFF, kStartOfImage = 0xD8, kEndOfImage = 0xD9, kStartOfScan = 0xDA,
                  kHuffmanTables = 0xC4;
constexpr int kMaxCodes = 256;

// The decoder reads zeros past the end of the file; so does this.
uint8_t ByteAt(std::span<const uint8_t> file, size_t at) { return at < file.size() ? file[at] : 0; }

bool IsRestart(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// The tables of one segment, read as the decoder reads them: a class and
// index byte, 16 counts and that many values each, while the length lasts.
bool TablesFit(std::span<const uint8_t> file, size_t at, int length) {
    int left = length - 2;
    while (left > 0) {
        int codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += ByteAt(file, at + i);
        if (codes > kMaxCodes) return false;
        at += 17 + size_t(codes);
        left -= 17 + codes;
    }
    return true;
}

}  // namespace

bool JpegHuffmanTablesFit(std::span<const uint8_t> file) {
    // The decoder takes any run of fill bytes before the start-of-image code.
    size_t at = 0;
    while (at < file.size() && file[at] == kMarker) ++at;
    if (at == 0 || at >= file.size() || file[at] != kStartOfImage) return true;
    ++at;
    while (at < file.size()) {
        if (file[at] != kMarker) {  // not where a segment starts: look further
            ++at;
            continue;
        }
        while (at < file.size() && file[at] == kMarker) ++at;  // fill bytes
        if (at >= file.size()) break;
        const uint8_t marker = file[at++];
        if (marker == kEndOfImage) break;
        if (marker == 0 || IsRestart(marker)) continue;  // no segment of their own
        const int length = ByteAt(file, at) << 8 | ByteAt(file, at + 1);
        if (marker == kHuffmanTables && !TablesFit(file, at + 2, length)) return false;
        at += size_t(length < 2 ? 2 : length);
        if (marker != kStartOfScan) continue;
        // Entropy-coded data: a marker byte there is followed by 0 (a data
        // byte of 255), a restart or fill; anything else is the next segment.
        while (at + 1 < file.size()) {
            const uint8_t next = file[at + 1];
            if (file[at] == kMarker && next != 0 && next != kMarker && !IsRestart(next)) break;
            ++at;
        }
    }
    return true;
}
