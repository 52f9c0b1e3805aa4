#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/command_line.h"
#include "app/game_start.h"
#include "core/arena_game.h"
#include "core/game_state.h"
#include "recording/match_recording.h"
#include "recording/match_replay.h"
#include "recording/match_view.h"

// --replay of a match's recording: checked without a terminal (--check), or watched in the
// terminal through one player's eyes (--as NAME).
namespace brickstorm::app {

// The match's recording that `start` read, with its level files: checked (--check), printing
// each player's results, or watched in the terminal through the eyes of the player --as names,
// which then ends the program itself. Gives the exit status.
int replayMatch(const CommandLine& line, GameStart& start);

// A match played back at its pace through one player's eyes: a thread of its own takes the
// place of the tick thread and brings the game state the render thread draws up to the match
// after each tick. Keys typed never reach the match: Space pauses and resumes, and once it is
// over any key ends it.
class MatchWatch {
public:
    MatchWatch(const MatchRecording& recording, ArenaState& match, std::string name, GameState& view,
               std::mutex& stateLock, std::function<void(std::int64_t)> outOfStep, double speed = 1.0);

    // One tick period's work: the lines due and the next tick, unless paused or over.
    void pass();
    // A key typed: true when the program should end.
    bool typed(int code);
    // Blocks until the recording has been played to its last tick.
    void waitUntilOver();
    // "REPLAY x1  ann  tick 325/1200", "PAUSED" after it while paused; what a key does once over.
    std::string caption() const;

private:
    // The id the followed name has in the match now, or -1.
    std::int32_t followedId() const;

    const MatchRecording& recording_;
    ArenaState& match_;
    std::string name_;
    GameState& view_;
    std::mutex& stateLock_;  // guards the match, the view and the flags
    MatchReplay replay_;
    MatchView shown_;
    std::function<void(std::int64_t)> outOfStep_;
    double speed_ = 1.0;
    bool paused_ = false;
    bool over_ = false;
    bool stray_ = false;
    std::condition_variable overChanged_;
};

}  // namespace brickstorm::app
