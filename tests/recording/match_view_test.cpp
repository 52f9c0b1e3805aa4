#include "recording/match_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.h"

namespace brickstorm {
namespace {

// A level 9 wide and 12 deep on a floor, its start at (4, 1, 0), an exit two cells ahead of it,
// and an enemy far off in a corner.
std::string viewLevelText() {
    constexpr std::size_t kWidth = 9;
    constexpr std::size_t kLayer = kWidth * 12;
    std::string ground(kLayer, '0');
    ground[11 * kWidth + 4] = 'p';
    ground[9 * kWidth + 4] = 'E';
    ground[0] = 'e';
    return "009003012" + std::string(kLayer, 'b') + ground + std::string(kLayer, '0');
}

constexpr std::size_t kFigureFaces = 6;  // an enemy's model, and the stand-in for another player

class MatchViewTest : public ::testing::Test {
protected:
    MatchViewTest() : match(startArena(ArenaMode::Coop, GameLevels({viewLevelText(), viewLevelText()}))) {
        addArenaPlayer(match, kAnn);
        addArenaPlayer(match, kBob);
        view.levels = match.levels;
    }

    void tick(std::vector<ArenaKey> keys = {}, int count = 1) {
        for (int i = 0; i < count; ++i) {
            arenaTick(match, i == 0 ? keys : std::vector<ArenaKey>{});
        }
    }

    static constexpr std::int32_t kAnn = 1;
    static constexpr std::int32_t kBob = 2;
    ArenaState match;
    GameState view;
    MatchView shown;
};

TEST_F(MatchViewTest, ShowsTheFollowedPlayersScreensEachAskedForOnce) {
    shown.show(match, kAnn, view);
    EXPECT_EQ(view.screen, kScreenLevelIntro);
    EXPECT_EQ(view.render.drawScreen, kScreenLevelIntro);
    EXPECT_EQ(view.render.shownLevel, 1);
    EXPECT_FALSE(view.render.screenDrawn);

    // Drawn once, the level screen is not asked for again while it stands.
    view.render.screenDrawn = true;
    tick({}, 2);
    shown.show(match, kAnn, view);
    EXPECT_TRUE(view.render.screenDrawn);

    // Bob leaves his level screen; ann stays on hers and sees none of the world.
    tick({{kBob, 'x'}});
    shown.show(match, kAnn, view);
    EXPECT_EQ(view.render.drawScreen, kScreenLevelIntro);
    EXPECT_TRUE(view.render.screenDrawn);

    // Ann steps into the level and on to the exit: the next level's screen.
    tick({{kAnn, 'x'}});
    tick({{kAnn, 'w'}}, 20);
    tick({{kAnn, 'w'}}, 20);
    shown.show(match, kAnn, view);
    EXPECT_EQ(match.levelNumber, 2);
    EXPECT_EQ(view.render.drawScreen, kScreenLevelIntro);
    EXPECT_EQ(view.render.shownLevel, 2);
    EXPECT_FALSE(view.render.screenDrawn);
}

TEST_F(MatchViewTest, OnTheGameScreenTheWorldIsSeenFromTheFollowedPlayerWithTheOthersInIt) {
    tick({}, 2);
    tick({{kAnn, 'x'}, {kAnn, 'd'}});
    tick({}, 3);
    shown.show(match, kAnn, view);
    const ArenaPlayer& ann = *findArenaPlayer(match, kAnn);
    EXPECT_EQ(view.render.drawScreen, kScreenGame);
    EXPECT_EQ(view.render.cameraPosition, ann.entity.displayPosition);
    EXPECT_EQ(view.render.cameraYaw, ann.entity.yaw);
    EXPECT_GT(view.render.cameraYaw, 0.0);  // in the middle of her turn
    EXPECT_NE(view.render.levelFaces, nullptr);
    EXPECT_EQ(view.render.enemyFaces.size(), kFigureFaces);  // the enemy: bob is not in the world yet

    tick({{kBob, 'x'}});
    shown.show(match, kAnn, view);
    EXPECT_EQ(view.render.enemyFaces.size(), 2 * kFigureFaces);  // and bob

    // Followed by bob, ann is the figure and bob the camera.
    MatchView bobs;
    GameState bobsView;
    bobsView.levels = match.levels;
    bobs.show(match, kBob, bobsView);
    EXPECT_EQ(bobsView.render.cameraPosition, findArenaPlayer(match, kBob)->entity.displayPosition);
    EXPECT_EQ(bobsView.render.enemyFaces.size(), 2 * kFigureFaces);
}

TEST_F(MatchViewTest, FromOutsideTheMatchTheWorldIsSeenFromWhereThePlayerLastStood) {
    shown.show(match, -1, view);
    EXPECT_EQ(view.render.drawScreen, kScreenGame);
    EXPECT_EQ(view.render.cameraPosition, match.level.playerStart);

    tick({}, 2);
    tick({{kAnn, 'x'}, {kAnn, 'w'}});
    tick({}, 5);
    shown.show(match, kAnn, view);
    const Vec3 stood = view.render.cameraPosition;
    removeArenaPlayer(match, kAnn);
    tick({}, 5);
    shown.show(match, -1, view);
    EXPECT_EQ(view.render.drawScreen, kScreenGame);
    EXPECT_EQ(view.render.cameraPosition, stood);
}

}  // namespace
}  // namespace brickstorm
