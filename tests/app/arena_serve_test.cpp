// The server loop's own rules: its pace, where its socket goes, and its first line.
#include "app/arena_serve.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace brickstorm::app {
namespace {

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

TEST(ServePace, TicksKeepToTheStartWithoutDriftAndCatchUpABoundedNumber) {
    const Time start{};
    const struct {
        milliseconds at;
        std::int64_t doneBefore;
        std::int64_t due;
        std::int64_t doneAfter;
    } cases[] = {
        {milliseconds(0), 0, 0, 0},
        {milliseconds(49), 0, 0, 0},
        {milliseconds(50), 0, 1, 1},
        // Late wake-ups do not push the later ticks back: tick 2 is still due at 100 ms.
        {milliseconds(99), 1, 0, 1},
        {milliseconds(100), 1, 1, 2},
        {milliseconds(130), 1, 1, 2},
        // A pass that comes 3 ticks late runs all of them.
        {milliseconds(250), 2, 3, 5},
        // Far behind (a stopped process): only the most, and the next tick a period later.
        {milliseconds(10'000), 5, kMostCatchUpTicks, 200},
        {milliseconds(10'049), 200, 0, 200},
        {milliseconds(10'050), 200, 1, 201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.count());
        std::int64_t done = c.doneBefore;
        EXPECT_EQ(ticksDue(start, milliseconds(50), start + c.at, done), c.due);
        EXPECT_EQ(done, c.doneAfter);
    }
}

TEST(ServeSocketPlace, GivenPathOrTheRuntimeFolderOrAClearRefusal) {
    const auto given = socketPlace(std::string("/srv/a.sock"), "/run/user/1/brickstorm");
    ASSERT_TRUE(std::holds_alternative<SocketPlace>(given));
    EXPECT_EQ(std::get<SocketPlace>(given).path, "/srv/a.sock");
    EXPECT_FALSE(std::get<SocketPlace>(given).makeFolder);

    const auto usual = socketPlace(std::nullopt, "/run/user/1/brickstorm");
    ASSERT_TRUE(std::holds_alternative<SocketPlace>(usual));
    EXPECT_EQ(std::get<SocketPlace>(usual).path, "/run/user/1/brickstorm/arena.sock");
    EXPECT_TRUE(std::get<SocketPlace>(usual).makeFolder);

    const auto none = socketPlace(std::nullopt, "");
    ASSERT_TRUE(std::holds_alternative<std::string>(none));
    EXPECT_NE(std::get<std::string>(none).find("XDG_RUNTIME_DIR is not set"), std::string::npos);
    EXPECT_NE(std::get<std::string>(none).find("--socket PATH"), std::string::npos);
}

TEST(ServeFirstLine, SaysWhatWhereHowAndForHowMany) {
    EXPECT_EQ(servingLine("the built-in levels", "/tmp/a\x1b.sock", ArenaMode::Versus, 8),
              "serving the built-in levels at /tmp/a\\x1b.sock (versus, up to 8 players)");
    EXPECT_EQ(servingLine("a.lvl", "s", ArenaMode::Coop, 1), "serving a.lvl at s (coop, up to 1 player)");
}

}  // namespace
}  // namespace brickstorm::app
