#include "recording/match_view.h"

#include <memory>

#include "core/level_loading.h"
#include "render/scene.h"

namespace brickstorm {

namespace {

// Another player, drawn as a figure of an enemy's shape where it stands and faces.
FaceList figureOf(const ArenaPlayer& player, const Level& level) {
    EnemyEntity figure(level);
    figure.displayPosition = player.entity.displayPosition;
    figure.yaw = player.entity.yaw;
    return figure.buildModel();
}

}  // namespace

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
    FaceList others;
    for (const EnemyEntity& enemy : match.enemies) {
        others = appendFaces(std::move(others), enemy.buildModel());
    }
    for (const ArenaPlayer& other : match.players) {
        if (other.id != player && other.screen == kScreenGame) {
            others = appendFaces(std::move(others), figureOf(other, match.level));
        }
    }
    RenderState& render = view.render;
    render.screenDrawn = true;  // keeps a render pass from drawing a half-replaced scene
    render.levelFaces = view.levelFaces;
    render.enemyFaces = std::move(others);
    render.cameraPosition = view.player.displayPosition;
    render.cameraYaw = view.player.yaw;
    render.screenDrawn = false;
}

}  // namespace brickstorm
