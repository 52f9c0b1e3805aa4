// The game, and a match, played over a real OpenSSH connection: an sshd started by the test on a free port of
// the loopback, with a host key and a user key made for it and the login of the example in
// examples/ssh (ForceCommand, a terminal and nothing else), and `ssh -tt` on a pseudo-terminal
// of the test's as the player's terminal. The program at the other end must end with the
// connection, leave no process behind, and give the player's terminal back.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/exit_status.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/temp_folder.h"
#include "support/vterm_screen.h"
#include "support/yard_level.h"

namespace brickstorm {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::PtySession;

constexpr auto kPatience = 20s;
constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kSsh = "/usr/bin/ssh";
constexpr const char* kKeygen = "/usr/bin/ssh-keygen";
constexpr std::string_view kPrompt = "- Press any key to continue -";
// What the game sends last when it gives the terminal back: the player's own screen again.
constexpr std::string_view kOwnScreen = "\x1b[?1049l";

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

// A port of the loopback that nothing listens on now: the system picks it.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The processes whose command line holds `text`, other than the test itself.
std::vector<pid_t> processesNaming(const std::string& text) {
    std::vector<pid_t> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string line = fileText(entry.path().string() + "/cmdline");
        replaceAll(line, std::string_view("\0", 1), " ");
        const pid_t pid = std::stoi(name);
        if (pid != ::getpid() && line.find(text) != std::string::npos) {
            found.push_back(pid);
        }
    }
    return found;
}

bool noProcessNaming(const std::string& text) {
    const auto deadline = Clock::now() + kPatience;
    while (!processesNaming(text).empty()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);  // the poll's step
    }
    return true;
}

std::string userName() {
    const testing::ProgramRun run = testing::runProgram("/usr/bin/id", {"-un"});
    std::string name = run.out;
    while (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return name;
}

// An sshd of the test's own: its configuration, its keys and its log in a scratch folder, the
// example's login for the test's own user, with the program's path and the socket's put in.
class SshServer {
public:
    SshServer(const std::string& folder, const std::string& command) : folder_(folder), port_(freePort()) {
        const std::string user = userName();
        makeKey(folder_ + "/host_key");
        makeKey(folder_ + "/user_key");
        std::filesystem::copy_file(folder_ + "/user_key.pub", folder_ + "/authorized_keys");
        std::string login = fileText(BRICKSTORM_EXAMPLES "/ssh/brickstorm-arena.conf");
        replaceAll(login, "Match User arena", "Match User " + user);
        replaceAll(login, "/usr/local/bin/brickstorm --join /run/brickstorm/arena.sock", command);
        std::ofstream(folder_ + "/sshd_config")
            << "Port " << port_ << "\nListenAddress 127.0.0.1\nHostKey " << folder_ << "/host_key\n"
            << "PidFile none\nAuthorizedKeysFile " << folder_ << "/authorized_keys\n"
            << "StrictModes no\nUsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
            << "PubkeyAuthentication yes\nPermitRootLogin prohibit-password\nAcceptEnv LC_ALL\n"
            << "LogLevel ERROR\n"
            << login;
        // sshd run by root wants its privilege separation folder, which the system's own sshd
        // service makes at boot; a machine that never started one has none.
        if (::geteuid() == 0) {
            ::mkdir("/run/sshd", 0755);
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int log = ::open((folder_ + "/sshd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(log, STDERR_FILENO);
            const std::string config = folder_ + "/sshd_config";
            ::execl(kSshd, kSshd, "-D", "-e", "-f", config.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto deadline = Clock::now() + kPatience;
        while (!accepts(port_) && Clock::now() < deadline && !ended()) {
            std::this_thread::sleep_for(10ms);  // the poll's step
        }
    }
    ~SshServer() {
        if (pid_ > 0 && !ended()) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    bool listening() const { return accepts(port_); }
    std::string log() const { return fileText(folder_ + "/sshd.log"); }

    // A player's `ssh -tt` to the example's login, as the program of a pseudo-terminal.
    PtySession::Options player() const {
        PtySession::Options options;
        options.program = kSsh;
        options.arguments = {"-tt",
                             "-F",
                             "/dev/null",
                             "-i",
                             folder_ + "/user_key",
                             "-p",
                             std::to_string(port_),
                             "-o",
                             "StrictHostKeyChecking=no",
                             "-o",
                             "UserKnownHostsFile=/dev/null",
                             "-o",
                             "BatchMode=yes",
                             "-o",
                             "LogLevel=ERROR",
                             "-o",
                             "SendEnv=LC_ALL",
                             userName() + "@127.0.0.1"};
        options.columns = 80;
        options.rows = 24;
        options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm-256color"};
        return options;
    }

private:
    static void makeKey(const std::string& path) {
        const testing::ProgramRun run = testing::runProgram(
            kKeygen, {"-q", "-t", "ed25519", "-N", "", "-C", "brickstorm-test", "-f", path});
        EXPECT_EQ(run.status, 0) << run.err;
    }

    bool ended() {
        if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
        }
        return pid_ <= 0;
    }

    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

class SshPlay : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {kSshd, kSsh, kKeygen}) {
            if (::access(tool, X_OK) != 0) {
                GTEST_SKIP() << tool << " is not installed (scripts/test installs OpenSSH)";
            }
        }
        std::ofstream(level) << testing::yardLevelText({.name = "", .exitRow = 1, .enemies = {}});
    }

    // The game of the level in the scratch folder, with its own settings and state folders: the
    // scratch folder's path in its command line finds its process.
    std::string gameCommand() const {
        return "env XDG_CONFIG_HOME=" + folder.path() + "/config XDG_STATE_HOME=" + folder.path() + "/state " +
               BRICKSTORM_BINARY + " " + level;
    }

    testing::TempFolder folder{"brickstorm-ssh-"};
    std::string level = folder.path() + "/level.lvl";
};

TEST_F(SshPlay, TheGameEndsWithItsConnectionAndGivesTheTerminalBack) {
    SshServer server(folder.path(), gameCommand());
    ASSERT_TRUE(server.listening()) << server.log();

    {
        // Ctrl+C at the player's end reaches the game through the connection: the game gives
        // the terminal back and ends, and so does the connection.
        PtySession player(server.player());
        ASSERT_TRUE(player.waitForOutputContaining(kPrompt, kPatience)) << server.log() << player.output();
        player.send("\x03");
        const auto status = player.waitForExit(kPatience);
        ASSERT_TRUE(status.has_value());
        EXPECT_NE(player.output().rfind(kOwnScreen), std::string::npos);
        EXPECT_TRUE(noProcessNaming(level));
    }
    {
        // The connection lost at the player's end (the client killed outright): the game at the
        // server's end is hung up on and ends, leaving nothing behind.
        PtySession player(server.player());
        ASSERT_TRUE(player.waitForOutputContaining(kPrompt, kPatience)) << server.log() << player.output();
        ASSERT_FALSE(processesNaming(level).empty());
        player.sendSignal(SIGKILL);
        ASSERT_TRUE(player.waitForExit(kPatience).has_value());
        EXPECT_TRUE(noProcessNaming(level)) << "the game outlived its connection";
    }
}

// What a player's 80 x 24 window shows after `output`.
std::string window(std::string_view output) {
    testing::VtermScreen screen(24, 80);
    screen.feed(output);
    return screen.text(24, 80);
}

bool waitForWindow(const PtySession& player, const std::vector<std::string>& texts) {
    return player.waitForOutput(
        [&](std::string_view output) {
            const std::string shown = window(output);
            return std::all_of(texts.begin(), texts.end(),
                               [&](const std::string& text) { return shown.find(text) != std::string::npos; });
        },
        kPatience);
}

// The example's login exactly, joining a match served by the test: two players over ssh, both
// logged in as the one account, play the levels together; one connection lost leaves the other
// playing, and the server's end ends the other's game with the reason, its terminal given back.
TEST_F(SshPlay, TwoPlayersJoinAMatchThroughTheExampleLogin) {
    std::ofstream(folder.path() + "/1.lvl")
        << testing::yardLevelText({.name = "The first yard", .exitRow = 9, .enemies = {}});
    std::ofstream(folder.path() + "/2.lvl")
        << testing::yardLevelText({.name = "The second yard", .exitRow = 9, .enemies = {}});
    const std::string socket = folder.path() + "/arena.sock";
    PtySession::Options serving;
    serving.program = BRICKSTORM_BINARY;
    serving.arguments = {"--serve", folder.path() + "/1.lvl", folder.path() + "/2.lvl", "--socket", socket};
    PtySession matchServer(serving);
    ASSERT_TRUE(matchServer.waitForOutputContaining("serving ")) << matchServer.output();

    SshServer server(folder.path(), "env XDG_CONFIG_HOME=" + folder.path() + "/config XDG_STATE_HOME=" +
                                        folder.path() + "/state " + BRICKSTORM_BINARY + " --join " + socket);
    ASSERT_TRUE(server.listening()) << server.log();
    const std::string login = userName();
    const std::string second = login + "-2";  // the same account's second player

    PtySession ann(server.player());
    ASSERT_TRUE(waitForWindow(ann, {"LEVEL 1", "The first yard"})) << server.log() << window(ann.output());
    PtySession bob(server.player());
    ASSERT_TRUE(waitForWindow(bob, {"LEVEL 1", second + " (you)"})) << window(bob.output());
    EXPECT_TRUE(waitForWindow(ann, {login + " (you)", second})) << window(ann.output());
    ann.send("x");
    bob.send("x");

    // The first steps on until she is through the exit: both see the next level's screen.
    bool through = false;
    for (int i = 0; i < 50 && !through; ++i) {
        ann.send("w");
        through = matchServer.waitForOutputContaining(login + " reached the exit", 200ms);
    }
    ASSERT_TRUE(through) << matchServer.output();
    EXPECT_TRUE(waitForWindow(ann, {"LEVEL 2", "The second yard"})) << window(ann.output());
    EXPECT_TRUE(waitForWindow(bob, {"LEVEL 2", "The second yard"})) << window(bob.output());

    // The second player's connection is lost: the match goes on for the first.
    bob.sendSignal(SIGKILL);
    EXPECT_TRUE(matchServer.waitForOutputContaining("left " + second + " (")) << matchServer.output();
    EXPECT_FALSE(matchServer.hasExited());

    matchServer.sendSignal(SIGTERM);
    const auto ended = ann.waitForExit(kPatience);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == app::kExitServerEnded)
        << "ssh passes the client's status on";
    const std::string shown = ann.output();
    const std::size_t message =
        shown.find("brickstorm: the server ended the match: the server is shutting down");
    ASSERT_NE(message, std::string::npos) << shown;
    EXPECT_LT(shown.rfind(kOwnScreen), message) << "the terminal is given back before the message";
    EXPECT_TRUE(noProcessNaming("--join " + socket));
}

}  // namespace
}  // namespace brickstorm
