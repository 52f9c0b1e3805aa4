// The local socket a match is served on, with real sockets in a scratch folder: a server that has
// gone is replaced, a live one or anything else at the path is refused, and a connection's reads
// and writes never block and never raise a signal.
#include "platform/arena_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace brickstorm::platform {
namespace {

using testing::TempFolder;

// A socket file like the one a server that was killed leaves: bound, never listening, closed.
void leaveStaleSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // strncpy copies at most one byte less than sun_path holds, so the zeroed address always keeps
    // a terminating null.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // On failure, ASSERT_EQ returns only from this helper, so the calling test goes on running.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Each test gets a fresh scratch folder, so nothing is at path when a test begins and no test sees
// another's socket.
class ArenaSocketTest : public ::testing::Test {
protected:
    TempFolder folder{"brickstorm-socket-"};
    // Members initialise in declaration order, so folder exists before its path is read here.
    std::string path = folder.path() + "/arena.sock";
};

TEST_F(ArenaSocketTest, AServerAcceptsAClientAndBytesGoBothWays) {
    const ArenaSocket listener = listenArenaSocket(path);
    ASSERT_TRUE(listener.open()) << listener.error;
    // With no client waiting, accept returns at once with a closed socket. The error is empty
    // because nothing waiting is not a failure.
    EXPECT_FALSE(acceptArenaConnection(listener.fd).open()) << "nothing waits yet";
    EXPECT_TRUE(acceptArenaConnection(listener.fd).error.empty());

    const ArenaSocket client = connectArenaSocket(path);
    ASSERT_TRUE(client.open()) << client.error;
    const ArenaSocket served = acceptArenaConnection(listener.fd);
    ASSERT_TRUE(served.open()) << served.error;
    // Both ends are non-blocking. The served end is also close-on-exec, so an exec'd child does
    // not inherit it.
    EXPECT_NE(::fcntl(served.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(client.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(served.fd, F_GETFD) & FD_CLOEXEC, 0);

    std::array<char, 64> buffer{};
    // Before the client writes, a read gives zero bytes, not ended, and no error. A zero count on
    // its own therefore does not mean the other side has gone; only ended says that.
    const SocketRead nothing = readArenaSocket(served.fd, buffer);
    EXPECT_EQ(nothing.count, 0U);
    EXPECT_FALSE(nothing.ended);
    EXPECT_TRUE(nothing.error.empty());

    // 11 is the length of "join 1 ann\n": ten characters and the newline.
    EXPECT_EQ(writeArenaSocket(client.fd, "join 1 ann\n").count, 11U);
    // The listener is watched as well, to check that only the socket that has data is reported
    // readable.
    std::array<SocketWatch, 2> watches{SocketWatch{.fd = served.fd}, SocketWatch{.fd = listener.fd}};
    waitOnArenaSockets(watches, 5000);
    EXPECT_TRUE(watches[0].readable);
    EXPECT_FALSE(watches[1].readable);
    const SocketRead got = readArenaSocket(served.fd, buffer);
    EXPECT_EQ(std::string(buffer.data(), got.count), "join 1 ann\n");

    closeArenaSocket(client.fd);
    // Only the served socket is watched this time: first(1) is the served entry of the same array.
    waitOnArenaSockets(std::span(watches).first(1), 5000);
    EXPECT_TRUE(watches[0].readable) << "a hang-up wakes the wait";
    // After the hang-up, the read reports ended rather than an empty read.
    EXPECT_TRUE(readArenaSocket(served.fd, buffer).ended);
    // Writing to a connection whose other end has gone is an error, not a SIGPIPE that would end
    // the test program.
    const SocketWrite lost = writeArenaSocket(served.fd, "bye\n");
    // Unlike a full socket, which gives a zero count and no error, a lost peer gives an error.
    EXPECT_FALSE(lost.error.empty());
    closeArenaSocket(served.fd);
    closeArenaSocket(listener.fd);
}

// A server that takes no connections (stopped, or swamped) fills its queue: connecting then
// says so at once instead of waiting for it.
TEST_F(ArenaSocketTest, ConnectingToAServerWhoseQueueIsFullDoesNotWait) {
    // A listener made by hand, not by listenArenaSocket, so the test sets the queue length and
    // never accepts.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A backlog of zero makes the kernel's queue small, but the exact number it takes is the
    // kernel's own. That is why the loop below tries up to eight connects.
    ASSERT_EQ(::listen(fd, 0), 0);
    std::vector<ArenaSocket> waiting;
    std::string refusal;
    // Stops at the first connect that reports an error. The cap of eight ends the loop if the
    // queue holds more than expected.
    for (int i = 0; i < 8 && refusal.empty(); ++i) {
        const ArenaSocket client = connectArenaSocket(path);
        if (client.open()) {
            // Clients that got in stay queued and unaccepted, which keeps the queue full; they are
            // kept here so they can be closed at the end.
            waiting.push_back(client);
        }
        // refusal is overwritten on every try, so after the loop it holds the error of the last
        // attempt.
        refusal = client.error;
    }
    EXPECT_EQ(refusal, "the server at " + path + " takes no connections now: its queue is full");
    for (const ArenaSocket& client : waiting) {
        closeArenaSocket(client.fd);
    }
    ::close(fd);
}

TEST_F(ArenaSocketTest, AFullConnectionTakesNothingAndDoesNotBlock) {
    const ArenaSocket listener = listenArenaSocket(path);
    const ArenaSocket client = connectArenaSocket(path);
    const ArenaSocket served = acceptArenaConnection(listener.fd);
    ASSERT_TRUE(served.open());
    // Chunks are 64 KiB. The loop ends when a write takes nothing, or after 64 MiB if the socket
    // never fills.
    const std::string chunk(std::size_t{64} * 1024, 'x');
    std::size_t total = 0;
    SocketWrite written;
    do {
        written = writeArenaSocket(served.fd, chunk);
        total += written.count;
    } while (written.count > 0 && total < std::size_t{64} * 1024 * 1024);
    EXPECT_EQ(written.count, 0U) << "the client never reads: the socket fills";
    // A full socket is not an error: the write takes nothing and returns at once.
    EXPECT_TRUE(written.error.empty());
    std::array<SocketWatch, 1> watch{SocketWatch{.fd = served.fd, .wantWrite = true}};
    // A timeout of 0 checks once without waiting. A full socket must not show as writable.
    waitOnArenaSockets(watch, 0);
    EXPECT_FALSE(watch[0].writable);
    for (const int fd : {client.fd, served.fd, listener.fd}) {
        closeArenaSocket(fd);
    }
}

TEST_F(ArenaSocketTest, ALiveServerIsRefusedAndAGoneOneReplaced) {
    const ArenaSocket first = listenArenaSocket(path);
    ASSERT_TRUE(first.open()) << first.error;
    const ArenaSocket second = listenArenaSocket(path);
    EXPECT_FALSE(second.open());
    EXPECT_EQ(second.error, "a server is already running at " + path);
    closeArenaSocket(first.fd);  // gone without removing its socket, as a killed server is

    // A socket file with nothing listening behind it looks to a client the same as no server.
    EXPECT_EQ(connectArenaSocket(path).error, "no server is running at " + path);
    // listenArenaSocket tells this stale file apart from the live server refused above, and
    // replaces it.
    const ArenaSocket third = listenArenaSocket(path);
    ASSERT_TRUE(third.open()) << third.error;
    const ArenaSocket client = connectArenaSocket(path);
    EXPECT_TRUE(client.open()) << "the new server is the one answering";
    closeArenaSocket(client.fd);
    closeArenaSocket(third.fd);

    removeArenaSocket(path);
    struct stat there {};
    // lstat fails, so nothing is left at the path, not even a dangling socket file.
    EXPECT_NE(::lstat(path.c_str(), &there), 0);

    // A socket that was bound but never listened on counts as gone too, and is replaced.
    leaveStaleSocket(path);
    const ArenaSocket afterStale = listenArenaSocket(path);
    EXPECT_TRUE(afterStale.open()) << afterStale.error;
    closeArenaSocket(afterStale.fd);
}

TEST_F(ArenaSocketTest, WhatIsNotAServersSocketIsRefusedAndLeftAlone) {
    {
        // The inner block closes the stream, so the text is written before the listen runs.
        std::ofstream file(path);
        file << "precious";
    }
    const ArenaSocket onFile = listenArenaSocket(path);
    EXPECT_FALSE(onFile.open());
    EXPECT_EQ(onFile.error, "cannot listen at " + path + ": something that is not a socket is there");
    removeArenaSocket(path);  // a server's last step never removes what is not a socket
    std::ifstream kept(path);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "precious");
    // A regular file at the path reads to a client as no server, just like a stale socket.
    EXPECT_EQ(connectArenaSocket(path).error, "no server is running at " + path);

    const std::string missingFolder = folder.path() + "/none/arena.sock";
    // The reason after the colon is the system's text for a missing folder.
    EXPECT_EQ(listenArenaSocket(missingFolder).error,
              "cannot listen at " + missingFolder + ": No such file or directory");
    EXPECT_EQ(connectArenaSocket(missingFolder).error, "no server is running at " + missingFolder);

    const std::string tooLong = folder.path() + "/" + std::string(120, 'a');
    // The limit is worked out from the size of sun_path less its null byte, so the expected text
    // holds on any platform.
    const std::string limit =
        ": a socket path is 1 to " + std::to_string(sizeof(sockaddr_un::sun_path) - 1) + " bytes";
    EXPECT_EQ(listenArenaSocket(tooLong).error, "cannot listen at " + tooLong + limit);
    EXPECT_EQ(connectArenaSocket(tooLong).error, "cannot connect to " + tooLong + limit);
    // An empty path falls under the same length rule. The message then has nothing between "at "
    // and the colon.
    EXPECT_EQ(listenArenaSocket("").error, "cannot listen at " + limit);

    const std::string strange = folder.path() + "/\x1b[2J";
    // The path's ESC byte appears in the message as the four characters \x1b, so an error message
    // cannot send raw control bytes to a terminal.
    EXPECT_EQ(connectArenaSocket(strange).error, "no server is running at " + folder.path() + "/\\x1b[2J");
}

TEST_F(ArenaSocketTest, TheSocketIsMadeWithTheUmaskSoAGroupCanBeLetIn) {
    // A umask of 0007 clears only the bits for others. The old umask is put back at once because
    // the umask is shared by the whole process.
    const mode_t before = ::umask(0007);
    const ArenaSocket listener = listenArenaSocket(path);
    ::umask(before);
    ASSERT_TRUE(listener.open()) << listener.error;
    struct stat there {};
    ASSERT_EQ(::lstat(path.c_str(), &there), 0);
    EXPECT_TRUE(S_ISSOCK(there.st_mode));
    // 0777 minus the 0007 umask gives 0770: owner and group may connect, others may not.
    EXPECT_EQ(there.st_mode & 0777, 0770U);
    closeArenaSocket(listener.fd);
}

}  // namespace
}  // namespace brickstorm::platform
