/*
 * Checks the pixel view. A recording console claims a colour depth and whether it shows the half
 * block, and a game driver enters the first level. drawScreens then draws one frame, and the cells
 * of the console's last picture are counted. Half blocks must fill the picture only when the
 * console has colour and half blocks and the layout asks for pixels; in every other case the
 * shaded view is expected. The file also checks that chooseLayout passes the asked-for view
 * through for any window, and that the fallback is told.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "app/window_layout.h"
#include "core/game_state.h"
#include "render/pixel_picture.h"
#include "screens/picture_layout.h"
#include "screens/screens.h"
#include "support/game_driver.h"
#include "support/recording_console.h"

namespace brickstorm {
namespace {

// A console that shows colour, and the half block when `halfBlocks`.
class PixelConsole : public testing::RecordingConsole {
public:
    PixelConsole(std::optional<ColourDepth> colour, bool halfBlocks)
        : colour_(colour), halfBlocks_(halfBlocks) {}
    // std::nullopt is what the "monochrome" case below hands in for a console without colour.
    std::optional<ColourDepth> colourDepth() const override { return colour_; }
    bool showsHalfBlocks() const override { return halfBlocks_; }

private:
    std::optional<ColourDepth> colour_;
    bool halfBlocks_;
};

// How many cells of the last picture are half blocks, and how many others are neither blank
// nor the edge.
struct Counts {
    std::size_t halfBlocks = 0;
    std::size_t others = 0;
};

// Draws one frame of a fixed scene. The level's faces are copied into the render state and the
// enemy faces are cleared, so only the level is drawn. The camera stands at (8, 1, 0) with yaw
// zero.
Counts drawnCounts(PixelConsole& console, const PictureLayout& layout) {
    testing::GameDriver game(console);
    game.enterFirstLevel();
    game.state.render.levelFaces = game.state.levelFaces;
    game.state.render.enemyFaces.clear();
    game.state.render.cameraPosition = Vec3{8, 1, 0};
    game.state.render.cameraYaw = 0.0;
    // Each call gets a lock and a ShownPictures of its own.
    std::mutex stateLock;
    ShownPictures shown;
    drawScreens(game.state, stateLock, console, layout, shown);
    Counts counts;
    for (const CellLine& line : console.lastPicture.lines) {
        for (const Cell& cell : line) {
            // A cell counts once: as a half block, or as an "other" when it is neither a blank nor
            // the '#' edge.
            if (cell.character == kUpperHalfBlock) {
                ++counts.halfBlocks;
            } else if (cell.character != ' ' && cell.character != '#') {
                ++counts.others;
            }
        }
    }
    return counts;
}

TEST(PixelScreens, PixelsAreDrawnWhereTheConsoleShowsThemAndShadesElsewhere) {
    // A fitted layout of 79 columns by 24 lines, with a cell aspect of 2.0, asking for pixels. The
    // default PictureLayout is not fitted and gives the full 90 by 60 picture.
    const PictureLayout fitted{true, 79, 24, 2.0, ViewStyle::Pixels};
    PictureLayout full;
    full.view = ViewStyle::Pixels;
    struct Case {
        const char* name = "";
        std::optional<ColourDepth> colour;
        bool halfBlocks = false;
        PictureLayout layout;
        bool pixels = false;
    };
    const Case cases[] = {
        {"coloured UTF-8, fitted", ColourDepth::Palette256, true, fitted, true},
        {"coloured UTF-8, the full picture", ColourDepth::Direct24, true, full, true},
        {"no half block", ColourDepth::Palette256, false, fitted, false},
        {"monochrome", std::nullopt, true, fitted, false},
        {"shades asked for", ColourDepth::Palette256, true, PictureLayout{true, 79, 24, 2.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelConsole console(c.colour, c.halfBlocks);
        const Counts counts = drawnCounts(console, c.layout);
        // For example, fitted gives 24 lines of 79 cells each, plus one cell for the edge.
        const std::size_t lines = c.layout.fitted ? 24 : 60;
        const std::size_t columns = c.layout.fitted ? 79 : 90;
        ASSERT_EQ(console.lastPicture.lines.size(), lines);
        EXPECT_EQ(console.lastPicture.lines.front().size(), columns + 1);  // and the edge
        if (c.pixels) {
            EXPECT_EQ(counts.halfBlocks, lines * columns);
        } else {
            EXPECT_EQ(counts.halfBlocks, 0U);
            // The shaded picture must mark more than half its cells, e.g. more than 948 of the
            // fitted 24 * 79 = 1896.
            EXPECT_GT(counts.others, lines * columns / 2);
        }
    }
}

TEST(PixelScreens, TheLayoutCarriesTheViewStyleAskedFor) {
    // Three windows: none at all, 80 by 24 with aspect 2.0, and 100 by 62 with aspect 1.0.
    for (const std::optional<WindowSize>& window :
         {std::optional<WindowSize>{}, std::optional<WindowSize>{WindowSize{80, 24, 2.0}},
          std::optional<WindowSize>{WindowSize{100, 62, 1.0}}}) {
        EXPECT_EQ(chooseLayout(window, LayoutOptions{false, std::nullopt, ViewStyle::Pixels}).view,
                  ViewStyle::Pixels);
        EXPECT_EQ(chooseLayout(window, {}).view, ViewStyle::Shades);
    }
}

// Without the half block the line is told whether or not the console has colour. A 16-colour
// console with half blocks gets no line, and neither does a request for shades.
TEST(PixelScreens, PixelsThatCannotBeShownAreToldOnceTheTerminalIsBack) {
    const std::string told = "brickstorm: the pixel view needs colour and a UTF-8 terminal; drawing shades\n";
    EXPECT_EQ(app::viewFallbackLine(ViewStyle::Pixels, PixelConsole(std::nullopt, false)), told);
    EXPECT_EQ(app::viewFallbackLine(ViewStyle::Pixels, PixelConsole(ColourDepth::Basic16, false)), told);
    EXPECT_EQ(app::viewFallbackLine(ViewStyle::Pixels, PixelConsole(ColourDepth::Basic16, true)), "");
    EXPECT_EQ(app::viewFallbackLine(ViewStyle::Shades, PixelConsole(std::nullopt, false)), "");
}

}  // namespace
}  // namespace brickstorm
