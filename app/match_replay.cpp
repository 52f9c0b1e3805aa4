/*
 * Replays a recorded match either without a terminal, checking it, or in the terminal through one
 * player's view. replayMatch builds the arena from the recording's mode, the levels read at start
 * and the recorded first level. It then hands the arena either to checkRecordedMatch, which prints
 * the check's report and turns its result into an exit status, or, once --as names a recorded
 * player, to the terminal watcher. MatchWatch is driven from other threads: pass once per tick
 * period, typed for each key, caption for the status line and waitUntilOver to block until the
 * end. All of them share the caller's mutex, and the end is announced through a condition
 * variable.
 */
#include "app/match_replay.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/exit_status.h"
#include "app/match_recording.h"
#include "app/recording_files.h"
#include "app/terminal_play.h"
#include "app/terminal_replay.h"
#include "world/display_text.h"

namespace brickstorm::app {

namespace {

// fputs writes the text as it is, so a '%' in a name is never read as a format.
void print(std::FILE* stream, const std::string& text) { std::fputs(text.c_str(), stream); }

// With no level files given, an empty GameLevels is returned; otherwise the level texts and titles
// are moved out of `start`, which then no longer holds them.
GameLevels levelsOf(GameStart& start) {
    if (start.files.empty()) {
        return {};
    }
    return GameLevels(std::move(start.levels.levelTexts), std::move(start.levels.titles));
}

// Out of step wins over cut off: when both ticks are set, only the out-of-step line is printed and
// its status returned. stdout is flushed first so the report comes before the problem line when
// both streams reach the same terminal.
int checkRecordedMatch(const MatchRecording& recording, const std::string& name, ArenaState& match) {
    const MatchCheck check = checkMatch(recording, match);
    print(stdout, check.report);
    std::fflush(stdout);
    if (check.outOfStepTick) {
        print(stderr, outOfStepLine(name, *check.outOfStepTick));
        return kExitReplayOutOfStep;
    }
    if (check.cutAtTick) {
        print(stderr, cutOffLine(name, *check.cutAtTick));
        return kExitRecordingCutOff;
    }
    return kExitSuccess;
}

// A speed as a person writes it: "2", "0.5", "1.25".
std::string speedText(double speed) {
    // std::to_string gives six decimals: 0.5 becomes "0.500000", trimmed of zeros to "0.5"; 2
    // becomes "2.000000", then "2.", and the dot is dropped below to give "2".
    std::string text = std::to_string(speed);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

int replayMatch(const CommandLine& line, GameStart& start) {
    const Options& options = line.options;
    const MatchRecording& recording = *start.match;
    // The arena is started before the action is chosen, so the check and the watch both play from
    // the same recorded mode and first level.
    ArenaState match = startArena(recording.header.mode, levelsOf(start), recording.header.firstLevel);
    if (line.action == Action::CheckReplay) {
        return checkRecordedMatch(recording, *options.replayFile, match);
    }
    if (!options.replayAs) {
        print(stderr, "brickstorm: " + escapedForDisplay(*options.replayFile) +
                          ": a match's recording is replayed through a player's eyes: add --as NAME, "
                          "or --check to check it\n");
        return kExitUsageError;
    }
    const std::vector<std::string> names = matchPlayerNames(recording);
    // The name must be one of the recording's players; otherwise a usage error is printed through
    // unknownPlayerLine, which is given the recording.
    if (std::find(names.begin(), names.end(), *options.replayAs) == names.end()) {
        print(stderr, unknownPlayerLine(*options.replayFile, *options.replayAs, recording));
        return kExitUsageError;
    }
    watchMatchInTerminal(recording, match, *options.replayFile, options);
}

// `recording` is held by reference, also inside the name lambda given to shown_, so it has to
// outlive the watch. The view takes the match's levels and a first frame before any tick has been
// played.
MatchWatch::MatchWatch(const MatchRecording& recording, ArenaState& match, std::string name, GameState& view,
                       std::mutex& stateLock, std::function<void(std::int64_t)> outOfStep, double speed)
    : recording_(recording),
      match_(match),
      name_(std::move(name)),
      view_(view),
      stateLock_(stateLock),
      replay_(recording, match),
      shown_([&recording](std::int32_t id) { return recording.nameOf(id); }),
      outOfStep_(std::move(outOfStep)),
      speed_(speed) {
    view_.levels = match_.levels;
    shown_.show(match_, followedId(), view_);
}

// Looked up by name on every call, so it follows whichever player carries the name in the match at
// that moment; the cost is linear in the number of players.
std::int32_t MatchWatch::followedId() const {
    for (const ArenaPlayer& player : match_.players) {
        if (recording_.nameOf(player.id) == name_) {
            return player.id;
        }
    }
    return -1;
}

void MatchWatch::pass() {
    // The stray tick is carried out of the locked block so that the waiters are woken and the
    // out-of-step callback runs with the lock released; a callback that takes the same std::mutex
    // would otherwise deadlock.
    std::int64_t strayTick = -1;
    {
        const std::lock_guard lock(stateLock_);
        if (paused_ || over_) {
            return;
        }
        switch (replay_.step()) {
        // A plain tick changes no flag, so it returns without waking waitUntilOver.
        case MatchReplay::Step::Ticked: shown_.show(match_, followedId(), view_); return;
        case MatchReplay::Step::Finished: over_ = true; break;
        case MatchReplay::Step::OutOfStep:
            over_ = true;
            stray_ = true;
            strayTick = replay_.outOfStepTick();
            break;
        }
    }
    overChanged_.notify_all();
    if (strayTick >= 0) {
        outOfStep_(strayTick);
    }
}

bool MatchWatch::typed(int code) {
    const std::lock_guard lock(stateLock_);
    // Once over, any key ends the program after a finished or cut-off replay, but not after it
    // went out of step, where false is returned. Before then only the pause key does anything, and
    // no key ends the program.
    if (over_) {
        return !stray_;
    }
    if (code == kPauseKey) {
        paused_ = !paused_;
    }
    return false;
}

void MatchWatch::waitUntilOver() {
    std::unique_lock lock(stateLock_);
    // The predicate covers spurious wakeups and returns at once when the replay is already over.
    overChanged_.wait(lock, [this] { return over_; });
}

std::string MatchWatch::caption() const {
    const std::lock_guard lock(stateLock_);
    // recording_.end tells a recording with its end line from one that stops short.
    if (over_) {
        return recording_.end ? "The replay is over: any key ends it."
                              : "The recording is cut off here: any key ends the replay.";
    }
    // At speed 0.5, name ann and tick 325 of 1200 this gives "REPLAY x0.5  ann  tick 325/1200".
    std::string text = "REPLAY x" + speedText(speed_) + "  " + escapedForDisplay(name_) + "  tick " +
                       std::to_string(match_.tick) + "/" + std::to_string(recording_.lastTick());
    if (followedId() < 0) {
        text += "  (not in the match)";
    }
    if (paused_) {
        text += "  PAUSED";
    }
    return text;
}

}  // namespace brickstorm::app
