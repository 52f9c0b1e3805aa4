// The client's link to its server over a real connection (a socket pair), the test playing the
// server's end: a goodbye that answers the player's own leave does not end the program as the
// server's doing, while the same goodbye unasked does.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>

#include "app/arena_join.h"
#include "arena/arena_client.h"
#include "core/game_state.h"

namespace brickstorm::app {
namespace {

using namespace std::chrono_literals;

std::string readAll(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t count = 0; (count = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

TEST(ServerLinkTest, AGoodbyeAfterThePlayerLeftIsNoEndingOfTheServers) {
    for (const bool playerLeft : {true, false}) {
        SCOPED_TRACE(playerLeft ? "the player left" : "the server ended");
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);  // as a connection is
        const int server = ends[1];
        ArenaClient client("ann");
        GameState view;
        std::mutex lock;
        // The link owns the client's end and closes it.
        ServerLink link(ends[0], "s", client, view, lock);
        const std::string welcome = "welcome 1 1 coop 0\nlevel 1 10\nname\nhint\ncells 001001001p\n";
        ASSERT_EQ(::write(server, welcome.data(), welcome.size()), static_cast<ssize_t>(welcome.size()));
        ASSERT_TRUE(link.join(5s));
        if (playerLeft) {
            link.leave();
            EXPECT_NE(readAll(server).find("leave"), std::string::npos);
        }
        const std::string bye = "bye the server is shutting down\n";
        ASSERT_EQ(::write(server, bye.data(), bye.size()), static_cast<ssize_t>(bye.size()));
        ::close(server);
        link.pass();
        EXPECT_EQ(link.ending().empty(), playerLeft) << link.ending();
    }
}

}  // namespace
}  // namespace brickstorm::app
