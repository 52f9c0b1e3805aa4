/*
 * Drives ArenaServer with no sockets. A FakeClient takes a connection and hands its bytes straight
 * to receive(). It reads queued bytes through a ServerStreamReader only when a test asks, and then
 * reports them written. The fixture ticks the server with a chosen set of reading clients. It
 * gathers event lines into a running log and returns closed ids sorted. Because reading is
 * explicit, tests can starve a client, stop it partway through a frame, or let queues build, and
 * then check what the server drops, replaces or closes.
 */
#include "arena/arena_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "arena/protocol_reader.h"
#include "core/game_state.h"
#include "support/yard_level.h"

namespace brickstorm {
namespace {

// One end of a connection as a client sees it: what it sends goes to the server at once, and
// it reads what the server has queued only when the test says so.
class FakeClient {
public:
    // Connecting in the constructor means a fake that never sends still holds a connection; the
    // ten-second join test depends on this.
    explicit FakeClient(ArenaServer& server) : server_(server), id(server.connect()) {}

    // There is no queue on this side: each call reaches the server's receive() at once, so
    // refusals and drops are logged before any tick.
    void send(const std::string& bytes) { server_.receive(id, bytes); }
    void join(const std::string& name) { send(encoded(JoinMessage{kArenaProtocolVersion, name})); }
    void keys(std::vector<int> codes) { send(encoded(KeysMessage{std::move(codes)})); }

    // Reads what the server has queued, up to `most` bytes.
    void read(std::size_t most = std::numeric_limits<std::size_t>::max()) {
        for (std::string_view bytes = server_.pending(id); !bytes.empty() && most > 0;
             bytes = server_.pending(id)) {
            bytes = bytes.substr(0, most);
            // Any parse error fails the test and ends this read only, since ASSERT returns from
            // the helper.
            ASSERT_EQ(reader_.read(bytes, got), std::nullopt);
            server_.wrote(id, bytes.size());
            most -= bytes.size();
        }
    }

    // Picks out the messages of one type, in the order they arrived.
    template <typename Message>
    std::vector<Message> all() const {
        std::vector<Message> found;
        for (const ServerMessage& message : got) {
            if (const auto* m = std::get_if<Message>(&message)) {
                found.push_back(*m);
            }
        }
        return found;
    }
    // Returns a default WorldFrame when none has come, so a test that checks its fields fails
    // without reading past an empty vector.
    WorldFrame lastFrame() const {
        const std::vector<WorldFrame> frames = all<WorldFrame>();
        return frames.empty() ? WorldFrame{} : frames.back();
    }

private:
    // A reference: the server must outlive the fake. The fixture declares server before clients,
    // so the clients are destroyed first.
    ArenaServer& server_;
    // Kept across read() calls so that a frame split between two reads is parsed whole.
    ServerStreamReader reader_;

public:
    const ConnectionId id;
    // Every message parsed so far, in arrival order.
    std::vector<ServerMessage> got;
};

class ArenaServerTest : public ::testing::Test {
protected:
    // Both levels are the yard text. mostPlayers defaults to the protocol's maximum, and the
    // full-server fixture lowers it to 1.
    explicit ArenaServerTest(ArenaMode mode = ArenaMode::Coop, std::int32_t mostPlayers = kMostArenaPlayers)
        : server(ArenaServerSettings{mode, GameLevels({testing::yardLevelText(), testing::yardLevelText()}), 1,
                                     mostPlayers}) {}

    // Held by unique_ptr, so references returned to a test stay valid as more clients are added.
    FakeClient& client() { return *clients.emplace_back(std::make_unique<FakeClient>(server)); }

    // Ticks, with every reading client reading after each tick.
    void tick(int count = 1, const std::vector<FakeClient*>& reading = {}) {
        for (int i = 0; i < count; ++i) {
            server.tick();
            for (FakeClient* each : reading) {
                each->read();
            }
        }
    }

    // Returns only the lines new since the last call, while log keeps all of them, so a test can
    // check both the latest events and the whole history.
    std::vector<std::string> events() {
        std::vector<std::string> lines = server.takeEventLines();
        log.insert(log.end(), lines.begin(), lines.end());
        return lines;
    }
    // Sorted so that comparisons do not depend on the order in which the server closed
    // connections.
    std::vector<ConnectionId> closed() {
        std::vector<ConnectionId> ids = server.takeClosed();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    ArenaServer server;
    std::vector<std::unique_ptr<FakeClient>> clients;
    std::vector<std::string> log;
};

// Joining logs "level 1" before the first join, then one line per player; each welcome gives the
// player's own number, so ann and bob differ.
TEST_F(ArenaServerTest, JoinedPlayersAreWelcomedAndGetAFrameOfTheWorldEveryTick) {
    FakeClient& ann = client();
    FakeClient& bob = client();
    ann.join("ann");
    bob.join("bob");
    EXPECT_EQ(events(), (std::vector<std::string>{"level 1", "joined ann", "joined bob"}));
    tick(1, {&ann, &bob});

    ASSERT_EQ(ann.all<WelcomeMessage>(), (std::vector<WelcomeMessage>{{kArenaProtocolVersion, 1, false, 0}}));
    ASSERT_EQ(bob.all<WelcomeMessage>(), (std::vector<WelcomeMessage>{{kArenaProtocolVersion, 2, false, 1}}));
    const WorldFrame frame = bob.lastFrame();
    EXPECT_EQ(frame.tick, 1);
    EXPECT_EQ(frame.level, 1);
    EXPECT_EQ(frame.screen, "levelintro");
    ASSERT_EQ(frame.players.size(), 2U);
    EXPECT_EQ(frame.players[0], (FramePlayer{1, 0, 4000, 1000, 0, 0, "levelintro", 0, 0, "ann"}));
    EXPECT_EQ(frame.players[1].name, "bob");
    EXPECT_EQ(frame.enemies, (std::vector<FrameEnemy>{{0, 1000, 11000, 0}}));

    // Keys go in the order the server took them; each client sees the other move.
    tick(1, {&ann, &bob});
    // Keys sent between ticks are applied on the ticks that follow, in the order received.
    ann.keys({'x', 'w'});
    bob.keys({'x', 'd'});
    tick(5, {&ann, &bob});
    const WorldFrame seen = bob.lastFrame();
    EXPECT_EQ(seen.screen, "game");
    // Frame positions are thousandths of a unit, as the enemies test rebuilds them, so 250 means
    // ann has moved 0.25 along z in five ticks.
    EXPECT_EQ(seen.players[0].z, 250);    // ann is 5 ticks into a step
    EXPECT_EQ(seen.players[1].yaw, 225);  // bob 5 ticks into a turn
    EXPECT_EQ(ann.lastFrame().players, seen.players);
}

// After ann walks to the exit, the log holds her exit line and ends on "level 2", and both
// players' frames switch to level 2's intro.
TEST_F(ArenaServerTest, TheExitAndTheLevelAreLoggedAndEveryoneSeesTheNextLevelScreen) {
    FakeClient& ann = client();
    FakeClient& bob = client();
    ann.join("ann");
    bob.join("bob");
    tick(2, {&ann, &bob});
    ann.keys({'x', 'w'});
    bob.keys({'x'});
    tick(20, {&ann, &bob});
    ann.keys({'w'});
    tick(10, {&ann, &bob});
    events();
    EXPECT_NE(std::find(log.begin(), log.end(), "ann reached the exit"), log.end());
    EXPECT_EQ(log.back(), "level 2");
    EXPECT_EQ(bob.lastFrame().level, 2);
    EXPECT_EQ(bob.lastFrame().screen, "levelintro");
    EXPECT_EQ(ann.lastFrame().screen, "levelintro");
}

// A client brings no level files: each level comes to it once, before its first frame of it.
TEST_F(ArenaServerTest, EachLevelIsSentOnceBeforeItsFirstFrame) {
    FakeClient& ann = client();
    ann.join("ann");
    tick(2, {&ann});
    ann.keys({'x', 'w'});
    tick(20, {&ann});
    ann.keys({'w'});
    tick(10, {&ann});
    FakeClient& bob = client();
    bob.join("bob");
    tick(1, {&ann, &bob});
    for (const FakeClient* seen : {&ann, &bob}) {
        // Starts at 0, so a frame that arrives before any level text fails the check.
        std::int32_t level = 0;
        std::vector<std::int32_t> levels;
        for (const ServerMessage& message : seen->got) {
            if (const auto* sent = std::get_if<LevelMessage>(&message)) {
                EXPECT_EQ(sent->text, testing::yardLevelText());
                level = sent->number;
                levels.push_back(level);
            } else if (const auto* frame = std::get_if<WorldFrame>(&message)) {
                EXPECT_EQ(frame->level, level) << "a frame before its level";
            }
        }
        const std::vector<std::int32_t> expected =
            seen == &ann ? std::vector<std::int32_t>{1, 2} : std::vector<std::int32_t>{2};
        EXPECT_EQ(levels, expected);
    }
}

// Only ann's own frame shows the death screen and kFellToDeath; bob stays on "game" with no
// message, yet sees ann's entry marked "death".
TEST_F(ArenaServerTest, ADeathIsLoggedAndOnlyTheDeadSeeTheirDeathScreen) {
    FakeClient& ann = client();
    FakeClient& bob = client();
    ann.join("ann");
    bob.join("bob");
    tick(2, {&ann, &bob});
    ann.keys({'x', 's'});  // back off the floor's edge, and down
    bob.keys({'x'});
    tick(100, {&ann, &bob});
    events();
    EXPECT_NE(std::find(log.begin(), log.end(), "ann fell to their death"), log.end());
    EXPECT_EQ(ann.lastFrame().screen, "death");
    EXPECT_EQ(ann.lastFrame().message, kFellToDeath);
    EXPECT_EQ(bob.lastFrame().screen, "game");
    EXPECT_EQ(bob.lastFrame().message, "");
    EXPECT_EQ(bob.lastFrame().players[0].screen, "death");
}

struct RefusalCase {
    const char* what;
    std::string bytes;
    std::string reason;
};

// Ann joins first so her name is taken. Each case is a new connection whose first line cannot be
// accepted: it gets exactly one refusal, is closed, and logs one line, and ann stays the only
// player.
TEST_F(ArenaServerTest, AJoinThatCannotBeTakenIsRefusedWithItsReasonAndClosed) {
    client().join("ann");
    events();
    const std::vector<RefusalCase> cases = {
        {"another version", "join 2 ann\n", "this server speaks protocol version 1, the client version 2"},
        {"a name taken", "join 1 ann\n", "the name 'ann' is taken"},
        {"a bad name", "join 1 \\x1b\n", "the name '\\\\x1b' is not 1 to 16 letters, digits, '-', '_' or '.'"},
        {"keys first", "keys 119\n", "keys before joining"},
        {"not the protocol", "GET / HTTP/1.1\r\n", "the byte 0x0D, not printable ASCII"},
    };
    for (const RefusalCase& c : cases) {
        FakeClient& refused = client();
        refused.send(c.bytes);
        refused.send("join 1 late\n");  // nothing after a refusal is read
        refused.read();
        EXPECT_EQ(refused.got, (std::vector<ServerMessage>{RefusedMessage{c.reason}})) << c.what;
        EXPECT_EQ(closed(), (std::vector<ConnectionId>{refused.id})) << c.what;
        EXPECT_EQ(events(), (std::vector<std::string>{"refused a client (" + c.reason + ")"}))
            << c.what;  // the log shows the reason escaped as it stands
    }
    EXPECT_EQ(server.match().players.size(), 1U);
}

// Neither a connection that sends nothing nor a half-sent join line counts as joining.
TEST_F(ArenaServerTest, AConnectionThatNeverJoinsIsRefusedAfterTenSeconds) {
    FakeClient& silent = client();
    FakeClient& halfway = client();
    halfway.send("join 1 a");  // a join line never finished
    // Exactly kMostJoinTicks ticks are still within the limit; the refusal comes on the tick
    // after.
    tick(static_cast<int>(kMostJoinTicks));
    EXPECT_EQ(closed(), (std::vector<ConnectionId>{}));
    // Connected just before that tick, late is still well within its own limit when the others are
    // refused.
    FakeClient& late = client();
    tick();
    silent.read();
    halfway.read();
    const std::string reason = "no join within 10 seconds";
    EXPECT_EQ(silent.got, (std::vector<ServerMessage>{RefusedMessage{reason}}));
    EXPECT_EQ(halfway.got, (std::vector<ServerMessage>{RefusedMessage{reason}}));
    EXPECT_EQ(closed(), (std::vector<ConnectionId>{silent.id, halfway.id}));
    late.join("late");  // the newer connection has its own ten seconds
    late.read();
    EXPECT_EQ(late.all<WelcomeMessage>().size(), 1U);
}

// A server with room for one player.
class FullArenaServerTest : public ArenaServerTest {
protected:
    FullArenaServerTest() : ArenaServerTest(ArenaMode::Coop, 1) {}
};

// Bob is refused while ann plays. Once ann leaves with a bare "leave", logged as "(left)", the
// seat is free and cy is welcomed.
TEST_F(FullArenaServerTest, AFullServerRefusesAndAFreedPlaceIsTakenAgain) {
    FakeClient& ann = client();
    ann.join("ann");
    FakeClient& bob = client();
    bob.join("bob");
    bob.read();
    EXPECT_EQ(bob.got, (std::vector<ServerMessage>{RefusedMessage{"the server is full"}}));
    ann.send("leave\n");
    FakeClient& cy = client();
    cy.join("cy");
    cy.read();
    EXPECT_EQ(cy.all<WelcomeMessage>().size(), 1U);
    events();
    EXPECT_NE(std::find(log.begin(), log.end(), "left ann (left)"), log.end());
}

// The keys line before the bad byte is valid. The byte 0x01 drops bob during receive() itself,
// with a logged reason, a bye carrying the same text, and a close, while ann's next frame holds
// one player.
TEST_F(ArenaServerTest, AClientBreakingTheProtocolIsDroppedAndTheOthersPlayOn) {
    FakeClient& ann = client();
    FakeClient& bob = client();
    ann.join("ann");
    bob.join("bob");
    tick(1, {&ann, &bob});
    events();
    bob.send("keys 119\n\x01garbage");
    EXPECT_EQ(events(), (std::vector<std::string>{"left bob (dropped: the byte 0x01, not printable ASCII)"}));
    bob.read();
    EXPECT_EQ(bob.got.back(), ServerMessage(ByeMessage{"the byte 0x01, not printable ASCII"}));
    EXPECT_EQ(closed(), (std::vector<ConnectionId>{bob.id}));
    tick(1, {&ann});
    EXPECT_EQ(ann.lastFrame().players.size(), 1U);
    EXPECT_EQ(server.match().players.size(), 1U);
}

// Two batches of 16 make 32 keys in one tick, which is accepted; the next tick's 16 + 16 + 1 = 33
// drops ann before any tick runs, and the log holds her whole stay.
TEST_F(ArenaServerTest, SomeoneTypingFasterThanAnyoneCanIsDropped) {
    FakeClient& ann = client();
    ann.join("ann");
    for (int i = 0; i < 2; ++i) {
        ann.keys(std::vector<int>(16, 'a'));
    }
    tick(1, {&ann});  // 32 keys in one tick are taken
    EXPECT_EQ(server.match().players.size(), 1U);
    for (int i = 0; i < 2; ++i) {
        ann.keys(std::vector<int>(16, 'a'));
    }
    ann.keys({'a'});
    events();
    EXPECT_EQ(log, (std::vector<std::string>{"level 1", "joined ann",
                                             "left ann (dropped: more than 32 keys in one tick)"}));
    EXPECT_TRUE(server.match().players.empty());
}

// Bob reads 10 bytes of his welcome and then stops. He survives kMostTicksBehind ticks and is
// dropped on the next one. His queue never exceeds 400 bytes plus the level message.
TEST_F(ArenaServerTest, AClientThatStopsReadingIsDroppedAfterTwoSecondsWithItsQueueKeptShort) {
    FakeClient& ann = client();
    FakeClient& bob = client();
    ann.join("ann");
    bob.join("bob");
    bob.read(10);  // part of its welcome, then nothing more
    std::size_t mostPending = 0;
    for (int t = 0; t < kMostTicksBehind; ++t) {
        tick(1, {&ann});
        mostPending = std::max(mostPending, server.queuedBytes(bob.id));
    }
    EXPECT_EQ(server.match().players.size(), 2U);
    events();
    tick(1, {&ann});
    EXPECT_EQ(events(), (std::vector<std::string>{"left bob (dropped: more than 2 seconds behind)"}));
    EXPECT_EQ(server.match().players.size(), 1U);
    // Its queue held its welcome, its level and at most one frame: newer frames replace unbegun
    // ones.
    EXPECT_LT(mostPending, 400U + encoded(LevelMessage{1, {}, testing::yardLevelText()}).size());

    // The goodbye follows the part of the welcome begun; never read, it is given up in time.
    EXPECT_TRUE(closed().empty());
    // The bye waits behind the half-read welcome, and with nothing read the connection is closed
    // only after kMostClosingTicks more ticks.
    tick(static_cast<int>(kMostClosingTicks) + 1, {&ann});
    EXPECT_EQ(closed(), (std::vector<ConnectionId>{bob.id}));
    EXPECT_EQ(ann.lastFrame().players.size(), 1U);
}

// The first tick queues the level and frame 1. Reading the level plus 5 bytes starts frame 1.
// Frames 2 and 3 are then replaced by 4, so the reader gets frames 1 and 4.
TEST_F(ArenaServerTest, AFrameBegunIsFinishedBeforeANewerOne) {
    FakeClient& ann = client();
    ann.join("ann");
    ann.read();
    tick();
    ann.read(encoded(LevelMessage{1, {}, testing::yardLevelText()}).size() +
             5);  // the level, then a frame begun
    const std::string_view rest = server.pending(ann.id);
    ASSERT_FALSE(rest.empty());
    tick(3);
    ann.read();  // the rest of the first frame, then the newest one
    const std::vector<WorldFrame> frames = ann.all<WorldFrame>();
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_EQ(frames[0].tick, 1);
    EXPECT_EQ(frames[1].tick, 4);
}

// Three ways out: a lost connection logs "connection closed", a leave message logs its own reason,
// and a bare leave logs "left". All three are closed, and no connection remains.
TEST_F(ArenaServerTest, ALostOrLeavingClientLeavesWithItsReason) {
    FakeClient& ann = client();
    FakeClient& bob = client();
    FakeClient& cy = client();
    ann.join("ann");
    bob.join("bob");
    cy.join("cy");
    events();
    server.lost(ann.id);
    bob.send(encoded(LeaveMessage{"time for tea"}));
    cy.send("leave\n");
    EXPECT_EQ(events(), (std::vector<std::string>{"left ann (connection closed)", "left bob (time for tea)",
                                                  "left cy (left)"}));
    EXPECT_EQ(closed(), (std::vector<ConnectionId>{ann.id, bob.id, cy.id}));
    EXPECT_EQ(server.connectionCount(), 0U);
    EXPECT_TRUE(server.match().players.empty());
}

// end() logs its reason and then each player's leaving. The joined player and the connection still
// waiting both get a bye with the reason, and a connection made afterwards is refused with it. All
// three are closed.
TEST_F(ArenaServerTest, EndingSaysGoodbyeToEveryoneAndRefusesNewcomers) {
    FakeClient& ann = client();
    FakeClient& waiting = client();
    ann.join("ann");
    tick(1, {&ann});
    events();
    server.end("the server is ending");
    EXPECT_EQ(events(),
              (std::vector<std::string>{"ending (the server is ending)", "left ann (the server ended)"}));
    ann.read();
    waiting.read();
    EXPECT_EQ(ann.got.back(), ServerMessage(ByeMessage{"the server is ending"}));
    EXPECT_EQ(waiting.got, (std::vector<ServerMessage>{ByeMessage{"the server is ending"}}));
    FakeClient& late = client();
    late.read();
    EXPECT_EQ(late.got, (std::vector<ServerMessage>{RefusedMessage{"the server is ending"}}));
    EXPECT_EQ(closed(), (std::vector<ConnectionId>{ann.id, waiting.id, late.id}));
}

class VersusArenaServerTest : public ArenaServerTest {
protected:
    VersusArenaServerTest() : ArenaServerTest(ArenaMode::Versus) {}
};

// Bob walks forward, then ann's 'r' shot kills him. The log names the shooter, ann's entry counts
// 1 kill, and bob's own frame shows his death with kShotDead.
TEST_F(VersusArenaServerTest, AShotIsLoggedWithTheShooterAndTheScoreIsInEveryFrame) {
    FakeClient& ann = client();
    FakeClient& bob = client();
    ann.join("ann");
    bob.join("bob");
    tick(2, {&ann, &bob});
    bob.keys({'x', 'w'});
    tick(20, {&ann, &bob});
    ann.keys({'x', 'r'});
    tick(1, {&ann, &bob});
    events();
    EXPECT_NE(std::find(log.begin(), log.end(), "bob was shot by ann"), log.end());
    EXPECT_EQ(bob.lastFrame().players[0].kills, 1);
    EXPECT_EQ(bob.lastFrame().screen, "death");
    EXPECT_EQ(bob.lastFrame().message, kShotDead);
}

// A level of 40 x 40 with 1120 enemies in its far rows: a frame carries the 1024 nearest to the
// player, in the level's order.
TEST(ArenaServerEnemiesTest, WhereALevelHasMoreEnemiesThanAFrameHoldsItCarriesTheNearest) {
    // Twenty-eight full rows of 40 make the 1120 enemies, more than a frame carries.
    constexpr std::size_t kSide = 40;
    std::string ground(kSide * kSide, '0');
    for (std::size_t row = 0; row < 28; ++row) {  // rows from the far z down: z = 39 to 12
        std::fill_n(ground.begin() + static_cast<std::ptrdiff_t>(row * kSide), kSide, 'e');
    }
    ground[(kSide - 1) * kSide + 20] = 'p';  // (20, 1, 0)
    const std::string level =
        "040003040" + std::string(kSide * kSide, 'b') + ground + std::string(kSide * kSide, '0');
    ArenaServer server(ArenaServerSettings{ArenaMode::Coop, GameLevels({level}), 1, kMostArenaPlayers});
    FakeClient ann(server);
    ann.join("ann");
    server.tick();
    ann.read();
    const std::vector<EnemyEntity>& enemies = server.match().enemies;
    ASSERT_EQ(enemies.size(), 1120U);
    const std::vector<FrameEnemy> carried = ann.lastFrame().enemies;
    ASSERT_EQ(carried.size(), static_cast<std::size_t>(kMostFrameEnemies));

    // Squared distance in the x-z plane from the player's start at x 20, z 0; squaring keeps the
    // order, which is all the comparison needs.
    const auto distance = [](const Vec3& at) { return (at.x - 20) * (at.x - 20) + at.z * at.z; };
    double farthestCarried = 0;
    double nearestLeft = 1e9;
    std::size_t next = 0;
    for (const EnemyEntity& enemy : enemies) {
        // Rebuilt in the frame's form, with positions in thousandths of a unit and fixed values
        // for the other two fields.
        const FrameEnemy seen{static_cast<std::int32_t>(enemy.position.x * 1000), 1000,
                              static_cast<std::int32_t>(enemy.position.z * 1000), 0};
        // Because carried follows the level's order, one pass pairs each carried enemy with its
        // level entry, and every enemy not paired was left out.
        if (next < carried.size() && carried[next] == seen) {
            farthestCarried = std::max(farthestCarried, distance(enemy.position));
            ++next;
        } else {
            nearestLeft = std::min(nearestLeft, distance(enemy.position));
        }
    }
    EXPECT_EQ(next, carried.size());  // every one carried was met, in the level's order
    EXPECT_LE(farthestCarried, nearestLeft);
}

}  // namespace
}  // namespace brickstorm
