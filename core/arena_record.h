#pragma once

#include <cstdint>
#include <string>

// What a match is made of, line by line, for a recording of it: who joined and left when, every
// key the rules were given with its player, and now and then a hash of the match to check a
// replay against. Played back in the same order through startArena, addArenaPlayer,
// removeArenaPlayer and arenaTick, these give the same match.
namespace brickstorm {

// A state entry follows every this many ticks of the match (one second of play).
inline constexpr std::int64_t kArenaStateTicks = 20;

struct ArenaRecordEntry {
    enum class Kind : std::uint8_t {
        Join,   // `player` joined, named `name`
        Leave,  // `player` left
        Key,    // `code` of `player` was handed to the rules
        State,  // the match hashed to `hash`
        End,    // the match ended
    };
    Kind kind = Kind::Key;
    // The ticks run before it: a join, a leave or a key with tick T came before tick T + 1 ran,
    // a state was taken once tick T had run, before anything else of that tick.
    std::int64_t tick = 0;
    std::int32_t player = 0;
    int code = 0;
    std::uint64_t hash = 0;
    std::string name;

    friend bool operator==(const ArenaRecordEntry&, const ArenaRecordEntry&) = default;
};

}  // namespace brickstorm
