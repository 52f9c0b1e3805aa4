// The real program joining a match (--join): a real server and clients in pseudo-terminals of
// their own, their windows read by a terminal emulator. Each client draws the other player, the
// exit taken by one brings both the next level's screen, and every end of the match from the
// server's side (an ending signal, the server killed) gives each terminal back with the reason;
// a client killed leaves the match in the server's log.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/vterm_screen.h"
#include "tests/support/yard_level.h"

namespace brickstorm {
namespace {

using testing::PtySession;

// A player's figure's own characters, as a UTF-8 terminal shows them: no block and no enemy
// is drawn with them.
bool showsAFigure(const std::string& window) {
    for (const std::uint32_t c : {0x256CU, 0x2551U, 0x2550U, 0x398U}) {
        if (window.find(testing::utf8(c)) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class JoinProgram : public ::testing::Test {
protected:
    JoinProgram() {
        std::ofstream(folder.path() + "/1.lvl")
            << testing::yardLevelText({.name = "The first yard", .exitRow = 9, .enemies = {}});
        std::ofstream(folder.path() + "/2.lvl")
            << testing::yardLevelText({.name = "The second yard", .exitRow = 9, .enemies = {}});
    }

    std::unique_ptr<PtySession> start(std::vector<std::string> arguments,
                                      std::vector<std::string> environment = {}) {
        PtySession::Options options;
        options.program = BRICKSTORM_BINARY;
        options.arguments = std::move(arguments);
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        options.environment.push_back("XDG_CONFIG_HOME=" + folder.path() + "/config");
        options.environment.push_back("XDG_STATE_HOME=" + folder.path() + "/state");
        auto session = std::make_unique<PtySession>(options);
        EXPECT_TRUE(session->started());
        return session;
    }

    std::unique_ptr<PtySession> serve() {
        auto server =
            start({"--serve", folder.path() + "/1.lvl", folder.path() + "/2.lvl", "--socket", socket});
        EXPECT_TRUE(server->waitForOutputContaining("serving ")) << server->output();
        return server;
    }

    std::unique_ptr<PtySession> join(const std::string& name) {
        return start({"--join", socket, "--name", name});
    }

    // What a window shows after `output`.
    static std::string window(std::string_view output) {
        testing::VtermScreen screen(61, 91);
        screen.feed(output);
        return screen.text(61, 91);
    }
    static std::string window(const PtySession& client) { return window(client.output()); }

    // Waits until the window shows every one of `texts` at once.
    static bool waitForWindow(const PtySession& client, const std::vector<std::string>& texts) {
        return client.waitForOutput([&](std::string_view output) {
            const std::string shown = window(output);
            return std::all_of(texts.begin(), texts.end(),
                               [&](const std::string& text) { return shown.find(text) != std::string::npos; });
        });
    }
    static bool waitForWindow(const PtySession& client, const std::string& text) {
        return waitForWindow(client, std::vector<std::string>{text});
    }

    static bool endedWith(PtySession& client, int status) {
        const std::optional<int> ended = client.waitForExit();
        return ended && WIFEXITED(*ended) && WEXITSTATUS(*ended) == status &&
               testing::sameSettings(client.settings(), client.initialSettings());
    }

    testing::TempFolder folder{"brickstorm-join-"};
    std::string socket = folder.path() + "/s";
};

TEST_F(JoinProgram, TwoPlayersSeeEachOtherAndTheNextLevelAndAreToldTheServerEnded) {
    auto server = serve();
    auto ann = join("ann");
    auto bob = join("bob");
    ASSERT_TRUE(waitForWindow(*ann, "LEVEL 1")) << window(*ann);
    ASSERT_TRUE(waitForWindow(*bob, "The first yard")) << window(*bob);
    // The line under the picture names both, in the order they joined.
    EXPECT_TRUE(waitForWindow(*ann, {"COOP  ", "  ann (you)", "  bob"})) << window(*ann);
    ann->send("x");
    bob->send("x");
    EXPECT_TRUE(server->waitForOutputContaining("joined bob"));

    // Ann steps ahead of bob, who looks her way: he sees her figure.
    ann->send("w");
    EXPECT_TRUE(bob->waitForOutput([](std::string_view output) { return showsAFigure(window(output)); }))
        << window(*bob);
    // She holds the key, as a terminal repeats it, until she is through the exit.
    bool through = false;
    for (int i = 0; i < 50 && !through; ++i) {
        ann->send("w");
        through = server->waitForOutputContaining("ann reached the exit", std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(through) << server->output();
    EXPECT_TRUE(waitForWindow(*ann, "The second yard")) << window(*ann);
    EXPECT_TRUE(waitForWindow(*bob, "The second yard")) << window(*bob);

    server->sendSignal(SIGTERM);
    for (PtySession* client : {ann.get(), bob.get()}) {
        EXPECT_TRUE(endedWith(*client, app::kExitServerEnded)) << client->output();
        EXPECT_TRUE(client->waitForOutputContaining(
            "brickstorm: the server ended the match: the server is shutting down\r\n"));
    }
}

TEST_F(JoinProgram, AClientKilledLeavesAndOneWhoseServerVanishesEnds) {
    auto server = serve();
    auto ann = join("ann");
    auto bob = join("bob");
    ASSERT_TRUE(waitForWindow(*ann, "LEVEL 1"));
    ASSERT_TRUE(waitForWindow(*bob, "LEVEL 1"));
    bob->sendSignal(SIGKILL);
    EXPECT_TRUE(server->waitForOutputContaining("left bob (")) << server->output();

    server->sendSignal(SIGKILL);
    EXPECT_TRUE(endedWith(*ann, app::kExitServerEnded)) << ann->output();
    EXPECT_TRUE(ann->waitForOutputContaining("brickstorm: lost the server at " + socket + "\r\n"));
}

TEST_F(JoinProgram, APlayerLeavingEndsTheClientInOrderAndTheServerLogsIt) {
    auto server = serve();
    auto ann = join("ann");
    ASSERT_TRUE(waitForWindow(*ann, "LEVEL 1"));
    ann->sendSignal(SIGTERM);
    const std::optional<int> ended = ann->waitForExit();
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGTERM);
    EXPECT_TRUE(testing::sameSettings(ann->settings(), ann->initialSettings()));
    EXPECT_TRUE(server->waitForOutputContaining("left ann (left)")) << server->output();

    // A terminal closed leaves the match as well.
    auto bob = join("bob");
    ASSERT_TRUE(waitForWindow(*bob, "LEVEL 1"));
    bob->hangUp();
    EXPECT_TRUE(bob->waitForExit().has_value());
    EXPECT_TRUE(server->waitForOutputContaining("left bob (")) << server->output();
}

TEST_F(JoinProgram, AJoinThatCannotBeMadeIsToldBeforeTheTerminalIsTouched) {
    auto nobody = join("ann");
    EXPECT_TRUE(endedWith(*nobody, app::kExitCannotJoin));
    EXPECT_EQ(nobody->output(), "brickstorm: no server is running at " + socket + "\r\n");

    auto server = serve();
    auto ann = join("ann");
    ASSERT_TRUE(waitForWindow(*ann, "LEVEL 1"));
    auto again = join("ann");
    EXPECT_TRUE(endedWith(*again, app::kExitCannotJoin));
    EXPECT_EQ(again->output(), "brickstorm: the server refused to let you join: the name 'ann' is taken\r\n");
}

// Every player over ssh logs in as the same account: each still joins, under a name of its own.
TEST_F(JoinProgram, PlayersSharingALoginJoinUnderNamesOfTheirOwn) {
    auto server = serve();
    auto first = start({"--join", socket}, {"USER=arena"});
    ASSERT_TRUE(waitForWindow(*first, "arena (you)")) << window(*first);
    auto second = start({"--join", socket}, {"USER=arena"});
    EXPECT_TRUE(waitForWindow(*second, "arena-2 (you)")) << window(*second);
    EXPECT_TRUE(server->waitForOutputContaining("joined arena-2"));

    auto named = join("arena");  // a name given is the player's own choice: never changed
    EXPECT_TRUE(endedWith(*named, app::kExitCannotJoin));
    EXPECT_EQ(named->output(),
              "brickstorm: the server refused to let you join: the name 'arena' is taken\r\n");
}

}  // namespace
}  // namespace brickstorm
