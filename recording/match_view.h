#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "core/arena_game.h"
#include "core/game_state.h"

namespace brickstorm {

// Shows a match through one player's eyes on a game state that the render thread draws as it
// draws a game: their screen, and on the game screen the world from their position with the
// enemies and the other players in it. Between their stays in the match (before the first, after
// a leave) the world is shown from where they last stood, or the level's start.
class MatchView {
public:
    // The name a player of the match goes by, given their id.
    using PlayerNames = std::function<std::string(std::int32_t)>;

    // Without names the other players are shown with none.
    MatchView() = default;
    explicit MatchView(PlayerNames names) : names_(std::move(names)) {}

    // Brings `view` up to `match`, where the followed player has the id `player` (-1: not in it).
    void show(const ArenaState& match, std::int32_t player, GameState& view);

private:
    void showLevel(const ArenaState& match, GameState& view);
    void showScreen(const std::string& screen, std::int64_t shownAt, const std::string& message,
                    GameState& view);
    void handOutHues(const ArenaState& match);

    PlayerNames names_;
    std::map<std::int32_t, std::size_t> hues_;  // the hue of each player in the match, by id

    std::int32_t facesLevel_ = 0;  // the level number whose faces `view` holds
    std::string shownScreen_;      // what `view` was last asked to draw
    std::int64_t shownAt_ = -1;    // and since which tick of the match
};

}  // namespace brickstorm
