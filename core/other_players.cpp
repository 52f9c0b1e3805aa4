/*
 * Adds each other player of a match to the render scene as a figure appended after the enemies'
 * faces, together with a name tag.
 */
#include "core/other_players.h"

#include <utility>

#include "render/scene.h"
#include "sim/player_model.h"

namespace brickstorm {

void showOtherPlayers(const std::vector<OtherPlayer>& players, RenderState& render) {
    // Tags are replaced on every call, while faces are only appended to.
    render.nameTags.clear();
    for (const OtherPlayer& player : players) {
        render.enemyFaces =
            appendFaces(std::move(render.enemyFaces), playerFaces(player.position, player.yaw, player.hue));
        render.nameTags.push_back({player.name, player.position, player.hue, player.yaw});
    }
}

}  // namespace brickstorm
