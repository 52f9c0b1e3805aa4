/*
 * Joins a match served on a local socket: it chooses the player's name, connects, sends the join
 * and, once welcomed, hands play to the terminal loop. ServerLink owns the socket's descriptor and
 * moves bytes both ways without blocking. Bytes the socket has not taken yet wait in outgoing_,
 * and whatever arrives goes to the ArenaClient. Each ServerLink call that touches the client, the
 * view or outgoing_ holds the shared stateLock for as long as it does so. joinMatch tries numbered
 * names only when the name came from the login and the server said it was taken, closing each
 * refused connection before the next.
 */
#include "app/arena_join.h"

#include <array>
#include <cstdio>
#include <memory>
#include <utility>
#include <variant>

#include "app/arena_serve.h"
#include "app/exit_status.h"
#include "app/game_start.h"
#include "app/terminal_play.h"
#include "platform/arena_socket.h"
#include "platform/terminal.h"
#include "world/display_text.h"

namespace brickstorm::app {

namespace {

// The size of one read's buffer, held on the stack in readWhatCame; with the cap below, one pass
// reads at most 16 of these.
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
// What one look at the connection takes at most, so that a server sending without end cannot
// hold the state's lock from the drawing; the largest level still comes within a few looks.
constexpr std::size_t kMostReadPerPass = 16 * kReadChunk;

// The program's name in front and a line break after, written in one call to standard error.
void printError(const std::string& message) { std::fputs(("brickstorm: " + message + "\n").c_str(), stderr); }

}  // namespace

// An explicit name is used as it is; a login name is used only when it is a valid player's name,
// and is marked fromLogin so that joinMatch may try numbered forms of it.
NameChoice choosePlayerName(const std::optional<std::string>& given, const std::string& loginName) {
    if (given) {
        return {*given, {}};  // checked as the command line was read
    }
    if (loginName.empty()) {
        return {{}, "there is no login name to play under: give one with --name NAME"};
    }
    if (!isArenaName(loginName)) {
        return {{},
                "the login name " + quotedForDisplay(loginName) + " is not a player's name (1 to " +
                    std::to_string(kMostNameBytes) +
                    " letters, digits, '-', '_' or '.'): give one with --name NAME"};
    }
    return {loginName, {}, true};
}

// Attempt 1 or lower gives the name unchanged. For "bob" at attempt 3 the suffix is "-3", the name
// is cut to kMostNameBytes minus 2 bytes (a no-op for "bob"), and the result is "bob-3", so the
// result stays within kMostNameBytes.
std::string nameToTry(const std::string& name, int attempt) {
    if (attempt <= 1) {
        return name;
    }
    const std::string suffix = "-" + std::to_string(attempt);
    return name.substr(0, kMostNameBytes - suffix.size()) + suffix;
}

// The link takes the descriptor, which its destructor closes; the client, the view and the lock
// are only referred to, so they must outlive the link.
ServerLink::ServerLink(int fd, std::string path, ArenaClient& client, GameState& view, std::mutex& stateLock)
    : fd_(fd), path_(std::move(path)), client_(client), view_(view), stateLock_(stateLock) {}

ServerLink::~ServerLink() { platform::closeArenaSocket(fd_); }

// The deadline is fixed once, so time spent sending and reading counts against `most`. The lock is
// held only around each look at the connection, never during the wait.
bool ServerLink::join(std::chrono::milliseconds most) {
    const auto deadline = std::chrono::steady_clock::now() + most;
    {
        const std::lock_guard lock(stateLock_);
        outgoing_ += client_.joinLine();
    }
    for (;;) {
        {
            const std::lock_guard lock(stateLock_);
            sendWaiting();
            readWhatCame();
            // Either the server welcomed the client or something set its ending (a refusal, or a
            // lost connection); the result tells which.
            if (client_.joined() || client_.ending()) {
                return client_.joined();
            }
        }
        // The remainder is rounded up, so a fraction of a millisecond still waits 1 ms instead of
        // counting as a timeout.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            const std::lock_guard lock(stateLock_);
            client_.lost("the server at " + escapedForDisplay(path_) + " did not answer the join within " +
                         std::to_string(most.count() / 1000) + " seconds");
            return false;
        }
        // Writability is asked for only while bytes are queued.
        std::array<platform::SocketWatch, 1> watch{{{.fd = fd_, .wantWrite = !outgoing_.empty()}}};
        platform::waitOnArenaSockets(watch, static_cast<int>(left.count()));
    }
}

// Everything that has come, taken as it came; the connection's end or failure ends the match
// unless the server said why first.
void ServerLink::readWhatCame() {
    std::array<char, kReadChunk> buffer{};
    // Reading stops after 16 chunks in one pass, or as soon as the client has an ending, so no
    // further bytes are fed to a client that has finished.
    for (std::size_t total = 0; total < kMostReadPerPass && !client_.ending();) {
        const platform::SocketRead read = platform::readArenaSocket(fd_, buffer);
        if (read.ended || !read.error.empty()) {
            client_.lost("lost the server at " + escapedForDisplay(path_) +
                         (read.error.empty() ? std::string() : ": " + escapedForDisplay(read.error)));
            return;
        }
        // A count of zero with no end and no error means nothing more has come for now.
        if (read.count == 0) {
            return;
        }
        client_.receive(std::string_view(buffer.data(), read.count));
        total += read.count;
    }
}

void ServerLink::sendWaiting() {
    // Each write may take only part of the queue; the taken prefix is erased and the loop tries
    // again with the rest.
    while (!outgoing_.empty() && !client_.ending()) {
        const platform::SocketWrite written = platform::writeArenaSocket(fd_, outgoing_);
        if (!written.error.empty()) {
            client_.lost("lost the server at " + escapedForDisplay(path_) + ": " +
                         escapedForDisplay(written.error));
            return;
        }
        if (written.count == 0) {
            return;  // the server has not read yet: the rest goes at a later pass
        }
        outgoing_.erase(0, written.count);
    }
}

void ServerLink::pass() {
    // The lock keeps the render thread from drawing the view while it is half brought up to date.
    const std::lock_guard lock(stateLock_);
    readWhatCame();
    sendWaiting();
    client_.show(view_);
}

void ServerLink::key(int code) {
    const std::lock_guard lock(stateLock_);
    client_.key(code);
    // The client turns the key into whatever lines it has to send; they join the queue behind
    // anything not yet written.
    outgoing_ += client_.takeKeys();
    sendWaiting();
}

void ServerLink::leave() {
    const std::lock_guard lock(stateLock_);
    // Once the match has already ended there is nothing to leave, and left_ stays false so that
    // ending() still gives the reason.
    if (client_.ending()) {
        return;
    }
    left_ = true;
    outgoing_ += ArenaClient::leaveLine();
    sendWaiting();
}

std::string ServerLink::ending() const {
    const std::lock_guard lock(stateLock_);
    // After a leave this is always empty, whatever the client's ending says.
    return left_ ? std::string() : client_.ending().value_or("");
}

std::string ServerLink::caption() const {
    const std::lock_guard lock(stateLock_);
    return client_.caption();
}

// Every check that can fail without a connection (sockets, name, terminal, socket place) comes
// first and returns its own exit status.
int joinMatch(const Options& options, const platform::UserFolders& folders) {
    if (!platform::arenaSocketsAvailable()) {
        printError("cannot join a match: a shared game needs Unix sockets, which this system does not offer");
        return kExitCannotJoin;
    }
    const NameChoice name = choosePlayerName(options.playerName, platform::loginName());
    if (!name.problem.empty()) {
        printError(name.problem);
        return kExitUsageError;
    }
    if (platform::dumbTerminal()) {
        std::fputs(std::string(kDumbTerminalLine).c_str(), stderr);
        return kExitUnfitTerminal;
    }
    const auto place = socketPlace(options.socketPath, folders.runtime);
    if (const auto* problem = std::get_if<std::string>(&place)) {
        printError(*problem);
        return kExitCannotJoin;
    }
    const std::string& path = std::get<SocketPlace>(place).path;
    // The join is answered before the terminal is taken: a refusal leaves it as it was.
    GameState view;
    std::mutex stateLock;
    std::unique_ptr<ArenaClient> client;
    // Declared after the view and lock they refer to, so the link is destroyed first, then the
    // client, and neither refers to a destroyed object.
    std::unique_ptr<ServerLink> link;
    // An explicit --name gets a single try; a login name gets up to kMostNameTries.
    const int tries = name.fromLogin ? kMostNameTries : 1;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        // Dropping the previous link before its client is replaced also keeps the old link from
        // referring to a client that no longer exists.
        link.reset();  // the connection refused is closed before the next is made
        const platform::ArenaSocket socket = platform::connectArenaSocket(path);
        // A failed connection ends the join at once; other names are tried only after a refusal
        // for a taken name.
        if (!socket.open()) {
            printError(socket.error);
            return kExitCannotJoin;
        }
        client = std::make_unique<ArenaClient>(nameToTry(name.name, attempt));
        link = std::make_unique<ServerLink>(socket.fd, path, *client, view, stateLock);
        if (link->join(kMostJoinWait)) {
            playMatchInTerminal(*link, options, view, stateLock);
        }
        // Any ending other than a taken name, including a finished match, stops the tries.
        if (!client->nameTaken()) {
            break;
        }
    }
    // The last link's ending is the reason printed: a refusal, the timeout, a lost connection or
    // the server's own message.
    printError(link->ending());
    return kExitCannotJoin;
}

}  // namespace brickstorm::app
