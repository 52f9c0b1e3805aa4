#include "platform/arena_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/posix/system_calls.h"
#include "world/display_text.h"

namespace brickstorm::platform {

namespace {

// What the kernel may hold for one client that is not reading, beyond the server's own short
// queue: small enough that a client that stops reading is noticed within the server's limit of
// time behind, and that many clients cost little memory, yet larger than the largest frame.
constexpr int kServedSendBuffer = 32 * 1024;

// The longest path a socket address holds, its terminating zero aside.
constexpr std::size_t kMostSocketPath = sizeof(sockaddr_un::sun_path) - 1;

std::string shown(const std::string& path) { return escapedForDisplay(path); }

ArenaSocket failure(std::string what) { return ArenaSocket{-1, std::move(what)}; }

ArenaSocket failure(const std::string& what, const std::string& path, int error) {
    return failure(what + " " + shown(path) + ": " + std::strerror(error));
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    if (path.empty() || path.size() > kMostSocketPath || path.find('\0') != std::string::npos) {
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int newSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

// Whether a server accepts at `address`: a blocking connect to a Unix socket answers at once,
// with ECONNREFUSED when no one listens.
bool someoneListens(const sockaddr_un& address) {
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    int result = 0;
    do {
        result = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    const bool listening = result == 0 || errno == EAGAIN;  // EAGAIN: its backlog is full
    ::close(probe);
    return listening;
}

}  // namespace

bool arenaSocketsAvailable() { return true; }

ArenaSocket listenArenaSocket(const std::string& path) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        return failure("cannot listen at " + shown(path) + ": a socket path is 1 to " +
                       std::to_string(kMostSocketPath) + " bytes");
    }
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0) {
        if (!S_ISSOCK(there.st_mode)) {
            return failure("cannot listen at " + shown(path) + ": something that is not a socket is there");
        }
        if (someoneListens(address)) {
            return failure("a server is already running at " + shown(path));
        }
        // A socket file no one accepts on is what a server that has gone leaves behind.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            return failure("cannot replace the old socket", path, errno);
        }
    }
    const int fd = newSocket();
    if (fd < 0) {
        return failure("cannot make a socket for", path, errno);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        return failure("cannot listen at", path, error);
    }
    if (::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return failure("cannot listen at", path, error);
    }
    return ArenaSocket{fd, {}};
}

ArenaSocket acceptArenaConnection(int listener) {
    int fd = -1;
    do {
        fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        static_cast<void>(
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kServedSendBuffer, sizeof kServedSendBuffer));
        return ArenaSocket{fd, {}};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) {
        return ArenaSocket{};
    }
    return failure(std::string("cannot take a connection: ") + std::strerror(errno));
}

ArenaSocket connectArenaSocket(const std::string& path) {
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        return failure("cannot connect to " + shown(path) + ": a socket path is 1 to " +
                       std::to_string(kMostSocketPath) + " bytes");
    }
    // Connected without blocking: a Unix socket's connect answers at once, except that a blocking
    // one waits, for as long as it takes, while the server's queue of connections is full (a
    // server stopped, or swamped); this one says so instead.
    const int fd = newSocket();
    if (fd < 0) {
        return failure("cannot make a socket for", path, errno);
    }
    int result = 0;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == ECONNREFUSED || error == ENOENT) {
            return failure("no server is running at " + shown(path));
        }
        if (error == EAGAIN) {
            return failure("the server at " + shown(path) + " takes no connections now: its queue is full");
        }
        return failure("cannot connect to", path, error);
    }
    return ArenaSocket{fd, {}};
}

void removeArenaSocket(const std::string& path) {
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0 && S_ISSOCK(there.st_mode)) {
        ::unlink(path.c_str());
    }
}

SocketRead readArenaSocket(int fd, std::span<char> buffer) {
    ssize_t count = 0;
    do {
        count = systemCalls().read(fd, buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count > 0) {
        return {static_cast<std::size_t>(count), false, {}};
    }
    if (count == 0) {
        return {0, true, {}};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        return {};
    }
    return {0, false, std::strerror(errno)};
}

SocketWrite writeArenaSocket(int fd, std::string_view bytes) {
    ssize_t count = 0;
    do {
        count = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    } while (count < 0 && errno == EINTR);
    if (count >= 0) {
        return {static_cast<std::size_t>(count), {}};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        return {};
    }
    return {0, std::strerror(errno)};
}

void closeArenaSocket(int fd) {
    // Not retried on EINTR: on Linux the descriptor is closed whatever close() returns.
    ::close(fd);
}

void waitOnArenaSockets(std::span<SocketWatch> watches, int timeoutMs) {
    std::vector<pollfd> entries;
    entries.reserve(watches.size());
    for (const SocketWatch& watch : watches) {
        const short events = watch.wantWrite ? POLLIN | POLLOUT : POLLIN;
        entries.push_back(pollfd{watch.fd, events, 0});
    }
    const int ready = systemCalls().poll(entries.data(), entries.size(), timeoutMs);
    for (std::size_t i = 0; i < watches.size(); ++i) {
        const short got = ready > 0 ? entries[i].revents : short{0};
        watches[i].readable = (got & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
        watches[i].writable = (got & POLLOUT) != 0;
    }
}

}  // namespace brickstorm::platform
