#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "world/vec3.h"

namespace brickstorm {

// A player of a match seen by another: what the watching player's view shows of them.
struct OtherPlayer {
    std::string name;
    Vec3 position;  // their drawn position
    double yaw = 0.0;
    std::size_t hue = 0;  // the hue their figure and name are drawn in
};

// Puts the other players into the scene `render` draws: each one's figure after the faces it
// already holds (the enemies'), and their names in place of the names it showed. Whoever shows
// a match (a replay of one, or a client in one) calls it once the enemies' faces are in place.
void showOtherPlayers(const std::vector<OtherPlayer>& players, RenderState& render);

}  // namespace brickstorm
