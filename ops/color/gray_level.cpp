#include "ops/color/gray_level.h"

namespace {

constexpr double kRedWeight = 0.299;
constexpr double kGreenWeight = 0.587;
constexpr double kBlueWeight = 0.114;

}  // namespace

uint8_t GrayLevel(uint8_t red, uint8_t green, uint8_t blue) {
    double s = red * kRedWeight;
    s = s + blue * kBlueWeight;
    s = s + green * kGreenWeight;
    return uint8_t(int32_t(s));
}

GrayLevelTable::GrayLevelTable() {
    for (int v = 0; v < 256; ++v) {
        red_[v] = v * kRedWeight;
        green_[v] = v * kGreenWeight;
        blue_[v] = v * kBlueWeight;
    }
}
