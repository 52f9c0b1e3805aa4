// A match's client on the command line: --join with its socket and --name, what they refuse to
// go with, and the name played under when none is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/arena_join.h"
#include "app/command_line.h"

namespace brickstorm::app {
namespace {

// A thin wrapper so that cases can pass a braced list of arguments.
CommandLine parse(std::vector<std::string_view> arguments) { return parseCommandLine(arguments); }

TEST(JoinCommandLine, JoinsAtTheSocketGivenOrTheUsualOneUnderTheNameGiven) {
    const CommandLine plain = parse({"--join"});
    EXPECT_EQ(plain.action, Action::Join);
    // When they are not given, both optionals stay empty.
    EXPECT_FALSE(plain.options.socketPath);
    EXPECT_FALSE(plain.options.playerName);

    // --join takes the next argument as its socket path. Options before and after it still apply.
    const CommandLine full = parse({"--fit", "--join", "/tmp/x.sock", "--name", "ann.b", "--color"});
    EXPECT_EQ(full.action, Action::Join);
    EXPECT_EQ(full.options.socketPath, "/tmp/x.sock");
    // The socket path must not also be taken as a level file.
    EXPECT_TRUE(full.options.levelFiles.empty()) << "the path is no level file";
    EXPECT_EQ(full.options.playerName, "ann.b");
    EXPECT_TRUE(full.options.fit);
    // A --socket given before --join sets the path as well.
    EXPECT_EQ(parse({"--socket=/tmp/y", "--join"}).options.socketPath, "/tmp/y");
}

TEST(JoinCommandLine, MistakesAreUsageErrors) {
    // The ending shared by every bad --name message.
    const std::string names = ": 1 to 16 letters, digits, '-', '_' or '.'";
    // The ending for each option that picks levels or a mode.
    const std::string chosen = " does not go with --join: the server chooses the levels and the mode";
    const struct {
        std::vector<std::string_view> arguments;
        std::string error;
    } cases[] = {
        {{"--name", "ann"}, "--name goes with --join"},
        {{"--join", "--name", "a b"}, "bad value 'a b' for --name" + names},
        {{"--join", "--name", "\x1b[2J"}, "bad value '\\x1b[2J' for --name" + names},
        {{"--join", "--name", "abcdefghijklmnopq"}, "bad value 'abcdefghijklmnopq' for --name" + names},
        {{"--join", "--name="}, "bad value '' for --name" + names},
        {{"--join", "a.sock", "b.sock"},
         "--join takes one socket path, and no level files: the server sends its levels"},
        {{"--join", "a.sock", "--socket", "b.sock"},
         "--join takes one socket path, and no level files: the server sends its levels"},
        {{"--join", "--serve"}, "--join goes with none of --serve, --edit, --replay, --check and --record"},
        {{"--join", "--record", "a.rec"},
         "--join goes with none of --serve, --edit, --replay, --check and --record"},
        {{"--join", "--level", "2"}, "--level" + chosen},
        {{"--join", "--pack"}, "--pack" + chosen},
        {{"--join", "--mode", "versus"}, "--mode" + chosen},
    };
    for (const auto& c : cases) {
        const CommandLine line = parse(c.arguments);
        // Streaming c.error labels the failing case in the output.
        EXPECT_EQ(line.action, Action::UsageError) << c.error;
        EXPECT_EQ(line.error, c.error);
    }
}

TEST(JoinCommandLine, TheLoginNameIsPlayedUnderWhenAPlayerMayBeCalledThat) {
    const struct {
        std::optional<std::string> given;
        std::string login;
        std::string name;
        std::string problem;
    } cases[] = {
        {"bob", "ann", "bob", ""},
        {std::nullopt, "ann", "ann", ""},
        {std::nullopt, "", "", "there is no login name to play under: give one with --name NAME"},
        {std::nullopt, "ann smith\x1b", "",
         "the login name 'ann smith\\x1b' is not a player's name (1 to 16 letters, digits, '-', '_' or '.'): "
         "give one with --name NAME"},
    };
    for (const auto& c : cases) {
        // A given name wins over the login name. Without one, the login name is used only if it is
        // a valid player's name.
        const NameChoice choice = choosePlayerName(c.given, c.login);
        EXPECT_EQ(choice.name, c.name);
        EXPECT_EQ(choice.problem, c.problem);
        // fromLogin must be true only when no name was given and the login name was usable.
        EXPECT_EQ(choice.fromLogin, !c.given && !c.name.empty());
    }
}

// Players sharing one login (every ssh player is the same account) still get names of their own.
TEST(JoinCommandLine, ALoginNameTakenIsTriedAgainWithANumberAfterIt) {
    // Attempt 1 is the name itself. Later attempts add '-' and the attempt number.
    EXPECT_EQ(nameToTry("arena", 1), "arena");
    EXPECT_EQ(nameToTry("arena", 2), "arena-2");
    EXPECT_EQ(nameToTry("arena", kMostNameTries), "arena-" + std::to_string(kMostNameTries));
    // Sixteen letters plus "-3" would be 18 characters, so the name is cut to 14 letters, keeping
    // the result at 16.
    EXPECT_EQ(nameToTry("abcdefghijklmnop", 3), "abcdefghijklmn-3");
    for (int attempt = 1; attempt <= kMostNameTries; ++attempt) {
        // Every attempt up to kMostNameTries must still give a valid arena name, even for a name
        // already at full length.
        EXPECT_TRUE(isArenaName(nameToTry("abcdefghijklmnop", attempt)));
    }
}

TEST(JoinCommandLine, HelpNamesTheClientAndItsExitStatuses) {
    std::string help = usageText();
    // Newlines become spaces so that the phrases below match however the help is wrapped.
    std::replace(help.begin(), help.end(), '\n', ' ');  // wrapped anywhere
    EXPECT_NE(help.find("brickstorm --join [PATH] [--name NAME]"), std::string::npos);
    EXPECT_NE(help.find("9 when --join finds no server or is refused; 10 when the server of a joined match"),
              std::string::npos);
}

}  // namespace
}  // namespace brickstorm::app
