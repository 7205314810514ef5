// What one command did, for the inspector: built once when the command ends,
// from the loaded image, the operation's table entry, the parameters it used
// and its output (whose result it keeps). Pure C++: no platform calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ops/histogram/equalize.h"
#include "inspect/level_stats.h"
#include "ops/operations.h"

// One color-table entry's way through a gray-level operation: the level a
// pixel of table index Index had, the index it has in the result and that
// entry's level, each read from the tables the images hold. For a loaded
// table of the 256 grays, Index and InputLevel agree, and the points are the
// output level of every input level.
struct LevelMapPoint {
    uint32_t Index = 0;
    uint8_t InputLevel = 0;
    uint32_t OutputIndex = 0;
    uint8_t OutputLevel = 0;
};

struct Inspection {
    const OperationEntry* Entry = nullptr;
    OperationParamsRecord Params;
    PassTable Table;  // what the core handed its pixel pass
    ResultImage Result;
    std::string Description;      // DescribeOperation
    std::vector<int32_t> Marked;  // MarkedLevels
    // Empty unless the operation maps gray levels through a table: the point
    // transforms and equalization, and Invert or Color to Grayscale of a
    // picture whose table holds grays only.
    std::vector<LevelMapPoint> LevelMap;
    LevelStats Loaded;
    LevelStats Output;
    // Equalization's cumulative shares, as its core computes them, and its
    // counts: for a picture of 1, 4 or 8 bits (at 1 and 4 bits, of bytes).
    std::optional<ShareTable> Cumulative;
    std::optional<LevelCounts> EqualizedCounts;
};

// The loaded picture's counts (CountPixelValues) and statistics: the same
// for every command until the next picture is loaded, so counted once per
// picture.
struct LoadedLevels {
    LevelHistogram Values{};
    LevelStats Stats;
    // Of a true-color picture, counted in the same pass at about no cost,
    // what the results of Invert and Color to Grayscale hold
    // (CountPixelValuesWithResults).
    LevelHistogram NegativeValues{};
    LevelHistogram GrayLevelValues{};
};
LoadedLevels CountLoaded(const LoadedImage& image);

// output is the output of entry's core on image with params, its pixel pass
// run; its result moves into the inspection. loaded is CountLoaded(image).
// The result's pixels are counted, unless they are the loaded table
// indices or colors (the point transforms, Invert and Color to Grayscale of
// a picture with a table, which copy the rows and rewrite the table), those
// bytes put through the level map (equalization at 8 bits), or the negative
// or GrayLevel of each loaded pixel (Invert and Color to Grayscale of true
// color): then their counts are the loaded ones, moved as the pixels moved.
// After True to 256 they are the counts of its keys (output.CountedKeys),
// each added to the index the key got. image must stay loaded while the
// inspection is read.
Inspection Inspect(const OperationEntry& entry, const LoadedImage& image, const LoadedLevels& loaded,
                   const OperationParamsRecord& params, OperationOutput&& output);

// What the inspector does when a command ends: counts image into loaded
// unless it holds its counts already, and replaces last by the command's
// inspection (with params only if the operation asks for them). last goes
// before the next is counted, so that one result at most is held.
void InspectCommand(const OperationEntry& entry, const LoadedImage& image,
                    std::optional<LoadedLevels>& loaded, std::optional<Inspection>& last,
                    const OperationParamsRecord& params, OperationOutput&& output);

// The statistics as a teacher quotes them, in three lines.
std::vector<std::string> StatsLines(const LevelStats& stats);

// The formula Color to Grayscale applies, line by line.
std::vector<std::string> GrayscaleFormula();

struct PixelReadout {
    int32_t X = 0;
    int32_t Y = 0;
    StoredValue Loaded;
    StoredValue Result;
    // The operation's computation for this pixel, line by line, with its
    // numbers; empty outside the picture.
    std::vector<std::string> Arithmetic;
};

// The pixel at (x, y) from the top-left, in both pictures.
PixelReadout ReadPixel(const Inspection& inspection, const LoadedImage& image, int32_t x, int32_t y);
