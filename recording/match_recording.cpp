/*
 * Writes and reads the text form of a recorded match. matchHeaderText and matchEntryLine produce
 * the lines, each with its line break. When reading, MatchRecordingStream cuts incoming pieces
 * into lines and hands each to MatchLines. MatchLines is a state machine that walks the magic,
 * program, mode, levels and start lines, then body lines, and keeps the set of players present so
 * that a leave or key from someone absent is refused at its own line. The first refusal becomes
 * the stream's problem and stops all further reading; finish() then returns either the built
 * MatchRecording or that problem.
 */
#include "recording/match_recording.h"

#include <set>
#include <utility>

#include "recording/recording_words.h"
#include "world/display_text.h"

namespace brickstorm {

namespace {

constexpr std::string_view kMatchMagic = "brickstorm-match";
// The largest code a 'key' line may carry, which fits MatchLine's one-byte code.
constexpr std::int64_t kMostCode = 255;
// Bounds the 'start' level, and also the version number that takeMagic reads.
constexpr std::int64_t kMostLevel = 999;
// A player's name as the server takes it is at most 16 bytes; escaped, four times that.
constexpr std::size_t kMostShownNameBytes = 64;

}  // namespace

// A recording with no lines and no end gives 0.
std::int64_t MatchRecording::lastTick() const {
    if (end) {
        return *end;
    }
    return lines.empty() ? 0 : lines.back().tick;
}

std::string MatchRecording::nameOf(std::int32_t id) const {
    const auto found = names.find(id);
    return found == names.end() ? std::string() : found->second;
}

std::string_view modeWord(ArenaMode mode) { return mode == ArenaMode::Versus ? "versus" : "coop"; }

// 'levels built-in' is written only when there are no files; otherwise the files are numbered from
// 1 in order, the numbering that takeLevel checks on reading. For example, two files give 'level 1
// …' then 'level 2 …'.
std::string matchHeaderText(const MatchHeader& header) {
    std::string text = std::string(kMatchMagic) + " " + std::to_string(kMatchRecordingVersion) + "\n";
    text += "program " + escapedForDisplay(header.program) + "\n";
    text += "mode " + std::string(modeWord(header.mode)) + "\n";
    if (header.levels.empty()) {
        text += "levels built-in\n";
    }
    for (std::size_t i = 0; i < header.levels.size(); ++i) {
        const RecordedLevel& level = header.levels[i];
        text += "level " + std::to_string(i + 1) + " " + escapedForDisplay(level.name) + " " +
                std::to_string(level.size) + " " + hashText(level.hash) + "\n";
    }
    text += "start " + std::to_string(header.firstLevel) + "\n";
    return text;
}

std::string matchEntryLine(const ArenaRecordEntry& entry) {
    const std::string tick = std::to_string(entry.tick);
    const std::string player = std::to_string(entry.player);
    switch (entry.kind) {
    case ArenaRecordEntry::Kind::Join:
        return "join " + tick + " " + player + " " + escapedForDisplay(entry.name) + "\n";
    case ArenaRecordEntry::Kind::Leave: return "leave " + tick + " " + player + "\n";
    case ArenaRecordEntry::Kind::Key:
        return "key " + tick + " " + player + " " + std::to_string(entry.code) + "\n";
    case ArenaRecordEntry::Kind::State: return "state " + tick + " " + hashText(entry.hash) + "\n";
    case ArenaRecordEntry::Kind::End: return endLine(entry.tick);
    }
    // Reached only for a kind outside the named ones, which gives an empty line.
    return {};
}

bool isMatchRecordingText(std::string_view start) {
    // Also accepts the magic alone, so that a first line of just 'brickstorm-match' is refused for
    // its version rather than for its format.
    return start.starts_with(std::string(kMatchMagic) + " ") || start == kMatchMagic;
}

// Reads the lines one by one: the header, then the match, keeping track of who is in it so
// that a line about a player who is not is refused where it stands.
class MatchLines {
public:
    bool take(std::string_view line);
    MatchReadResult finish(std::int64_t lines);
    RecordingProblem problem() const { return problem_; }
    bool inMatch() const { return expect_ == Expect::Body || expect_ == Expect::Nothing; }

private:
    enum class Expect { Magic, Program, Mode, Levels, MoreLevels, Start, Body, Nothing };

    bool fail(std::string what) {
        problem_ = {lineNumber_, std::move(what)};
        return false;
    }
    bool damaged(std::string_view line, const std::string& expected) {
        return fail("damaged line " + shownLine(line) + ": " + expected);
    }
    bool takeMagic(std::string_view line);
    bool takeProgram(std::string_view line);
    bool takeMode(std::string_view line);
    bool takeLevel(std::string_view line);
    bool takeStart(std::string_view line);
    bool takeBodyLine(std::string_view line);
    bool takeJoin(std::string_view line, std::int64_t tick, const std::vector<std::string_view>& words);
    bool takePlayerLine(MatchLine::Kind kind, std::string_view line, std::int64_t tick,
                        const std::vector<std::string_view>& words);
    bool add(const MatchLine& entry);

    // Which line comes next; Body and Nothing mean the header is complete.
    Expect expect_ = Expect::Magic;
    // Counted from 1 and raised before any check, so that every problem names the line being read.
    std::int64_t lineNumber_ = 0;
    MatchRecording recording_;
    // Ids that joined and have not left yet; recording_.names keeps every id that ever joined.
    std::set<std::int32_t> present_;
    RecordingProblem problem_;
};

bool MatchLines::take(std::string_view line) {
    ++lineNumber_;
    // The bound is checked before the line is read, so the line after kMostRecordingLines fails
    // whatever it holds.
    if (lineNumber_ > kMostRecordingLines) {
        return fail("more than " + std::to_string(kMostRecordingLines) +
                    " lines, the most a recording may hold");
    }
    // Drops one trailing carriage return, so lines that end in CRLF read like lines that end in a
    // bare line break.
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    switch (expect_) {
    case Expect::Magic: return takeMagic(line);
    case Expect::Program: return takeProgram(line);
    case Expect::Mode: return takeMode(line);
    // 'levels built-in' is accepted only in place of the first level line. After a level file,
    // MoreLevels lets through either another level or the start line.
    case Expect::Levels:
        if (line == "levels built-in") {
            expect_ = Expect::Start;
            return true;
        }
        return takeLevel(line);
    case Expect::MoreLevels: return line.starts_with("start ") ? takeStart(line) : takeLevel(line);
    case Expect::Start: return takeStart(line);
    case Expect::Body: return takeBodyLine(line);
    case Expect::Nothing: return fail("a line after the end");
    }
    return false;
}

bool MatchLines::takeMagic(std::string_view line) {
    if (!isMatchRecordingText(line)) {
        return fail("not a match's recording: it does not begin with 'brickstorm-match'");
    }
    // Takes what follows 'brickstorm-match '. For example, 'brickstorm-match 1' gives '1'. The
    // magic alone gives an empty version, which fails the number check.
    const std::string_view version = line.substr(std::min(line.size(), kMatchMagic.size() + 1));
    if (readNumber(version, kMostLevel) != kMatchRecordingVersion) {
        return fail("unknown match format version " + quotedForDisplay(version) +
                    ": this program reads version " + std::to_string(kMatchRecordingVersion));
    }
    expect_ = Expect::Program;
    return true;
}

bool MatchLines::takeProgram(std::string_view line) {
    constexpr std::string_view kPrefix = "program ";
    // The version must be nonempty and must unescape, so 'program ' alone is damaged.
    auto version = line.starts_with(kPrefix) && line.size() > kPrefix.size()
                       ? unescapedFromDisplay(line.substr(kPrefix.size()))
                       : std::nullopt;
    if (!version) {
        return damaged(line, "expected 'program VERSION'");
    }
    recording_.header.program = std::move(*version);
    expect_ = Expect::Mode;
    return true;
}

bool MatchLines::takeMode(std::string_view line) {
    if (line == "mode coop" || line == "mode versus") {
        recording_.header.mode = line == "mode coop" ? ArenaMode::Coop : ArenaMode::Versus;
        expect_ = Expect::Levels;
        return true;
    }
    return damaged(line, "expected 'mode coop' or 'mode versus'");
}

bool MatchLines::takeLevel(std::string_view line) {
    std::vector<RecordedLevel>& levels = recording_.header.levels;
    // Levels must count up from 1 with no gaps: with two levels read, only a line that starts
    // 'level 3 ' is accepted.
    const std::string next = std::to_string(levels.size() + 1);
    const std::string prefix = "level " + next + " ";
    auto level = line.starts_with(prefix)
                     ? readLevelWords(line.substr(prefix.size()), kMaxRecordingBytes << 10)
                     : std::nullopt;
    if (!level) {
        return damaged(line, levels.empty() ? "expected 'levels built-in' or 'level 1 NAME SIZE HASH'"
                                            : "expected 'level " + next + " NAME SIZE HASH' or 'start LEVEL'");
    }
    levels.push_back(std::move(*level));
    expect_ = Expect::MoreLevels;
    return true;
}

bool MatchLines::takeStart(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    const auto level =
        words.size() == 2 && words[0] == "start" ? readNumber(words[1], kMostLevel) : std::nullopt;
    // The level must be from 1 to 999, and with level files it must also name one of them. For
    // example, 'start 3' with two files is refused. With the built-in levels only the bound of 999
    // applies.
    if (!level || *level < 1) {
        return damaged(line, "expected 'start LEVEL', a level from 1 to 999");
    }
    const auto files = static_cast<std::int64_t>(recording_.header.levels.size());
    if (files > 0 && *level > files) {
        return damaged(line, "the match cannot start at level " + std::to_string(*level) + " of " +
                                 std::to_string(files) + " level files");
    }
    recording_.header.firstLevel = static_cast<std::int32_t>(*level);
    expect_ = Expect::Body;
    return true;
}

bool MatchLines::takeBodyLine(std::string_view line) {
    static const std::string kExpected =
        "expected 'join TICK ID NAME', 'leave TICK ID', 'key TICK ID CODE', 'state TICK HASH' or 'end TICK'";
    const std::vector<std::string_view> words = splitWords(line);
    const std::string_view kind = words[0];
    // The tick is the second word of every kind, so it is read and bounded before the kind is
    // looked at, and a damaged tick is reported alike for all kinds.
    const auto tick = words.size() >= 2 ? readNumber(words[1], kMostRecordedTicks) : std::nullopt;
    if (!tick) {
        return damaged(line, kExpected + ", a tick from 0 to 999999999");
    }
    // Ticks may repeat but never decrease; an empty body counts as tick 0, so any first tick
    // passes.
    const std::int64_t last = recording_.lines.empty() ? 0 : recording_.lines.back().tick;
    if (*tick < last) {
        return fail("ticks go back: tick " + std::to_string(*tick) + " after tick " + std::to_string(last));
    }
    if (kind == "join") {
        return takeJoin(line, *tick, words);
    }
    if (kind == "leave") {
        return takePlayerLine(MatchLine::Kind::Leave, line, *tick, words);
    }
    if (kind == "key") {
        return takePlayerLine(MatchLine::Kind::Key, line, *tick, words);
    }
    if (kind == "state") {
        const auto hash = words.size() == 3 ? readHash(words[2]) : std::nullopt;
        if (!hash) {
            return damaged(line, "expected 'state TICK HASH', with 16 hexadecimal digits");
        }
        // A state is taken once its tick has run, before anything else of that tick.
        if (!recording_.lines.empty() && recording_.lines.back().tick == *tick) {
            // For example, 'key 20 1 5' followed by 'state 20 …' is refused, while 'state 20 …'
            // followed by 'key 20 1 5' is accepted.
            return fail("ticks go back: the state of tick " + std::to_string(*tick) +
                        " after a line of that tick");
        }
        return add({*tick, *hash, 0, 0, MatchLine::Kind::State});
    }
    // The end is not kept as a line: it only sets recording_.end, and from then on any line fails.
    if (kind == "end" && words.size() == 2) {
        recording_.end = *tick;
        expect_ = Expect::Nothing;
        return true;
    }
    return damaged(line, kExpected);
}

bool MatchLines::takeJoin(std::string_view line, std::int64_t tick,
                          const std::vector<std::string_view>& words) {
    const auto id = words.size() == 4 ? readNumber(words[2], kMostMatchPlayerId) : std::nullopt;
    // The name is a single escaped word of 1 to kMostShownNameBytes bytes, counted before it is
    // unescaped.
    auto name = words.size() == 4 && !words[3].empty() && words[3].size() <= kMostShownNameBytes
                    ? unescapedFromDisplay(words[3])
                    : std::nullopt;
    if (!id || !name) {
        return damaged(line, "expected 'join TICK ID NAME', an id from 0 to 999999999");
    }
    const auto player = static_cast<std::int32_t>(*id);
    // Checked against every name ever recorded, not only the players present, so an id that left
    // cannot join again.
    if (recording_.names.contains(player)) {
        return fail("player " + std::to_string(player) +
                    " joins a second time: a match gives each join an id of its own");
    }
    // Caps the players present at once; a leave frees a place.
    if (present_.size() >= static_cast<std::size_t>(kMostMatchPlayers)) {
        return fail("more than " + std::to_string(kMostMatchPlayers) + " players at once");
    }
    recording_.names.emplace(player, std::move(*name));
    present_.insert(player);
    return add({tick, 0, player, 0, MatchLine::Kind::Join});
}

bool MatchLines::takePlayerLine(MatchLine::Kind kind, std::string_view line, std::int64_t tick,
                                const std::vector<std::string_view>& words) {
    const bool key = kind == MatchLine::Kind::Key;
    // A leave has three words and a key four. A leave's code stays 0, so that one check serves
    // both kinds.
    const std::size_t wordCount = key ? 4 : 3;
    const auto id = words.size() == wordCount ? readNumber(words[2], kMostMatchPlayerId) : std::nullopt;
    const auto code =
        key && words.size() == wordCount ? readNumber(words[3], kMostCode) : std::optional<std::int64_t>(0);
    if (!id || !code) {
        return damaged(line,
                       key ? "expected 'key TICK ID CODE', an id from 0 to 999999999 and a code from 0 to 255"
                           : "expected 'leave TICK ID', an id from 0 to 999999999");
    }
    const auto player = static_cast<std::int32_t>(*id);
    if (!present_.contains(player)) {
        return fail(std::string(key ? "a key of" : "a leave of") + " player " + std::to_string(player) +
                    ", who is not in the match at tick " + std::to_string(tick));
    }
    // Only a leave removes the player; after a key the player is still present.
    if (!key) {
        present_.erase(player);
    }
    return add({tick, 0, player, static_cast<std::uint8_t>(*code), kind});
}

bool MatchLines::add(const MatchLine& entry) {
    recording_.lines.push_back(entry);
    return true;
}

MatchReadResult MatchLines::finish(std::int64_t lines) {
    // A recording that reached its start line is complete even without an end; lastTick then falls
    // back on its last line.
    if (inMatch()) {
        return std::move(recording_);
    }
    if (lines == 0) {
        return RecordingProblem{1, "not a recording: the file is empty"};
    }
    return RecordingProblem{lines + 1, "the recording ends before its 'start' line"};
}

MatchRecordingStream::MatchRecordingStream() : lines_(std::make_unique<MatchLines>()) {}

MatchRecordingStream::~MatchRecordingStream() = default;

bool MatchRecordingStream::take(std::string_view piece) {
    // Once there is a problem, the rest of this piece and every later piece go unread.
    while (!piece.empty() && !problem_) {
        const std::size_t lineEnd = piece.find('\n');
        if (lineEnd == std::string_view::npos) {
            // A line longer than any the format has is damaged whole, and need not be held.
            if (partial_.size() + piece.size() > kMaxRecordingBytes) {
                problem_ = RecordingProblem{lineCount_ + 1, "a line longer than a recording may be"};
                return false;
            }
            partial_ += piece;
            return true;
        }
        std::string_view line = piece.substr(0, lineEnd);
        piece.remove_prefix(lineEnd + 1);
        // A line split across pieces is joined in partial_, and the view then points there. It
        // stays valid until partial_ is cleared after the line is read.
        if (!partial_.empty()) {
            partial_ += line;
            line = partial_;
        }
        if (!lines_->take(line)) {
            problem_ = lines_->problem();
        }
        // Counted even when the line fails, since problem_ already holds the line number from
        // MatchLines.
        ++lineCount_;
        partial_.clear();
    }
    return !problem_;
}

MatchReadResult MatchRecordingStream::finish() {
    if (problem_) {
        return *problem_;
    }
    // As in a run's recording: a cut-off last line of the match cannot be trusted, while in the
    // header it is taken as it stands.
    if (!partial_.empty() && !lines_->inMatch()) {
        // For example, a file that ends with 'start 1' and no line break is read in full, while a
        // body line such as 'key 3 1 11' without its break is left out.
        if (!lines_->take(partial_)) {
            return lines_->problem();
        }
        ++lineCount_;
    }
    partial_.clear();
    return lines_->finish(lineCount_);
}

MatchReadResult readMatchRecording(std::string_view text) {
    MatchRecordingStream stream;
    // The whole text goes in as one piece. The result of take is not needed, since finish returns
    // any problem.
    stream.take(text);
    return stream.finish();
}

}  // namespace brickstorm
