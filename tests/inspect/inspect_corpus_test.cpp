// Every loadable file of the BMP corpus put through every operation its
// checks let through, then inspected: its panes drawn and its pixels read at
// the corners, the middle and just outside. Under the sanitizers this shows
// that no read leaves a buffer, whatever the headers say.
#include <gtest/gtest.h>

#include <filesystem>

#include "inspect/pane_canvas.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/inspect/inspect_fixtures.h"

namespace {

void InspectEveryOperation(const LoadedImage& image) {
    const LoadedLevels loaded = CountLoaded(image);
    for (const OperationEntry& entry : Operations()) {
        if (!entry.Build || (entry.CheckImage && entry.CheckImage(image))) continue;
        const OperationParamsRecord params = Params(50, 200, 1.5f, 64);
        if (entry.AsksForParams && entry.CheckParams && entry.CheckParams(params)) continue;
        OperationOutput output = entry.Build(image, params);
        if (entry.Pass) entry.Pass(image, output.Table, output.Result);
        const Inspection inspection = Inspect(entry, image, loaded, params, std::move(output));
        EXPECT_EQ(inspection.Output.Pixels, inspection.Loaded.Pixels);

        PaneCanvas canvas(700, 300, {255, 255, 255});
        DrawPictureFit(canvas, {0, 0, 320, 240}, ViewOf(image));
        DrawPictureFit(canvas, {330, 0, 320, 240}, ViewOf(inspection.Result));
        DrawLevelMap(canvas, 400, 20, inspection.LevelMap, inspection.Marked);
        DrawSwatches(canvas, 400, 20, 16, ViewOf(inspection.Result));
        DrawHistogram(canvas, 10, 200, 90, inspection.Output.Counts, {0, 0, 0});
        const int32_t w = image.Width, h = image.Height;
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}, {w, h}, {-1, -1}, {0, h}})
            ReadPixel(inspection, image, x, y);
    }
}

TEST(InspectCorpus, EveryFileEveryOperation) {
    int loadedFiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(COLOROP_CORPUS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".bmp") continue;
        LoadedImage image;
        if (LoadBitmapBytes(ReadFileBytes(entry.path().string()), image) != LoadStatus::Loaded) continue;
        SCOPED_TRACE(entry.path().string());
        ++loadedFiles;
        InspectEveryOperation(image);
    }
    EXPECT_GT(loadedFiles, 20);
}

}  // namespace
