#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "app/command_line.h"
#include "arena/arena_client.h"
#include "core/game_state.h"
#include "platform/user_folders.h"

// The program as a player of a match served on this machine (--join): the single game's
// terminal, keys and drawing, with the rules run by the server. The keys typed (after the key
// bindings) go to the server as they come; its frames are read as they come and drawn from this
// player's own place by the render thread, at the game's pace.
namespace brickstorm::app {

// How long a server may take to answer the join before the client gives up: a live server
// answers within a tick.
inline constexpr std::chrono::milliseconds kMostJoinWait{5000};

// How often the connection is looked at while playing: well within a tick, so that a frame waits
// little before it is shown and a key before it is sent.
inline constexpr std::chrono::milliseconds kLinkPeriod{10};

// The name to play under, or why there is none: --name, or else the login name when a player
// may be called that.
struct NameChoice {
    std::string name;
    std::string problem;     // one line, safe to show; empty when `name` is good
    bool fromLogin = false;  // not given: another may be tried where a player has it
};
NameChoice choosePlayerName(const std::optional<std::string>& given, const std::string& loginName);

// How many names a client that chose its own tries: players who share a login (one account
// for every player over ssh) join as NAME, NAME-2, NAME-3 and so on.
inline constexpr int kMostNameTries = 9;

// The name of the `attempt`th try (from 1) with the login name `name`: the name itself, then
// with "-N" after it, cut short where the name would be too long.
std::string nameToTry(const std::string& name, int attempt);

// The connection to the server, read and written without ever blocking; the client object and
// the view it draws on are guarded by `stateLock`, which the render thread shares.
class ServerLink {
public:
    ServerLink(int fd, std::string path, ArenaClient& client, GameState& view, std::mutex& stateLock);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Sends the join, then waits at most `most` for the server's answer. True once welcomed;
    // otherwise the client's ending says why not.
    bool join(std::chrono::milliseconds most);
    // One look at the connection: what it has for the client, then what waits to be sent, then
    // the view brought up to the newest frame.
    void pass();
    // A key the player typed, sent at once where the connection takes it.
    void key(int code);
    // Says the player leaves, as far as the connection takes it now.
    void leave();

    // The line that says why the match ended, without the program's name: empty while it goes on,
    // and once the player has left: what the server does after that (its goodbye, the connection
    // closed) is the leave's own answer, not news to end the program with.
    std::string ending() const;
    // What the window says under the picture: the players, and their scores in versus.
    std::string caption() const;

private:
    void readWhatCame();
    void sendWaiting();

    int fd_;
    std::string path_;
    ArenaClient& client_;
    GameState& view_;
    std::mutex& stateLock_;
    std::string outgoing_;  // what the connection has not taken yet
    bool left_ = false;     // the player has left
};

// --join: joins the match served at the socket the options name, plays it in the terminal and
// ends the program; gives the exit status where it ends before the terminal is taken.
int joinMatch(const Options& options, const platform::UserFolders& folders);

}  // namespace brickstorm::app
