/*
 * Replays a match recording tick by tick into a live arena state and adds up each player's counts
 * by recorded name. step plays every recording line due at the current tick, which covers joins,
 * leaves, queued keys and state-hash checks. It then runs one arena tick with the queued keys and
 * counts that tick's kill and level events, and runToEnd repeats this until the replay finishes or
 * goes out of step. Kills and wins come from the arena's own counters, folded in when a player
 * leaves and again by results() for those still present. checkMatch drives a whole replay and
 * turns the results into a report.
 */
#include "recording/match_replay.h"

#include <algorithm>

#include "core/state_hash.h"
#include "world/display_text.h"

namespace brickstorm {

namespace {

// Only a count of exactly one takes the singular: counted(1, "kill", "kills") gives "1 kill",
// counted(0, ...) gives "0 kills".
std::string counted(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Entries are matched by recorded name, not id, so a player who leaves and rejoins under the same
// name adds to one entry; a zeroed entry is appended on first sight. The reference must be used
// before the next call, since appending may move the vector's elements.
MatchPlayerResult& MatchReplay::resultOf(std::int32_t player) {
    const std::string name = recording_.nameOf(player);
    const auto found = std::find_if(results_.begin(), results_.end(),
                                    [&](const MatchPlayerResult& result) { return result.name == name; });
    if (found != results_.end()) {
        return *found;
    }
    results_.push_back({name});
    return results_.back();
}

void MatchReplay::join(std::int32_t player) {
    addArenaPlayer(state_, player);
    // The level joined into counts as the first level reached.
    ++resultOf(player).levels;
}

// Kills and wins are the rules' own counts, taken as the player leaves.
void MatchReplay::leave(std::int32_t player) {
    // The player's counters are read from the state before removeArenaPlayer is called on it; a
    // player without an arena entry adds nothing.
    if (const ArenaPlayer* found = findArenaPlayer(state_, player)) {
        MatchPlayerResult& result = resultOf(player);
        result.kills += found->kills;
        result.wins += found->wins;
    }
    removeArenaPlayer(state_, player);
}

void MatchReplay::count(const std::vector<ArenaEvent>& events) {
    for (const ArenaEvent& event : events) {
        if (event.kind == ArenaEvent::Kind::Killed) {
            ++resultOf(event.player).deaths;
        } else if (event.kind == ArenaEvent::Kind::LevelShown) {
            // A shown level adds one to every player in the arena at that moment.
            for (const ArenaPlayer& player : state_.players) {
                ++resultOf(player.id).levels;
            }
        }
    }
}

MatchReplay::Step MatchReplay::playDueLines() {
    // Lines are in tick order, so stopping at the first line of a later tick leaves next_ on that
    // tick's lines for the next step.
    while (next_ < recording_.lines.size() && recording_.lines[next_].tick == state_.tick) {
        const MatchLine& line = recording_.lines[next_];
        switch (line.kind) {
        case MatchLine::Kind::State:
            // The hash is of the state before this tick runs; on a mismatch next_ stays on this
            // line and the tick is kept, so every later step returns OutOfStep.
            if (arenaStateHash(state_) != line.hash) {
                outOfStepTick_ = state_.tick;
                return Step::OutOfStep;
            }
            break;
        case MatchLine::Kind::Join: join(line.player); break;
        case MatchLine::Kind::Leave: leave(line.player); break;
        // Keys are only queued here; they take effect in the arenaTick that step runs after all
        // due lines.
        case MatchLine::Kind::Key: keys_.push_back({line.player, line.code}); break;
        case MatchLine::Kind::End: break;
        }
        ++next_;
    }
    return Step::Ticked;
}

MatchReplay::Step MatchReplay::step() {
    if (outOfStepTick_ >= 0) {
        return Step::OutOfStep;
    }
    if (playDueLines() == Step::OutOfStep) {
        return Step::OutOfStep;
    }
    // Checked after the due lines, so the last tick's lines are still played but no tick runs past
    // it: with a last tick of 10, tick 10's lines are played and then Finished is returned.
    if (state_.tick >= recording_.lastTick()) {
        return Step::Finished;
    }
    count(arenaTick(state_, keys_));
    // Each key applies to one tick only.
    keys_.clear();
    return Step::Ticked;
}

MatchReplay::Step MatchReplay::runToEnd() {
    Step step = Step::Ticked;
    while (step == Step::Ticked) {
        step = this->step();
    }
    return step;
}

std::vector<MatchPlayerResult> MatchReplay::results() const {
    // Those still in the match have their counts so far added to what earlier stays left.
    std::vector<MatchPlayerResult> results = results_;
    for (const ArenaPlayer& player : state_.players) {
        const std::string name = recording_.nameOf(player.id);
        for (MatchPlayerResult& result : results) {
            if (result.name == name) {
                result.kills += player.kills;
                result.wins += player.wins;
            }
        }
    }
    return results;
}

MatchCheck checkMatch(const MatchRecording& recording, ArenaState& state) {
    MatchReplay replay(recording, state);
    // runToEnd only stops on Finished or OutOfStep, so anything but Finished means out of step.
    const bool inStep = replay.runToEnd() == MatchReplay::Step::Finished;
    MatchCheck check;
    const std::vector<MatchPlayerResult> results = replay.results();
    for (const MatchPlayerResult& result : results) {
        check.report += escapedForDisplay(result.name) + ": " + counted(result.kills, "kill", "kills") + ", " +
                        counted(result.wins, "win", "wins") + ", " +
                        counted(result.deaths, "death", "deaths") + ", " +
                        counted(result.levels, "level reached", "levels reached") + "\n";
    }
    // Exactly one of three endings: out of step sets outOfStepTick, a recording without an end
    // line sets cutAtTick to the tick reached, and only a whole, in-step match gets the total
    // line.
    if (!inStep) {
        check.outOfStepTick = replay.outOfStepTick();
    } else if (!recording.end) {
        check.cutAtTick = state.tick;
    } else {
        check.report += "match: " + std::string(modeWord(recording.header.mode)) + ", " +
                        counted(static_cast<std::int64_t>(results.size()), "player", "players") + ", " +
                        counted(state.tick, "tick", "ticks") + ", in step\n";
    }
    return check;
}

}  // namespace brickstorm
