/*
 * Keeps a client's side of an arena match. receive hands the server's bytes to the protocol reader
 * and takes each message in order, checking that a welcome comes first and that each level comes
 * before its frames. The first problem or ending sets ending_, after which bytes and keys are
 * ignored. Keys are held until takeKeys sends them as one message. show copies the latest frame
 * into the GameState view: a level's faces once per level, a text screen once per change, or else
 * the enemies, the other players and the camera; caption words the window's line from that frame.
 */
#include "arena/arena_client.h"

#include <memory>
#include <utility>

#include "render/face_chunks.h"
#include "render/scene.h"
#include "sim/entity.h"
#include "world/display_text.h"

namespace brickstorm {

namespace {

// Positions come in fixed units per cell; dividing each axis turns them into cell coordinates.
Vec3 cellsOf(const FramePlayer& player) {
    return {player.x / kPositionUnitsPerCell, player.y / kPositionUnitsPerCell,
            player.z / kPositionUnitsPerCell};
}

// An enemy entity is made on the level only to take its model, placed at `at` and turned by the
// yaw in degrees.
FaceList enemyFigure(Vec3 at, std::int32_t yaw, const Level& level) {
    EnemyEntity figure(level);
    figure.displayPosition = at;
    figure.yaw = yaw / kYawUnitsPerDegree;
    return figure.buildModel();
}

}  // namespace

OtherPlayer otherPlayerOf(const FramePlayer& player) {
    return {player.name, cellsOf(player), player.yaw / kYawUnitsPerDegree,
            static_cast<std::size_t>(player.hue)};
}

std::string ArenaClient::joinLine() const { return encoded(JoinMessage{kArenaProtocolVersion, name_}); }

std::string ArenaClient::leaveLine() { return encoded(LeaveMessage{}); }

// Messages read before a protocol problem are still taken, in order. One that ends the client
// stops the rest, and the reader's problem is told only if none of them ended it.
void ArenaClient::receive(std::string_view bytes) {
    if (ending_) {
        return;
    }
    std::vector<ServerMessage> messages;
    const std::optional<ProtocolError> problem = reader_.read(bytes, messages);
    for (const ServerMessage& message : messages) {
        take(message);
        if (ending_) {
            return;
        }
    }
    if (problem) {
        end("the server sent what this client cannot read: " + problem->what);
    }
}

// A loss after an ending keeps the first reason.
void ArenaClient::lost(std::string why) {
    if (!ending_) {
        end(std::move(why));
    }
}

// Dropping the held keys leaves takeKeys nothing to send once the client is ending.
void ArenaClient::end(std::string line) {
    ending_ = std::move(line);
    heldKeys_.clear();
}

// What the protocol's reader has taken, checked against what came before it: a welcome first,
// then each level before its frames.
void ArenaClient::take(const ServerMessage& message) {
    if (const auto* refused = std::get_if<RefusedMessage>(&message)) {
        // Set only when the reason is exactly the refusal nameTakenRefusal gives for this client's
        // name.
        nameTaken_ = refused->reason == nameTakenRefusal(name_);
        end("the server refused to let you join: " + escapedForDisplay(refused->reason));
    } else if (const auto* bye = std::get_if<ByeMessage>(&message)) {
        end("the server ended the match: " + escapedForDisplay(bye->reason));
    } else if (const auto* welcome = std::get_if<WelcomeMessage>(&message)) {
        if (joined_) {
            end("the server sent what this client cannot read: a second welcome");
        } else if (welcome->version != kArenaProtocolVersion) {
            end("the server refused to let you join: " + clientVersionRefusal(welcome->version));
        } else {
            joined_ = true;
            versus_ = welcome->versus;
            playerId_ = welcome->playerId;
        }
    } else if (!joined_) {
        end("the server sent what this client cannot read: the world before the welcome");
    } else if (const auto* level = std::get_if<LevelMessage>(&message)) {
        Level built(level->text);
        // An empty level text is let through; a non-empty one whose built level has a negative
        // size is refused.
        if (!level->text.empty() && built.sizeX() < 0) {
            end("the server sent what this client cannot read: level " + std::to_string(level->number) +
                " is not a level");
            return;
        }
        level_ = *level;
        builtLevel_ = std::move(built);
        // The count, not the level's number, marks a new level, so showLevel rebuilds even when a
        // number comes again.
        ++levelCount_;
        // A frame of the level before is not drawn on this one's cells.
        frame_.reset();
        fresh_ = false;
    } else {
        const auto& frame = std::get<WorldFrame>(message);
        // A frame must name the level last received: with level 3 taken, a frame of level 2 ends
        // the client.
        if (!level_ || frame.level != level_->number) {
            end("the server sent what this client cannot read: a frame of level " +
                std::to_string(frame.level) + " before that level");
            return;
        }
        frame_ = frame;
        fresh_ = true;
    }
}

void ArenaClient::key(int code) {
    // Codes outside 0 to 255 and keys past kMostHeldKeys are dropped without a word.
    if (ending_ || code < 0 || code > 255 || heldKeys_.size() >= kMostHeldKeys) {
        return;
    }
    heldKeys_.push_back(code);
}

std::string ArenaClient::takeKeys() {
    if (heldKeys_.empty()) {
        return {};
    }
    // The held keys are emptied as they are encoded, so each key is sent once.
    return encoded(KeysMessage{std::exchange(heldKeys_, {})});
}

// A level's faces are built once, when it comes; its text screen is asked for anew.
void ArenaClient::showLevel(GameState& view) {
    if (levelShown_ == levelCount_) {
        return;
    }
    // Both handles to the old faces are dropped before the level is replaced. Clearing
    // shownScreen_ makes the next showScreen ask for its screen again, even under the same name.
    view.levelFaces.reset();
    view.render.levelFaces.reset();
    view.level = builtLevel_;
    view.levelNumber = level_->number;
    view.levelFaces = std::make_shared<const FaceChunks>(view.level);
    view.render.frame.clearFrame();
    levelShown_ = levelCount_;
    shownScreen_.clear();
}

// A text screen is asked for once, when it is shown: the render thread then draws it until the
// next one.
void ArenaClient::showScreen(const std::string& screen, const std::string& message, GameState& view) {
    if (screen == shownScreen_) {
        return;
    }
    shownScreen_ = screen;
    view.render.deathMessage = message;
    // level_ is always set here: only a frame sets fresh_, and a frame is taken only for the level
    // last received.
    view.render.shownLevel = level_->number;
    view.render.shownTitle = level_->title;
    view.render.drawScreen = screen;
    view.render.screenDrawn = false;
    view.screen = screen;
}

void ArenaClient::showWorld(const FramePlayer* me, GameState& view) {
    showScreen(kScreenGame, {}, view);
    FaceList enemies;
    for (const FrameEnemy& enemy : frame_->enemies) {
        const Vec3 at{enemy.x / kPositionUnitsPerCell, enemy.y / kPositionUnitsPerCell,
                      enemy.z / kPositionUnitsPerCell};
        enemies = appendFaces(std::move(enemies), enemyFigure(at, enemy.yaw, builtLevel_));
    }
    std::vector<OtherPlayer> others;
    for (const FramePlayer& other : frame_->players) {
        if (other.id != playerId_ && other.screen == kScreenGame) {
            others.push_back(otherPlayerOf(other));
        }
    }
    RenderState& render = view.render;
    render.screenDrawn = true;  // keeps a render pass from drawing a half-replaced scene
    render.levelFaces = view.levelFaces;
    render.enemyFaces = std::move(enemies);
    showOtherPlayers(others, render);
    // me is null when this player is not in the frame; the camera then stays where it was.
    if (me != nullptr) {
        render.cameraPosition = cellsOf(*me);
        render.cameraYaw = me->yaw / kYawUnitsPerDegree;
    }
    render.screenDrawn = false;
}

bool ArenaClient::show(GameState& view) {
    // False when no frame has come since the last call; a new level clears fresh_, so nothing is
    // shown until that level's first frame.
    if (!fresh_) {
        return false;
    }
    fresh_ = false;
    showLevel(view);
    const FramePlayer* me = nullptr;
    for (const FramePlayer& player : frame_->players) {
        // With duplicate ids, the last matching player is taken.
        if (player.id == playerId_) {
            me = &player;
        }
    }
    if (frame_->screen != kScreenGame) {
        showScreen(frame_->screen, frame_->message, view);
    } else {
        showWorld(me, view);
    }
    return true;
}

std::string ArenaClient::caption() const {
    // In versus, a frame with the player p1 (2 kills, 1 win, this client) gives "VERSUS
    // kills/wins:  p1 2/1 (you)"; in coop, the same frame gives "COOP   p1 (you)".
    std::string text = versus_ ? "VERSUS  kills/wins:" : "COOP ";
    if (!frame_) {
        return text;
    }
    for (const FramePlayer& player : frame_->players) {
        text += ' ';
        text += ' ';
        text += player.name;  // a name as the protocol allows: nothing to escape
        if (versus_) {
            text += ' ' + std::to_string(player.kills) + '/' + std::to_string(player.wins);
        }
        if (player.id == playerId_) {
            text += " (you)";
        }
    }
    return text;
}

}  // namespace brickstorm
