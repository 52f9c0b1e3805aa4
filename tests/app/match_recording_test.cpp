/*
 * Tests writing and recognising match recordings. MatchRecordingFile writes the header at once,
 * then holds entries back until a state or end entry and writes them in order. A match file is
 * told from a run's recording by its first line. Player names are gathered from a parsed recording
 * for the message about an unknown player. The file tests use a temporary folder, and the fixture
 * provides a fresh one for each test.
 */
#include "app/match_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "world/display_text.h"

namespace brickstorm::app {
namespace {

// Reads the whole file as bytes, so the tests compare exactly what was written.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class MatchRecordingFileTest : public ::testing::Test {
protected:
    testing::TempFolder folder{"brickstorm-match-file-"};
    const MatchHeader header{"1.0", ArenaMode::Versus, {}, 1};
};

// The lines wait for a state line or the end, at most a second of the match, then reach the
// file in their order.
TEST_F(MatchRecordingFileTest, WritesTheHeaderThenTheLinesOnceASecond) {
    const std::string path = folder.path() + "/m.rec";
    // An existing file at the path is replaced: after create, the file holds only the header.
    std::ofstream(path) << "an older file";
    std::string problem;
    const auto file = MatchRecordingFile::create(path, header, problem);
    ASSERT_NE(file, nullptr) << problem;
    const std::string headerText = matchHeaderText(header);
    EXPECT_EQ(contents(path), headerText);

    using Kind = ArenaRecordEntry::Kind;
    EXPECT_TRUE(file->write({{Kind::Join, 0, 1, 0, 0, "ann"}, {Kind::Key, 3, 1, 119, 0, {}}}));
    // The join and key entries are held back, so the file is unchanged.
    EXPECT_EQ(contents(path), headerText);
    EXPECT_TRUE(file->write({{Kind::State, 20, 0, 0, 0xab, {}}}));
    // The state entry flushes everything held so far. Its value is written as 16 hex digits, so
    // 0xab becomes 00000000000000ab.
    EXPECT_EQ(contents(path), headerText + "join 0 1 ann\nkey 3 1 119\nstate 20 00000000000000ab\n");
    EXPECT_TRUE(file->write({{Kind::Leave, 21, 1, 0, 0, {}}, {Kind::End, 22, 0, 0, 0, {}}}));
    // The end entry flushes the leave entry that came before it, in order.
    EXPECT_TRUE(contents(path).ends_with("state 20 00000000000000ab\nleave 21 1\nend 22\n"));
    EXPECT_EQ(file->problem(), "");
}

// A device in its place is refused by the same check as a run's recording, which the POSIX tests
// try with a device node made for them.
TEST_F(MatchRecordingFileTest, OnlyARegularFileIsMadeARecording) {
    std::string problem;
    // The folder itself is given as the recording's path.
    EXPECT_EQ(MatchRecordingFile::create(folder.path(), header, problem), nullptr);
    EXPECT_EQ(problem,
              "brickstorm: " + escapedForDisplay(folder.path()) +
                  ": a directory, not a regular file: a recording is only written to a regular file\n");
    problem.clear();
    const std::string missing = folder.path() + "/no/such/folder/m.rec";
    EXPECT_EQ(MatchRecordingFile::create(missing, header, problem), nullptr);
    // Only the prefix is checked, since the rest of the message is the system's reason for the
    // failure.
    EXPECT_TRUE(problem.starts_with("brickstorm: " + escapedForDisplay(missing) + ": ")) << problem;
}

TEST_F(MatchRecordingFileTest, AMatchIsToldFromARunByItsFirstLine) {
    const std::string match = folder.path() + "/m.rec";
    const std::string run = folder.path() + "/r.rec";
    std::ofstream(match) << "brickstorm-match 1\nprogram 1\n";
    std::ofstream(run) << "brickstorm-recording 2\nprogram 1\n";
    EXPECT_TRUE(isMatchRecordingFile(match));
    EXPECT_FALSE(isMatchRecordingFile(run));
    // A missing file and a directory are simply not match recordings; neither is an error.
    EXPECT_FALSE(isMatchRecordingFile(folder.path() + "/missing.rec"));
    EXPECT_FALSE(isMatchRecordingFile(folder.path()));
}

TEST(MatchPlayerNames, AreListedOnceInTheOrderTheyFirstJoined) {
    MatchRecording recording;
    using Kind = MatchLine::Kind;
    // Player 1 joins, leaves and is not listed again. Player 3 joins later under the name bob,
    // which player 1 already has.
    recording.lines = {{0, 0, 1, 0, Kind::Join},
                       {0, 0, 2, 0, Kind::Join},
                       {4, 0, 1, 0, Kind::Leave},
                       {5, 0, 3, 0, Kind::Join}};
    recording.names = {{1, "bob"}, {2, "a\x1b"}, {3, "bob"}};
    // bob appears once even though two ids carry it. Names are listed raw here, with the escape
    // byte unchanged.
    EXPECT_EQ(matchPlayerNames(recording), (std::vector<std::string>{"bob", "a\x1b"}));
    // In the message the names are escaped: the newline in 'x\ny' shows as \x0a, and player 2's
    // escape byte as \x1b.
    EXPECT_EQ(unknownPlayerLine("m.rec", "x\ny", recording),
              "brickstorm: m.rec: no player named 'x\\x0ay' is in this match; the players are bob, a\\x1b\n");
    // A recording with no joins gives the ending "nobody joined it" instead of a list.
    EXPECT_EQ(unknownPlayerLine("m.rec", "ann", MatchRecording{}),
              "brickstorm: m.rec: no player named 'ann' is in this match; nobody joined it\n");
}

}  // namespace
}  // namespace brickstorm::app
