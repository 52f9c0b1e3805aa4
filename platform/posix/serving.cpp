#include "platform/serving.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string>

namespace brickstorm::platform {

namespace {

// What the handler touches: the request, kept until taken, and the wake-up's write end.
std::atomic<int> requestedSignal{0};
std::array<int, 2> wakeUp{-1, -1};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void onEndingSignal(int signal) {
    const int savedErrno = errno;
    int none = 0;
    // Only the first is kept: a later one joins the ending under way.
    if (requestedSignal.compare_exchange_strong(none, signal)) {
        const char request = 'r';
        static_cast<void>(::write(wakeUp[1], &request, 1));
    }
    errno = savedErrno;
}

EndingRequest requestFor(int signal) {
    switch (signal) {
    case SIGINT: return EndingRequest::Interrupt;
    case SIGTERM: return EndingRequest::Terminate;
    case SIGHUP: return EndingRequest::HangUp;
    default: return EndingRequest::None;
    }
}

void openWakeUp() {
    if (::pipe(wakeUp.data()) != 0) {
        return;
    }
    for (const int fd : wakeUp) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        // Neither a full pipe nor an empty one may block: the handler writes, the loop reads.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
}

}  // namespace

void beginServing() {
    openWakeUp();
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction found {};
        sigaction(signal, nullptr, &found);
        // Ignored at the start (nohup, a background job): whoever started it decided so.
        if (found.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int servingWakeUp() { return wakeUp[0]; }

EndingRequest takeServingRequest() {
    std::array<char, 16> drained{};
    while (wakeUp[0] >= 0 && ::read(wakeUp[0], drained.data(), drained.size()) > 0) {
    }
    return requestFor(requestedSignal.load());
}

bool writeServingLog(std::string_view line) {
    std::string text(line);
    text += '\n';
    // A pipe whose reader has stopped reading would block a plain write: only what it has room
    // for now is written. A file or a terminal always has room.
    pollfd entry{STDOUT_FILENO, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (entry.revents & POLLOUT) == 0) {
        return false;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;  // the reader has gone (EPIPE) or the disk is full: the server goes on
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace brickstorm::platform
