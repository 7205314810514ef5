// A picture's gray-level histogram and the statistics a teacher quotes.
// Pure C++: no platform calls.
//
// A pixel's level is that of its color (its table entry's for a table
// picture): the value itself for a gray (v, v, v), the level Color to
// Grayscale gives any other color.
#pragma once

#include <array>
#include <cstdint>

#include "inspect/picture_view.h"

uint8_t ColorLevel(uint8_t red, uint8_t green, uint8_t blue);

using LevelHistogram = std::array<uint64_t, 256>;

// Every pixel of a readable picture counted, in one pass over its rows (in
// bands, on several threads): by its table index for a table picture, by its
// level for true color; all zeros for a picture that is not readable.
LevelHistogram CountPixelValues(const PictureView& picture);

// CountPixelValues of a true-color picture with what two operations' results
// hold: the values of its negative (each byte inverted, as Invert writes it)
// and each pixel's GrayLevel (the index Color to Grayscale gives it, one below
// a few grays' own value). Both follow from the levels' counts but for the
// pixels whose weighted sum is a whole number, which the same pass counts
// apart, at about the cost of CountPixelValues. For a table picture the
// other two are all zeros.
struct ValuesWithResults {
    LevelHistogram Values{};
    LevelHistogram Negatives{};
    LevelHistogram GrayLevels{};
};
ValuesWithResults CountPixelValuesWithResults(const PictureView& picture);

// Counts of CountPixelValues by level: a table picture's index counts added
// up by the level of each index's entry (black past the table).
LevelHistogram LevelsOfValues(const PictureView& picture, const LevelHistogram& values);

inline LevelHistogram CountPictureLevels(const PictureView& picture) {
    return LevelsOfValues(picture, CountPixelValues(picture));
}

struct LevelStats {
    LevelHistogram Counts{};
    uint64_t Pixels = 0;
    double Mean = 0;
    double StdDev = 0;  // of the whole population: divided by Pixels
    int Median = 0;     // the lowest level with at least half the pixels at or below it
    int Mode = 0;       // the most frequent level, the lowest of equally frequent ones
    int MinLevel = 0;
    int MaxLevel = 0;
    double ShareAt0 = 0;  // the fraction of pixels at 0, and at 255
    double ShareAt255 = 0;
};

// From the 256 counts; all zero without pixels.
LevelStats StatsOf(const LevelHistogram& counts);
