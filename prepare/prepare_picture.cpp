#include "prepare/prepare_picture.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "image/bmp_loader.h"
#include "ops/color/gray_level.h"
#include "prepare/area_average.h"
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

// Why no file is made at this size, or "".
std::string OutputRefusal(PictureSize size, Layout layout) {
    LoadedImage headers;
    if (!BuildHeaders(size, layout, headers))
        return SizeText(size) + ", too large for the workbench (\"Invalid bitmap size!\")";
    return "";
}

bool Turned(int orientation) { return orientation >= 5; }

PictureSize Transposed(PictureSize size, bool turned) {
    return turned ? PictureSize{size.Height, size.Width} : size;
}

bool operator==(PictureSize a, PictureSize b) { return a.Width == b.Width && a.Height == b.Height; }

// Where stored pixel (x, y) of a picture of stored size s stands upright.
void UprightAt(int orientation, PictureSize s, int32_t x, int32_t y, int32_t& ux, int32_t& uy) {
    switch (orientation) {
        case 2: ux = s.Width - 1 - x, uy = y; break;
        case 3: ux = s.Width - 1 - x, uy = s.Height - 1 - y; break;
        case 4: ux = x, uy = s.Height - 1 - y; break;
        case 5: ux = y, uy = x; break;
        case 6: ux = s.Height - 1 - y, uy = x; break;
        case 7: ux = s.Height - 1 - y, uy = s.Width - 1 - x; break;
        case 8: ux = y, uy = s.Width - 1 - x; break;
        default: ux = x, uy = y; break;
    }
}

// The rows as they are decoded: over white, scaled down when the stored
// size asked for is smaller than the decoded one, and each pixel put where
// it stands upright in the file's rows (as blue, green, red or as its gray
// level).
class PreparedRows : public PictureRows {
  public:
    // stored: the size asked for in the stored orientation, or kNoFit for
    // the decoded size.
    PreparedRows(Layout layout, PictureSize stored, int orientation, PreparedPicture& prepared)
        : layout_(layout), stored_(stored), orientation_(orientation), prepared_(prepared) {}

    bool Start(PictureSize decoded, std::string& reason) override {
        if (reason = DecodingRefusal(decoded); !reason.empty()) return false;
        if (stored_ == kNoFit) stored_ = decoded;
        if (stored_.Width > decoded.Width || stored_.Height > decoded.Height) {
            reason = "decoded as " + SizeText(decoded) + ", smaller than its header says";
            return false;
        }
        const PictureSize upright = Transposed(stored_, Turned(orientation_));
        if (reason = OutputRefusal(upright, layout_); !reason.empty()) return false;
        LoadedImage headers;
        BuildHeaders(upright, layout_, headers);
        rowBytes_ = headers.RowBytes;

        ResultImage& result = prepared_.Result;
        result.OutputHeader = headers.FileHeader;
        result.TableCount = layout_.TableCount;
        // Left unwritten (PixelBytes): a picture that turns out cut short or
        // damaged has touched no more of it than it decoded. Every byte is
        // written by the headers, the table, the rows and Finish.
        result.PackedImage.resize(headers.FileHeader.bfSize - kFileHeaderSize);
        BitmapInfoHeader info = headers.InfoHeader;
        info.biSizeImage = uint32_t(headers.Height) * uint32_t(headers.RowBytes);
        StoreInfoHeader(info, result.PackedImage.data());
        result.PaletteEntries.resize(layout_.TableCount);
        for (uint32_t i = 0; i < layout_.TableCount; ++i)
            result.SetTableEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
        if (!(decoded == stored_)) scaling_.emplace(decoded, stored_, 3);
        rgb_.resize(size_t(decoded.Width) * 3);
        decodedHeight_ = decoded.Height;
        return true;
    }

    void Row(const uint8_t* rgba) override {
        // Most rows are opaque: taken as they are (OverWhite(c, 255) is c),
        // in loops without a test per pixel.
        const size_t pixels = rgb_.size() / 3;
        uint8_t opacity = 255;
        for (size_t i = 0; i < pixels; ++i) opacity &= rgba[4 * i + 3];
        if (opacity == 255) {
            for (size_t i = 0; i < pixels; ++i)
                for (int c = 0; c < 3; ++c) rgb_[3 * i + c] = rgba[4 * i + c];
        } else {
            for (size_t i = 0; i < pixels; ++i) {
                const uint8_t alpha = rgba[4 * i + 3];
                for (int c = 0; c < 3; ++c)
                    rgb_[3 * i + c] = alpha == 255 ? rgba[4 * i + c] : OverWhite(rgba[4 * i + c], alpha);
            }
        }
        if (scaling_)
            scaling_->AddRow(rgb_.data(), [this](int32_t y, const uint8_t* row) { Place(y, row); });
        else
            Place(decodedRow_, rgb_.data());
        ++decodedRow_;
    }

    // After the decoder's last row: false when it handed fewer rows than it
    // started with (some pixels would be unwritten); else the fill bytes at
    // the rows' ends are zeroed.
    bool Finish(std::string& reason) {
        if (decodedRow_ != decodedHeight_) {
            reason = "decoded " + std::to_string(decodedRow_) + " of its " + std::to_string(decodedHeight_) +
                     " rows";
            return false;
        }
        auto& packed = prepared_.Result.PackedImage;
        const PictureSize upright = Transposed(stored_, Turned(orientation_));
        const size_t used = size_t(upright.Width) * (layout_.BitCount / 8);
        for (int32_t row = 0; row < upright.Height; ++row) {
            uint8_t* start = packed.data() + RowOffset(packed.size(), rowBytes_, row);
            std::fill(start + used, start + rowBytes_, uint8_t(0));
        }
        return true;
    }

  private:
    // Stored row y (stored_.Width pixels of red, green, blue) into the file.
    void Place(int32_t y, const uint8_t* rgb) {
        auto& packed = prepared_.Result.PackedImage;
        const int pixelBytes = layout_.BitCount / 8;
        const auto offset = [&](int32_t x) {
            int32_t ux = 0, uy = 0;
            UprightAt(orientation_, stored_, x, y, ux, uy);
            return ptrdiff_t(RowOffset(packed.size(), rowBytes_, uy)) + ptrdiff_t(ux) * pixelBytes;
        };
        // Along a stored row the upright position moves by a fixed step.
        uint8_t* out = packed.data() + offset(0);
        const ptrdiff_t step = stored_.Width > 1 ? offset(1) - offset(0) : 0;
        for (int32_t x = 0; x < stored_.Width; ++x, rgb += 3, out += step) {
            if (pixelBytes == 1) {
                *out = gray_(rgb[0], rgb[1], rgb[2]);
            } else {
                out[0] = rgb[2];
                out[1] = rgb[1];
                out[2] = rgb[0];
            }
        }
    }

    Layout layout_;
    PictureSize stored_;
    int orientation_;
    PreparedPicture& prepared_;
    int32_t rowBytes_ = 0;
    int32_t decodedRow_ = 0, decodedHeight_ = 0;
    std::optional<AreaAverage> scaling_;
    std::vector<uint8_t> rgb_;
    const GrayLevelTable gray_;
};

// The largest factor among 2, 4 and 8 (else 1) by which a decoder may divide
// the stored sides, rounding down, and still leave at least the size asked
// for (and so never a side of 0, which libvips' JPEG loader would abort on).
int ShrinkFor(PictureSize stored, PictureSize wanted) {
    for (int shrink : {8, 4, 2})
        if (stored.Width / shrink >= wanted.Width && stored.Height / shrink >= wanted.Height) return shrink;
    return 1;
}

PreparedPicture Refused(std::string reason) {
    PreparedPicture prepared;
    prepared.Refused = Refusal{"", std::move(reason)};
    return prepared;
}

// The size to decode a picture to, in its stored orientation, so that it
// stands upright within fit (or at its own size for kNoFit); reason is set to
// why PreparePicture refuses the picture's header, or "".
PictureSize DecodingTarget(PictureSize stored, int orientation, PictureSize fit, Layout layout,
                           std::string& reason) {
    const bool turned = Turned(orientation);
    const PictureSize upright = Transposed(stored, turned);
    const PictureSize wanted = fit == kNoFit ? upright : FitWithin(upright, fit);
    reason = OutputRefusal(wanted, layout);
    if (reason.empty()) reason = DecodingRefusal(stored);
    return Transposed(wanted, turned);
}

}  // namespace

std::string DecodingRefusal(PictureSize size) {
    if (std::string reason; !SidesWithinLimit(size.Width, size.Height, reason)) return reason;
    if (int64_t(size.Width) * size.Height > kMaxPreparedPixels)
        return SizeText(size) + ", more than the " + std::to_string(kMaxPreparedPixels) +
               " pixels decoded here";
    return "";
}

class UprightRows::Rows : public PreparedRows {
    using PreparedRows::PreparedRows;
};

UprightRows::UprightRows(PreparedColors colors, PictureSize fit) : colors_(colors), fit_(fit) {}

UprightRows::~UprightRows() = default;

bool UprightRows::Start(PictureSize stored, int orientation, std::string& reason) {
    const Layout layout = LayoutOf(colors_);
    const PictureSize target = DecodingTarget(stored, orientation, fit_, layout, reason);
    if (!reason.empty()) return false;
    rows_ = std::make_unique<Rows>(layout, fit_ == kNoFit ? kNoFit : target, orientation, prepared_);
    return rows_->Start(stored, reason);
}

void UprightRows::Row(const uint8_t* rgba) { rows_->Row(rgba); }

PreparedPicture UprightRows::Finish() {
    std::string reason;
    if (!rows_ || !rows_->Finish(reason)) return Refused(reason);
    rows_.reset();
    return std::move(prepared_);
}

PreparedPicture PreparePicture(std::span<const uint8_t> picture, PreparedColors colors, PictureSize fit) {
    const Layout layout = LayoutOf(colors);
    std::string reason;
    PictureInfo info;
    if (!ReadPictureInfo(picture, info, reason)) return Refused(reason);
    // Before decoding, so that a refused size allocates nothing.
    const PictureSize target = DecodingTarget(info.Size, info.Orientation, fit, layout, reason);
    if (!reason.empty()) return Refused(reason);

    try {
        PreparedPicture prepared;
        PreparedRows rows(layout, fit == kNoFit ? kNoFit : target, info.Orientation, prepared);
        if (!DecodePicture(picture, ShrinkFor(info.Size, target), rows, reason) || !rows.Finish(reason))
            return Refused(reason);
        return prepared;
    } catch (const std::bad_alloc&) {
        return Refused("not enough memory to prepare it");
    }
}
