// The gray level of one color.
#pragma once

#include <array>
#include <cstdint>

inline constexpr double kRedWeight = 0.299;
inline constexpr double kGreenWeight = 0.587;
inline constexpr double kBlueWeight = 0.114;

// s = R * 0.299, then s += B * 0.114, then s += G * 0.587: every product and
// sum in double precision, in exactly this order (red, blue, green term).
double GrayWeightedSum(uint8_t red, uint8_t green, uint8_t blue);

// GrayWeightedSum truncated toward zero, never rounded to float first. With these roundings
// a pure gray (v, v, v) gives v - 1 for v = 59, 63, 118, 126, 223, 236, 239,
// 249 and 252: that is the contract, not a fault.
uint8_t GrayLevel(uint8_t red, uint8_t green, uint8_t blue);

// GrayLevel by three tables of the same double products, summed in the same
// order, so bit-identical to it, without the conversions and multiplications
// per pixel.
class GrayLevelTable {
  public:
    GrayLevelTable();
    uint8_t operator()(uint8_t red, uint8_t green, uint8_t blue) const {
        const double s = red_[red] + blue_[blue] + green_[green];
        return uint8_t(int32_t(s));
    }

  private:
    std::array<double, 256> red_;
    std::array<double, 256> green_;
    std::array<double, 256> blue_;
};
