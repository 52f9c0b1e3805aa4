/*
 * Tests the arena's line protocol in both directions. Each client and server message must encode
 * to its exact documented text and read back equal through a stream reader, even when the bytes
 * arrive one at a time. Refusal cases check that a ClientStreamReader or ServerStreamReader
 * returns a ProtocolError naming the bad byte, field or line, and hands on nothing. A client
 * reader stays broken after its first error. Multi-line server messages (frames, levels) must be
 * handed on only after their last line, and LineCutter, isArenaName and the replacing of
 * unsendable text are checked directly.
 */
#include "arena/protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "arena/protocol_reader.h"

namespace brickstorm {
namespace {

// Reads `bytes` one byte at a time, as a slow socket would hand them over.
template <typename Reader, typename Message>
std::optional<ProtocolError> readByteByByte(Reader& reader, const std::string& bytes,
                                            std::vector<Message>& out) {
    // Each call overwrites problem, so the value returned is the result of reading the final byte;
    // the callers here only compare it with nullopt.
    std::optional<ProtocolError> problem;
    for (const char c : bytes) {
        // A one-byte view of c, so the reader must keep a partial line between calls and join it
        // up at any split point.
        problem = reader.read(std::string_view(&c, 1), out);
    }
    return problem;
}

// One client message with the exact wire line it must encode to, trailing newline included.
struct ClientLineCase {
    ClientMessage message;
    const char* line;
};

// Each case is checked both ways: encoded must give the line, and feeding that line byte by byte
// must give exactly one message equal to the original.
TEST(ArenaProtocolTest, ClientMessagesAreTheDocumentedLinesAndReadBack) {
    // The cases cover a name of 16 bytes using every allowed kind of character, a join of another
    // version with an empty name, keys with one and with four codes in 0..255, and leave with no
    // reason and with a reason whose double space must survive.
    const std::vector<ClientLineCase> cases = {
        {JoinMessage{kArenaProtocolVersion, "ann"}, "join 1 ann\n"},
        {JoinMessage{kArenaProtocolVersion, "A-z_0.9-xxxxxxxx"}, "join 1 A-z_0.9-xxxxxxxx\n"},
        {JoinMessage{7, ""}, "join 7 \n"},  // another version: its name is not read
        {KeysMessage{{119}}, "keys 119\n"},
        {KeysMessage{{0, 224, 75, 255}}, "keys 0 224 75 255\n"},
        {LeaveMessage{""}, "leave\n"},
        {LeaveMessage{"time for  tea!"}, "leave time for  tea!\n"},
    };
    for (const ClientLineCase& c : cases) {
        EXPECT_EQ(encoded(c.message), c.line);
        ClientStreamReader reader;
        std::vector<ClientMessage> read;
        EXPECT_EQ(readByteByByte(reader, c.line, read), std::nullopt) << c.line;
        // ASSERT rather than EXPECT, so that read[0] is never indexed when nothing was read.
        ASSERT_EQ(read.size(), 1U) << c.line;
        EXPECT_EQ(read[0], c.message) << c.line;
    }
}

TEST(ArenaProtocolTest, AJoinOfAnotherVersionIsReadWhateverItsName) {
    ClientMessage message;
    // The name check is skipped for a version other than kArenaProtocolVersion: a name with spaces
    // still parses, and the version texts below report the mismatch, giving 1 as this side's
    // version.
    ASSERT_EQ(parseClientLine("join 2 names may be anything there", message), std::nullopt);
    EXPECT_EQ(std::get<JoinMessage>(message).version, 2);
    // serverVersionRefusal takes the client's version and clientVersionRefusal the server's; each
    // names the server's version first.
    EXPECT_EQ(serverVersionRefusal(2), "this server speaks protocol version 1, the client version 2");
    EXPECT_EQ(clientVersionRefusal(3), "the server speaks protocol version 3, this client version 1");
}

// Bytes fed to a fresh reader, and the error text expected from it (for the client, only its
// start).
struct RefusedCase {
    std::string bytes;
    std::string error;
};

TEST(ArenaProtocolTest, WhatTheProtocolDoesNotAllowIsRefusedWithAnEscapedReason) {
    // Bad bytes are quoted as 0x and two hex digits, a backslash in a quoted name is doubled, and
    // an unknown word is cut to 24 characters followed by "...". A line with no newline is still
    // refused once it passes 256 bytes, a keys line takes at most 16 codes, an empty code between
    // two spaces is refused, and a leave reason of 201 bytes is malformed.
    const std::vector<RefusedCase> cases = {
        {"hello\n", "an unknown message 'hello'"},
        {"\x1b[2J\n", "the byte 0x1B, not printable ASCII"},
        {"keys 1\r\n", "the byte 0x0D, not printable ASCII"},
        {std::string("join 1 a\0b\n", 11), "the byte 0x00, not printable ASCII"},
        {"\xc3\xa9\n", "the byte 0xC3, not printable ASCII"},
        {std::string(257, 'k'), "a line longer than 256 bytes"},
        {"join 1 bob smith\n", "the name 'bob smith' is not 1 to 16 letters, digits, '-', '_' or '.'"},
        {"join 1 \\e]0;x\n", "the name '\\\\e]0;x' is not 1 to 16 letters, digits, '-', '_' or '.'"},
        {"join 1 abcdefghijklmnopq\n", "the name 'abcdefghijklmnopq' is not"},
        {"join 1\n", "the name '' is not"},
        {"join x ann\n", "a malformed join line"},
        {"join -1 ann\n", "a malformed join line"},
        {"join 99999999999 ann\n", "a malformed join line"},
        {"keys\n", "a malformed keys line"},
        {"keys \n", "the key code '' is not one from 0 to 255"},
        {"keys 256\n", "the key code '256' is not one from 0 to 255"},
        {"keys +1\n", "the key code '+1' is not one from 0 to 255"},
        {"keys 1  2\n", "the key code '' is not one from 0 to 255"},
        {"keys 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n", "a malformed keys line"},
        {"keysx 1\n", "an unknown message 'keysx'"},
        {"leave " + std::string(201, 'x') + "\n", "a malformed leave line"},
        {std::string(40, 'z') + "\n", "an unknown message 'zzzzzzzzzzzzzzzzzzzzzzzz'..."},
    };
    for (const RefusedCase& c : cases) {
        ClientStreamReader reader;
        std::vector<ClientMessage> read;
        const std::optional<ProtocolError> problem = reader.read(c.bytes, read);
        ASSERT_TRUE(problem.has_value()) << c.bytes;
        // Only the start of the error is compared, so a case may give just a prefix such as "the
        // name '' is not".
        EXPECT_EQ(problem->what.substr(0, c.error.size()), c.error) << c.bytes;
        EXPECT_TRUE(read.empty()) << c.bytes;
        // Broken for good: a good line after it is not read.
        EXPECT_EQ(reader.read("keys 1\n", read), problem);
        EXPECT_TRUE(read.empty());
    }
}

TEST(ArenaProtocolTest, LinesBeforeABrokenByteStillCountInOrder) {
    ClientStreamReader reader;
    std::vector<ClientMessage> read;
    // keys 1 and keys 2 are complete before the 0x01 byte, so both are appended in order, and only
    // the third line is lost along with the error.
    const std::optional<ProtocolError> problem = reader.read("keys 1\nkeys 2\nkeys\x01 3\n", read);
    ASSERT_TRUE(problem.has_value());
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[1], ClientMessage(KeysMessage{{2}}));
}

TEST(ArenaProtocolTest, ALineOfExactlyTheLimitIsTaken) {
    ClientStreamReader reader;
    std::vector<ClientMessage> read;
    // The longest allowed reason must still fit in kMostClientLineBytes, so the limit counts the
    // line without its newline.
    const std::string line = "leave " + std::string(kMostReasonBytes, 'x');
    ASSERT_LE(line.size(), kMostClientLineBytes);
    EXPECT_EQ(reader.read(line + "\n", read), std::nullopt);
    EXPECT_EQ(read.size(), 1U);

    // With a limit of 4: "abcd" is cut and "ab" is kept, then "cde" makes the pending line
    // "abcde", 5 bytes, an error even though no newline has come.
    LineCutter cutter(4);
    std::vector<std::string> lines;
    EXPECT_EQ(cutter.cut("abcd\nab", lines), std::nullopt);
    EXPECT_EQ(lines, std::vector<std::string>{"abcd"});
    EXPECT_TRUE(cutter.cut("cde", lines).has_value());
}

// A frame whose encoding is checked literally below: two players and two enemies, negative
// coordinates, and a screen word that players also carry.
WorldFrame sampleFrame() {
    WorldFrame frame;
    frame.tick = 1234;
    frame.level = 3;
    frame.screen = "death";
    frame.message = "You were shot.";
    // Fields in the order of the player line, so the first player encodes as "player 1 0 4000 1000
    // -250 3555 death 0 2 ann".
    frame.players = {{1, 0, 4000, 1000, -250, 3555, "death", 0, 2, "ann"},
                     {2, 7, -12000, 1500, 99000, 0, "game", 3, 0, "bob.b"}};
    frame.enemies = {{4000, 1000, 8000, 900}, {0, -9000, 1, 2700}};
    return frame;
}

TEST(ArenaProtocolTest, ServerMessagesAreTheDocumentedLinesAndReadBack) {
    const std::vector<ServerMessage> messages = {
        WelcomeMessage{kArenaProtocolVersion, 5, true, 3},
        WelcomeMessage{kArenaProtocolVersion, 6, false, 0},
        WelcomeMessage{4, 0, false, 0},
        RefusedMessage{"the name 'ann' is taken"},
        ByeMessage{""},
        ByeMessage{"the server is ending"},
        sampleFrame(),
        WorldFrame{9, 1, "levelintro", "", {}, {}},
        LevelMessage{2, {"The  yard", "Mind the gap."}, "002001001bE"},
        LevelMessage{1, {}, "001001001p"},
        LevelMessage{7, {}, ""},  // the empty world of a built-in level past the first
    };
    // All messages are joined and read byte by byte by one ServerStreamReader, which must give
    // back the same list: multi-line messages split anywhere rejoin, and neighbouring messages
    // stay apart.
    std::string all;
    for (const ServerMessage& message : messages) {
        all += encoded(message);
    }
    EXPECT_EQ(encoded(messages[0]), "welcome 1 5 versus 3\n");
    EXPECT_EQ(encoded(messages[2]), "welcome 4 0 coop 0\n");  // read by its version alone
    // The frame line carries tick, level, screen, player count, enemy count and message, followed
    // by one line for each player and each enemy.
    EXPECT_EQ(encoded(messages[6]),
              "frame 1234 3 death 2 2 You were shot.\n"
              "player 1 0 4000 1000 -250 3555 death 0 2 ann\n"
              "player 2 7 -12000 1500 99000 0 game 3 0 bob.b\n"
              "enemy 4000 1000 8000 900\n"
              "enemy 0 -9000 1 2700\n");
    // The level line carries the number and the count of cell letters (11 is the length of
    // "002001001bE"); name and hint keep an inner double space, and an empty one is the bare word.
    EXPECT_EQ(encoded(messages[8]), "level 2 11\nname The  yard\nhint Mind the gap.\ncells 002001001bE\n");
    EXPECT_EQ(encoded(messages[9]), "level 1 10\nname\nhint\ncells 001001001p\n");
    ServerStreamReader reader;
    std::vector<ServerMessage> read;
    EXPECT_EQ(readByteByByte(reader, all, read), std::nullopt);
    EXPECT_EQ(read, messages);
}

// A level larger than a line travels in full lines of letters and a shorter last one, and is
// handed on only once its last letter has come.
TEST(ArenaProtocolTest, ALevelTravelsInLinesOfItsLettersAndComesWhole) {
    // A 9-letter size header for 20 x 5 x 8 cells followed by 800 'b' letters, 809 letters in all.
    const std::string text = "020005008" + std::string(std::size_t{20} * 5 * 8, 'b');
    const LevelMessage level{4, {"Big", ""}, text};
    const std::string bytes = encoded(level);
    // Comparing positions requires the three cells lines to follow one another from the first
    // "cells": two full chunks of kLevelChunkBytes and a shorter rest.
    EXPECT_EQ(bytes.find("cells " + text.substr(0, kLevelChunkBytes) + "\ncells " +
                         text.substr(kLevelChunkBytes, kLevelChunkBytes) + "\ncells " +
                         text.substr(2 * kLevelChunkBytes) + "\n"),
              bytes.find("cells"));
    ServerStreamReader reader;
    std::vector<ServerMessage> read;
    const std::size_t lastLine = bytes.rfind("cells");
    // Everything up to the last cells line is taken in and held; the level is not yet handed on.
    EXPECT_EQ(reader.read(bytes.substr(0, lastLine), read), std::nullopt);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(reader.read(bytes.substr(lastLine), read), std::nullopt);
    EXPECT_EQ(read, std::vector<ServerMessage>{level});
}

TEST(ArenaProtocolTest, AFrameIsHandedOnOnlyOnceItsLastLineHasCome) {
    const std::string bytes = encoded(sampleFrame());
    ServerStreamReader reader;
    std::vector<ServerMessage> read;
    // The frame's last line is its last enemy line.
    const std::size_t lastLine = bytes.rfind("enemy");
    EXPECT_EQ(reader.read(bytes.substr(0, lastLine), read), std::nullopt);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(reader.read(bytes.substr(lastLine), read), std::nullopt);
    EXPECT_EQ(read.size(), 1U);
}

TEST(ArenaProtocolTest, AServerThatBreaksTheProtocolIsRefused) {
    // Unlike the client cases, the whole error text is compared. Counts of 65 players or 1025
    // enemies, level 0 and the screen word "paused" are refused. A line of the wrong kind where a
    // part is due is reported as that part missing. A sixth player field of 3600 is refused where
    // 3555 passes. Server lines are limited to 512 bytes, and a cells line must hold exactly the
    // declared count (10 against 9 or 11).
    const std::vector<RefusedCase> cases = {
        {"frame 1 1 game 65 0\n", "a malformed frame line"},
        {"frame 1 1 game 0 1025\n", "a malformed frame line"},
        {"frame 1 0 game 0 0\n", "a malformed frame line"},
        {"frame 1 1 paused 0 0\n", "a malformed frame line"},
        {"frame 1 1 game 1 0\nenemy 0 0 0 0\n", "a frame's player line missing"},
        {"frame 1 1 game 0 1\nplayer 1 0 0 0 0 0 game 0 0 ann\n", "a frame's enemy line missing"},
        {"frame 1 1 game 1 0\nplayer 1 8 0 0 0 0 game 0 0 ann\n", "a malformed player line"},
        {"frame 1 1 game 1 0\nplayer 1 0 0 0 0 3600 game 0 0 ann\n", "a malformed player line"},
        {"frame 1 1 game 1 0\nplayer 1 0 0 0 0 0 game 0 0 a b\n", "a malformed player line"},
        {"frame 1 1 game 0 1\nenemy 0 0 0\n", "a malformed enemy line"},
        {"frame 1 1 game 0 1\nenemy 0 0 0 0 0\n", "a malformed enemy line"},
        {"enemy 0 0 0 0\n", "an unknown message 'enemy'"},
        {"welcome 1 1 race 0\n", "a malformed welcome line"},
        {"welcome 1 1 coop\n", "a malformed welcome line"},
        {std::string(513, 'b'), "a line longer than 512 bytes"},
        {"level 0 10\n", "a malformed level line"},
        {"level -1 0\n", "a malformed level line"},
        {"level 1 " + std::to_string(kMostLevelBytes + 1) + "\n", "a malformed level line"},
        {"level 1 10 x\n", "a malformed level line"},
        {"level 1 10\nhint\n", "a level's name line missing"},
        {"level 1 10\nname\nname\n", "a level's hint line missing"},
        {"level 1 10\nname\nhint\nframe 1 1 game 0 0\n", "a level's cells line missing"},
        {"level 1 10\nname\nhint\ncells 001001001\n", "a malformed cells line"},
        {"level 1 10\nname\nhint\ncells 001001001pp\n", "a malformed cells line"},
        {"level 1 10\nname " + std::string(201, 'n') + "\n", "a malformed name line"},
        {"level 1 900\nname\nhint\ncells " + std::string(401, 'b') + "\n", "a malformed cells line"},
    };
    for (const RefusedCase& c : cases) {
        ServerStreamReader reader;
        std::vector<ServerMessage> read;
        const std::optional<ProtocolError> problem = reader.read(c.bytes, read);
        ASSERT_TRUE(problem.has_value()) << c.bytes;
        EXPECT_EQ(problem->what, c.error) << c.bytes;
        EXPECT_TRUE(read.empty()) << c.bytes;
    }
}

TEST(ArenaProtocolTest, TextTheLinesCannotCarryIsReplacedAndCutSoThatItAlwaysReadsBack) {
    // The reason holds an escape byte, a newline and 300 'x' bytes, none of which a single line
    // could carry as they are.
    const std::string sent = encoded(ByeMessage{"bad\x1b[31m\n" + std::string(300, 'x')});
    ServerStreamReader reader;
    std::vector<ServerMessage> read;
    ASSERT_EQ(reader.read(sent, read), std::nullopt);
    ASSERT_EQ(read.size(), 1U);
    const std::string& reason = std::get<ByeMessage>(read[0]).reason;
    EXPECT_EQ(reason.size(), kMostReasonBytes);
    // The 0x1B byte and the newline each became '?', and the whole reason was cut to
    // kMostReasonBytes, so it reads back without error.
    EXPECT_EQ(reason.substr(0, 10), "bad?[31m?x");
}

TEST(ArenaProtocolTest, NamesAreShortAndPlain) {
    // A name is 1 to 16 bytes of letters, digits, '-', '_' or '.'; empty, 17 bytes, a space and
    // non-ASCII bytes are each refused.
    EXPECT_TRUE(isArenaName("ann"));
    EXPECT_TRUE(isArenaName("0123456789abcdef"));
    EXPECT_FALSE(isArenaName(""));
    EXPECT_FALSE(isArenaName("0123456789abcdefg"));
    EXPECT_FALSE(isArenaName("ann b"));
    EXPECT_FALSE(isArenaName("caf\xc3\xa9"));
}

}  // namespace
}  // namespace brickstorm
