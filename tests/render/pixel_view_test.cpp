#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "render/colour.h"
#include "render/frame_buffer.h"
#include "render/level_geometry.h"
#include "render/palette.h"
#include "render/pixel_palette.h"
#include "render/pixel_picture.h"
#include "render/projection.h"
#include "render/scene.h"
#include "support/vterm_screen.h"
#include "terminal/output_encoding.h"
#include "terminal/picture_update.h"
#include "world/level.h"
#include "world/level_table.h"

namespace brickstorm {
namespace {

constexpr std::array kAllDepths{ColourDepth::Basic16, ColourDepth::Basic16Faint, ColourDepth::Palette256,
                                ColourDepth::Direct24};
constexpr Vec3 kStartCamera{8, 1, 0};
constexpr double kCellAspect = 2.0;

FaceList startLevelFaces() { return buildLevelFaces(Level(levelTable()[0])); }

FrameBuffer drawnFrame(const ViewSettings& view, const FaceList& faces, Vec3 camera, double yaw) {
    FrameBuffer frame(view.columns, view.rows);
    for (const ScreenQuad& quad : renderView(view, faces, camera, yaw)) {
        frame.fillQuad(quad);
    }
    return frame;
}

FrameBuffer pixelFrame(std::int32_t columns, std::int32_t lines, const FaceList& faces, Vec3 camera,
                       double yaw) {
    return drawnFrame(pixelView(ViewSettings{}, columns, lines, kCellAspect), faces, camera, yaw);
}

Picture pixelPicture(const FrameBuffer& frame, ColourDepth depth) {
    Picture picture;
    paintPixelPicture(frame, depth, false, picture);
    return picture;
}

bool sameFace(const FrameBuffer& frame, std::size_t row, std::size_t column, const FrameBuffer& other,
              std::size_t otherRow) {
    const bool filled = frame.rows[row][column] != 0;
    if (filled != (other.rows[otherRow][column] != 0)) {
        return false;
    }
    const CellFace& a = frame.faces[row][column];
    const CellFace& b = other.faces[otherRow][column];
    return !filled || (a.kind == b.kind && a.depth == b.depth);
}

// The shade view and the pixel view of the same window decide alike what is in front: wherever
// a cell's two pixels lie on one face (or on none), the shade view's cell shows that face. At a
// face's upper or lower edge the two may differ by a row, as each rounds the corners to its own
// grid; a cell counts as on one face only when the pixel rows next to it are too.
TEST(PixelView, TheFaceInFrontIsTheShadeViewsCellByCell) {
    const FaceList faces = startLevelFaces();
    const Level level(levelTable()[0]);
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> across(0.5, level.sizeX() - 0.5);
    std::uniform_real_distribution<double> along(0.5, level.sizeZ() - 0.5);
    std::uniform_real_distribution<double> turn(0.0, 360.0);
    constexpr std::int32_t kColumns = 80;
    constexpr std::int32_t kLines = 24;
    std::size_t compared = 0;
    for (int camera = 0; camera < 40; ++camera) {
        const Vec3 position{across(random), 1.0, along(random)};
        const double yaw = turn(random);
        SCOPED_TRACE(::testing::Message() << position.x << ", " << position.z << " yaw " << yaw);
        const FrameBuffer shades =
            drawnFrame(fittedView(ViewSettings{}, kColumns, kLines, kCellAspect), faces, position, yaw);
        const FrameBuffer pixels = pixelFrame(kColumns, kLines, faces, position, yaw);
        ASSERT_EQ(pixels.rowCount, 2 * kLines);
        for (std::size_t line = 1; line + 1 < static_cast<std::size_t>(kLines); ++line) {
            const std::size_t upper = line * 2;
            for (std::size_t c = 0; c < static_cast<std::size_t>(kColumns); ++c) {
                if (!sameFace(pixels, upper, c, pixels, upper - 1) ||
                    !sameFace(pixels, upper, c, pixels, upper + 1) ||
                    !sameFace(pixels, upper, c, pixels, upper + 2)) {
                    continue;
                }
                ++compared;
                ASSERT_TRUE(sameFace(pixels, upper, c, shades, line)) << "cell " << c << ", " << line;
            }
        }
    }
    EXPECT_GT(compared, 40U * 80U * 24U / 2U);  // most of the view lies inside faces
}

TEST(PixelView, EveryCellIsTheUpperHalfBlockWithBothPixelsColoursAndTheEdgeUncoloured) {
    const FrameBuffer frame = pixelFrame(60, 20, startLevelFaces(), kStartCamera, 0.0);
    Picture picture;
    paintPixelPicture(frame, ColourDepth::Direct24, true, picture);
    ASSERT_EQ(picture.lines.size(), 20U);
    for (const CellLine& line : picture.lines) {
        ASSERT_EQ(line.size(), 61U);
        for (std::size_t c = 0; c < 60; ++c) {
            EXPECT_EQ(line[c].character, kUpperHalfBlock);
            EXPECT_NE(line[c].colour, kNoColour);
            EXPECT_NE(line[c].background, kNoColour);
        }
        EXPECT_EQ(line.back(), Cell{static_cast<unsigned char>(kScreenEdge)});
    }
    // Painted again into the same picture: the same, whatever was there before.
    Picture again = picture;
    paintPixelPicture(frame, ColourDepth::Direct24, true, again);
    EXPECT_EQ(again, picture);
}

// With nothing to draw, the sky fills the upper half and the void the lower.
TEST(PixelView, TheSkyIsAboveTheHorizonAndTheVoidBelow) {
    for (const ColourDepth depth : kAllDepths) {
        const Picture picture = pixelPicture(pixelFrame(10, 6, {}, kStartCamera, 0.0), depth);
        const PixelPalette& palette = pixelPalette(depth);
        EXPECT_NE(palette.sky(), palette.ground());
        for (std::size_t line = 0; line < 6; ++line) {
            const CellColour expected = line < 3 ? palette.sky() : palette.ground();
            EXPECT_EQ(picture.lines[line][4].colour, expected) << line;
            EXPECT_EQ(picture.lines[line][4].background, expected) << line;
        }
    }
}

// How bright a face looks at a depth: the mean over a 4 x 4 block of pixels, as the dithering
// spreads its two colours.
double blockLuminance(const PixelPalette& palette, FaceKind kind, float depth) {
    double sum = 0.0;
    for (std::int32_t row = 0; row < kDitherSide; ++row) {
        for (std::int32_t column = 0; column < kDitherSide; ++column) {
            sum += luminance(palette.faceColour(kind, depth, column, row));
        }
    }
    return sum / kDitherShares;
}

// Up close at 24-bit colour each kind shows its hue, shaded by its side: a top in full, the
// sides darker.
TEST(PixelPalette, EachKindShowsItsHueShadedByItsSide) {
    struct Case {
        FaceKind kind = FaceKind::BlockSideX;
        Rgb nearest;
        std::uint8_t basic = 0;
    };
    constexpr Case kCases[] = {
        {FaceKind::BlockSideX, {170, 89, 60}, 9},        {FaceKind::BlockSideZ, {122, 105, 56}, 11},
        {FaceKind::BlockTopBottom, {115, 140, 180}, 12}, {FaceKind::ExitDoor, {30, 215, 90}, 10},
        {FaceKind::ExitWindow, {30, 195, 225}, 14},      {FaceKind::Enemy, {240, 50, 200}, 13},
    };
    static_assert(std::size(kCases) == kWorldKindCount, "a row for every kind of the world");
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(pixelPalette(ColourDepth::Direct24).faceColour(c.kind, 0.0F, 0, 0), directColour(c.nearest));
        EXPECT_EQ(pixelPalette(ColourDepth::Basic16).faceColour(c.kind, 0.0F, 0, 0), basicColour(c.basic));
    }
    for (const ColourDepth depth : {ColourDepth::Palette256, ColourDepth::Direct24}) {
        const PixelPalette& palette = pixelPalette(depth);
        for (const float depth : {1.0F, 10.0F, 25.0F}) {
            const double top = blockLuminance(palette, FaceKind::BlockTopBottom, depth);
            EXPECT_GT(top, blockLuminance(palette, FaceKind::BlockSideX, depth)) << depth;
            EXPECT_GT(top, blockLuminance(palette, FaceKind::BlockSideZ, depth)) << depth;
        }
    }
}

TEST(PixelPalette, TheFogNeverBrightensWithDepth) {
    for (const ColourDepth depth : kAllDepths) {
        const PixelPalette& palette = pixelPalette(depth);
        for (std::size_t k = 0; k < kWorldKindCount; ++k) {
            const auto kind = static_cast<FaceKind>(k);
            SCOPED_TRACE(::testing::Message() << "depth " << static_cast<int>(depth) << " kind " << k);
            double last = blockLuminance(palette, kind, 0.0F);
            for (float d = 0.1F; d < static_cast<float>(kDrawDistance) + 5.0F; d += 0.1F) {
                const double now = blockLuminance(palette, kind, d);
                ASSERT_LE(now, last + 1e-9) << d;
                last = now;
            }
            EXPECT_LT(last, blockLuminance(palette, kind, 0.0F));
        }
    }
}

// At 256 colours the dithering between the palette's shades darkens a face with every two cells
// of depth at most: no band of one shade runs deeper.
TEST(PixelPalette, At256ColoursNoShadeLastsTwoCellsOfDepth) {
    const PixelPalette& palette = pixelPalette(ColourDepth::Palette256);
    for (std::size_t k = 0; k < kWorldKindCount; ++k) {
        const auto kind = static_cast<FaceKind>(k);
        for (int d = 2; d < static_cast<int>(kDrawDistance); ++d) {
            EXPECT_LT(blockLuminance(palette, kind, static_cast<float>(d)),
                      blockLuminance(palette, kind, static_cast<float>(d - 2)))
                << "kind " << k << " depth " << d;
        }
    }
}

// Another player's figure has the shade view's colour of their hue, near and far, at every
// colour depth: one look in both views, never the black of a kind the palette left out.
TEST(PixelPalette, EachPlayersHueIsTheShadeViewsColourAtEveryDistance) {
    for (const ColourDepth depth : kAllDepths) {
        const PixelPalette& palette = pixelPalette(depth);
        for (std::size_t hue = 0; hue < kPlayerHueCount; ++hue) {
            const CellColour expected = stepColour(playerKind(hue), 0, depth);
            for (const float d : {0.0F, 5.0F, 29.0F}) {
                EXPECT_EQ(palette.faceColour(playerKind(hue), d, 1, 2), expected)
                    << static_cast<int>(depth) << " hue " << hue << " at " << d;
            }
        }
    }
}

// A floor of tiles one cell deep running to the draw distance, the camera one cell above it.
FaceList longFloor() {
    FaceList faces;
    for (int z = 0; z < static_cast<int>(kDrawDistance); ++z) {
        for (int x = -12; x < 12; ++x) {
            const auto fx = static_cast<double>(x);
            const auto fz = static_cast<double>(z);
            faces.push_back(
                Face{{Vec3{fx, 0, fz}, Vec3{fx + 1, 0, fz}, Vec3{fx + 1, 0, fz + 1}, Vec3{fx, 0, fz + 1}},
                     kFillMediumShade,
                     FaceKind::BlockTopBottom});
        }
    }
    return faces;
}

// The mean brightness of the floor's pixels, four pixel rows at a time (a whole dither block),
// falls steadily from the bottom of the view to the horizon.
TEST(PixelView, At256ColoursAFloorIsAGradientTowardsTheHorizon) {
    constexpr std::int32_t kLines = 24;
    const FrameBuffer frame = pixelFrame(80, kLines, longFloor(), Vec3{0.5, 1, 0}, 0.0);
    const Picture picture = pixelPicture(frame, ColourDepth::Palette256);
    std::vector<double> bands;  // from the bottom up
    for (std::size_t band = static_cast<std::size_t>(kLines) / 2;
         band-- > static_cast<std::size_t>(kLines) / 4;) {
        double sum = 0.0;
        int count = 0;
        for (std::size_t line = band * 2; line < band * 2 + 2; ++line) {
            for (std::size_t c = 0; c < 80; ++c) {
                if (frame.rows[line * 2][c] != 0 && frame.rows[line * 2 + 1][c] != 0) {
                    sum += luminance(picture.lines[line][c].colour) +
                           luminance(picture.lines[line][c].background);
                    count += 2;
                }
            }
        }
        if (count > 0) {
            bands.push_back(sum / count);
        }
    }
    ASSERT_GE(bands.size(), 4U);
    // One floor tile is one colour: near the bottom a tile covers a band or two, never three.
    std::size_t flat = 0;
    for (std::size_t i = 1; i < bands.size(); ++i) {
        EXPECT_LE(bands[i], bands[i - 1]) << "band " << i << " from the bottom";
        flat = bands[i] < bands[i - 1] ? 0 : flat + 1;
        EXPECT_LT(flat, 2U) << "band " << i << " from the bottom";
    }
}

// What a terminal shows of the pixel view's bytes: each cell's half block and both its colours,
// whole and then as the changed cells of the next frame.
TEST(PixelView, TheTerminalShowsEachCellsHalfBlockAndBothColours) {
    constexpr int kColumns = 40;
    constexpr int kLines = 15;
    const FaceList faces = startLevelFaces();
    for (const ColourDepth depth : {ColourDepth::Basic16, ColourDepth::Palette256, ColourDepth::Direct24}) {
        SCOPED_TRACE(static_cast<int>(depth));
        testing::VtermScreen screen(kLines, kColumns);
        const Picture first = pixelPicture(pixelFrame(kColumns, kLines, faces, kStartCamera, 0.0), depth);
        const Picture next = pixelPicture(pixelFrame(kColumns, kLines, faces, Vec3{8.3, 1, 1.2}, 20.0), depth);
        screen.feed(terminal::wholePictureBytes(first, terminal::encodeUtf8Cell));
        screen.feed(terminal::changedCellsBytes(first, next, terminal::encodeUtf8Cell));
        for (int line = 0; line < kLines; ++line) {
            for (int column = 0; column < kColumns; ++column) {
                const Cell& cell =
                    next.lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)];
                ASSERT_EQ(screen.character(line, column), 0x2580U) << column << ", " << line;
                ASSERT_EQ(screen.foreground(line, column), cell.colour) << column << ", " << line;
                ASSERT_EQ(screen.background(line, column), cell.background) << column << ", " << line;
            }
        }
        EXPECT_TRUE(screen.penIsDefault());
        EXPECT_TRUE(screen.paperIsDefault());
    }
}

}  // namespace
}  // namespace brickstorm
