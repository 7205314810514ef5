/*
 * Weights a color's components in double precision and cuts the sum to a whole level; the table
 * constructor stores the same products, so lookups add identical terms.
 */
#include "ops/color/gray_level.h"

double GrayWeightedSum(uint8_t red, uint8_t green, uint8_t blue) {
    double s = red * kRedWeight;
    s = s + blue * kBlueWeight;
    s = s + green * kGreenWeight;
    return s;
}

uint8_t GrayLevel(uint8_t red, uint8_t green, uint8_t blue) {
    return uint8_t(int32_t(GrayWeightedSum(red, green, blue)));
}

GrayLevelTable::GrayLevelTable() {
    for (int v = 0; v < 256; ++v) {
        red_[v] = v * kRedWeight;
        green_[v] = v * kGreenWeight;
        blue_[v] = v * kBlueWeight;
    }
}
