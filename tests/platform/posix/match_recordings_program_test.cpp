// The built program with recordings of a match: checked without a terminal, and refused with a
// clear word when they cannot be watched.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include "app/exit_status.h"
#include "app/match_recording.h"
#include "app/recording_files.h"
#include "core/state_hash.h"
#include "recording/match_replay.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/scripted_match.h"
#include "support/temp_folder.h"

namespace brickstorm {
namespace {

using testing::ProgramRun;
using testing::ScriptedMatch;

ProgramRun runProgram(const std::vector<std::string>& arguments) {
    // The result's out, err and status are what the tests compare.
    return testing::runProgram(BRICKSTORM_BINARY, arguments);
}

// A versus match on the built-in levels: ann and bob play, bob leaves and comes back, and the
// server ends it.
void playMatch(ScriptedMatch& match) {
    // The header records this version; the hand-written recordings below use the same
    // app::programVersion().
    match.setProgram(app::programVersion());
    match.join("ann");
    match.join("bob");
    // The ticks add up to 2 + 30 + 15 + 3 + 20 = 70, the count the check reports for the whole
    // match.
    match.tick(2);
    match.keys("ann", {'x', 'w', 'w'});
    match.keys("bob", {'x', 'd'});
    match.tick(30);
    match.keys("bob", {'r'});
    match.tick(15);
    // Bob leaves and joins again under the same name three ticks later, so the recording holds a
    // rejoin.
    match.leave("bob");
    match.tick(3);
    match.join("bob");
    match.tick(20);
}

class MatchRecordingsProgramTest : public ::testing::Test {
protected:
    // Every test starts from the same fully played match, built before the body of any test runs.
    MatchRecordingsProgramTest() : match(ArenaMode::Versus, GameLevels()) { playMatch(match); }

    // The match recorded to a file as the server does it, through the recording file.
    std::string record(const std::string& name, bool ended = true) {
        // With ended false, end() is skipped, so the recording stops short, as if the server were
        // cut off.
        if (ended) {
            match.end();
        }
        std::string path = folder.path() + "/" + name;
        std::string problem;
        // create reports failure by returning null and filling problem.
        const auto file = app::MatchRecordingFile::create(path, match.header(), problem);
        EXPECT_NE(file, nullptr) << problem;
        if (file) {
            EXPECT_TRUE(file->write(match.entries()));
            // Flushed so the file is complete on disk before the program reads it.
            EXPECT_TRUE(file->flush());
        }
        return path;
    }

    ScriptedMatch match;
    testing::TempFolder folder{"brickstorm-match-recordings-"};
};

TEST_F(MatchRecordingsProgramTest, ACheckPrintsEachPlayersResultsAndTheTotal) {
    const std::string path = record("match.rec");
    const ProgramRun run = runProgram({"--replay", path, "--check"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, app::kExitSuccess);

    // The expected report comes from reading and checking the same text in-process, so the
    // program's output must match it exactly. checkMatch also advances state, whose tick must
    // reach the server's.
    MatchReadResult read = readMatchRecording(match.text());
    ASSERT_TRUE(std::holds_alternative<MatchRecording>(read));
    ArenaState state = startArena(ArenaMode::Versus, GameLevels());
    const MatchCheck expected = checkMatch(std::get<MatchRecording>(read), state);
    EXPECT_EQ(run.out, expected.report);
    EXPECT_EQ(state.tick, match.server().match().tick);
    EXPECT_NE(run.out.find("ann: "), std::string::npos);
    EXPECT_NE(run.out.find("\nbob: "), std::string::npos);
    EXPECT_NE(run.out.find("match: versus, 2 players, 70 ticks, in step\n"), std::string::npos);
}

TEST_F(MatchRecordingsProgramTest, ACutOffMatchIsCheckedAsFarAsItGoesAndSaysSo) {
    const std::string path = record("cut.rec", false);
    const ProgramRun run = runProgram({"--replay", path, "--check"});
    EXPECT_EQ(run.status, app::kExitRecordingCutOff);
    EXPECT_EQ(run.err, app::cutOffLine(path, 60));
    // A cut-off recording still gives each player's results but no closing "match:" line.
    EXPECT_EQ(run.out.find("match:"), std::string::npos);
    EXPECT_NE(run.out.find("ann: "), std::string::npos);
}

TEST_F(MatchRecordingsProgramTest, AnAlteredMatchGoesOutOfStep) {
    const std::string path = record("altered.rec");
    std::string text = match.text();
    // 11 is the length of "key 2 1 119". Swapping in another key code makes the replay diverge
    // from the recorded states.
    text.replace(text.find("key 2 1 119"), 11, "key 2 1 100");
    // trunc rewrites the whole file with the changed text, and binary keeps the bytes as they are.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const ProgramRun run = runProgram({"--replay", path, "--check"});
    EXPECT_EQ(run.status, app::kExitReplayOutOfStep);
    EXPECT_EQ(run.err, app::outOfStepLine(path, 20));
}

TEST_F(MatchRecordingsProgramTest, AsNamesAPlayerOfTheMatchOrIsRefusedBeforeTheTerminal) {
    const std::string path = record("match.rec");
    // The name holds an ESC byte. The message shows it escaped and lists the real players, and
    // nothing is written to out.
    const ProgramRun unknown = runProgram({"--replay", path, "--as", "c\x1b[2Jd"});
    EXPECT_EQ(unknown.status, app::kExitUsageError);
    EXPECT_EQ(unknown.err, "brickstorm: " + path +
                               ": no player named 'c\\x1b[2Jd' is in this match; the players are ann, bob\n");
    EXPECT_EQ(unknown.out, "");

    // Neither --as nor --check is given, so the program has nothing to do with the recording.
    const ProgramRun neither = runProgram({"--replay", path});
    EXPECT_EQ(neither.status, app::kExitUsageError);
    EXPECT_NE(neither.err.find("add --as NAME, or --check"), std::string::npos);

    // A recording of a single run, not of a match. --as cannot follow a player in it.
    std::ofstream(folder.path() + "/run.rec") << "brickstorm-recording 2\nprogram " << app::programVersion()
                                              << "\nlevels built-in\nstart 1\nend 0\n";
    const ProgramRun ofARun = runProgram({"--replay", folder.path() + "/run.rec", "--as", "ann"});
    EXPECT_EQ(ofARun.status, app::kExitUsageError);
    EXPECT_NE(ofARun.err.find("--as follows a player of a match"), std::string::npos) << ofARun.err;

    // A path with "x" appended names no file. That counts as a recording error, not a usage error.
    const ProgramRun damaged = runProgram({"--replay", path + "x"});
    EXPECT_EQ(damaged.status, app::kExitRecordingError);
}

// Watched in a terminal through bob's eyes: his level screen, his caption, and after the last
// tick a key ends it with the terminal given back.
TEST_F(MatchRecordingsProgramTest, AsWatchesThePlayersViewInTheTerminalToTheEnd) {
    const std::string path = record("match.rec");
    testing::PtySession::Options options;
    options.program = BRICKSTORM_BINARY;
    // --speed 4 shortens the replay; the caption shows it as "x4".
    options.arguments = {"--replay", path, "--as", "bob", "--speed", "4"};
    testing::PtySession session(options);
    ASSERT_TRUE(session.started());
    EXPECT_TRUE(session.waitForOutputContaining("REPLAY x4  bob  tick")) << session.output();
    EXPECT_TRUE(session.waitForOutputContaining("LEVEL 1"));
    EXPECT_TRUE(session.waitForOutputContaining("The replay is over: any key ends it."));
    session.send("x");
    const std::optional<int> status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    // Exit status 0, and the terminal's settings are restored to what they were before the program
    // started.
    EXPECT_TRUE(testing::sameSettings(session.settings(), session.initialSettings()));
}

TEST_F(MatchRecordingsProgramTest, ABadLineIsRefusedWithItsLineEscaped) {
    const std::string path = folder.path() + "/bad.rec";
    std::ofstream(path, std::ios::binary) << "brickstorm-match 1\nprogram " << app::programVersion()
                                          << "\nmode coop\nlevels built-in\nstart 1\njoin 0 1 a\x1b[31m\n";
    const ProgramRun run = runProgram({"--replay", path, "--check"});
    EXPECT_EQ(run.status, app::kExitRecordingError);
    EXPECT_EQ(run.err,
              "brickstorm: " + path +
                  ":6: damaged line 'join 0 1 a\\x1b[31m': expected 'join TICK ID NAME', an id from 0 "
                  "to 999999999\n");
}

}  // namespace
}  // namespace brickstorm
