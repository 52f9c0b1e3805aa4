#include "recording/match_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "screens/screens.h"
#include "sim/player_model.h"
#include "support/recording_console.h"
#include "support/text_lines.h"
#include "support/yard_level.h"

namespace brickstorm {
namespace {

constexpr std::size_t kEnemyFaces = 6;                  // an enemy's model
constexpr std::size_t kPlayerFaces = kPlayerFaceCount;  // another player's figure

class MatchViewTest : public ::testing::Test {
protected:
    MatchViewTest()
        : match(
              startArena(ArenaMode::Coop, GameLevels({testing::yardLevelText(), testing::yardLevelText()}))) {
        addArenaPlayer(match, kAnn);
        addArenaPlayer(match, kBob);
        view.levels = match.levels;
    }

    void tick(const std::vector<ArenaKey>& keys = {}, int count = 1) {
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
    EXPECT_EQ(view.render.enemyFaces.size(), kEnemyFaces);  // the enemy: bob is not in the world yet
    EXPECT_TRUE(view.render.nameTags.empty());

    tick({{kBob, 'x'}});
    shown.show(match, kAnn, view);
    ASSERT_EQ(view.render.enemyFaces.size(), kEnemyFaces + kPlayerFaces);  // and bob
    EXPECT_EQ(view.render.enemyFaces.back().kind, playerKind(1));          // in the second hue

    // Followed by bob, ann is the figure and bob the camera.
    MatchView bobs;
    GameState bobsView;
    bobsView.levels = match.levels;
    bobs.show(match, kBob, bobsView);
    EXPECT_EQ(bobsView.render.cameraPosition, findArenaPlayer(match, kBob)->entity.displayPosition);
    EXPECT_EQ(bobsView.render.enemyFaces.size(), kEnemyFaces + kPlayerFaces);
    EXPECT_EQ(bobsView.render.enemyFaces.back().kind, playerKind(0));
}

// The names come from the recording; the hues are handed out as the server hands them out: in
// the order the players joined, a hue freed by a player who left going to the next to join.
TEST_F(MatchViewTest, OthersAreNamedAndKeepTheirHuesWhileTheyStay) {
    MatchView named(
        [](std::int32_t id) { return id == kBob ? std::string("bob") : "p" + std::to_string(id); });
    tick({}, 2);
    tick({{kAnn, 'x'}, {kBob, 'x'}});
    named.show(match, kAnn, view);
    const ArenaPlayer& bob = *findArenaPlayer(match, kBob);
    ASSERT_EQ(view.render.nameTags.size(), 1U);
    EXPECT_EQ(view.render.nameTags[0], (NameTag{"bob", bob.entity.displayPosition, 1, bob.entity.yaw}));

    removeArenaPlayer(match, kAnn);
    addArenaPlayer(match, 3);
    addArenaPlayer(match, 4);
    tick({}, 2);
    tick({{3, 'x'}, {4, 'x'}});
    named.show(match, kBob, view);
    ASSERT_EQ(view.render.nameTags.size(), 2U);
    EXPECT_EQ(view.render.nameTags[0].name, "p3");
    EXPECT_EQ(view.render.nameTags[0].hue, 0U);  // ann's, free again
    EXPECT_EQ(view.render.nameTags[1].name, "p4");
    EXPECT_EQ(view.render.nameTags[1].hue, 2U);
    named.show(match, 3, view);
    EXPECT_EQ(view.render.nameTags[0].name, "bob");
    EXPECT_EQ(view.render.nameTags[0].hue, 1U);  // bob keeps his
}

// What a person watching ann sees once bob has stepped ahead of her: his figure, not an enemy's,
// with his name on the line above it.
TEST_F(MatchViewTest, TheDrawnFrameShowsAnotherPlayersFigureWithTheirName) {
    MatchView named([](std::int32_t id) { return id == kBob ? std::string("bob") : std::string("ann"); });
    tick({}, 2);
    tick({{kAnn, 'x'}, {kBob, 'x'}});
    tick({{kBob, 'w'}}, 20);
    named.show(match, kAnn, view);
    std::mutex lock;
    testing::RecordingConsole console;
    drawScreens(view, lock, console);
    const std::vector<std::string> lines = testing::splitLines(console.lastPage());
    const auto has = [](const std::string& line, unsigned char c) {
        return line.find(static_cast<char>(c)) != std::string::npos;
    };
    const auto label = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("bob") != std::string::npos;
    });
    ASSERT_NE(label, lines.end()) << console.lastPage();
    const auto column = label->find("bob") + 1;
    const std::string& below = *(label + 1);
    EXPECT_EQ(static_cast<unsigned char>(below[column]), kFillTheta) << console.lastPage();
    const auto body = std::find_if(label, lines.end(), [&](const std::string& line) {
        return has(line, kFillDoubleCross) || has(line, kFillDoubleVertical);
    });
    EXPECT_NE(body, lines.end()) << console.lastPage();
    EXPECT_EQ(console.lastPage().find("ann"), std::string::npos);  // no name of her own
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
