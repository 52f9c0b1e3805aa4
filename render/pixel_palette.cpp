#include "render/pixel_palette.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "render/palette.h"
#include "render/scene.h"

namespace brickstorm {

namespace {

// How each kind looks in the pixel view: its hue at full brightness, how much of it its side
// shows (a top in full, the sides darker, as the shade characters show them against one
// another), and the bright and normal basic colour of its hue for 16 colours. One row per kind,
// in the kinds' order.
struct KindLook {
    Rgb hue;
    double side = 1.0;
    std::uint8_t basicNear = 0;
    std::uint8_t basicFar = 0;
};
constexpr std::array<KindLook, kWorldKindCount> kKindLooks{{
    {{200, 105, 70}, 0.85, 9, 1},   // block sides along x: brick
    {{175, 150, 80}, 0.7, 11, 3},   // block sides along z: sand
    {{115, 140, 180}, 1.0, 12, 4},  // tops and bottoms (the floor among them): slate
    {{30, 215, 90}, 1.0, 10, 2},    // the exit's door: green
    {{30, 195, 225}, 1.0, 14, 6},   // the exit's window: cyan
    {{240, 50, 200}, 1.0, 13, 5},   // enemies: magenta
}};

// Where no face is: a dusk sky above the horizon, and below a ledge a void darker than any
// face, so that a drop reads as one.
constexpr Rgb kSkyRgb{70, 100, 150};
constexpr Rgb kGroundRgb{20, 16, 28};
constexpr std::uint8_t kBasicSky = 4;     // blue
constexpr std::uint8_t kBasicGround = 0;  // black

// The fog's last level keeps this share of a face's colour.
constexpr double kDimmest = 0.45;
// How finely the fog's range is sampled to find the palette colours a kind passes through.
constexpr int kRampSamples = 256;
// How much darker each colour of a kind's palette ramp is than the one before: two of about the
// same brightness (a step of the cube in one channel, another in the next) would make a stretch
// of depth where the dithering between them changes the hue but not the brightness.
constexpr double kLeastRampStep = 0.02;

// The Bayer matrix: each threshold's neighbours, across and down, lie far from it in value.
constexpr std::array<std::array<std::uint8_t, kDitherSide>, kDitherSide> kBayer{{
    {0, 8, 2, 10},
    {12, 4, 14, 6},
    {3, 11, 1, 9},
    {15, 7, 13, 5},
}};

Rgb dimmed(Rgb rgb, double brightness) {
    const auto scale = [brightness](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::lround(channel * brightness));
    };
    return {scale(rgb.red), scale(rgb.green), scale(rgb.blue)};
}

// The share of a colour left at fog position `p` (0 at the camera, 1 at the draw distance).
double fogBrightness(double p) { return 1.0 - (1.0 - kDimmest) * p; }

int squaredDistance(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// The nearest colour of the palette's cube and greys: the basic 16 are left out, as every
// terminal shows them its own way.
CellColour nearestPaletteColour(Rgb rgb) {
    constexpr int kFirst = 16;
    constexpr int kLast = 255;
    CellColour best = paletteColour(kFirst);
    int bestDistance = squaredDistance(rgb, shownRgb(best));
    for (int index = kFirst + 1; index <= kLast; ++index) {
        const CellColour candidate = paletteColour(static_cast<std::uint8_t>(index));
        const int distance = squaredDistance(rgb, shownRgb(candidate));
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

// The palette colours a hue passes through as the fog dims it, each darker than the one before by
// kLeastRampStep at least.
std::vector<CellColour> paletteRamp(Rgb full) {
    std::vector<CellColour> ramp;
    for (int i = 0; i < kRampSamples; ++i) {
        const CellColour colour =
            nearestPaletteColour(dimmed(full, fogBrightness(static_cast<double>(i) / (kRampSamples - 1))));
        if (ramp.empty() || luminance(colour) <= luminance(ramp.back()) - kLeastRampStep) {
            ramp.push_back(colour);
        }
    }
    return ramp;
}

std::vector<CellColour> basicRamp(const KindLook& look, bool faintFar) {
    std::vector<CellColour> ramp{basicColour(look.basicNear), basicColour(look.basicFar)};
    if (faintFar) {
        ramp.push_back(faintBasicColour(look.basicFar));
    }
    return ramp;
}

// How bright a kind looks at fog position `p` when drawn from `ramp`: falling evenly from the
// first colour's brightness to the last's. (Following the fogged 24-bit colour's brightness
// instead would hold the nearest shade for cells on end wherever the palette's shades of a hue
// start darker or end brighter than the fog.)
double rampTarget(const std::vector<CellColour>& ramp, double p) {
    const double first = luminance(ramp.front());
    return first + p * (luminance(ramp.back()) - first);
}

// The shade of brightness `target` between the colours of `ramp`: between two colours of the
// ramp, the share of pixels in the darker one grows as the target falls from the lighter one's
// brightness to the darker one's; beyond the ramp's ends, its end colour.
PixelShade rampShade(const std::vector<CellColour>& ramp, double target) {
    std::size_t i = 0;
    while (i + 2 < ramp.size() && luminance(ramp[i + 1]) >= target) {
        ++i;
    }
    if (i + 1 >= ramp.size()) {
        return {ramp[i], ramp[i], 0};
    }
    const double lighter = luminance(ramp[i]);
    const double darker = luminance(ramp[i + 1]);
    const double share = std::clamp((lighter - target) / (lighter - darker), 0.0, 1.0);
    const auto darkened = static_cast<std::uint8_t>(std::lround(share * kDitherShares));
    if (darkened >= kDitherShares) {
        return {ramp[i + 1], ramp[i + 1], 0};
    }
    return {ramp[i], ramp[i + 1], darkened};
}

std::vector<CellColour> rampFor(const KindLook& look, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Basic16: return basicRamp(look, false);
    case ColourDepth::Basic16Faint: return basicRamp(look, true);
    case ColourDepth::Palette256: return paletteRamp(dimmed(look.hue, look.side));
    case ColourDepth::Direct24: break;
    }
    return {};
}

CellColour backdrop(Rgb rgb, std::uint8_t basic, ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Basic16:
    case ColourDepth::Basic16Faint: return basicColour(basic);
    case ColourDepth::Palette256: return nearestPaletteColour(rgb);
    case ColourDepth::Direct24: break;
    }
    return directColour(rgb);
}

}  // namespace

PixelPalette::PixelPalette(ColourDepth depth)
    : sky_(backdrop(kSkyRgb, kBasicSky, depth)), ground_(backdrop(kGroundRgb, kBasicGround, depth)) {
    // Another player keeps the one colour of their hue that the shade view gives them, at every
    // distance and on every side, so that a figure reads the same in both views.
    for (std::size_t hue = 0; hue < kPlayerHueCount; ++hue) {
        const CellColour colour = stepColour(playerKind(hue), 0, depth);
        shades_[kWorldKindCount + hue].fill({colour, colour, 0});
    }
    for (std::size_t kind = 0; kind < kWorldKindCount; ++kind) {
        const KindLook& look = kKindLooks[kind];
        const std::vector<CellColour> ramp = rampFor(look, depth);
        for (std::int32_t level = 0; level < kPixelFogLevels; ++level) {
            const double p = static_cast<double>(level) / (kPixelFogLevels - 1);
            PixelShade& shade = shades_[kind][static_cast<std::size_t>(level)];
            if (ramp.empty()) {
                const CellColour colour = directColour(dimmed(look.hue, look.side * fogBrightness(p)));
                shade = {colour, colour, 0};
            } else {
                shade = rampShade(ramp, rampTarget(ramp, p));
            }
        }
    }
}

const PixelShade& PixelPalette::shade(FaceKind kind, std::int32_t level) const {
    return shades_[static_cast<std::size_t>(kind)]
                  [static_cast<std::size_t>(std::clamp(level, 0, kPixelFogLevels - 1))];
}

CellColour PixelPalette::faceColour(FaceKind kind, float depth, std::int32_t column, std::int32_t row) const {
    const PixelShade& s = shade(kind, pixelFogLevel(depth));
    return ditherThreshold(column, row) < s.share ? s.darker : s.lighter;
}

const PixelPalette& pixelPalette(ColourDepth depth) {
    static const std::array<PixelPalette, 4> palettes{
        PixelPalette(ColourDepth::Basic16), PixelPalette(ColourDepth::Palette256),
        PixelPalette(ColourDepth::Direct24), PixelPalette(ColourDepth::Basic16Faint)};
    return palettes[static_cast<std::size_t>(depth)];
}

std::int32_t pixelFogLevel(float depth) {
    if (!(depth > 0.0F)) {
        return 0;
    }
    const double level = std::floor(static_cast<double>(depth) / kDrawDistance * kPixelFogLevels);
    return static_cast<std::int32_t>(std::min(level, static_cast<double>(kPixelFogLevels - 1)));
}

std::int32_t ditherThreshold(std::int32_t column, std::int32_t row) {
    const auto wrap = [](std::int32_t n) { return static_cast<std::size_t>(n & (kDitherSide - 1)); };
    return kBayer[wrap(row)][wrap(column)];
}

}  // namespace brickstorm
