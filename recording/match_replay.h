#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/arena_game.h"
#include "recording/match_recording.h"

namespace brickstorm {

// What one player did in a replayed match, added up over every time they joined under the name.
struct MatchPlayerResult {
    std::string name;
    std::int32_t kills = 0;   // players shot (versus)
    std::int32_t wins = 0;    // rounds won at the exit (versus)
    std::int32_t deaths = 0;  //
    std::int32_t levels = 0;  // levels reached: the one joined into and each shown after it

    friend bool operator==(const MatchPlayerResult&, const MatchPlayerResult&) = default;
};

// Plays a match's recording into a match started as the recorded one (startArena with its
// mode, levels and first level, no tick run): its joins, leaves and keys at the ticks they were
// taken, checking every recorded state.
class MatchReplay {
public:
    MatchReplay(const MatchRecording& recording, ArenaState& state) : recording_(recording), state_(state) {}

    enum class Step {
        Ticked,     // the lines due were played and one more tick has run
        Finished,   // the recording's last tick is reached and every line of it is played
        OutOfStep,  // the match no longer follows the recording; see outOfStepTick()
    };

    Step step();
    Step runToEnd();

    std::int64_t outOfStepTick() const { return outOfStepTick_; }

    // Each name's results so far, in the order the names first joined.
    std::vector<MatchPlayerResult> results() const;

private:
    Step playDueLines();
    void join(std::int32_t player);
    void leave(std::int32_t player);
    void count(const std::vector<ArenaEvent>& events);
    MatchPlayerResult& resultOf(std::int32_t player);

    const MatchRecording& recording_;
    ArenaState& state_;
    std::size_t next_ = 0;
    std::vector<ArenaKey> keys_;  // of the tick under way
    std::int64_t outOfStepTick_ = -1;
    std::vector<MatchPlayerResult> results_;  // by name, in the order of first joining
};

// What a check of a match's recording found.
struct MatchCheck {
    std::string report;  // a line for each player, then the match's total line when it is whole
    std::optional<std::int64_t> outOfStepTick;
    std::optional<std::int64_t> cutAtTick;  // the recording has no end line
};

// Replays `recording` into `state` (started as the recorded match, no tick run) as fast as it
// goes. Out of step or cut off, the players' lines say what was played up to there, and the
// total line is left out.
MatchCheck checkMatch(const MatchRecording& recording, ArenaState& state);

}  // namespace brickstorm
