#include "sim/player_model.h"

#include <cstdint>

#include "render/projection.h"

namespace brickstorm {

namespace {

// A box's extent from its least to its greatest corner, relative to the player's position.
struct Box {
    Vec3 least;
    Vec3 greatest;
};

// The characters of a box's faces: its front and back (facing along z), its flanks (along x),
// and its top and bottom.
struct BoxFills {
    unsigned char frontAndBack = 0;
    unsigned char flanks = 0;
    unsigned char topAndBottom = 0;
};

// The figure stands on the floor of its cell (half a cell below the eyes) and fills little of
// it: wide enough across to be seen at a distance, slim from front to back.
constexpr Box kBody{{-0.18, -0.5, -0.1}, {0.18, 0.0, 0.1}};
constexpr Box kHead{{-0.1, 0.0, -0.1}, {0.1, 0.2, 0.1}};
// Held at chest height and out to near the cell's front, so that it points where the player
// looks from any side.
constexpr Box kGun{{-0.04, -0.2, 0.1}, {0.04, -0.12, 0.45}};

constexpr BoxFills kBodyFills{kFillDoubleCross, kFillDoubleVertical, kFillDoubleVertical};
constexpr BoxFills kHeadFills{kFillTheta, kFillTheta, kFillTheta};
constexpr BoxFills kGunFills{kFillDoubleHorizontal, kFillDoubleHorizontal, kFillDoubleHorizontal};

// Which face of a box to leave out: the one that lies against another box and is never seen.
// Left in, it could be drawn over the face that hides it, since the renderer orders faces by an
// approximate depth and a small face comes out nearer than the large one in front of it.
enum class Against : std::uint8_t { Nothing, Below, Behind };

// The faces of `box` in the enemy's order: top and bottom, front and back (+z, -z), then the
// flanks (-x, +x); the front is +z so that turning by the yaw points it along the heading.
void addBox(FaceList& faces, const Box& box, const BoxFills& fills, FaceKind kind, Against against) {
    const Vec3& l = box.least;
    const Vec3& g = box.greatest;
    faces.push_back(
        {{{{l.x, g.y, g.z}, {g.x, g.y, g.z}, {g.x, g.y, l.z}, {l.x, g.y, l.z}}}, fills.topAndBottom, kind});
    if (against != Against::Below) {
        faces.push_back({{{{l.x, l.y, g.z}, {g.x, l.y, g.z}, {g.x, l.y, l.z}, {l.x, l.y, l.z}}},
                         fills.topAndBottom,
                         kind});
    }
    faces.push_back(
        {{{{l.x, g.y, g.z}, {g.x, g.y, g.z}, {g.x, l.y, g.z}, {l.x, l.y, g.z}}}, fills.frontAndBack, kind});
    if (against != Against::Behind) {
        faces.push_back({{{{l.x, g.y, l.z}, {g.x, g.y, l.z}, {g.x, l.y, l.z}, {l.x, l.y, l.z}}},
                         fills.frontAndBack,
                         kind});
    }
    faces.push_back(
        {{{{l.x, g.y, g.z}, {l.x, g.y, l.z}, {l.x, l.y, l.z}, {l.x, l.y, g.z}}}, fills.flanks, kind});
    faces.push_back(
        {{{{g.x, g.y, g.z}, {g.x, g.y, l.z}, {g.x, l.y, l.z}, {g.x, l.y, g.z}}}, fills.flanks, kind});
}

}  // namespace

FaceList playerFaces(Vec3 position, double yaw, std::size_t hue) {
    const FaceKind kind = playerKind(hue);
    FaceList faces;
    faces.reserve(kPlayerFaceCount);
    addBox(faces, kBody, kBodyFills, kind, Against::Nothing);
    addBox(faces, kHead, kHeadFills, kind, Against::Below);  // the body's top
    addBox(faces, kGun, kGunFills, kind, Against::Behind);   // the body's front
    rotateFaces(faces, yaw);
    translateFaces(faces, position.x, position.y, position.z);
    return faces;
}

}  // namespace brickstorm
