#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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

// The next waiting connection on `listener`, or none (fd -1, no error) when nothing waits. Its
// send buffer is kept small, so that a client that stops reading fills it soon.
ArenaSocket acceptArenaConnection(int listener);

// Connects to the server listening at `path`.
ArenaSocket connectArenaSocket(const std::string& path);

// Removes the socket file at `path` if it is still a socket: a server's last step.
void removeArenaSocket(const std::string& path);

// What one read of a connection gave: `count` bytes, or its end, or an error; none of them when
// nothing waits (the socket never blocks).
struct SocketRead {
    std::size_t count = 0;
    bool ended = false;
    std::string error;  // empty unless reading failed; one line, safe to show
};
SocketRead readArenaSocket(int fd, std::span<char> buffer);

// What one write to a connection took: 0 bytes when its buffer is full (the other end has not
// read). Never raises SIGPIPE: a connection whose reader has gone gives an error instead.
struct SocketWrite {
    std::size_t count = 0;
    std::string error;  // empty unless writing failed; one line, safe to show
};
SocketWrite writeArenaSocket(int fd, std::string_view bytes);

void closeArenaSocket(int fd);

// A descriptor to wait on, and what it turned out to be ready for. A connection that hung up or
// failed counts as readable: the read then tells what happened.
struct SocketWatch {
    int fd = -1;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
};

// Waits until one of `watches` is ready or `timeoutMs` has passed (0: looks and returns), and
// marks each one's readiness. A signal may end the wait early, with nothing marked.
void waitOnArenaSockets(std::span<SocketWatch> watches, int timeoutMs);

}  // namespace brickstorm::platform
