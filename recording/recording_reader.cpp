/*
 * Parses a recording's text into a Recording, or into a RecordingProblem carrying the number of
 * the line it arose on. RecordingStream accepts text in pieces of any size, splits it at newlines
 * and hands each whole line to RecordingLines. RecordingLines is a state machine that expects, in
 * order, the magic and version line, the program line, "levels built-in" or numbered level lines,
 * a start line, and then key, state and end lines. The first line that fails stops everything: the
 * problem is kept and later input is ignored. finish decides what an unterminated last line means
 * and whether the header was complete, and readRecording does both steps for text held whole.
 */
#include "recording/recording_reader.h"

#include <charconv>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "core/key_codes.h"
#include "recording/recording_words.h"
#include "world/display_text.h"

namespace brickstorm {

namespace {

constexpr std::string_view kMagic = "brickstorm-recording";
// The highest key code a key line may carry.
constexpr int kMostCode = 255;
// Also bounds the format version number read from the first line.
constexpr std::int32_t kMostLevel = 999;

// A key line may carry two codes only when the first one is one of these prefixes.
bool isPrefix(std::int64_t code) { return code == kFunctionKeyPrefix || code == kNavigationKeyPrefix; }

}  // namespace

// Reads the lines one by one, the header first, then the run.
class RecordingLines {
public:
    // False, with the problem kept, as soon as a line cannot be used.
    bool take(std::string_view line);
    // The recording once every line has been taken; `lines` is how many there were.
    RecordingReadResult finish(std::int64_t lines);
    RecordingProblem problem() const { return problem_; }
    // True once the header has been read in full.
    bool inRun() const { return expect_ == Expect::Body || expect_ == Expect::Nothing; }

private:
    // Levels is the line right after the program line, where "levels built-in" is allowed;
    // MoreLevels follows at least one level line, where "start" may come instead; Nothing follows
    // the end line.
    enum class Expect { Magic, Program, Levels, MoreLevels, Start, Body, Nothing };

    // lineNumber_ already counts the line being read, so every problem carries the 1-based number
    // of the line that failed.
    bool fail(std::string what) {
        problem_ = {lineNumber_, std::move(what)};
        return false;
    }
    bool damaged(std::string_view line, const std::string& expected) {
        return fail("damaged line " + shownLine(line) + ": " + expected);
    }
    bool takeMagic(std::string_view line);
    bool takeLevel(std::string_view line);
    bool takeStart(std::string_view line);
    bool takeBodyLine(std::string_view line);
    bool takeKey(std::string_view line);
    // Keeps the run's lines in order: a tick never smaller than the last, and a state never
    // after a key of its own tick (it is the state before that key).
    bool inOrder(std::int64_t tick, RecordedEvent::Kind kind);

    Expect expect_ = Expect::Magic;
    // Lines taken so far, including the one being read.
    std::int64_t lineNumber_ = 0;
    Recording recording_;
    RecordingProblem problem_;
};

bool RecordingLines::take(std::string_view line) {
    ++lineNumber_;
    // The limit is checked before anything else, so the line after the last allowed one fails
    // whatever it holds.
    if (lineNumber_ > kMostRecordingLines) {
        return fail("more than " + std::to_string(kMostRecordingLines) +
                    " lines, the most a recording may hold");
    }
    // One carriage return is stripped, so CRLF files read like LF ones.
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    // splitWords always returns at least one word, so words[0] is valid below even for an empty
    // line.
    const std::vector<std::string_view> words = splitWords(line);
    switch (expect_) {
    case Expect::Magic: return takeMagic(line);
    case Expect::Program:
        if (words.size() < 2 || words[0] != "program" || words[1].empty()) {
            return damaged(line, "expected 'program VERSION'");
        }
        // The version is the rest of the line after "program ", so it may hold spaces, but it must
        // be written exactly as escapedForDisplay writes it.
        if (auto version = unescapedFromDisplay(line.substr(words[0].size() + 1))) {
            recording_.header.program = std::move(*version);
            expect_ = Expect::Levels;
            return true;
        }
        return damaged(line, "expected 'program VERSION'");
    case Expect::Levels:
        // Only this exact line is accepted; built-in levels go straight to Start, where no level
        // line is allowed.
        if (line == "levels built-in") {
            expect_ = Expect::Start;
            return true;
        }
        return takeLevel(line);
    case Expect::MoreLevels:
        if (words[0] == "start") {
            return takeStart(line);
        }
        return takeLevel(line);
    case Expect::Start: return takeStart(line);
    case Expect::Body: return takeBodyLine(line);
    // Any line after the end fails, even an empty one: "end 5\n\n" fails on its third line.
    case Expect::Nothing: return fail("a line after the end");
    }
    // Reached only for a value outside the enum.
    return false;
}

bool RecordingLines::takeMagic(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    if (words[0] != kMagic) {
        return fail("not a recording: it does not begin with 'brickstorm-recording'");
    }
    // The version is everything after the magic and one space; for a line no longer than the
    // magic, min yields an empty view rather than an out-of-range substr. words.size() == 2 also
    // refuses extra words: "brickstorm-recording 3" gives "3".
    const std::string_view version = line.substr(std::min(line.size(), kMagic.size() + 1));
    const auto number = words.size() == 2 ? readNumber(version, kMostLevel) : std::nullopt;
    if (!number || *number < kOldestRecordingVersion || *number > kRecordingVersion) {
        return fail("unknown format version " + quotedForDisplay(version) + ": this program reads versions " +
                    std::to_string(kOldestRecordingVersion) + " to " + std::to_string(kRecordingVersion));
    }
    // The cast cannot overflow, since the number was bounded by kMostLevel.
    recording_.header.version = static_cast<int>(*number);
    expect_ = Expect::Program;
    return true;
}

bool RecordingLines::takeLevel(std::string_view line) {
    // The number the next level line must carry: after two level lines the next must begin "level
    // 3 ".
    const std::string next = std::to_string(recording_.header.levels.size() + 1);
    const std::string expected = recording_.header.levels.empty()
                                     ? "expected 'levels built-in' or 'level 1 NAME SIZE HASH'"
                                     : "expected 'level " + next + " NAME SIZE HASH' or 'start LEVEL'";
    const std::string prefix = "level " + next + " ";
    if (!line.starts_with(prefix)) {
        return damaged(line, expected);
    }
    // The level's size may be at most kMaxRecordingBytes times 1024.
    auto level = readLevelWords(line.substr(prefix.size()), kMaxRecordingBytes << 10);
    if (!level) {
        return damaged(line, expected);
    }
    recording_.header.levels.push_back(std::move(*level));
    expect_ = Expect::MoreLevels;
    return true;
}

bool RecordingLines::takeStart(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    const auto level = words.size() == 2 ? readNumber(words[1], kMostLevel) : std::nullopt;
    if (!level || *level < 1) {
        return damaged(line, "expected 'start LEVEL', a level from 1 to 999");
    }
    const auto files = static_cast<std::int64_t>(recording_.header.levels.size());
    // With level files, the start must be one of them: "start 3" after two level lines fails. With
    // built-in levels, only the range 1 to 999 is checked.
    if (files > 0 && *level > files) {
        return damaged(line, "the run cannot start at level " + std::to_string(*level) + " of " +
                                 std::to_string(files) + " level files");
    }
    recording_.header.startLevel = static_cast<std::int32_t>(*level);
    expect_ = Expect::Body;
    return true;
}

bool RecordingLines::takeBodyLine(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    const std::string_view kind = words[0];
    if (kind == "key") {
        return takeKey(line);
    }
    if (kind != "state" && kind != "end") {
        return damaged(line, "expected 'key TICK CODE...', 'state TICK HASH' or 'end TICK'");
    }
    // A state line has a tick and a hash, an end line only a tick; any missing or extra word
    // fails.
    const std::size_t wordCount = kind == "state" ? 3 : 2;
    const auto tick = words.size() == wordCount ? readNumber(words[1], kMostRecordedTicks) : std::nullopt;
    if (!tick) {
        return damaged(line, kind == "state" ? "expected 'state TICK HASH', a tick from 0 to 999999999 and 16 "
                                               "hexadecimal digits"
                                             : "expected 'end TICK', a tick from 0 to 999999999");
    }
    if (kind == "end") {
        // The end is not checked by inOrder: it must only not come before the last event's tick.
        // With no events any tick passes, and an end at the same tick as a key is accepted.
        const std::int64_t last = recording_.events.empty() ? 0 : recording_.events.back().tick();
        if (*tick < last) {
            return fail("ticks go back: the end at tick " + std::to_string(*tick) + " after tick " +
                        std::to_string(last));
        }
        recording_.end = *tick;
        expect_ = Expect::Nothing;
        return true;
    }
    const auto hash = readHash(words[2]);
    if (!hash) {
        return damaged(line,
                       "expected 'state TICK HASH', a tick from 0 to 999999999 and 16 hexadecimal digits");
    }
    // Order is checked only after the hash parses, so a bad hash is reported as damage rather than
    // as order.
    if (!inOrder(*tick, RecordedEvent::Kind::State)) {
        return false;
    }
    recording_.events.emplace_back(RecordedState{*tick, *hash});
    return true;
}

bool RecordingLines::takeKey(std::string_view line) {
    // The key's name may follow as a comment, for a person reading the file: "key 26 120  # x".
    std::string_view codesPart = line;
    // Everything from the first " #" on is dropped, along with the spaces before it: "key 26 120
    // # x" reads as "key 26 120".
    if (const std::size_t comment = line.find(" #"); comment != std::string_view::npos) {
        codesPart = line.substr(0, comment);
        while (codesPart.ends_with(' ')) {
            codesPart.remove_suffix(1);
        }
    }
    const std::vector<std::string_view> words = splitWords(codesPart);
    const auto tick = words.size() >= 2 ? readNumber(words[1], kMostRecordedTicks) : std::nullopt;
    KeyCodes codes;
    // At most two codes are read, stopping at the first word that is not a code. wellFormed then
    // needs every word after the tick to have been read, so a third code or a stray word fails,
    // and two codes pass only when the first is a prefix.
    for (std::size_t i = 2; i < words.size() && codes.size() < 2; ++i) {
        const auto code = readNumber(words[i], kMostCode);
        if (!code) {
            break;
        }
        codes.push_back(static_cast<int>(*code));
    }
    const bool wellFormed = tick && codes.size() + 2 == words.size() &&
                            (codes.size() == 1 || (codes.size() == 2 && isPrefix(codes[0])));
    if (!wellFormed) {
        return damaged(line,
                       "expected 'key TICK CODE' or 'key TICK PREFIX CODE', a tick from 0 to 999999999, "
                       "codes from 0 to 255 and a prefix 0 or 224");
    }
    if (!inOrder(*tick, RecordedEvent::Kind::Key)) {
        return false;
    }
    recording_.events.emplace_back(RecordedKey{*tick, codes});
    return true;
}

// A key may follow a state of its own tick, but not the other way round: "state 4" then "key 4"
// passes, while "key 4" then "state 4" fails.
bool RecordingLines::inOrder(std::int64_t tick, RecordedEvent::Kind kind) {
    if (recording_.events.empty()) {
        return true;
    }
    const RecordedEvent& last = recording_.events.back();
    if (tick < last.tick()) {
        return fail("ticks go back: tick " + std::to_string(tick) + " after tick " +
                    std::to_string(last.tick()));
    }
    if (tick == last.tick() && kind == RecordedEvent::Kind::State && last.kind() == RecordedEvent::Kind::Key) {
        return fail("ticks go back: the state of tick " + std::to_string(tick) + " after a key of that tick");
    }
    return true;
}

RecordingReadResult RecordingLines::finish(std::int64_t lines) {
    // A complete header is enough: a run without an end line is still returned, with its end left
    // unset.
    if (expect_ == Expect::Body || expect_ == Expect::Nothing) {
        return std::move(recording_);
    }
    // Only a stream with no lines at all counts as empty.
    if (lines == 0) {
        return RecordingProblem{1, "not a recording: the file is empty"};
    }
    return RecordingProblem{lines + 1, "the recording ends before its 'start' line"};
}

namespace {

// Only lowercase digits are accepted, so "\x1A" is refused here.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::string> unescapedFromDisplay(std::string_view shown) {
    std::string text;
    text.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\') {
            text += shown[i];
            continue;
        }
        if (i + 1 < shown.size() && shown[i + 1] == '\\') {
            text += '\\';
            ++i;
            continue;
        }
        // An escape other than "\\" needs 'x' and two more characters: a trailing backslash or an
        // unknown escape fails.
        if (i + 3 >= shown.size() || shown[i + 1] != 'x') {
            return std::nullopt;
        }
        const int high = hexValue(shown[i + 2]);
        const int low = hexValue(shown[i + 3]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The two digits make one byte: "\x4f" gives 4 * 16 + 15 = 79.
        text += static_cast<char>(high * 16 + low);
        i += 3;
    }
    // Only what escapedForDisplay writes: so a raw control byte in the file is refused, and
    // the text read back is shown again exactly as it stands in the file.
    if (escapedForDisplay(text) != shown) {
        return std::nullopt;
    }
    return text;
}

RecordingStream::RecordingStream() : lines_(std::make_unique<RecordingLines>()) {}

RecordingStream::~RecordingStream() = default;

// A line split across pieces is gathered in partial_ until its newline arrives. Once a problem is
// kept, later pieces are ignored and take returns false.
bool RecordingStream::take(std::string_view piece) {
    while (!piece.empty() && !problem_) {
        const std::size_t lineEnd = piece.find('\n');
        if (lineEnd == std::string_view::npos) {
            partial_ += piece;
            return true;
        }
        std::string_view line = piece.substr(0, lineEnd);
        piece.remove_prefix(lineEnd + 1);
        if (!partial_.empty()) {
            partial_ += line;
            line = partial_;
        }
        if (!lines_->take(line)) {
            problem_ = lines_->problem();
        }
        // A line is counted even when it fails, so finish's count covers every line read.
        ++lineCount_;
        partial_.clear();
    }
    return !problem_;
}

RecordingReadResult RecordingStream::finish() {
    if (problem_) {
        return *problem_;
    }
    // Every line of the run is written whole with its line end: a last line without one is the
    // cut-off end of a run that stopped in the middle of a write, and cannot be trusted ("key
    // 152 11" may have been "key 152 119"). In the header it is taken as it is.
    if (!partial_.empty() && !lines_->inRun()) {
        // A header line without a line end is taken and counted like any other.
        if (!lines_->take(partial_)) {
            return lines_->problem();
        }
        ++lineCount_;
    }
    // A cut-off run line is dropped here without a problem.
    partial_.clear();
    return lines_->finish(lineCount_);
}

RecordingReadResult readRecording(std::string_view text) {
    RecordingStream stream;
    // The result of take is not needed: finish returns any problem it kept.
    stream.take(text);
    return stream.finish();
}

}  // namespace brickstorm
