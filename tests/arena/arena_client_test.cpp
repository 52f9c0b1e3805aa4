/*
 * Runs ArenaClient against a real in-memory ArenaServer, and also feeds clients raw protocol lines
 * directly. The fixture builds a server with two copies of the yard level. join() connects and
 * sends the join line. carry() moves each client's held keys to the server and hands back every
 * queued byte at once. tick() runs server ticks, carries until the first player's queue is empty,
 * and then lets every client show() into its own GameState view. The free tests skip the server
 * and check endings, the order of levels and frames, and which screens are drawn.
 */
#include "arena/arena_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arena/arena_server.h"
#include "core/game_state.h"
#include "sim/entity.h"
#include "sim/player_model.h"
#include "support/yard_level.h"

namespace brickstorm {
namespace {

// A real server object, and clients whose bytes go to it and come back from it at once, as a
// connection that always keeps up would carry them.
class ArenaClientTest : public ::testing::Test {
protected:
    // Both levels use the same yard text, so the second one is told apart only by its title, "The
    // keep", which the exit test reads from shownTitle.
    explicit ArenaClientTest(ArenaMode mode = ArenaMode::Coop)
        : server(ArenaServerSettings{mode,
                                     GameLevels({testing::yardLevelText(), testing::yardLevelText()},
                                                {{"The yard", "Mind the gap."}, {"The keep", ""}}),
                                     1, kMostArenaPlayers}) {}

    // One joined seat: the client under test, its connection id on the server, and the view that
    // show() fills each tick.
    struct Player {
        ArenaClient client;
        ConnectionId id;
        GameState view;
    };

    // Players are held by unique_ptr, so the returned reference stays valid when a later join
    // grows the vector; the carry after the join line brings back the welcome or the refusal.
    Player& join(const std::string& name) {
        Player& player =
            *players.emplace_back(std::make_unique<Player>(Player{ArenaClient(name), server.connect(), {}}));
        server.receive(player.id, player.client.joinLine());
        carry();
        return player;
    }

    // What each side has for the other, carried across.
    void carry() {
        // Keys go first, so a key pressed before a tick reaches the server before it runs; then
        // every pending byte is handed over and reported written, which empties the queue as a
        // connection that always keeps up would.
        for (const auto& player : players) {
            server.receive(player->id, player->client.takeKeys());
            const std::string_view bytes = server.pending(player->id);
            player->client.receive(bytes);
            server.wrote(player->id, bytes.size());
        }
    }

    // Each count runs one server tick followed by a full exchange, so views reflect that tick's
    // frame before the next one begins.
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            carry();
            server.tick();
            // Only the first player's queue is watched; carry() serves all players on each pass
            // until that queue is empty.
            while (!server.pending(players.front()->id).empty()) {
                carry();
            }
            for (const auto& player : players) {
                player->client.show(player->view);
            }
        }
    }

    ArenaServer server;
    std::vector<std::unique_ptr<Player>> players;
};

// One tick after joining, the client has the level text and the intro screen; the 9 and 'E' are
// expected values read back from the yard level as the client rebuilt it.
TEST_F(ArenaClientTest, AJoinedClientDrawsTheLevelTheServerSentOnItsLevelScreen) {
    Player& ann = join("ann");
    EXPECT_EQ(ann.client.joinLine(), "join 1 ann\n");
    EXPECT_TRUE(ann.client.joined());
    tick();
    EXPECT_EQ(ann.view.level.sizeX(), 9);
    EXPECT_EQ(ann.view.level.cellAt(4, 1, 2), 'E');
    ASSERT_NE(ann.view.levelFaces, nullptr);
    EXPECT_EQ(ann.view.screen, "levelintro");
    EXPECT_EQ(ann.view.render.drawScreen, "levelintro");
    EXPECT_EQ(ann.view.render.shownLevel, 1);
    EXPECT_EQ(ann.view.render.shownTitle, (LevelTitle{"The yard", "Mind the gap."}));
    EXPECT_FALSE(ann.client.show(ann.view)) << "nothing new since the last frame";
}

// Pressing 'x' and ticking twice takes both players from the intro screen to the game; only ann
// then holds 'w'.
TEST_F(ArenaClientTest, KeysGoToTheServerAndEachSeesTheOtherFromItsOwnPlace) {
    Player& ann = join("ann");
    Player& bob = join("bob");
    tick(2);
    ann.client.key('x');
    bob.client.key('x');
    tick(2);
    EXPECT_EQ(ann.view.render.drawScreen, "game");
    ann.client.key('w');
    tick(5);
    // Ann stepped, bob did not: each camera is its own player's, and each sees the enemy and
    // the other player as figures.
    EXPECT_DOUBLE_EQ(bob.view.render.cameraPosition.z, 0.0);
    EXPECT_GT(ann.view.render.cameraPosition.z, 0.0);
    // Counts the faces of this level's enemy model alone, so the other player's figure must add
    // exactly kPlayerFaceCount faces on each side.
    const std::size_t enemyAlone = EnemyEntity(ann.view.level).buildModel().size();
    EXPECT_EQ(ann.view.render.enemyFaces.size(), enemyAlone + kPlayerFaceCount);
    EXPECT_EQ(bob.view.render.enemyFaces.size(), enemyAlone + kPlayerFaceCount);
    // Each sees the other's name, and their figure in the hue the server gave them.
    ASSERT_EQ(ann.view.render.nameTags.size(), 1U);
    EXPECT_EQ(ann.view.render.nameTags[0].name, "bob");
    ASSERT_EQ(bob.view.render.nameTags.size(), 1U);
    EXPECT_EQ(bob.view.render.nameTags[0].name, "ann");
    EXPECT_NE(ann.view.render.nameTags[0].hue, bob.view.render.nameTags[0].hue);
    // The other player's figure is drawn last, and its face kind is derived from the hue the
    // server gave that player.
    EXPECT_EQ(ann.view.render.enemyFaces.back().kind, playerKind(ann.view.render.nameTags[0].hue));
}

// A fresh client holds no keys and takeKeys() returns nothing; 'w' travels as 119, while the mouse
// report and -1 are dropped and 224 and 75 pass as given.
TEST_F(ArenaClientTest, HeldKeysBecomeOneLineAndWhatTheProtocolCannotCarryIsDropped) {
    ArenaClient client("ann");
    EXPECT_EQ(client.takeKeys(), "");
    client.key('w');
    client.key(1 << 28);  // a mouse report
    client.key(-1);
    client.key(224);
    client.key(75);
    EXPECT_EQ(client.takeKeys(), "keys 119 224 75\n");
    // Forty presses exceed what one line carries: the line holds exactly kMostHeldKeys codes of
    // 100, which is 'd'.
    for (int i = 0; i < 40; ++i) {
        client.key('d');
    }
    std::string held = "keys";
    for (std::size_t i = 0; i < kMostHeldKeys; ++i) {
        held += " 100";
    }
    EXPECT_EQ(client.takeKeys(), held + "\n");
}

// After both leave the intro, ann walks for 30 ticks until she reaches the exit, and both players,
// not only ann, land on level 2's intro with its title.
TEST_F(ArenaClientTest, TheExitTakenBringsTheNextLevelWithItsScreenToEveryone) {
    Player& ann = join("ann");
    Player& bob = join("bob");
    tick(2);
    ann.client.key('x');
    bob.client.key('x');
    tick(2);
    for (int i = 0; i < 30; ++i) {
        ann.client.key('w');
        tick();
    }
    for (const Player* player : {&ann, &bob}) {
        EXPECT_EQ(player->view.levelNumber, 2);
        EXPECT_EQ(player->view.render.drawScreen, "levelintro");
        EXPECT_EQ(player->view.render.shownTitle.name, "The keep");
    }
}

// Runs the same fixture with a server in versus mode.
class VersusClientTest : public ArenaClientTest {
protected:
    VersusClientTest() : ArenaClientTest(ArenaMode::Versus) {}
};

// Before any frame the caption holds only its heading; after a tick it lists each player as
// kills/wins, and marks the reader's own entry with "(you)".
TEST_F(VersusClientTest, TheCaptionGivesEachPlayersKillsAndWins) {
    Player& ann = join("ann");
    join("bob");
    EXPECT_EQ(ann.client.caption(), "VERSUS  kills/wins:");
    tick();
    EXPECT_EQ(ann.client.caption(), "VERSUS  kills/wins:  ann 0/0 (you)  bob 0/0");
}

// Score lines read "name  kills, wins". After bob takes the exit he has 0 kills and 1 win and is
// listed first on both screens, each screen marking its own reader.
TEST_F(VersusClientTest, TheLevelScreenAfterARoundShowsTheScoresWinnerFirst) {
    Player& ann = join("ann");
    Player& bob = join("bob");
    tick(2);
    EXPECT_EQ(bob.view.render.scoreLines, (std::vector<std::string>{"ann  0, 0", "bob (you)  0, 0"}));
    bob.client.key('x');
    ann.client.key('x');
    tick(2);
    for (int i = 0; i < 30; ++i) {
        bob.client.key('w');
        tick();
    }
    ASSERT_EQ(ann.view.render.drawScreen, "levelintro");
    EXPECT_EQ(ann.view.render.scoreLines, (std::vector<std::string>{"bob  0, 1", "ann (you)  0, 0"}));
    EXPECT_EQ(bob.view.render.scoreLines, (std::vector<std::string>{"bob (you)  0, 1", "ann  0, 0"}));
}

// Ten players do not fit in the table: 9 lines come back, 8 names and a last line counting the 10
// − 8 = 2 not shown.
TEST_F(VersusClientTest, AManyPlayersScoreTableIsCut) {
    for (int i = 0; i < 10; ++i) {
        join("p" + std::to_string(i));
    }
    tick(2);
    const std::vector<std::string>& lines = players.front()->view.render.scoreLines;
    ASSERT_EQ(lines.size(), 9U);
    EXPECT_EQ(lines.back(), "and 2 more");
}

// In coop mode the level screen carries no score lines at all.
TEST_F(ArenaClientTest, ACoopLevelScreenHasNoScores) {
    Player& ann = join("ann");
    tick(2);
    EXPECT_EQ(ann.view.render.drawScreen, "levelintro");
    EXPECT_EQ(ann.view.render.scoreLines, std::vector<std::string>{});
}

// A byte stream for a fresh client, the ending text it must report, and whether the ending came
// before or after the join.
struct EndingCase {
    std::string bytes;
    std::string ending;
    ClientEnd kind;
};

// A welcome and a level 1 that the client accepts; tests use them to reach the joined state before
// the line under test.
const std::string kWelcome = "welcome 1 3 coop 0\n";
const std::string kLevelLines = "level 1 10\nname\nhint\ncells 001001001p\n";

// Any refusal or unreadable line before a welcome counts as NotJoined, and after a welcome as
// ServerEnded. In the second case the server's backslash comes out doubled in the told text.
TEST(ArenaClientEndingTest, WhatEndsTheMatchIsToldOnceWithTheServersReasonEscaped) {
    const std::vector<EndingCase> cases = {
        {"refused the name 'ann' is taken\n", "the server refused to let you join: the name 'ann' is taken",
         ClientEnd::NotJoined},
        {"refused \\e[2J\n", "the server refused to let you join: \\\\e[2J", ClientEnd::NotJoined},
        {"welcome 2 1 coop 0\n",
         "the server refused to let you join: the server speaks protocol version 2, this client version 1",
         ClientEnd::NotJoined},
        {"frame 1 1 game 0 0\n", "the server sent what this client cannot read: the world before the welcome",
         ClientEnd::NotJoined},
        {kWelcome + "bye the server is shutting down\n",
         "the server ended the match: the server is shutting down", ClientEnd::ServerEnded},
        {kWelcome + "frame 1 1 game 0 0\n",
         "the server sent what this client cannot read: a frame of level 1 before that level",
         ClientEnd::ServerEnded},
        {kWelcome + kLevelLines + "frame 1 2 game 0 0\n",
         "the server sent what this client cannot read: a frame of level 2 before that level",
         ClientEnd::ServerEnded},
        {kWelcome + "level 1 10\nname\nhint\ncells 0010010p1p\n",
         "the server sent what this client cannot read: level 1 is not a level", ClientEnd::ServerEnded},
        {kWelcome + kWelcome, "the server sent what this client cannot read: a second welcome",
         ClientEnd::ServerEnded},
        {kWelcome + "frame 1 1 game\x07\n",
         "the server sent what this client cannot read: the byte 0x07, not printable ASCII",
         ClientEnd::ServerEnded},
    };
    for (const EndingCase& c : cases) {
        ArenaClient client("ann");
        client.receive(c.bytes);
        client.lost("lost the server at x");  // what the server said first is what is told
        // A welcome after the ending must not revive the client; the ending stays as first told.
        client.receive(kWelcome);
        ASSERT_TRUE(client.ending().has_value()) << c.bytes;
        EXPECT_EQ(*client.ending(), c.ending) << c.bytes;
        EXPECT_EQ(client.endKind(), c.kind) << c.bytes;
        client.key('w');
        EXPECT_EQ(client.takeKeys(), "") << "an ended match takes no keys";
    }
}

// Frames and levels come in one read as often as not: a frame of the level before one just
// come is never drawn on its cells.
TEST(ArenaClientLevelTest, OnlyAFrameOfTheNewestLevelIsDrawn) {
    // Level 2 arrives in the same read as a frame of level 1. show() draws nothing, because no
    // frame of the newest level has come yet.
    ArenaClient client("ann");
    GameState view;
    client.receive(kWelcome + kLevelLines + "frame 1 1 levelintro 0 0\nlevel 2 10\nname Two\nhint\ncells " +
                   "001001001p\n");
    EXPECT_FALSE(client.show(view));
    // The first frame of level 2 is drawn, with level 2's title on its intro screen.
    client.receive("frame 2 2 levelintro 0 0\n");
    EXPECT_TRUE(client.show(view));
    EXPECT_EQ(view.levelNumber, 2);
    EXPECT_EQ(view.render.shownTitle.name, "Two");
    EXPECT_EQ(view.render.drawScreen, "levelintro");
}

// A second "ann" is refused, and nameTaken() is true only for that refusal: a later join as bob
// and a "server is full" refusal both leave it false.
TEST_F(ArenaClientTest, AJoinRefusedForItsNameSaysSo) {
    join("ann");
    Player& again = join("ann");
    EXPECT_FALSE(again.client.joined());
    EXPECT_TRUE(again.client.nameTaken());
    Player& other = join("bob");
    EXPECT_FALSE(other.client.nameTaken());
    ArenaClient full("cy");
    full.receive("refused the server is full\n");
    EXPECT_FALSE(full.nameTaken());
}

// The player's own screen decides what is drawn: a text screen is asked for once, each time it
// comes, and only the other players on the game screen stand in the world.
TEST(ArenaClientLevelTest, EachScreenIsShownWhenItComesAndOnlyPlayersInTheGameAreDrawn) {
    // The lambda builds a frame header carrying the reader's own screen, followed by ann's and
    // bob's player lines. The first "{}" takes ann's screen and the second bob's, so each frame
    // sets both players' screens.
    ArenaClient client("ann");
    GameState view;
    const std::string players = "player 3 0 0 1000 0 0 {} 0 0 ann\nplayer 4 1 0 1000 2000 0 {} 0 0 bob\n";
    const auto frame = [&](int tick, const std::string& own, const std::string& bob,
                           const std::string& message) {
        std::string lines = "frame " + std::to_string(tick) + " 1 " + own + " 2 0" +
                            (message.empty() ? "" : " ") + message + "\n" + players;
        lines.replace(lines.find("{}"), 2, own);
        lines.replace(lines.find("{}"), 2, bob);
        return lines;
    };
    client.receive(kWelcome + kLevelLines + frame(1, "game", "levelintro", ""));
    ASSERT_TRUE(client.show(view));
    EXPECT_EQ(view.render.drawScreen, "game");
    EXPECT_TRUE(view.render.enemyFaces.empty()) << "bob is on his level screen, not in the world";
    client.receive(frame(2, "game", "game", ""));
    client.show(view);
    // Once bob's screen is "game", his figure adds exactly one player's faces.
    EXPECT_EQ(view.render.enemyFaces.size(), kPlayerFaceCount);

    client.receive(frame(3, "death", "game", "You were shot."));
    client.show(view);
    EXPECT_EQ(view.render.drawScreen, "death");
    EXPECT_EQ(view.render.deathMessage, "You were shot.");
    // screenDrawn false asks for the death screen to be drawn; the next frame with the same screen
    // must leave the flag as the render thread set it.
    EXPECT_FALSE(view.render.screenDrawn);
    view.render.screenDrawn = true;  // as the render thread marks it
    client.receive(frame(4, "death", "game", "You were shot."));
    client.show(view);
    EXPECT_TRUE(view.render.screenDrawn) << "a text screen standing is not asked for again";
    client.receive(frame(5, "game", "game", ""));
    client.show(view);
    EXPECT_EQ(view.render.drawScreen, "game");
}

// Losing the connection after the welcome with no bye reports lost()'s own text, and counts as
// ServerEnded.
TEST(ArenaClientEndingTest, AConnectionLostWithoutAWordIsToldAsLost) {
    ArenaClient client("ann");
    client.receive(kWelcome + kLevelLines);
    EXPECT_FALSE(client.ending().has_value());
    client.lost("lost the server at x");
    EXPECT_EQ(client.ending(), "lost the server at x");
    EXPECT_EQ(client.endKind(), ClientEnd::ServerEnded);
}

}  // namespace
}  // namespace brickstorm
