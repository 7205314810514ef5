#include "prepare/prepare_picture.h"

#include <new>

#include "image/bmp_loader.h"
#include "ops/color/gray_level.h"
#include "prepare/picture_decoder.h"

namespace {

constexpr uint16_t kBmpType = 0x4D42;  // "BM"

struct Layout {
    uint16_t BitCount;
    uint32_t TableCount;
};

Layout LayoutOf(PreparedColors colors) {
    return colors == PreparedColors::Gray ? Layout{8, 256} : Layout{24, 0};
}

// The headers of the file, with the sizes the loader computes; false when
// the loader refuses them.
bool BuildHeaders(PictureSize size, Layout layout, LoadedImage& headers) {
    BitmapFileHeader file;
    file.bfType = kBmpType;
    file.bfOffBits = kHeadersSize + kTableEntrySize * layout.TableCount;
    BitmapInfoHeader info;
    info.biSize = kInfoHeaderSize;
    info.biWidth = size.Width;
    info.biHeight = size.Height;
    info.biPlanes = 1;
    info.biBitCount = layout.BitCount;
    uint8_t bytes[kHeadersSize];
    StoreFileHeader(file, bytes);
    StoreInfoHeader(info, bytes + kFileHeaderSize);
    return ReadBitmapHeaders(bytes, headers) == LoadStatus::Loaded;
}

std::string SizeText(PictureSize size) {
    return std::to_string(size.Width) + " x " + std::to_string(size.Height) + " pixels";
}

// Why a picture of this size gets no file, or "".
std::string SizeRefusal(PictureSize size, Layout layout) {
    LoadedImage headers;
    if (!BuildHeaders(size, layout, headers))
        return SizeText(size) + ", too large for the workbench (\"Invalid bitmap size!\")";
    if (int64_t(size.Width) * size.Height > kMaxPreparedPixels)
        return SizeText(size) + ", more than the " + std::to_string(kMaxPreparedPixels) +
               " pixels decoded here";
    return "";
}

// The rows, bottom-up: each decoded pixel over white, as blue, green, red or
// as its gray level.
void WriteRows(const DecodedPicture& picture, const LoadedImage& headers, Layout layout,
               ResultImage& result) {
    const GrayLevelTable gray;
    const uint8_t* rgba = picture.Rgba.get();
    for (int32_t row = 0; row < headers.Height; ++row) {
        uint8_t* out =
            result.PackedImage.data() + RowOffset(result.PackedImage.size(), headers.RowBytes, row);
        for (int32_t x = 0; x < headers.Width; ++x, rgba += 4) {
            const uint8_t red = OverWhite(rgba[0], rgba[3]);
            const uint8_t green = OverWhite(rgba[1], rgba[3]);
            const uint8_t blue = OverWhite(rgba[2], rgba[3]);
            if (layout.BitCount == 8) {
                *out++ = gray(red, green, blue);
            } else {
                *out++ = blue;
                *out++ = green;
                *out++ = red;
            }
        }
    }
}

PreparedPicture Refused(std::string reason) {
    PreparedPicture prepared;
    prepared.Refusal = std::move(reason);
    return prepared;
}

}  // namespace

PreparedPicture PreparePicture(std::span<const uint8_t> picture, PreparedColors colors) {
    const Layout layout = LayoutOf(colors);
    std::string reason;
    PictureSize claimed;
    if (!ReadPictureSize(picture, claimed, reason)) return Refused(reason);
    // Before decoding, so that a refused size allocates nothing.
    if (std::string refusal = SizeRefusal(claimed, layout); !refusal.empty()) return Refused(refusal);

    try {
        DecodedPicture decoded;
        if (!DecodePicture(picture, decoded, reason)) return Refused(reason);
        // Tested again on what was decoded, which is what the rows are made of.
        if (std::string refusal = SizeRefusal(decoded.Size, layout); !refusal.empty())
            return Refused(refusal);
        LoadedImage headers;
        BuildHeaders(decoded.Size, layout, headers);

        PreparedPicture prepared;
        ResultImage& result = prepared.Result;
        result.OutputHeader = headers.FileHeader;
        result.TableCount = layout.TableCount;
        result.PackedImage.assign(headers.FileHeader.bfSize - kFileHeaderSize, 0);
        BitmapInfoHeader info = headers.InfoHeader;
        info.biSizeImage = uint32_t(headers.Height) * uint32_t(headers.RowBytes);
        StoreInfoHeader(info, result.PackedImage.data());
        result.PaletteEntries.resize(layout.TableCount);
        for (uint32_t i = 0; i < layout.TableCount; ++i)
            result.SetTableEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
        WriteRows(decoded, headers, layout, result);
        return prepared;
    } catch (const std::bad_alloc&) {
        return Refused("not enough memory to prepare it");
    }
}
