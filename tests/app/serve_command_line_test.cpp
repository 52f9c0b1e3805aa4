// The match server's options on the command line: --serve with --socket, --mode and --players,
// and what they refuse to go with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace brickstorm::app {
namespace {

CommandLine parse(std::vector<std::string_view> arguments) { return parseCommandLine(arguments); }

TEST(ServeCommandLine, ServesLevelsWithItsOwnOptions) {
    const CommandLine plain = parse({"--serve"});
    EXPECT_EQ(plain.action, Action::Serve);
    EXPECT_FALSE(plain.options.socketPath);
    EXPECT_EQ(plain.options.arenaMode, ArenaMode::Coop);
    EXPECT_EQ(plain.options.mostPlayers, 64);

    const CommandLine full = parse({"a.lvl", "--mode=versus", "--serve", "--players", "2", "--socket",
                                    "/tmp/x.sock", "--level=2", "--pack", "b.lvl"});
    EXPECT_EQ(full.action, Action::Serve);
    EXPECT_EQ(full.options.socketPath, "/tmp/x.sock");
    EXPECT_EQ(full.options.arenaMode, ArenaMode::Versus);
    EXPECT_EQ(full.options.mostPlayers, 2);
    EXPECT_EQ(full.options.startLevel, 2);
    EXPECT_EQ(full.options.levelFiles, (std::vector<std::string>{"a.lvl", "b.lvl"}));
    EXPECT_EQ(full.options.packPlaces, (std::vector<std::size_t>{1}));
    EXPECT_EQ(parse({"--serve", "--players=1", "--mode", "coop"}).options.mostPlayers, 1);
}

TEST(ServeCommandLine, MistakesAreUsageErrors) {
    const std::string players = ": a whole number from 1 to 64";
    const struct {
        std::vector<std::string_view> arguments;
        std::string error;
    } cases[] = {
        {{"--socket", "a.sock"}, "--socket goes with --serve or --join"},
        {{"--mode", "versus"}, "--mode goes with --serve"},
        {{"--players", "3"}, "--players goes with --serve"},
        {{"--serve", "--mode", "deathmatch"}, "bad value 'deathmatch' for --mode: coop or versus"},
        {{"--serve", "--mode="}, "bad value '' for --mode: coop or versus"},
        {{"--serve", "--players", "0"}, "bad value '0' for --players" + players},
        {{"--serve", "--players", "65"}, "bad value '65' for --players" + players},
        {{"--serve", "--players", "+3"}, "bad value '+3' for --players" + players},
        {{"--serve", "--players", "3x"}, "bad value '3x' for --players" + players},
        {{"--serve", "--socket="}, "option '--socket' needs a file name"},
        {{"--serve", "--socket"}, "option '--socket' needs a value"},
        {{"--serve=yes"}, "option '--serve' takes no value"},
        {{"--serve", "--replay", "a.rec"}, "--serve goes with none of --edit, --replay and --check"},
        {{"--serve", "--check", "a.lvl"}, "--serve goes with none of --edit, --replay and --check"},
        {{"--serve", "--edit", "a.lvl"}, "--serve goes with none of --edit, --replay and --check"},
        {{"--serve", "--record", "a.rec"}, ""},
        {{"--serve", "--continue"}, "--continue goes with a game played here, not with --serve: use --level"},
        {{"--serve", "--socket", "\x1b[2J"}, ""},  // a strange name is a name: refused only by the socket
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.arguments);
        if (c.error.empty()) {
            EXPECT_EQ(line.action, Action::Serve);
            continue;
        }
        EXPECT_EQ(line.action, Action::UsageError) << c.error;
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(ServeCommandLine, HelpNamesTheServerAndItsExitStatus) {
    std::string help = usageText();
    std::replace(help.begin(), help.end(), '\n', ' ');  // wrapped anywhere
    EXPECT_NE(help.find("brickstorm --serve [--socket PATH] [--mode MODE] [--players N]"), std::string::npos);
    EXPECT_NE(help.find("8 when --serve has no place for its socket"), std::string::npos);
}

}  // namespace
}  // namespace brickstorm::app
