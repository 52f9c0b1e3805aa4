#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/arena_game.h"
#include "core/arena_record.h"
#include "recording/recording.h"
#include "recording/recording_reader.h"

// A recorded match: what the server started it with, then who joined and left when and every
// key its rules took with the player who sent it, with a hash of the match every second. Its
// text is of the same family as a run's recording:
//
//     brickstorm-match 1
//     program 1.4.0
//     mode versus
//     levels built-in                (or: level 1 NAME SIZE HASH, one line a file)
//     start 1
//     join 0 1 alice
//     key 3 1 119
//     state 20 0123456789abcdef
//     leave 31 1
//     end 40
namespace brickstorm {

inline constexpr int kMatchRecordingVersion = 1;

// The most players a match may hold at once, as its server lets in: a bound on what a made-up
// recording can make a replay run.
inline constexpr std::int64_t kMostMatchPlayers = 64;

// The highest player id a recording may name.
inline constexpr std::int64_t kMostMatchPlayerId = 999'999'999;

struct MatchHeader {
    std::string program;                // the server's version
    ArenaMode mode = ArenaMode::Coop;   //
    std::vector<RecordedLevel> levels;  // the level files in order; none: the built-in levels
    std::int32_t firstLevel = 1;

    friend bool operator==(const MatchHeader&, const MatchHeader&) = default;
};

// One line of the match after its header; a join's name is kept beside the lines, by id, so
// that each line stays small in a long match.
struct MatchLine {
    using Kind = ArenaRecordEntry::Kind;
    std::int64_t tick = 0;
    std::uint64_t hash = 0;  // of a state
    std::int32_t player = 0;
    std::uint8_t code = 0;  // of a key
    Kind kind = Kind::Key;

    friend bool operator==(const MatchLine&, const MatchLine&) = default;
};

struct MatchRecording {
    MatchHeader header;
    std::vector<MatchLine> lines;  // without the end
    std::map<std::int32_t, std::string> names;
    std::optional<std::int64_t> end;  // the tick at which the match ended, when it ended in order

    // The tick that a replay runs to: the end, or else the last line's tick.
    std::int64_t lastTick() const;
    // The name the player with `id` joined with; empty if it never did.
    std::string nameOf(std::int32_t id) const;
};

// The lines that begin a match's recording, up to and including `start`.
std::string matchHeaderText(const MatchHeader& header);

// The line of one entry, with its line break; a name shown escaped.
std::string matchEntryLine(const ArenaRecordEntry& entry);

// The word a recording names a mode by: "coop" or "versus".
std::string_view modeWord(ArenaMode mode);

// True when `start`, the first bytes of a file, begin a match's recording.
bool isMatchRecordingText(std::string_view start);

using MatchReadResult = std::variant<MatchRecording, RecordingProblem>;

class MatchLines;

// Reads a match's recording piece by piece as it comes from its file, as RecordingStream does a
// run's: problems name their line and show what came from the file escaped, and a last line
// without its line end is left out.
class MatchRecordingStream {
public:
    MatchRecordingStream();
    ~MatchRecordingStream();
    MatchRecordingStream(const MatchRecordingStream&) = delete;
    MatchRecordingStream& operator=(const MatchRecordingStream&) = delete;

    bool take(std::string_view piece);
    MatchReadResult finish();

private:
    std::unique_ptr<MatchLines> lines_;
    std::string partial_;
    std::int64_t lineCount_ = 0;
    std::optional<RecordingProblem> problem_;
};

MatchReadResult readMatchRecording(std::string_view text);

}  // namespace brickstorm
