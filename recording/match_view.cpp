#include "recording/match_view.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/level_loading.h"
#include "core/other_players.h"
#include "render/scene.h"

namespace brickstorm {

namespace {

// The hue no player in `hues` has; with every hue taken, the one fewest players have, the
// first of those on a tie: as a server hands them out when a player joins.
std::size_t freeHue(const std::map<std::int32_t, std::size_t>& hues) {
    std::vector<int> users(kPlayerHueCount, 0);
    for (const auto& [id, hue] : hues) {
        ++users[hue];
    }
    return static_cast<std::size_t>(std::min_element(users.begin(), users.end()) - users.begin());
}

}  // namespace

// The recording keeps no hues: they are handed out again as the server handed them out, in the
// order the players joined, each keeping theirs while they stay.
void MatchView::handOutHues(const ArenaState& match) {
    std::erase_if(hues_, [&](const auto& entry) { return findArenaPlayer(match, entry.first) == nullptr; });
    for (const ArenaPlayer& player : match.players) {
        if (!hues_.contains(player.id)) {
            hues_[player.id] = freeHue(hues_);
        }
    }
}

// A level's faces are built once for each level number: a level shown again has the same cells.
void MatchView::showLevel(const ArenaState& match, GameState& view) {
    if (facesLevel_ == match.levelNumber && view.levelFaces) {
        return;
    }
    view.levelFaces.reset();
    view.render.levelFaces.reset();
    view.level = match.level;
    view.levelNumber = match.levelNumber;
    view.levelFaces = std::make_shared<const FaceChunks>(view.level);
    view.render.frame.clearFrame();
    facesLevel_ = match.levelNumber;
}

// A text screen is asked for once, when it is shown: the render thread then draws it until
// the next one.
void MatchView::showScreen(const std::string& screen, std::int64_t shownAt, const std::string& message,
                           GameState& view) {
    if (screen == shownScreen_ && shownAt == shownAt_) {
        return;
    }
    shownScreen_ = screen;
    shownAt_ = shownAt;
    view.render.deathMessage = message;
    view.render.shownLevel = view.levelNumber;
    view.render.shownTitle = view.levels.title(view.levelNumber);
    view.render.drawScreen = screen;
    view.render.screenDrawn = false;
    view.screen = screen;
}

void MatchView::show(const ArenaState& match, std::int32_t player, GameState& view) {
    showLevel(match, view);
    handOutHues(match);
    const ArenaPlayer* followed = findArenaPlayer(match, player);
    if (followed != nullptr && followed->screen != kScreenGame) {
        showScreen(followed->screen, followed->screenShownAt, followed->deathMessage, view);
        return;
    }
    // On the game screen, or watching from outside the match: the world as the game draws it.
    if (followed != nullptr) {
        view.player = followed->entity;
    } else if (shownScreen_.empty()) {
        view.player = startingPlayer(match.level);
    }
    showScreen(kScreenGame, followed != nullptr ? followed->screenShownAt : -1, {}, view);
    FaceList enemies;
    for (const EnemyEntity& enemy : match.enemies) {
        enemies = appendFaces(std::move(enemies), enemy.buildModel());
    }
    std::vector<OtherPlayer> others;
    for (const ArenaPlayer& other : match.players) {
        if (other.id != player && other.screen == kScreenGame) {
            others.push_back({names_ ? names_(other.id) : std::string(), other.entity.displayPosition,
                              other.entity.yaw, hues_[other.id]});
        }
    }
    RenderState& render = view.render;
    render.screenDrawn = true;  // keeps a render pass from drawing a half-replaced scene
    render.levelFaces = view.levelFaces;
    render.enemyFaces = std::move(enemies);
    showOtherPlayers(others, render);
    render.cameraPosition = view.player.displayPosition;
    render.cameraYaw = view.player.yaw;
    render.screenDrawn = false;
}

}  // namespace brickstorm
