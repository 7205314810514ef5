// A picture decoded into 8-bit RGBA, whatever its file format.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

struct PictureSize {
    int32_t Width = 0;
    int32_t Height = 0;
};

struct DecodedPicture {
    PictureSize Size;
    // Width x Height pixels of red, green, blue and alpha (not premultiplied),
    // the top row first. Released by the allocator that made it.
    std::unique_ptr<uint8_t, void (*)(void*)> Rgba{nullptr, std::free};
};
