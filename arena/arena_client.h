#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arena/protocol.h"
#include "arena/protocol_reader.h"
#include "core/game_state.h"
#include "core/other_players.h"
#include "render/face.h"
#include "world/level.h"

// A player's side of a match as an object without sockets: the platform hands it the server's
// bytes and the player's keys, and writes out the lines it gives. It keeps the latest frame and
// draws it on a game state as the single game's render thread draws one: the level the server
// sent, seen from this player's position and heading in the frame, with the enemies and the
// other players in it, or this player's text screen. It never runs the rules itself: what it
// shows is what the server said.
namespace brickstorm {

// The most keys held for the next line: a player types far fewer in a tick, and the server drops
// a client that sends more than it takes.
inline constexpr std::size_t kMostHeldKeys = kMostKeysPerLine;

// How a client's match ended: before it was welcomed (refused, another version, no answer), or
// after (a goodbye, a lost connection, bytes it cannot read).
enum class ClientEnd : std::uint8_t { NotJoined, ServerEnded };

// Another player as the client shows them: their figure where they stand and face, in their
// hue, with their name (see showOtherPlayers).
OtherPlayer otherPlayerOf(const FramePlayer& player);

class ArenaClient {
public:
    explicit ArenaClient(std::string name) : name_(std::move(name)) {}

    // The line that asks to join, to send first.
    std::string joinLine() const;
    // The line that leaves the match, when the player ends the client.
    static std::string leaveLine();

    // Bytes from the server, in the order they came. Nothing more is read once the match has
    // ended for this client.
    void receive(std::string_view bytes);
    // The connection is gone; `why` is what the client says of it unless the server said goodbye
    // first.
    void lost(std::string why);

    // A key the player typed, after the key bindings: held for the next line. Codes the protocol
    // cannot carry (a mouse report) and keys beyond kMostHeldKeys are dropped.
    void key(int code);
    // The held keys as a line to send, or the empty string when none are held.
    std::string takeKeys();

    // Brings `view` up to the latest frame, if one came since the last call: true when it did.
    bool show(GameState& view);

    // Why the match ended for this client, once it has: one line, safe to show, without the
    // program's name or a line break.
    const std::optional<std::string>& ending() const { return ending_; }
    ClientEnd endKind() const { return joined_ ? ClientEnd::ServerEnded : ClientEnd::NotJoined; }
    bool joined() const { return joined_; }
    // Whether the server refused the join because a player in the match has this name.
    bool nameTaken() const { return nameTaken_; }

    // The line the window shows under the picture: the mode and the players, with each one's
    // kills and wins in versus.
    std::string caption() const;

private:
    void take(const ServerMessage& message);
    void end(std::string line);
    void showLevel(GameState& view);
    void showScreen(const std::string& screen, const std::string& message, GameState& view);
    void showWorld(const FramePlayer* me, GameState& view);

    std::string name_;
    ServerStreamReader reader_;
    std::optional<std::string> ending_;
    bool joined_ = false;
    bool nameTaken_ = false;
    bool versus_ = false;
    std::int32_t playerId_ = -1;
    std::vector<int> heldKeys_;

    std::optional<LevelMessage> level_;  // the latest level sent
    Level builtLevel_;                   // its cells, built once
    std::int64_t levelCount_ = 0;        // how many levels have come
    std::optional<WorldFrame> frame_;    // the latest frame
    bool fresh_ = false;                 // a frame came since the last show()

    std::int64_t levelShown_ = 0;  // the level (by levelCount_) whose faces the view holds
    std::string shownScreen_;      // what the view was last asked to draw
};

}  // namespace brickstorm
