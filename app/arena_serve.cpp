#include "app/arena_serve.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/exit_status.h"
#include "app/loops.h"
#include "app/match_recording.h"
#include "platform/arena_socket.h"
#include "platform/file_writing.h"
#include "platform/serving.h"
#include "world/display_text.h"

namespace brickstorm::app {

namespace {

// What one pass takes at most, so that no client, however fast it sends or connects, can keep
// the loop from its ticks and the others.
constexpr std::size_t kReadChunk = 4096;
constexpr std::size_t kMostReadPerPass = 4 * kReadChunk;  // from one connection
constexpr int kMostAcceptsPerPass = 16;
// Connections beyond the players' room: a client that never joins still holds one, so past
// this many a new connection is closed at once instead of being watched.
constexpr std::size_t kMostConnections = 2 * static_cast<std::size_t>(kMostArenaPlayers);
// How long the goodbyes may take after an ending request: a little less than the second the
// server object gives one, so that the program is gone within a second of the signal even when
// a client has stopped reading (the request comes at any point of a tick).
constexpr std::int64_t kMostEndingTicks = kMostClosingTicks - 2;

constexpr std::string_view kEndingReason = "the server is shutting down";

void printError(const std::string& message) { std::fputs(("brickstorm: " + message + "\n").c_str(), stderr); }

// A problem line without its program name and line break, for the log.
std::string lineOf(std::string problem) {
    constexpr std::string_view kProgram = "brickstorm: ";
    if (problem.starts_with(kProgram)) {
        problem.erase(0, kProgram.size());
    }
    while (!problem.empty() && problem.back() == '\n') {
        problem.pop_back();
    }
    return problem;
}

std::string modeName(ArenaMode mode) { return mode == ArenaMode::Versus ? "versus" : "coop"; }

class ServeLoop {
public:
    ServeLoop(ArenaServer& server, int listener, std::string path, MatchRecordingFile* recording)
        : server_(server), listener_(listener), path_(std::move(path)), recording_(recording) {}

    // Until the ending request has been carried out and every connection is closed.
    void run() {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t done = 0;
        while (!finished()) {
            const auto next = start + kTickPeriod * (done + 1);
            waitAndTake(next);
            const std::int64_t due = ticksDue(start, kTickPeriod, std::chrono::steady_clock::now(), done);
            for (std::int64_t i = 0; i < due; ++i) {
                server_.tick();
                if (endingTicks_) {
                    ++*endingTicks_;
                }
            }
            if (due > 0) {
                acceptPaused_ = false;
                record();
            }
            writePending();
            closeFinished();
            printLog();
        }
        for (const auto& [id, fd] : sockets_) {
            platform::closeArenaSocket(fd);
        }
        record();
        if (recording_ && recording_->problem().empty()) {
            recording_->flush();
        }
        printLog();
    }

    // Whether the whole match reached its recording, if there is one.
    bool recordingWritten() const { return !recording_ || recording_->problem().empty(); }

private:
    bool finished() const { return endingTicks_ && (sockets_.empty() || *endingTicks_ >= kMostEndingTicks); }

    // Waits for the sockets or the ending request until `next`, and takes what came.
    void waitAndTake(std::chrono::steady_clock::time_point next) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
        const int timeoutMs = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        std::vector<platform::SocketWatch> watches;
        std::vector<ConnectionId> ids;
        watches.push_back({.fd = platform::servingWakeUp()});
        const bool listening = listener_ >= 0 && !acceptPaused_;
        if (listening) {
            watches.push_back({.fd = listener_});
        }
        for (const auto& [id, fd] : sockets_) {
            watches.push_back({.fd = fd, .wantWrite = !server_.pending(id).empty()});
            ids.push_back(id);
        }
        platform::waitOnArenaSockets(watches, timeoutMs);
        if (watches[0].readable) {
            takeEndingRequest();
        }
        if (listening && watches[1].readable && listener_ >= 0) {
            acceptWaiting();
        }
        const std::size_t first = listening ? 2 : 1;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (watches[first + i].readable) {
                readFrom(ids[i], watches[first + i].fd);
            }
        }
    }

    void takeEndingRequest() {
        if (platform::takeServingRequest() == platform::EndingRequest::None || endingTicks_) {
            return;
        }
        // No one new comes in while the others are told goodbye, and the path is free at once
        // for the next server.
        platform::removeArenaSocket(path_);
        platform::closeArenaSocket(listener_);
        listener_ = -1;
        server_.end(kEndingReason);
        endingTicks_ = 0;
    }

    void acceptWaiting() {
        for (int i = 0; i < kMostAcceptsPerPass; ++i) {
            const platform::ArenaSocket taken = platform::acceptArenaConnection(listener_);
            if (!taken.open()) {
                if (!taken.error.empty()) {
                    // Out of descriptors, most likely: tried again at the next tick rather than
                    // at once, which would spin.
                    loopLog_.push_back(taken.error);
                    acceptPaused_ = true;
                }
                return;
            }
            if (sockets_.size() >= kMostConnections) {
                platform::closeArenaSocket(taken.fd);
                continue;
            }
            sockets_[server_.connect()] = taken.fd;
        }
    }

    void readFrom(ConnectionId id, int fd) {
        std::array<char, kReadChunk> buffer{};
        for (std::size_t total = 0; total < kMostReadPerPass;) {
            const platform::SocketRead read = platform::readArenaSocket(fd, buffer);
            if (read.ended || !read.error.empty()) {
                server_.lost(id, read.ended ? "connection closed" : read.error);
                return;
            }
            if (read.count == 0) {
                return;
            }
            server_.receive(id, std::string_view(buffer.data(), read.count));
            total += read.count;
        }
    }

    // Writes what each connection takes now, without waiting for any.
    void writePending() {
        for (const auto& [id, fd] : sockets_) {
            for (std::string_view bytes = server_.pending(id); !bytes.empty(); bytes = server_.pending(id)) {
                const platform::SocketWrite written = platform::writeArenaSocket(fd, bytes);
                if (!written.error.empty()) {
                    server_.lost(id, written.error);
                    break;
                }
                if (written.count == 0) {
                    break;
                }
                server_.wrote(id, written.count);
            }
        }
    }

    // The recording takes what the ticks kept, and writes it out once a second. A write that
    // fails is said once, on standard error and in the log; the match goes on unrecorded rather
    // than ending for the players.
    void record() {
        if (!recording_ || !recording_->problem().empty()) {
            server_.takeRecordEntries();
            return;
        }
        if (!recording_->write(server_.takeRecordEntries())) {
            std::fputs(recording_->problem().c_str(), stderr);
            loopLog_.push_back("not recording any more: " + lineOf(recording_->problem()));
        }
    }

    void closeFinished() {
        for (const ConnectionId id : server_.takeClosed()) {
            const auto found = sockets_.find(id);
            if (found != sockets_.end()) {
                platform::closeArenaSocket(found->second);
                sockets_.erase(found);
            }
        }
    }

    // The log's lines on standard output. A log that cannot be written (its reader gone or not
    // reading) loses lines; the match goes on.
    void printLog() {
        std::vector<std::string> lines = std::exchange(loopLog_, {});
        for (std::string& line : server_.takeEventLines()) {
            lines.push_back(std::move(line));
        }
        for (const std::string& line : lines) {
            platform::writeServingLog(line);
        }
    }

    ArenaServer& server_;
    int listener_;
    std::string path_;
    MatchRecordingFile* recording_;
    std::map<ConnectionId, int> sockets_;
    std::vector<std::string> loopLog_;         // the loop's own lines, before the server's
    std::optional<std::int64_t> endingTicks_;  // ticks since the ending request, once it came
    bool acceptPaused_ = false;
};

std::string levelsText(const GameStart& start) {
    if (start.files.empty()) {
        return "the built-in levels";
    }
    if (start.files.size() == 1) {
        return escapedForDisplay(start.files.front());
    }
    return std::to_string(start.files.size()) + " level files";
}

}  // namespace

std::int64_t ticksDue(std::chrono::steady_clock::time_point start, std::chrono::nanoseconds period,
                      std::chrono::steady_clock::time_point now, std::int64_t& done) {
    if (now < start) {
        return 0;
    }
    const std::int64_t reached = (now - start) / period;
    if (reached - done > kMostCatchUpTicks) {
        done = reached - kMostCatchUpTicks;  // the rest is given up
    }
    const std::int64_t due = std::max<std::int64_t>(0, reached - done);
    done += due;
    return due;
}

std::variant<SocketPlace, std::string> socketPlace(const std::optional<std::string>& given,
                                                   const std::string& runtimeFolder) {
    if (given) {
        return SocketPlace{*given, false};
    }
    if (runtimeFolder.empty()) {
        return std::string(
            "XDG_RUNTIME_DIR is not set, so there is no private folder for the match's socket: "
            "name one with --socket PATH");
    }
    return SocketPlace{runtimeFolder + "/arena.sock", true};
}

std::string servingLine(const std::string& levels, const std::string& path, ArenaMode mode,
                        std::int32_t mostPlayers) {
    return "serving " + levels + " at " + escapedForDisplay(path) + " (" + modeName(mode) + ", up to " +
           std::to_string(mostPlayers) + (mostPlayers == 1 ? " player)" : " players)");
}

int serveMatch(const Options& options, GameStart& start, const platform::UserFolders& folders) {
    if (!platform::arenaSocketsAvailable()) {
        printError("cannot serve a match: a shared game needs Unix sockets, which this system does not offer");
        return kExitCannotServe;
    }
    const auto place = socketPlace(options.socketPath, folders.runtime);
    if (const auto* problem = std::get_if<std::string>(&place)) {
        printError(*problem);
        return kExitCannotServe;
    }
    const SocketPlace& socket = std::get<SocketPlace>(place);
    if (socket.makeFolder) {
        const platform::FileWriteResult made = platform::makeFolders(folders.runtime);
        if (!made) {
            printError("cannot make the folder " + escapedForDisplay(folders.runtime) +
                       " for the match's socket: " + escapedForDisplay(made.problem));
            return kExitCannotServe;
        }
    }
    // The recording's file before the socket, so that a file that cannot be written keeps the
    // server from starting rather than leaving a match unrecorded from its first tick.
    std::unique_ptr<MatchRecordingFile> recording;
    if (options.recordFile) {
        std::string problem;
        recording = MatchRecordingFile::create(
            *options.recordFile, matchHeader(options.arenaMode, start.files, start.levels, start.startLevel),
            problem);
        if (!recording) {
            std::fputs(problem.c_str(), stderr);
            return kExitRecordingError;
        }
    }
    // The handlers first: an ending signal from here on ends the server in order.
    platform::beginServing();
    const platform::ArenaSocket listener = platform::listenArenaSocket(socket.path);
    if (!listener.open()) {
        printError(listener.error);
        return kExitCannotServe;
    }

    ArenaServerSettings settings{.mode = options.arenaMode,
                                 .levels = {},
                                 .firstLevel = start.startLevel,
                                 .mostPlayers = options.mostPlayers};
    if (!start.files.empty()) {
        settings.levels = GameLevels(std::move(start.levels.levelTexts), std::move(start.levels.titles));
    }
    platform::writeServingLog(
        servingLine(levelsText(start), socket.path, options.arenaMode, options.mostPlayers));
    ArenaServer server(std::move(settings));
    if (recording) {
        server.recordMatch();
    }
    ServeLoop loop(server, listener.fd, socket.path, recording.get());
    loop.run();
    return loop.recordingWritten() ? kExitSuccess : kExitWriteFailed;
}

}  // namespace brickstorm::app
