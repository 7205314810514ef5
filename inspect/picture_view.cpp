/*
 * Gives a loaded image and a result one common view, so that the code reading pixels need not know
 * which it holds. ViewOf only borrows the packed bytes, so a view lasts no longer than the
 * unchanged buffer behind it. Readable checks the header's claims against the buffer length, and
 * ValueAt asks it before touching a row; IndexValue makes no such check of its own.
 */
#include "inspect/picture_view.h"

PictureView ViewOf(const LoadedImage& image) {
    return {image.DibMemory.data(), image.PackedLength(),        image.Width,     image.Height,
            image.RowBytes,         image.InfoHeader.biBitCount, image.ColorCount};
}

PictureView ViewOf(const ResultImage& result) {
    PictureView view;
    // The default view has a bit count of 0, which Readable refuses, so a result without a full
    // header reads as no picture.
    if (result.PackedImage.size() < kInfoHeaderSize) return view;
    const BitmapInfoHeader info = ParseInfoHeader(result.PackedImage.data());
    view.Packed = result.PackedImage.data();
    view.Length = result.PackedImage.size();
    view.Width = info.biWidth;
    view.Height = info.biHeight;
    view.BitCount = info.biBitCount;
    view.TableCount = result.TableCount;
    // Every result keeps the loaded dimensions, which the loader held to 32 bits.
    if (view.Width >= 0 && view.Height >= 0) view.RowBytes = RowBytesFor(view.Width, view.BitCount);
    return view;
}

bool PictureView::Readable() const {
    if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 24) return false;
    if (Width < 0 || Height < 0 || RowBytes < 0) return false;
    const size_t head = kInfoHeaderSize + kTableEntrySize * size_t(TableCount);
    // Tested first, or Length - head below would wrap to a huge size and let rows past the buffer
    // through.
    if (head > Length) return false;
    return size_t(Height) * size_t(RowBytes) <= Length - head;
}

StoredValue IndexValue(const PictureView& picture, uint32_t index) {
    StoredValue value;
    value.Inside = true;
    value.HasIndex = true;
    value.Index = index;
    if (index < picture.TableCount) {
        const uint8_t* quad = picture.TableEntry(index);
        value.Blue = quad[0];
        value.Green = quad[1];
        value.Red = quad[2];
    }
    return value;
}

StoredValue ValueAt(const PictureView& picture, int32_t x, int32_t y) {
    if (!picture.Readable() || x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) return {};
    const uint8_t* row = picture.Row(y);
    switch (picture.BitCount) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        case 1: return IndexValue(picture, (row[x / 8] >> (7 - x % 8)) & 1u);
        case 4: return IndexValue(picture, x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0Fu);
        case 8: return IndexValue(picture, row[x]);
        default: {
            const uint8_t* pixel = row + 3 * size_t(x);
            StoredValue value;
            value.Inside = true;
            value.Blue = pixel[0];
            value.Green = pixel[1];
            value.Red = pixel[2];
            return value;
        }
    }
}
