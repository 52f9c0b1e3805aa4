#include "render/name_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/palette.h"
#include "render/picture.h"
#include "sim/player_model.h"
#include "support/plain_view.h"
#include "support/text_lines.h"

namespace brickstorm {
namespace {

constexpr std::int32_t kColumns = 40;
constexpr std::int32_t kRows = 20;

ViewSettings smallView() {
    ViewSettings view;
    view.columns = kColumns;
    view.rows = kRows;
    return view;
}

// Every cell filled by one flat face `depth` cells in front of the camera: a wall across the view.
void fillWall(FrameBuffer& frame, float depth) {
    for (std::size_t r = 0; r < frame.rows.size(); ++r) {
        for (std::size_t c = 0; c < frame.rows[r].size(); ++c) {
            frame.rows[r][c] = kFillFullBlock;
            frame.faces[r][c] = {FaceKind::BlockSideX, depth};
        }
    }
}

// Seen from the origin looking along +z through a view of 40 x 20 cells: which names are written.
TEST(NameLabelsTest, ANameShowsWhenItsHeadIsInViewUnhiddenAndTheLabelHasRoom) {
    struct Case {
        const char* what;
        std::vector<NameTag> tags;
        float wall;  // the depth of a wall across the whole view; 0: none
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"in view", {{"bob", {0.0, 0.0, 4.0}, 1}}, 0.0F, {"bob"}},
        {"in front of a wall", {{"bob", {0.0, 0.0, 4.0}, 1}}, 8.0F, {"bob"}},
        {"behind a wall", {{"bob", {0.0, 0.0, 4.0}, 1}}, 2.0F, {}},
        {"just behind a wall", {{"bob", {0.0, 0.0, 4.0}, 1}}, 3.4F, {}},
        {"the wall its own figure", {{"bob", {0.0, 0.0, 4.0}, 1}}, 3.8F, {"bob"}},
        {"behind the camera", {{"bob", {0.0, 0.0, -4.0}, 1}}, 0.0F, {}},
        {"beyond the draw distance", {{"bob", {0.0, 0.0, 40.0}, 1}}, 0.0F, {}},
        {"off to the side", {{"bob", {10.0, 0.0, 4.0}, 1}}, 0.0F, {}},
        {"sticking out on the right", {{"bobbybobby", {2.0, 0.0, 4.0}, 1}}, 0.0F, {}},
        {"sticking out on the left", {{"bobbybobby", {-2.0, 0.0, 4.0}, 1}}, 0.0F, {}},
        {"no line above the head", {{"bob", {0.0, 1.36, 4.0}, 1}}, 0.0F, {}},
        {"wider than the view", {{std::string(kColumns + 1, 'b'), {0.0, 0.0, 12.0}, 1}}, 0.0F, {}},
        {"overlapping: the first keeps its place",
         {{"ann", {0.0, 0.0, 4.0}, 1}, {"bob", {0.1, 0.0, 4.5}, 2}, {"cy", {-1.5, 0.0, 4.0}, 3}},
         0.0F,
         {"ann", "cy"}},
        {"side by side", {{"ann", {-0.8, 0.0, 4.0}, 1}, {"bob", {0.8, 0.0, 4.0}, 2}}, 0.0F, {"ann", "bob"}},
        {"no name", {{"", {0.0, 0.0, 4.0}, 1}}, 0.0F, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameBuffer frame(kColumns, kRows);
        if (c.wall > 0.0F) {
            fillWall(frame, c.wall);
        }
        const std::vector<PlacedLabel> placed = writeNameLabels(frame, smallView(), c.tags, {}, 0.0);
        EXPECT_EQ(placed.size(), c.shown.size());
        const std::string text = frameText(frame);
        for (const std::string& name : c.shown) {
            EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
        }
    }
}

// The name sits on the line right above the head, centred on it, in the player's hue, near or
// far, however the figure is turned; the camera may stand anywhere and face any way.
TEST(NameLabelsTest, TheNameSitsRightAboveTheHeadInThePlayersHue) {
    struct Case {
        double yaw;       // the camera's
        double distance;  // of the figure straight ahead
        double turn;      // the figure's heading from the camera's
    };
    const Case cases[] = {
        {0.0, 3.0, 180.0}, {90.0, 3.0, 180.0}, {225.0, 3.0, 180.0}, {0.0, 1.0, 180.0},
        {0.0, 1.0, 45.0},  {30.0, 1.5, 0.0},   {0.0, 8.0, 90.0},
    };
    const Vec3 camera{5.0, 1.0, 5.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.yaw << " " << c.distance << " " << c.turn);
        const double radians = c.yaw * 3.14159265358979 / 180.0;
        const Vec3 at{camera.x + c.distance * std::sin(radians), camera.y,
                      camera.z + c.distance * std::cos(radians)};
        FrameBuffer frame;
        for (const ScreenQuad& quad : testing::plainView(playerFaces(at, c.yaw + c.turn, 5), camera, c.yaw)) {
            frame.fillQuad(quad);
        }
        const std::vector<PlacedLabel> placed =
            writeNameLabels(frame, ViewSettings{}, {{"dee", at, 5, c.yaw + c.turn}}, camera, c.yaw);
        ASSERT_EQ(placed.size(), 1U);
        const PlacedLabel& label = placed.front();
        const auto row = static_cast<std::size_t>(label.row);
        const auto middle = static_cast<std::size_t>(label.column) + 1;
        EXPECT_EQ(
            std::string(frame.rows[row].begin() + label.column, frame.rows[row].begin() + label.column + 3),
            "dee");
        EXPECT_EQ(frame.rows[row + 1][middle], kFillTheta);  // the head, right below
        EXPECT_EQ(frame.rows[row - 1][middle], 0);           // nothing above
        for (std::int32_t i = 0; i < label.length; ++i) {
            EXPECT_EQ(frame.faces[row][static_cast<std::size_t>(label.column + i)].kind, playerKind(5));
        }
    }
}

// A byte that is not printable ASCII shows as '?': a name never moves the cursor or draws a wall.
TEST(NameLabelsTest, BytesBeyondPrintableAsciiShowAsQuestionMarks) {
    FrameBuffer frame(kColumns, kRows);
    const std::vector<PlacedLabel> placed = writeNameLabels(frame, smallView(),
                                                            {{"a\x1b\xdb"
                                                              "b",
                                                              {0.0, 0.0, 4.0},
                                                              0}},
                                                            {}, 0.0);
    ASSERT_EQ(placed.size(), 1U);
    const auto& row = frame.rows[static_cast<std::size_t>(placed.front().row)];
    EXPECT_EQ(std::string(row.begin() + placed.front().column, row.begin() + placed.front().column + 4),
              "a??b");
}

}  // namespace
}  // namespace brickstorm

namespace brickstorm {
namespace {

// In the pixel view a line holds two rows of pixels: the name goes on the last line wholly above
// the head's first pixel, and is written over the painted picture in the hue's colour.
TEST(NameLabelsTest, InPixelsTheNameGoesOnTheLineWhollyAboveTheHead) {
    for (const double distance : {1.0, 2.5, 6.0}) {
        SCOPED_TRACE(distance);
        ViewSettings view;
        view.rows = 2 * kFrameRows;
        view.verticalFov = 40;
        FrameBuffer frame(kFrameColumns, 2 * kFrameRows);
        const Vec3 at{0.0, 0.0, distance};
        for (const ScreenQuad& quad : testing::plainView(playerFaces(at, 180.0, 2), {}, 0.0, view)) {
            frame.fillQuad(quad);
        }
        const std::vector<NameTag> tags{{"eve", at, 2, 180.0}};
        const std::vector<PlacedLabel> placed = placeNameLabels(frame, view, tags, {}, 0.0, 2);
        ASSERT_EQ(placed.size(), 1U);
        const auto line = static_cast<std::size_t>(placed.front().row);
        const auto middle = static_cast<std::size_t>(placed.front().column) + 1;
        // The two pixel rows of the name's line are clear of the head; the line below shows it.
        EXPECT_NE(frame.rows[2 * line][middle], kFillTheta);
        EXPECT_NE(frame.rows[2 * line + 1][middle], kFillTheta);
        EXPECT_TRUE(frame.rows[2 * line + 2][middle] == kFillTheta ||
                    frame.rows[2 * line + 3][middle] == kFillTheta);

        Picture picture;
        picture.lines.assign(kFrameRows, CellLine(kFrameColumns + 1));
        writeNameLabels(picture, placed, tags, ColourDepth::Direct24);
        const CellLine& shown = picture.lines[line];
        EXPECT_EQ(shown[middle - 1].character, 'e');
        EXPECT_EQ(shown[middle].character, 'v');
        EXPECT_EQ(shown[middle].colour, stepColour(playerKind(2), 0, ColourDepth::Direct24));
        EXPECT_EQ(shown[middle].background, kNoColour);
    }
}

}  // namespace
}  // namespace brickstorm
