#pragma once

#include <string>

// The local stream socket a match's server listens on and its clients connect to. One
// implementation per platform: where the system has no Unix sockets every call fails with a
// message that says so.
namespace brickstorm::platform {

// An open socket, or why there is none. The descriptor is non-blocking and closed on exec; the
// caller closes it.
struct ArenaSocket {
    int fd = -1;
    std::string error;  // empty when fd is open; else one line, safe to show

    bool open() const { return fd >= 0; }
};

// Whether this system can serve or join a match at all.
bool arenaSocketsAvailable();

// Listens at `path`. A socket file left there by a server that has gone (nothing accepts on it)
// is replaced; a live one, or anything there that is not a socket, is refused. The socket file is
// made with the process's umask, so a shared server's group can be given access to it.
ArenaSocket listenArenaSocket(const std::string& path);

// The next waiting connection on `listener`, or none (fd -1, no error) when nothing waits.
ArenaSocket acceptArenaConnection(int listener);

// Connects to the server listening at `path`.
ArenaSocket connectArenaSocket(const std::string& path);

// Removes the socket file at `path` if it is still a socket: a server's last step.
void removeArenaSocket(const std::string& path);

}  // namespace brickstorm::platform
