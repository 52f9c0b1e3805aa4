/*
 * Tests the match recording from end to end. ScriptedMatch plays a match through a server and
 * produces its text, read parses that text, and written turns the recording back into text to
 * prove the round trip is exact. MatchReplay then replays the recording against fresh rules and
 * checks that each state line stays in step. checkMatch builds a per-player report, and the
 * remaining tests feed damaged headers and lines to readMatchRecording and check the exact refusal
 * text and line number.
 */
#include "recording/match_recording.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/state_hash.h"
#include "recording/match_replay.h"
#include "support/scripted_match.h"
#include "support/yard_level.h"

namespace brickstorm {
namespace {

using testing::ScriptedMatch;

// Two copies of the yard level, so a match can move on to a second level.
GameLevels matchLevels() { return GameLevels({testing::yardLevelText(), testing::yardLevelText()}); }

MatchRecording read(const std::string& text) {
    MatchReadResult result = readMatchRecording(text);
    if (const auto* problem = std::get_if<RecordingProblem>(&result)) {
        ADD_FAILURE() << "line " << problem->line.value_or(0) << ": " << problem->what;
        return {};
    }
    return std::get<MatchRecording>(std::move(result));
}

// The text a recording read back writes: the same as it was read from.
std::string written(const MatchRecording& recording) {
    std::string text = matchHeaderText(recording.header);
    for (const MatchLine& line : recording.lines) {
        // Only Join lines carry a name, looked up by player id; every other kind gets an empty
        // name.
        text += matchEntryLine({line.kind, line.tick, line.player, line.code, line.hash,
                                line.kind == MatchLine::Kind::Join ? recording.nameOf(line.player) : ""});
    }
    // The end line is appended only when the recording has one, so a cut recording writes back
    // without it.
    return recording.end ? text + endLine(*recording.end) : text;
}

MatchCheck check(const MatchRecording& recording) {
    // Starts from the header's own mode and first level, so the replay begins where the recording
    // says the match began.
    ArenaState state = startArena(recording.header.mode, matchLevels(), recording.header.firstLevel);
    return checkMatch(recording, state);
}

struct MatchCase {
    const char* what;
    ArenaMode mode;
    std::function<void(ScriptedMatch&)> play;
};

class MatchReplayInStep : public ::testing::TestWithParam<MatchCase> {};

// Every match, read back from its text, writes the same text and replays through the rules to
// the very state the server's match ended in, every state line on the way in step.
TEST_P(MatchReplayInStep, ReadsBackAndReplaysToTheServersOwnState) {
    ScriptedMatch match(GetParam().mode, matchLevels());
    GetParam().play(match);
    // Ending the match first puts the end line into the text, and the ASSERT_TRUE on recording.end
    // below depends on it.
    match.end();
    const std::string text = match.text();
    const MatchRecording recording = read(text);
    EXPECT_EQ(written(recording), text);
    ASSERT_TRUE(recording.end);
    // More than ten lines means the text holds entries beyond the header and the end line.
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 10);

    ArenaState state = startArena(GetParam().mode, matchLevels());
    MatchReplay replay(recording, state);
    // Finished means every state line matched; otherwise the message names the first tick that
    // went out of step.
    ASSERT_EQ(replay.runToEnd(), MatchReplay::Step::Finished) << "out of step at " << replay.outOfStepTick();
    EXPECT_EQ(state.tick, match.server().match().tick);
    // Hashes are compared as well as ticks, so a replay that reaches the right tick in a different
    // state still fails.
    EXPECT_EQ(arenaStateHash(state), arenaStateHash(match.server().match()));
}

INSTANTIATE_TEST_SUITE_P(
    Matches, MatchReplayInStep,
    ::testing::Values(MatchCase{"coop_to_the_next_level", ArenaMode::Coop,
                                [](ScriptedMatch& m) {
                                    m.join("ann");
                                    m.join("bob");
                                    m.tick(2);
                                    // 'x' comes before any movement key: in MatchViewTest it is
                                    // the key that takes a player off the level screen.
                                    m.keys("ann", {'x', 'w'});
                                    m.keys("bob", {'x', 'd'});
                                    m.tick(20);
                                    m.keys("ann", {'w'});
                                    m.tick(30);
                                }},
                      MatchCase{"versus_shots_and_a_fall", ArenaMode::Versus,
                                [](ScriptedMatch& m) {
                                    m.join("ann");
                                    m.join("bob");
                                    m.tick(2);
                                    m.keys("ann", {'x'});
                                    m.keys("bob", {'x', 'w'});
                                    m.tick(12);
                                    m.keys("ann", {'r'});
                                    m.tick(25);
                                    m.keys("bob", {'x', 's', 's'});
                                    m.tick(60);
                                }},
                      MatchCase{"leaving_lost_and_back_again", ArenaMode::Coop,
                                [](ScriptedMatch& m) {
                                    m.join("ann");
                                    m.tick(3);
                                    m.join("bob");
                                    m.keys("ann", {'x', 'w'});
                                    m.keys("bob", {'x'});  // before bob could see the level screen: ignored
                                    m.leave("ann");        // ann's keys of this tick go with ann
                                    m.tick(25);
                                    m.join("ann");
                                    m.keys("bob", {'x', 'a'});
                                    m.tick(21);
                                    // Ann's keys below come after bob is lost and in the same
                                    // tick.
                                    m.lose("bob");
                                    m.keys("ann", {'x', 'w', 'w'});
                                    m.tick(40);
                                }}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.what); });

// The total of 157 ticks is the sum of the tick calls: 2 + 20 + 30 + 100 + 5. Bob's leave and
// rejoin count as one player in the total but as more than one stay in his line.
TEST(MatchCheckTest, AddsUpEachPlayersResultsOverEveryStayAndATotal) {
    ScriptedMatch match(ArenaMode::Versus, matchLevels());
    match.join("ann");
    match.join("bob");
    match.tick(2);
    match.keys("ann", {'x', 'w'});  // ann to the exit: a round won
    match.keys("bob", {'x'});
    match.tick(20);
    match.keys("ann", {'w'});
    match.tick(30);
    match.keys("bob", {'x', 's'});  // bob off the floor's back edge
    match.tick(100);
    match.leave("bob");
    match.join("bob");
    match.tick(5);
    match.end();

    const MatchCheck checked = check(read(match.text()));
    EXPECT_EQ(checked.outOfStepTick, std::nullopt);
    EXPECT_EQ(checked.cutAtTick, std::nullopt);
    EXPECT_EQ(checked.report,
              "ann: 0 kills, 1 win, 0 deaths, 2 levels reached\n"
              "bob: 0 kills, 0 wins, 1 death, 3 levels reached\n"
              "match: versus, 2 players, 157 ticks, in step\n");
}

// Shows that a cut recording and an altered recording are each played as far as they go, and that
// neither report has the closing "match:" line.
TEST(MatchCheckTest, ACutOffOrAlteredRecordingIsPlayedAsFarAsItGoesWithoutATotal) {
    ScriptedMatch match(ArenaMode::Coop, matchLevels());
    match.join("ann");
    match.tick(2);
    match.keys("ann", {'x', 'w'});
    match.tick(45);
    match.end();
    const std::string text = match.text();

    // Killed mid-write: the half line and the end are not there.
    const std::string cut = text.substr(0, text.find("state 40"));
    // Dropping everything from "state 40" on and adding the fragment "key 4" imitates a
    // half-written last line with no end line; reading still succeeds, and the check stops with
    // cutAtTick 20.
    const MatchCheck cutCheck = check(read(cut + "key 4"));
    EXPECT_EQ(cutCheck.cutAtTick, 20);
    EXPECT_EQ(cutCheck.outOfStepTick, std::nullopt);
    EXPECT_EQ(cutCheck.report, "ann: 0 kills, 0 wins, 0 deaths, 1 level reached\n");

    // Ann turns where she stepped: the state after it no longer matches.
    std::string altered = text;
    // Key codes are character codes: the 11 characters "key 2 1 119" ('w') become "key 2 1 100"
    // ('d'), so the next state line, at tick 20, no longer matches.
    altered.replace(altered.find("key 2 1 119"), 11, "key 2 1 100");
    const MatchCheck strayCheck = check(read(altered));
    EXPECT_EQ(strayCheck.outOfStepTick, 20);
    EXPECT_EQ(strayCheck.report, "ann: 0 kills, 0 wins, 0 deaths, 1 level reached\n");
}

struct BadCase {
    const char* what;
    std::string body;  // after a good header of five lines
    std::int64_t line;
    std::string message;
};

class BadMatchLines : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadMatchLines, AreRefusedWithTheirLineAndWhatCameFromTheFileEscaped) {
    const std::string header = "brickstorm-match 1\nprogram 1\nmode coop\nlevels built-in\nstart 1\n";
    MatchReadResult result = readMatchRecording(header + GetParam().body);
    const auto* problem = std::get_if<RecordingProblem>(&result);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->line, GetParam().line);
    EXPECT_EQ(problem->what, GetParam().message);
}

// Control bytes from the file come back as \x escapes. An overlong line is cut to 60 characters
// ("key 1 1 " plus 52 nines), with "..." after the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadMatchLines,
    ::testing::Values(
        BadCase{
            "escaped", "join 0 1 ann\nkey 1 1 \x1b[2J\n", 7,
            "damaged line 'key 1 1 \\x1b[2J': expected 'key TICK ID CODE', an id from 0 to 999999999 and a "
            "code from 0 to 255"},
        BadCase{"unknown_word", "jump 0 1\n", 6,
                "damaged line 'jump 0 1': expected 'join TICK ID NAME', 'leave TICK ID', 'key TICK ID CODE', "
                "'state TICK HASH' or 'end TICK'"},
        BadCase{"raw_control_in_a_name", "join 0 1 a\x07\n", 6,
                "damaged line 'join 0 1 a\\x07': expected 'join TICK ID NAME', an id from 0 to 999999999"},
        BadCase{"key_of_a_stranger", "join 0 1 ann\nkey 0 2 119\n", 7,
                "a key of player 2, who is not in the match at tick 0"},
        BadCase{"leave_twice", "join 0 1 ann\nleave 3 1\nleave 3 1\n", 8,
                "a leave of player 1, who is not in the match at tick 3"},
        BadCase{"an_id_again", "join 0 1 ann\nleave 3 1\njoin 4 1 ann\n", 8,
                "player 1 joins a second time: a match gives each join an id of its own"},
        BadCase{"ticks_back", "join 5 1 ann\nkey 4 1 119\n", 7, "ticks go back: tick 4 after tick 5"},
        BadCase{"state_after_its_tick", "join 20 1 ann\nstate 20 0000000000000000\n", 7,
                "ticks go back: the state of tick 20 after a line of that tick"},
        BadCase{"after_the_end", "end 3\nkey 3 1 119\n", 7, "a line after the end"},
        BadCase{"long_line", "key 1 1 " + std::string(200, '9') + "\n", 6,
                "damaged line 'key 1 1 " + std::string(52, '9') +
                    "'...: expected 'key TICK ID CODE', an id from 0 to 999999999 and a code from 0 to 255"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.what); });

// CRLF line ends are accepted. The "\x09" in a level name reads back as a tab, the hash hex
// 00000000000000ff reads as 0xff, the program text "2.0" is kept as it is, and "start 2" gives a
// first level of 2.
TEST(MatchRecordingReadTest, TheHeaderNamesAMatchItsModeLevelsAndFirstLevel) {
    const MatchRecording recording = read(
        "brickstorm-match 1\r\nprogram 2.0\r\nmode versus\r\nlevel 1 a\\x09b.lvl 12 00000000000000ff\r\n"
        "level 2 c.lvl 7 0000000000000001\r\nstart 2\r\nend 0\r\n");
    EXPECT_EQ(recording.header,
              (MatchHeader{"2.0", ArenaMode::Versus, {{"a\tb.lvl", 12, 0xff}, {"c.lvl", 7, 1}}, 2}));
    EXPECT_EQ(recording.end, 0);

    // Returns "read" when parsing succeeds, so a text that should have been refused shows up as a
    // plain mismatch.
    const auto problem = [](const std::string& text) {
        MatchReadResult result = readMatchRecording(text);
        const auto* found = std::get_if<RecordingProblem>(&result);
        return found ? found->what : std::string("read");
    };
    EXPECT_EQ(problem(""), "not a recording: the file is empty");
    EXPECT_EQ(problem("brickstorm-recording 2\n"),
              "not a match's recording: it does not begin with 'brickstorm-match'");
    EXPECT_EQ(problem("brickstorm-match 9\n"),
              "unknown match format version '9': this program reads version 1");
    EXPECT_EQ(problem("brickstorm-match 1\nprogram 1\nmode team\n"),
              "damaged line 'mode team': expected 'mode coop' or 'mode versus'");
    // Only one level line is given, so "start 2" points past the last level file and is refused.
    EXPECT_EQ(problem("brickstorm-match 1\nprogram 1\nmode coop\nlevel 1 a 1 0000000000000000\nstart 2\n"),
              "damaged line 'start 2': the match cannot start at level 2 of 1 level files");
    // The text stops after "mode", so the required "start" line is never reached.
    EXPECT_EQ(problem("brickstorm-match 1\nprogram 1\nmode coop\n"),
              "the recording ends before its 'start' line");
}

}  // namespace
}  // namespace brickstorm
