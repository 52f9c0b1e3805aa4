#pragma once

#include <array>
#include <cstdint>

#include "render/colour.h"
#include "render/face.h"

namespace brickstorm {

// The pixel view's fog: how many levels of depth from the camera to the draw distance each
// kind's colour is worked out for. Enough that at 24-bit colour a level is half a cell deep and
// a few thousandths dimmer than the one before, which the eye takes as smooth.
inline constexpr std::int32_t kPixelFogLevels = 64;
// The ordered-dither matrix's side: the thresholds of a 4 x 4 Bayer matrix run from 0 to 15.
inline constexpr std::int32_t kDitherSide = 4;
inline constexpr std::int32_t kDitherShares = kDitherSide * kDitherSide;

// A pixel's colour at one fog level: the lighter colour, or the darker one at the pixels whose
// dither threshold lies below `share` (of kDitherShares). At 24-bit colour the two are one.
struct PixelShade {
    CellColour lighter = kNoColour;
    CellColour darker = kNoColour;
    std::uint8_t share = 0;
};

// Every colour a pixel of the view can take at one colour depth, worked out once, so that a
// pixel costs two look-ups.
class PixelPalette {
public:
    explicit PixelPalette(ColourDepth depth);

    // The colour of a pixel at `column`, `row` of a face of `kind` that lies `depth` cells in
    // front of the camera: the kind's hue, shaded by its side, dimmed by the fog.
    CellColour faceColour(FaceKind kind, float depth, std::int32_t column, std::int32_t row) const;
    // The shade of a kind at a fog level, as faceColour picks from it.
    const PixelShade& shade(FaceKind kind, std::int32_t level) const;

    CellColour sky() const { return sky_; }        // where no face is, above the horizon
    CellColour ground() const { return ground_; }  // where no face is, below it: the void

private:
    std::array<std::array<PixelShade, kPixelFogLevels>, kFaceKindCount> shades_{};
    CellColour sky_ = kNoColour;
    CellColour ground_ = kNoColour;
};

// The palette of a colour depth, built on first use.
const PixelPalette& pixelPalette(ColourDepth depth);

// The fog level of a face `depth` cells in front of the camera: 0 at the camera, the last at the
// draw distance and beyond; never smaller for a greater depth.
std::int32_t pixelFogLevel(float depth);

// The threshold of the 4 x 4 Bayer matrix at a pixel, 0 to 15: each share of 16 darkens as many
// pixels of every 4 x 4 block, spread as evenly as four rows allow.
std::int32_t ditherThreshold(std::int32_t column, std::int32_t row);

}  // namespace brickstorm
