#pragma once

#include <cstddef>

#include "render/face.h"
#include "world/vec3.h"

namespace brickstorm {

// Another player as the others see them: a body, a head and a gun held out in front, so that
// the figure is never taken for an enemy and shows where its player looks. Every face is of the
// player kind of `hue`, so that the figure takes its player's colour; the characters are the
// same for every hue.
//
// `position` is the player's drawn position (their eyes) and `yaw` their drawn heading; the
// figure stays inside the cell around `position`.
FaceList playerFaces(Vec3 position, double yaw, std::size_t hue);

// The faces of one figure: a body's six, and five each of the head and the gun, whose faces
// against the body are left out.
inline constexpr std::size_t kPlayerFaceCount = 16;

}  // namespace brickstorm
