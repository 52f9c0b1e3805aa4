#include "sim/player_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "arena/protocol.h"
#include "render/frame_buffer.h"
#include "support/plain_view.h"

namespace brickstorm {
namespace {

// A kind of figure for every hue a server hands out.
static_assert(kPlayerHueCount == static_cast<std::size_t>(kArenaHueCount));

constexpr Vec3 kDrawnAt{3.0, 1.0, 5.0};
constexpr double kDegree = 3.14159265358979 / 180.0;

// The enemy's three characters and the walls' four: a player's figure shares none of them.
const std::set<unsigned char> kEnemyFills{kFillTopHalfIntegral, kFillDivisionSign, kFillDegreeSign};
const std::set<unsigned char> kWallFills{kFillLightShade, kFillMediumShade, kFillDarkShade, kFillFullBlock};

// The mean of the corners of the faces filled with `fill`.
Vec3 middleOf(const FaceList& faces, unsigned char fill) {
    Vec3 sum;
    int count = 0;
    for (const Face& face : faces) {
        if (face.fill != fill) {
            continue;
        }
        for (const Vec3& corner : face.corners) {
            sum = {sum.x + corner.x, sum.y + corner.y, sum.z + corner.z};
            ++count;
        }
    }
    return count == 0 ? sum : Vec3{sum.x / count, sum.y / count, sum.z / count};
}

// A body, a head and a gun: three boxes of the player's kind, in characters no enemy and no
// wall has, and all of it inside the cell around the drawn position, whatever the heading.
TEST(PlayerModelTest, ThreeBoxesOfThePlayersKindInsideTheCell) {
    for (const double yaw : {0.0, 45.0, 90.0, 200.0, 270.0, 359.0}) {
        SCOPED_TRACE(yaw);
        const FaceList faces = playerFaces(kDrawnAt, yaw, 3);
        ASSERT_EQ(faces.size(), kPlayerFaceCount);
        std::set<unsigned char> fills;
        for (const Face& face : faces) {
            EXPECT_EQ(face.kind, playerKind(3));
            fills.insert(face.fill);
            for (const Vec3& corner : face.corners) {
                EXPECT_LE(std::abs(corner.x - kDrawnAt.x), 0.5);
                EXPECT_LE(std::abs(corner.z - kDrawnAt.z), 0.5);
                EXPECT_GE(corner.y, kDrawnAt.y - 0.5);  // stands on the floor of its cell
                EXPECT_LE(corner.y, kDrawnAt.y + 0.5);
            }
        }
        EXPECT_EQ(fills, (std::set<unsigned char>{kFillDoubleVertical, kFillDoubleHorizontal, kFillDoubleCross,
                                                  kFillTheta}));
        for (const unsigned char fill : fills) {
            EXPECT_FALSE(kEnemyFills.contains(fill)) << int{fill};
            EXPECT_FALSE(kWallFills.contains(fill)) << int{fill};
        }
    }
}

// The gun points where the player looks: from the figure's middle along the heading (0 is +z,
// a quarter turn right is +x), and the head sits above the body.
TEST(PlayerModelTest, TheGunPointsAlongTheHeading) {
    for (const double yaw : {0.0, 90.0, 180.0, 270.0, 30.0, 135.0, 300.0}) {
        SCOPED_TRACE(yaw);
        const FaceList faces = playerFaces(kDrawnAt, yaw, 0);
        const Vec3 gun = middleOf(faces, kFillDoubleHorizontal);
        const double dx = gun.x - kDrawnAt.x;
        const double dz = gun.z - kDrawnAt.z;
        const double reach = std::hypot(dx, dz);
        EXPECT_GT(reach, 0.2);
        EXPECT_NEAR(dx / reach, std::sin(yaw * kDegree), 1e-6);
        EXPECT_NEAR(dz / reach, std::cos(yaw * kDegree), 1e-6);
        EXPECT_GT(middleOf(faces, kFillTheta).y, middleOf(faces, kFillDoubleCross).y);
    }
}

// Each hue is a kind of its own, the same figure in another colour; a hue beyond the count wraps.
TEST(PlayerModelTest, EachHueIsAKindOfItsOwn) {
    std::set<FaceKind> kinds;
    for (std::size_t hue = 0; hue < kPlayerHueCount; ++hue) {
        const FaceList faces = playerFaces(kDrawnAt, 0.0, hue);
        EXPECT_TRUE(isPlayerKind(faces.front().kind));
        kinds.insert(faces.front().kind);
        FaceList recoloured = playerFaces(kDrawnAt, 0.0, 0);
        for (Face& face : recoloured) {
            face.kind = faces.front().kind;
        }
        EXPECT_EQ(recoloured, faces);
    }
    EXPECT_EQ(kinds.size(), kPlayerHueCount);
    EXPECT_EQ(playerKind(kPlayerHueCount + 2), playerKind(2));
    EXPECT_FALSE(isPlayerKind(FaceKind::Enemy));
}

// Seen from two cells off, face on and from either side, the drawn figure shows its body, its
// head and its gun, and no character of an enemy.
TEST(PlayerModelTest, DrawnItShowsBodyHeadAndGun) {
    struct Case {
        double yaw;
        unsigned char body;  // the front seen face on, a flank from the side
    };
    for (const Case& c :
         {Case{180.0, kFillDoubleCross}, Case{90.0, kFillDoubleVertical}, Case{270.0, kFillDoubleVertical}}) {
        SCOPED_TRACE(c.yaw);
        FrameBuffer frame;
        for (const ScreenQuad& quad : testing::plainView(playerFaces({0.0, 0.0, 2.0}, c.yaw, 0), {}, 0.0)) {
            frame.fillQuad(quad);
        }
        const std::string text = frameText(frame);
        for (const unsigned char fill : {c.body, kFillTheta, kFillDoubleHorizontal}) {
            EXPECT_NE(text.find(static_cast<char>(fill)), std::string::npos) << int{fill};
        }
        for (const unsigned char fill : kEnemyFills) {
            EXPECT_EQ(text.find(static_cast<char>(fill)), std::string::npos) << int{fill};
        }
    }
}

}  // namespace
}  // namespace brickstorm
