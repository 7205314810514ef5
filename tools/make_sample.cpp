// colorop-sample: writes a picture of the project's own making.
//   colorop-sample OUT.bmp [WIDTH HEIGHT] [--gray]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tools/sample_image.h"

int main(int argc, char** argv) {
    bool gray = false;
    const char* args[3] = {};
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gray") == 0)
            gray = true;
        else if (count < 3)
            args[count++] = argv[i];
    }
    // Either the output name alone, giving 640 x 480, or the name with both sides; a width without
    // a height is refused.
    if (count != 1 && count != 3) {
        std::fprintf(stderr, "usage: colorop-sample OUT.bmp [WIDTH HEIGHT] [--gray]\n");
        return 2;
    }
    const int32_t width = count == 3 ? std::atoi(args[1]) : 640;
    const int32_t height = count == 3 ? std::atoi(args[2]) : 480;
    // atoi gives 0 for text without a number, which is refused here. The product is taken in 64
    // bits because 100000 x 100000 would overflow 32.
    if (width <= 0 || height <= 0 || int64_t(width) * height > 200'000'000) {
        std::fprintf(stderr, "colorop-sample: width and height must be positive, at most 200 megapixels\n");
        return 2;
    }
    const auto file = gray ? MakeGrayBmp(width, height) : MakePhotoBmp(width, height);
    std::ofstream out(args[0], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so this test
    // covers both.
    if (!out) {
        std::fprintf(stderr, "colorop-sample: cannot write %s\n", args[0]);
        return 1;
    }
    return 0;
}
