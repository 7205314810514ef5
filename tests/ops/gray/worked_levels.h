// Worked examples of the gray-level maps, b -> g: checked on the maps
// themselves and on the tables of the files their commands write.
#pragma once

#include <utility>
#include <vector>

using WorkedLevels = std::vector<std::pair<int, int>>;

// Contrast stretching 50 150 2.0.
inline const WorkedLevels kStretch50To150By2 = {{0, 0},     {49, 17},   {50, 17},   {51, 19},   {100, 117},
                                                {149, 215}, {150, 217}, {200, 235}, {254, 254}, {255, 255}};
// Contrast stretching 0 45 0.5: s held in single precision (1.1071428) takes 255 to 254.
inline const WorkedLevels kStretch0To45ByHalf = {{44, 22},   {45, 22},   {46, 23},  {199, 192},
                                                 {227, 223}, {250, 249}, {255, 254}};
// Contrast stretching 0 100 -1.0: wraps below 0.
inline const WorkedLevels kStretch0To100ByMinus1 = {{0, 0},    {1, 255},   {2, 254},
                                                    {99, 157}, {100, 156}, {255, 255}};
// Clipping 100 200.
inline const WorkedLevels kClip100To200 = {{0, 0},     {99, 0},    {100, 0},   {101, 2},
                                           {150, 127}, {199, 252}, {200, 255}, {255, 255}};
