#pragma once

#include <cmath>
#include <cstdint>

#include "world/grid_math.h"

// Doubles rounded to whole numbers with exactly the results of std::round and std::floor, written
// out: without the SSE4.1 rounding instruction (not in the baseline x86-64 the game is built for)
// those are library calls, and a frame makes tens of thousands of them.
namespace brickstorm {

// Every double of at least this size is a whole number.
inline constexpr double kAllWhole = 4503599627370496.0;  // 2 to the 52nd

// std::round: halves away from zero, the sign of zero kept.
inline double roundedHalfAway(double x) {
    if (!(std::abs(x) < kAllWhole)) {
        return x;  // whole already, infinite or not a number
    }
    const double truncated = static_cast<double>(static_cast<std::int64_t>(x));
    // x minus its whole part is exact below 2 to the 52nd.
    const double rounded = std::abs(x - truncated) >= 0.5 ? truncated + std::copysign(1.0, x) : truncated;
    return std::copysign(rounded, x);
}

// std::floor, the sign of zero kept.
inline double flooredWhole(double x) {
    if (!(std::abs(x) < kAllWhole)) {
        return x;
    }
    const double truncated = static_cast<double>(static_cast<std::int64_t>(x));
    return std::copysign(truncated > x ? truncated - 1.0 : truncated, x);
}

// Whether x lies so far inside the int range that it stays there when rounded either way (never
// for infinities and not-a-number).
inline bool wellInsideInt(double x) {
    constexpr double kWellInside = 2147483000.0;
    return std::abs(x) < kWellInside;
}

// saturatingInt(roundedHalfAway(x)), without the detour through doubles where x lies well inside
// the int range, as a frame coordinate nearly always does: there the whole part and the rest are
// both exact.
inline std::int32_t roundedInt(double x) {
    if (wellInsideInt(x)) {
        const auto whole = static_cast<std::int32_t>(x);
        const double rest = x - static_cast<double>(whole);
        return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
    }
    return saturatingInt(roundedHalfAway(x));
}

}  // namespace brickstorm
