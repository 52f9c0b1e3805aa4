/*
 * Writes protocol messages as text: each client or server message becomes one or more
 * newline-ended lines that begin with a keyword, followed by decimal numbers and words separated
 * by single spaces. Free text goes through carried(), which cuts it to a byte limit and turns
 * anything outside printable ASCII into '?', so no field can start a new line. Frame lines are
 * built by separate functions, so the server can assemble a frame piece by piece, and they are
 * also used when a whole WorldFrame is encoded. The file also holds the name rule and the wording
 * of refusals.
 */
#include "arena/protocol.h"

#include <algorithm>

#include "world/display_text.h"

namespace brickstorm {

namespace {

// Only ASCII letters, digits, '-', '_' and '.' count.
bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Text as a line can carry it: printable ASCII only, at most `most` bytes.
std::string carried(std::string_view text, std::size_t most = kMostReasonBytes) {
    std::string result;
    for (const char c : text.substr(0, most)) {
        result += c >= ' ' && c <= '~' ? c : '?';
    }
    return result;
}

std::string joinedWithSpace(const std::string& head, const std::string& rest) {
    // An empty rest leaves no trailing space, so an empty reason gives "bye" rather than "bye ".
    return rest.empty() ? head : head + ' ' + rest;
}

struct ClientEncoder {
    std::string operator()(const JoinMessage& m) const {
        // The name is cut and made printable here but not checked against isArenaName.
        return "join " + std::to_string(m.version) + ' ' + carried(m.name, kMostNameBytes) + '\n';
    }
    std::string operator()(const KeysMessage& m) const {
        std::string line = "keys";
        for (const int code : m.codes) {
            line += ' ' + std::to_string(code);
        }
        return line + '\n';
    }
    std::string operator()(const LeaveMessage& m) const {
        return joinedWithSpace("leave", carried(m.reason)) + '\n';
    }
};

struct ServerEncoder {
    std::string operator()(const WelcomeMessage& m) const {
        return "welcome " + std::to_string(m.version) + ' ' + std::to_string(m.playerId) + ' ' +
               (m.versus ? "versus " : "coop ") + std::to_string(m.hue) + '\n';
    }
    std::string operator()(const RefusedMessage& m) const {
        return joinedWithSpace("refused", carried(m.reason)) + '\n';
    }
    std::string operator()(const ByeMessage& m) const {
        return joinedWithSpace("bye", carried(m.reason)) + '\n';
    }
    std::string operator()(const LevelMessage& m) const {
        // The first line gives the byte count of the cleaned text, so a reader knows how much
        // follows. The text then goes out in kLevelChunkBytes pieces, one "cells" line each, and
        // the last piece holds what is left.
        const std::string text = carried(m.text, static_cast<std::size_t>(kMostLevelBytes));
        std::string lines = "level " + std::to_string(m.number) + ' ' + std::to_string(text.size()) + '\n' +
                            joinedWithSpace("name", carried(m.title.name)) + '\n' +
                            joinedWithSpace("hint", carried(m.title.hint)) + '\n';
        for (std::size_t at = 0; at < text.size(); at += kLevelChunkBytes) {
            lines += "cells " + text.substr(at, kLevelChunkBytes) + '\n';
        }
        return lines;
    }
    std::string operator()(const WorldFrame& frame) const {
        // The header's counts come from the vectors' sizes, so they always match the lines that
        // follow.
        std::string text = frameHeaderLine({frame.tick, frame.level, frame.screen, frame.message,
                                            frame.players.size(), frame.enemies.size()});
        for (const FramePlayer& player : frame.players) {
            text += framePlayerLine(player);
        }
        for (const FrameEnemy& enemy : frame.enemies) {
            text += frameEnemyLine(enemy);
        }
        return text;
    }
};

}  // namespace

bool isArenaName(std::string_view name) {
    // A name must have between 1 and kMostNameBytes bytes, all of them name characters.
    return !name.empty() && name.size() <= kMostNameBytes &&
           std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::string encoded(const ClientMessage& message) { return std::visit(ClientEncoder{}, message); }

std::string encoded(const ServerMessage& message) { return std::visit(ServerEncoder{}, message); }

std::string frameHeaderLine(const FrameHeader& header) {
    // The screen is written as given, not through carried(); the message follows the five fields
    // only when it is not empty.
    return joinedWithSpace("frame " + std::to_string(header.tick) + ' ' + std::to_string(header.level) + ' ' +
                               std::string(header.screen) + ' ' + std::to_string(header.players) + ' ' +
                               std::to_string(header.enemies),
                           carried(header.message)) +
           '\n';
}

std::string framePlayerLine(const FramePlayer& p) {
    return "player " + std::to_string(p.id) + ' ' + std::to_string(p.hue) + ' ' + std::to_string(p.x) + ' ' +
           std::to_string(p.y) + ' ' + std::to_string(p.z) + ' ' + std::to_string(p.yaw) + ' ' + p.screen +
           ' ' + std::to_string(p.kills) + ' ' + std::to_string(p.wins) + ' ' +
           carried(p.name, kMostNameBytes) + '\n';
}

std::string frameEnemyLine(const FrameEnemy& e) {
    return "enemy " + std::to_string(e.x) + ' ' + std::to_string(e.y) + ' ' + std::to_string(e.z) + ' ' +
           std::to_string(e.yaw) + '\n';
}

std::string nameTakenRefusal(std::string_view name) {
    return "the name " + quotedForDisplay(name) + " is taken";
}

std::string serverVersionRefusal(std::int32_t clientVersion) {
    return "this server speaks protocol version " + std::to_string(kArenaProtocolVersion) +
           ", the client version " + std::to_string(clientVersion);
}

std::string clientVersionRefusal(std::int32_t serverVersion) {
    return "the server speaks protocol version " + std::to_string(serverVersion) + ", this client version " +
           std::to_string(kArenaProtocolVersion);
}

}  // namespace brickstorm
