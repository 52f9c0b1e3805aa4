// The real program serving a match (--serve) in a scratch folder, with raw clients on its socket:
// players join and get frames, garbage and clients that stop reading are dropped while the
// others play on, an ending signal says goodbye to everyone and removes the socket, and a
// second server on the same path is refused while the first lives and replaces it once it has
// been killed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/arena_socket.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/yard_level.h"

namespace brickstorm {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous: a loaded machine running the suite on two cores can be slow, and the wait ends as
// soon as what it waits for has come.
constexpr auto kPatience = 20s;

// A level 16 wide and deep whose far rows are full of enemies: each frame is several
// kilobytes, so that a client that does not read fills its connection within a second.
std::string crowdedLevelText() {
    constexpr std::size_t kSide = 16;
    constexpr std::size_t kLayer = kSide * kSide;
    std::string ground(kLayer, '0');
    std::fill_n(ground.begin(), 10 * kSide, 'e');
    ground[15 * kSide + 8] = 'p';
    ground[12 * kSide + 8] = 'E';
    return "016003016" + std::string(kLayer, 'b') + ground + std::string(kLayer, '0');
}

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Reads what is there on `fd` into `text` until `done` says so or the deadline passes; false
// then, or when the other end closed first.
template <class Done>
bool readUntil(int fd, std::string& text, Done done, Clock::time_point deadline) {
    while (!done(text)) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, millisecondsLeft(deadline)) <= 0) {
            return false;
        }
        std::array<char, 4096> buffer{};
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count <= 0 && !(count < 0 && (errno == EAGAIN || errno == EINTR))) {
            return done(text);
        }
        if (count > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(count));
        }
    }
    return true;
}

auto contains(std::string what) {
    return [what = std::move(what)](const std::string& text) { return text.find(what) != std::string::npos; };
}

// The program started with `arguments`, its output and errors read by the test, no input.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& arguments,
                           std::vector<std::string> environment = {}, bool keepOutput = true) {
        int out[2];
        int err[2];
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
        std::vector<std::string> words{BRICKSTORM_BINARY};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        if (environment.empty()) {
            for (char** variable = environ; *variable != nullptr; ++variable) {
                environment.emplace_back(*variable);
            }
        }
        std::vector<char*> envp;
        envp.reserve(environment.size() + 1);
        for (std::string& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            const int none = ::open("/dev/null", O_RDONLY);
            ::dup2(none, 0);
            ::execve(BRICKSTORM_BINARY, argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        if (!keepOutput) {
            ::close(out_);  // the log's reader has gone
            out_ = -1;
        }
    }
    ~ServerProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {out_, err_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits for a line of the log that contains `what`.
    bool logged(const std::string& what) {
        return readUntil(out_, log, contains(what), Clock::now() + kPatience);
    }

    void signal(int number) { ::kill(pid_, number); }

    // The exit status, or -1 after a signal; nothing if it has not ended in time.
    std::optional<int> ended(Clock::duration patience = kPatience) {
        const auto deadline = Clock::now() + patience;
        while (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (Clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(5ms);  // the poll's step, not a wait for anything
        }
        readRest();
        return status_;
    }

    std::string log;
    std::string errors;

private:
    void readRest() {
        const auto soon = Clock::now() + kPatience;
        if (out_ >= 0) {
            readUntil(
                out_, log, [](const std::string&) { return false; }, soon);
        }
        readUntil(
            err_, errors, [](const std::string&) { return false; }, soon);
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::optional<int> status_;
};

// A client speaking the protocol by hand.
class RawClient {
public:
    explicit RawClient(const std::string& path) : socket_(platform::connectArenaSocket(path)) {
        EXPECT_TRUE(socket_.open()) << socket_.error;
    }
    ~RawClient() {
        if (socket_.open()) {
            ::close(socket_.fd);
        }
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void send(std::string_view bytes) {
        const auto deadline = Clock::now() + kPatience;
        while (!bytes.empty() && Clock::now() < deadline) {
            const platform::SocketWrite written = platform::writeArenaSocket(socket_.fd, bytes);
            ASSERT_TRUE(written.error.empty()) << written.error;
            bytes.remove_prefix(written.count);
            pollfd entry{socket_.fd, POLLOUT, 0};
            ::poll(&entry, 1, millisecondsLeft(deadline));
        }
    }
    bool got(const std::string& what) {
        return readUntil(socket_.fd, received, contains(what), Clock::now() + kPatience);
    }
    // Reads until the server closes the connection.
    bool closedByServer() {
        bool closed = false;
        const auto deadline = Clock::now() + kPatience;
        while (!closed && Clock::now() < deadline) {
            pollfd entry{socket_.fd, POLLIN, 0};
            ::poll(&entry, 1, millisecondsLeft(deadline));
            std::array<char, 4096> buffer{};
            const platform::SocketRead read = platform::readArenaSocket(socket_.fd, buffer);
            received.append(buffer.data(), read.count);
            closed = read.ended || !read.error.empty();
        }
        return closed;
    }
    // Waits, reading nothing, until the connection holds all it can: what waits unread stops
    // growing for several ticks while the server sends every tick.
    bool filledUp() {
        const auto deadline = Clock::now() + kPatience;
        int last = -1;
        for (int steady = 0; steady < 10 && Clock::now() < deadline;) {
            int waiting = 0;
            ::ioctl(socket_.fd, FIONREAD, &waiting);
            steady = waiting == last && waiting > 0 ? steady + 1 : 0;
            last = waiting;
            std::this_thread::sleep_for(20ms);  // the poll's step: 10 of them span 4 ticks
        }
        return Clock::now() < deadline;
    }

    std::string received;

private:
    platform::ArenaSocket socket_;
};

class ServeProgram : public ::testing::Test {
protected:
    ServeProgram() {
        std::ofstream(level) << testing::yardLevelText(
            {.name = "", .exitRow = 1, .enemies = {0, 1, 2, 3, 4, 5, 6, 7, 8}});
    }

    std::vector<std::string> serveArguments() const { return {"--serve", level, "--socket", socketPath}; }

    // Whether a server answers at the socket within the patience: for a server whose log says
    // nothing, tried again until it does.
    bool serverAnswers() const {
        const auto deadline = Clock::now() + kPatience;
        for (;;) {
            const platform::ArenaSocket probe = platform::connectArenaSocket(socketPath);
            if (probe.open()) {
                ::close(probe.fd);
                return true;
            }
            if (Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(5ms);  // the poll's step
        }
    }

    bool socketThere() const {
        struct stat there {};
        return ::lstat(socketPath.c_str(), &there) == 0;
    }

    testing::TempFolder folder{"brickstorm-serve-"};
    std::string level = folder.path() + "/level.txt";
    std::string socketPath = folder.path() + "/s";
};

TEST_F(ServeProgram, PlayersJoinGetFramesAndAreToldGoodbyeOnSigterm) {
    ServerProcess server(serveArguments());
    ASSERT_TRUE(server.logged("serving " + level + " at " + socketPath + " (coop, up to 64 players)\n"));

    RawClient ann(socketPath);
    ann.send("join 1 ann\n");
    ASSERT_TRUE(ann.got("welcome 1 1 coop 0\n"));
    ASSERT_TRUE(ann.got("\nframe "));
    EXPECT_TRUE(server.logged("joined ann\n"));
    RawClient bob(socketPath);
    bob.send("join 1 bob\n");
    ASSERT_TRUE(bob.got("welcome 1 2 coop 1\n"));
    ASSERT_TRUE(ann.got(" bob\n")) << "ann's frames show bob";
    ann.send("keys 119 119\n");
    EXPECT_TRUE(ann.got("frame "));

    server.signal(SIGTERM);
    EXPECT_TRUE(ann.got("bye the server is shutting down\n"));
    EXPECT_TRUE(bob.got("bye the server is shutting down\n"));
    EXPECT_TRUE(ann.closedByServer());
    EXPECT_EQ(server.ended(), 0) << server.errors;
    EXPECT_FALSE(socketThere());
    EXPECT_NE(server.log.find("left ann (the server ended)\nleft bob (the server ended)\n"), std::string::npos)
        << server.log;
    EXPECT_EQ(server.errors, "");
}

TEST_F(ServeProgram, GarbageIsRefusedAndTheMatchGoesOn) {
    ServerProcess server(serveArguments());
    ASSERT_TRUE(server.logged("serving "));

    RawClient stranger(socketPath);
    stranger.send(std::string("\x01\x02 GET / HTTP/1.1\r\n", 19));
    EXPECT_TRUE(stranger.got("refused "));
    EXPECT_TRUE(stranger.closedByServer());
    EXPECT_TRUE(server.logged("refused a client ("));

    RawClient ann(socketPath);
    ann.send("join 1 ann\n");
    ASSERT_TRUE(ann.got("welcome "));
    ann.send("keys 300\n");
    EXPECT_TRUE(ann.got("bye "));
    EXPECT_TRUE(ann.closedByServer());
    EXPECT_TRUE(server.logged("left ann (dropped: "));

    RawClient cid(socketPath);
    cid.send("join 1 cid\n");
    EXPECT_TRUE(cid.got("welcome "));
    EXPECT_TRUE(cid.got("\nframe "));
    server.signal(SIGINT);
    EXPECT_EQ(server.ended(), 0);
}

TEST_F(ServeProgram, AClientThatStopsReadingIsDroppedAndTheOthersPlayOn) {
    ServerProcess server(serveArguments());
    ASSERT_TRUE(server.logged("serving "));
    RawClient sleeper(socketPath);
    sleeper.send("join 1 sleeper\n");
    RawClient reader(socketPath);
    reader.send("join 1 reader\n");
    ASSERT_TRUE(reader.got("welcome "));

    // The reader keeps reading while the sleeper's socket fills and the server gives up on it;
    // the reader's frames go on after that.
    ASSERT_TRUE(server.logged("left sleeper (dropped: more than 2 seconds behind)\n")) << server.log;
    reader.received.clear();
    EXPECT_TRUE(reader.got("frame "));
    reader.received.clear();
    EXPECT_TRUE(reader.got("frame "));
    EXPECT_TRUE(sleeper.closedByServer());
    EXPECT_EQ(server.log.find("left reader"), std::string::npos);
    server.signal(SIGHUP);
    EXPECT_EQ(server.ended(), 0);
}

TEST_F(ServeProgram, AClientThatStoppedReadingCannotHoldUpTheEnding) {
    std::ofstream(level) << crowdedLevelText();
    ServerProcess server(serveArguments());
    ASSERT_TRUE(server.logged("serving "));
    RawClient stuck(socketPath);
    stuck.send("join 1 stuck\n");
    ASSERT_TRUE(stuck.filledUp());
    server.signal(SIGTERM);
    EXPECT_EQ(server.ended(), 0);
    EXPECT_FALSE(socketThere());
    EXPECT_NE(server.log.find("left stuck ("), std::string::npos) << server.log;
}

TEST_F(ServeProgram, ASecondServerIsRefusedWhileTheFirstLivesAndReplacesItOnceKilled) {
    ServerProcess first(serveArguments());
    ASSERT_TRUE(first.logged("serving "));
    ServerProcess second(serveArguments());
    EXPECT_EQ(second.ended(), 8);
    EXPECT_EQ(second.errors, "brickstorm: a server is already running at " + socketPath + "\n");
    EXPECT_TRUE(socketThere()) << "the refused server leaves the first one's socket alone";

    first.signal(SIGKILL);
    EXPECT_EQ(first.ended(), -1);
    EXPECT_TRUE(socketThere()) << "a killed server leaves its socket behind";
    EXPECT_EQ(platform::connectArenaSocket(socketPath).error, "no server is running at " + socketPath);

    ServerProcess third(serveArguments(), {}, false);  // and with no one reading its log
    ASSERT_TRUE(serverAnswers()) << "the stale socket is replaced";
    RawClient ann(socketPath);
    ann.send("join 1 ann\n");
    EXPECT_TRUE(ann.got("welcome "));
    EXPECT_TRUE(ann.got("\nframe "));
    third.signal(SIGTERM);
    EXPECT_EQ(third.ended(), 0) << third.errors;
    EXPECT_FALSE(socketThere());
}

TEST_F(ServeProgram, TheSocketsPlaceComesFromTheRuntimeFolderOrIsAskedFor) {
    const std::string runtime = folder.path() + "/run";
    ServerProcess usual({"--serve", level}, {"XDG_RUNTIME_DIR=" + runtime, "PATH=/usr/bin:/bin"});
    const std::string socket = runtime + "/brickstorm/arena.sock";
    ASSERT_TRUE(usual.logged(" at " + socket + " ")) << usual.errors;
    struct stat made {};
    ASSERT_EQ(::stat((runtime + "/brickstorm").c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700U);
    RawClient ann(socket);
    ann.send("join 1 ann\n");
    EXPECT_TRUE(ann.got("welcome "));
    usual.signal(SIGTERM);
    EXPECT_EQ(usual.ended(), 0);

    ServerProcess nowhere({"--serve", level}, {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(nowhere.ended(), 8);
    EXPECT_EQ(nowhere.errors,
              "brickstorm: XDG_RUNTIME_DIR is not set, so there is no private folder for the match's socket: "
              "name one with --socket PATH\n");

    std::ofstream(socketPath) << "not a socket";
    ServerProcess onAFile(serveArguments());
    EXPECT_EQ(onAFile.ended(), 8);
    EXPECT_EQ(onAFile.errors,
              "brickstorm: cannot listen at " + socketPath + ": something that is not a socket is there\n");

    ServerProcess badLevel({"--serve", folder.path() + "/missing.lvl", "--socket", socketPath});
    EXPECT_EQ(badLevel.ended(), 1);
}

TEST_F(ServeProgram, ARecordedMatchReplaysInStepWithEachPlayersResults) {
    const std::string recording = folder.path() + "/match.rec";
    std::vector<std::string> arguments = serveArguments();
    arguments.insert(arguments.end(), {"--mode", "versus", "--record", recording});
    ServerProcess server(arguments);
    ASSERT_TRUE(server.logged("serving "));
    {
        RawClient ann(socketPath);
        ann.send("join 1 ann\n");
        ASSERT_TRUE(ann.got("\nframe "));
        RawClient bob(socketPath);
        bob.send("join 1 bob\n");
        ASSERT_TRUE(bob.got("\nframe "));
        // Past the level's screen, then a turn and a shot of each, taken while both play.
        ann.send("keys 32\n");
        bob.send("keys 32\n");
        ASSERT_TRUE(ann.got(" game "));
        ann.send("keys 100 114 119\n");
        bob.send("keys 97 114 115\n");
        ann.received.clear();
        ASSERT_TRUE(ann.got("\nframe "));
    }
    ASSERT_TRUE(server.logged("left bob"));
    server.signal(SIGTERM);
    ASSERT_EQ(server.ended(), 0) << server.errors;

    const testing::ProgramRun check =
        testing::runProgram(BRICKSTORM_BINARY, {"--replay", recording, "--check"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("ann: "), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("bob: "), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("match: versus, 2 players, "), std::string::npos) << check.out;
    EXPECT_NE(check.out.find(", in step\n"), std::string::npos) << check.out;
}

TEST_F(ServeProgram, AMatchThatCannotBeRecordedIsNotServed) {
    std::vector<std::string> arguments = serveArguments();
    arguments.insert(arguments.end(), {"--record", folder.path()});
    ServerProcess server(arguments);
    EXPECT_EQ(server.ended(), 4);
    EXPECT_NE(server.errors.find("brickstorm: " + folder.path() + ": "), std::string::npos) << server.errors;
    EXPECT_FALSE(socketThere());
}

}  // namespace
}  // namespace brickstorm
