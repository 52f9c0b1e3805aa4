#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "app/command_line.h"
#include "app/game_start.h"
#include "arena/arena_server.h"

// The program as a match's server (--serve): no terminal, the world run at the game's 20 ticks a
// second, clients on a local socket, one log line per event on standard output. The loop waits
// on the listener, every connection and the ending request at once, never longer than the next
// tick, and never on a single client: what a client does not read stays in its bounded queue in
// the server object, which drops it once it falls too far behind.
namespace brickstorm::app {

// Ticks run in one pass at most after the server fell behind (a stopped process, a busy
// machine); beyond that the lost time is given up rather than run at full speed, which would
// only look like a jump to the players anyway.
inline constexpr std::int64_t kMostCatchUpTicks = 5;

// How many ticks are due at `now` for a loop that started at `start` and has run `done` ticks
// of `period` each: at most kMostCatchUpTicks. `done` moves past the given-up ones, so that
// the next tick comes a whole period after this one.
std::int64_t ticksDue(std::chrono::steady_clock::time_point start, std::chrono::nanoseconds period,
                      std::chrono::steady_clock::time_point now, std::int64_t& done);

// Where the socket goes: --socket's path, or else the runtime folder's arena.sock, whose folder
// is made (for its owner only) if missing. The path, or the message that says why there is none.
struct SocketPlace {
    std::string path;
    bool makeFolder = false;  // the default place: its folder is made first
};
std::variant<SocketPlace, std::string> socketPlace(const std::optional<std::string>& given,
                                                   const std::string& runtimeFolder);

// The first line of the log: what is served where, in which mode, for how many.
std::string servingLine(const std::string& levels, const std::string& path, ArenaMode mode,
                        std::int32_t mostPlayers);

// --serve: serves the levels `start` read until an ending signal, then says goodbye to every
// client within a second, removes the socket and gives the exit status.
int serveMatch(const Options& options, GameStart& start, const platform::UserFolders& folders);

}  // namespace brickstorm::app
