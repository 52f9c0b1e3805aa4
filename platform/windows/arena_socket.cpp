/*
 * Gives Windows the socket interface with nothing behind it: each opening call returns descriptor
 * -1 with one shared reason, reads and writes move no bytes and give that reason, and removing or
 * closing does nothing.
 */
#include "platform/arena_socket.h"

// Matches are served and joined over Unix sockets, which this build does not use on Windows.
namespace brickstorm::platform {

namespace {
constexpr const char* kUnavailable = "a shared game needs Unix sockets, which this system does not offer";
}

bool arenaSocketsAvailable() { return false; }
ArenaSocket listenArenaSocket(const std::string&) { return ArenaSocket{-1, kUnavailable}; }
ArenaSocket acceptArenaConnection(int) { return ArenaSocket{-1, kUnavailable}; }
ArenaSocket connectArenaSocket(const std::string&) { return ArenaSocket{-1, kUnavailable}; }
void removeArenaSocket(const std::string&) {}
SocketRead readArenaSocket(int, std::span<char>) { return {0, false, kUnavailable}; }
SocketWrite writeArenaSocket(int, std::string_view) { return {0, kUnavailable}; }
void closeArenaSocket(int) {}
// Marks every watch idle and returns at once, whatever the timeout.
void waitOnArenaSockets(std::span<SocketWatch> watches, int) {
    for (SocketWatch& watch : watches) {
        watch.readable = false;
        watch.writable = false;
    }
}

}  // namespace brickstorm::platform
