/*
 * Runs the server side of a match. Bytes from each connection go through that connection's reader
 * in receive() and are dispatched by handle() as a join, keys or a leave. Keys gather in keys_
 * until tick() feeds them to the rules, then queues one frame per player, with the level's lines
 * ahead of it when the level changed. A connection's last steps always go through finish(),
 * reached by refuse() before joining or drop() after; lost() marks it gone instead. The platform
 * drains each queue with pending() and wrote() and closes what takeClosed() returns, while log
 * lines and recording entries pile up until taken.
 */
#include "arena/arena_server.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/game_state.h"
#include "core/state_hash.h"
#include "world/display_text.h"

namespace brickstorm {

namespace {

// Rounds to the nearest whole unit and clamps to the int32 range before the cast, so a huge or
// negative double cannot overflow it; for example 1.236 at 100 per unit gives 123.6, which rounds
// to 124.
std::int32_t units(double value, double perUnit) {
    const double scaled = std::round(value * perUnit);
    constexpr double kLeast = std::numeric_limits<std::int32_t>::min();
    constexpr double kMost = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(scaled, kLeast, kMost));
}

// A heading in tenths of a degree, within one turn: a yaw just under 360 rounds to 0.
std::int32_t yawUnits(double yaw) {
    // Adding a turn before the second modulo brings negative remainders into 0..3599: a yaw of
    // -0.5 gives -5 tenths, -5 % 3600 is -5, and (-5 + 3600) % 3600 is 3595.
    const std::int32_t tenths = units(yaw, kYawUnitsPerDegree);
    constexpr std::int32_t kTurn = 3600;
    return ((tenths % kTurn) + kTurn) % kTurn;
}

// Sends the enemy's display position, while enemyLines picks the nearest enemies by their
// position.
FrameEnemy frameEnemy(const EnemyEntity& enemy) {
    const Vec3& at = enemy.displayPosition;
    return {units(at.x, kPositionUnitsPerCell), units(at.y, kPositionUnitsPerCell),
            units(at.z, kPositionUnitsPerCell), yawUnits(enemy.yaw)};
}

// The enemies a frame carries: all of them, or where a level has more than a frame may hold,
// the nearest to `from`, in the level's order.
std::string enemyLines(const std::vector<EnemyEntity>& enemies, Vec3 from, std::size_t& count) {
    // Starts with every index in level order, which is all that is kept when the level has few
    // enough enemies.
    std::vector<std::size_t> chosen(enemies.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        chosen[i] = i;
    }
    const auto most = static_cast<std::size_t>(kMostFrameEnemies);
    if (chosen.size() > most) {
        const auto distance = [&](std::size_t i) {
            const Vec3& at = enemies[i].position;
            return (at.x - from.x) * (at.x - from.x) + (at.y - from.y) * (at.y - from.y) +
                   (at.z - from.z) * (at.z - from.z);
        };
        // Partitions so the `most` smallest squared distances come first; equal distances fall to
        // the lower index, so the same enemies are picked each time. The resize drops the rest and
        // the sort puts the kept ones back in level order.
        std::nth_element(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(most), chosen.end(),
                         [&](std::size_t a, std::size_t b) {
                             return distance(a) < distance(b) || (distance(a) == distance(b) && a < b);
                         });
        chosen.resize(most);
        std::sort(chosen.begin(), chosen.end());
    }
    std::string lines;
    for (const std::size_t i : chosen) {
        lines += frameEnemyLine(frameEnemy(enemies[i]));
    }
    // The caller writes this count into the frame header, so it must match the lines returned.
    count = chosen.size();
    return lines;
}

}  // namespace

// settings_ is declared before match_, so it is filled before startArena reads its mode and
// levels.
ArenaServer::ArenaServer(ArenaServerSettings settings)
    : settings_(std::move(settings)),
      match_(startArena(settings_.mode, settings_.levels, settings_.firstLevel)) {
    // The log tells which level is played from the start, as it does at every change.
    log("level " + std::to_string(match_.levelNumber));
}

// Ids start at 1 and only grow, so a closed connection's id is never reused. A connection made
// after end() still gets an id, so the platform can write its refusal and close it through
// takeClosed.
ConnectionId ArenaServer::connect() {
    const ConnectionId id = nextConnection_++;
    Connection& connection = connections_[id];
    connection.id = id;
    connection.caughtUpAt = now_;
    connection.connectedAt = now_;
    if (ended_) {
        refuse(connection, "the server is ending");
    }
    return id;
}

void ArenaServer::receive(ConnectionId id, std::string_view bytes) {
    const auto found = connections_.find(id);
    // A connection that is closing or gone is ignored.
    if (found == connections_.end() || found->second.closingSince || found->second.gone) {
        return;  // finished with: what it still sends is not read
    }
    Connection& connection = found->second;
    std::vector<ClientMessage> messages;
    // Messages the reader returns are handled before any error it reports. Handling stops as soon
    // as one of them finishes the connection, so nothing after a leave or a refusal is acted on.
    const std::optional<ProtocolError> problem = connection.reader.read(bytes, messages);
    for (const ClientMessage& message : messages) {
        handle(connection, message);
        if (connection.closingSince) {
            return;
        }
    }
    if (problem) {
        // After joining, an unreadable stream drops the player with a goodbye naming the error;
        // before joining, it is a refusal.
        if (connection.player) {
            drop(connection, "dropped: " + problem->what, problem->what);
        } else {
            refuse(connection, problem->what);
        }
    }
}

void ArenaServer::handle(Connection& connection, const ClientMessage& message) {
    if (const auto* joinMessage = std::get_if<JoinMessage>(&message)) {
        join(connection, *joinMessage);
    } else if (const auto* keys = std::get_if<KeysMessage>(&message)) {
        takeKeys(connection, *keys);
    } else if (connection.player) {
        // std::get throws unless the message is a LeaveMessage. The player's own reason is escaped
        // before it reaches the log, and no goodbye is sent to a client that asked to leave.
        const std::string& reason = std::get<LeaveMessage>(message).reason;
        drop(connection, reason.empty() ? "left" : escapedForDisplay(reason), std::nullopt);
    } else {
        finish(connection, std::nullopt);  // left before joining: nothing to log
    }
}

// The checks run in a fixed order: a second join drops the player, then the version, a name
// already joined and a full server each refuse. Only joined connections hold names, so two
// connections that have not joined cannot clash.
void ArenaServer::join(Connection& connection, const JoinMessage& message) {
    if (connection.player) {
        drop(connection, "dropped: joined twice", "joined twice");
        return;
    }
    if (message.version != kArenaProtocolVersion) {
        refuse(connection, serverVersionRefusal(message.version));
        return;
    }
    const bool taken = std::any_of(connections_.begin(), connections_.end(), [&](const auto& entry) {
        return entry.second.player && entry.second.name == message.name;
    });
    if (taken) {
        refuse(connection, nameTakenRefusal(message.name));
        return;
    }
    if (static_cast<std::int32_t>(players_.size()) >= settings_.mostPlayers) {
        refuse(connection, "the server is full");
        return;
    }
    // Player ids start at 1 and are never reused, so a record cannot confuse one who left with one
    // who came later.
    const std::int32_t player = nextPlayer_++;
    // The hue is chosen before player is set, so freeHue does not count this connection.
    connection.hue = freeHue();
    connection.player = player;
    connection.name = message.name;
    players_[player] = connection.id;
    addArenaPlayer(match_, player);
    record({ArenaRecordEntry::Kind::Join, match_.tick, player, 0, 0, connection.name});
    queue(connection,
          WelcomeMessage{kArenaProtocolVersion, player, settings_.mode == ArenaMode::Versus, connection.hue});
    log("joined " + escapedForDisplay(connection.name));
}

void ArenaServer::takeKeys(Connection& connection, const KeysMessage& message) {
    if (!connection.player) {
        refuse(connection, "keys before joining");
        return;
    }
    // keysThisTick is cleared at the end of each tick and sums every message between ticks. Two
    // messages of 20 codes make 40, more than 32, so the player is dropped; drop then also removes
    // the first message's 20 keys from keys_.
    connection.keysThisTick += message.codes.size();
    if (connection.keysThisTick > kMostKeysPerTick) {
        const std::string why = "more than " + std::to_string(kMostKeysPerTick) + " keys in one tick";
        drop(connection, "dropped: " + why, why);
        return;
    }
    for (const int code : message.codes) {
        keys_.push_back({*connection.player, code});
    }
}

void ArenaServer::refuse(Connection& connection, std::string reason) {
    log("refused a client (" + reason + ")");  // every reason is the server's own, names escaped
    finish(connection, RefusedMessage{std::move(reason)});
}

// Needs a joined connection, since it dereferences player. The player's keys still waiting in
// keys_ are erased, so the rules never get keys for a player who is no longer in the match.
void ArenaServer::drop(Connection& connection, const std::string& why, std::optional<std::string> bye) {
    const std::int32_t player = *connection.player;
    log("left " + escapedForDisplay(connection.name) + " (" + why + ")");
    removeArenaPlayer(match_, player);
    record({ArenaRecordEntry::Kind::Leave, match_.tick, player, 0, 0, {}});
    players_.erase(player);
    std::erase_if(keys_, [player](const ArenaKey& key) { return key.player == player; });
    connection.player.reset();
    finish(connection, bye ? std::optional<ServerMessage>(ByeMessage{std::move(*bye)}) : std::nullopt);
}

// Nothing more is read from the connection; what is queued after a message begun is dropped,
// and `last` is said once that one is written.
void ArenaServer::finish(Connection& connection, std::optional<ServerMessage> last) {
    // A message partly written is kept so the client never gets a line cut short, and everything
    // queued behind it is discarded. closingSince stops receive() from reading and starts
    // takeClosed's kMostClosingTicks wait.
    const bool begun = !connection.queue.empty() && connection.queue.front().written > 0;
    connection.queue.resize(begun ? 1 : 0);
    if (last) {
        queue(connection, *last);
    }
    connection.closingSince = now_;
}

void ArenaServer::lost(ConnectionId id, std::string_view why) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = found->second;
    // A lost player leaves without a goodbye. The queue is cleared because nothing more can be
    // written, and gone makes takeClosed close the connection at once.
    if (connection.player) {
        drop(connection, escapedForDisplay(why), std::nullopt);
    }
    connection.queue.clear();
    connection.gone = true;
}

void ArenaServer::queue(Connection& connection, const ServerMessage& message) {
    // Marked as no frame, so queueFrame never overwrites a welcome, goodbye or refusal.
    connection.queue.push_back({encoded(message), false, 0, nullptr});
}

// A frame not yet begun is replaced by the newer one: a client only draws the latest world.
void ArenaServer::queueFrame(Connection& connection, std::string bytes) {
    // Only the last entry is checked: in a queue holding a partly written frame and an unwritten
    // one, a new frame replaces the unwritten one. A frame behind a level message is always added,
    // never replaced.
    if (!connection.queue.empty() && connection.queue.back().frame && connection.queue.back().written == 0) {
        connection.queue.back().bytes = std::move(bytes);
        return;
    }
    connection.queue.push_back({std::move(bytes), true, 0, nullptr});
}

void ArenaServer::tick() {
    // The clock runs even after the end, so goodbyes still time out in takeClosed.
    ++now_;
    if (ended_) {
        return;  // only the goodbyes' time runs on
    }
    // Keys are recorded in the order the rules take them, before the rules run, so a replay feeds
    // in the same keys at the same match tick.
    const std::vector<ArenaKey> keys = std::exchange(keys_, {});
    for (const ArenaKey& key : keys) {
        record({ArenaRecordEntry::Kind::Key, match_.tick, key.player, key.code, 0, {}});
    }
    logEvents(arenaTick(match_, keys));
    if (recording_ && match_.tick % kArenaStateTicks == 0) {
        record({ArenaRecordEntry::Kind::State, match_.tick, 0, 0, arenaStateHash(match_), {}});
    }
    sendFrames();
    // Connection checks run after the frames are queued, and each connection's key count is reset
    // for the next tick.
    for (auto& [id, connection] : connections_) {
        connection.keysThisTick = 0;
        if (!connection.player && !connection.closingSince && !connection.gone &&
            now_ - connection.connectedAt > kMostJoinTicks) {
            // Dividing by 20 ticks per second turns 200 into "10 seconds".
            refuse(connection, "no join within " + std::to_string(kMostJoinTicks / 20) + " seconds");
            continue;
        }
        // A player whose queue has not been empty for more than 40 ticks, 2 seconds at 20 a
        // second, is dropped.
        if (connection.player && !connection.queue.empty() &&
            now_ - connection.caughtUpAt > kMostTicksBehind) {
            const std::string why = "more than " + std::to_string(kMostTicksBehind / 20) + " seconds behind";
            drop(connection, "dropped: " + why, why);
        }
    }
}

void ArenaServer::sendFrames() {
    std::string playerLines;
    for (const ArenaPlayer& player : match_.players) {
        // at() assumes each player in the match has a joined connection, which join and drop keep
        // in step with addArenaPlayer and removeArenaPlayer.
        const Connection& connection = connections_.at(players_.at(player.id));
        const Vec3& at = player.entity.displayPosition;
        playerLines += framePlayerLine({player.id, connection.hue, units(at.x, kPositionUnitsPerCell),
                                        units(at.y, kPositionUnitsPerCell), units(at.z, kPositionUnitsPerCell),
                                        yawUnits(player.entity.yaw), player.screen, player.kills, player.wins,
                                        connection.name});
    }
    // With few enough enemies, every player gets the same list, built once; the origin passed is
    // then unused because nothing is picked. Otherwise each player gets the enemies nearest to
    // them.
    const bool sameEnemiesForAll = match_.enemies.size() <= static_cast<std::size_t>(kMostFrameEnemies);
    std::size_t enemyCount = 0;
    const std::string sharedEnemies =
        sameEnemiesForAll ? enemyLines(match_.enemies, {}, enemyCount) : std::string();
    for (const ArenaPlayer& player : match_.players) {
        Connection& connection = connections_.at(players_.at(player.id));
        // A client needs no level files: the level comes before its first frame, and again
        // before the first frame of every level after it.
        if (connection.levelSent != match_.levelNumber) {
            // The shared level entry is not a frame, so it is never replaced and always arrives
            // ahead of this frame. levelSent starts at 0, so the first frame brings the level.
            connection.queue.push_back({{}, false, 0, levelLines()});
            connection.levelSent = match_.levelNumber;
        }
        std::string nearEnemies;
        if (!sameEnemiesForAll) {
            nearEnemies = enemyLines(match_.enemies, player.entity.position, enemyCount);
        }
        const std::string& enemies = sameEnemiesForAll ? sharedEnemies : nearEnemies;
        // Only the death screen carries a message.
        const std::string_view message =
            player.screen == kScreenDeath ? player.deathMessage : std::string_view();
        const FrameHeader header{match_.tick, match_.levelNumber,    player.screen,
                                 message,     match_.players.size(), enemyCount};
        std::string frame = frameHeaderLine(header);
        frame.reserve(frame.size() + playerLines.size() + enemies.size());
        frame += playerLines;
        frame += enemies;
        queueFrame(connection, std::move(frame));
    }
}

std::shared_ptr<const std::string> ArenaServer::levelLines() {
    // The encoded level is cached by number and shared by every queue. A new level makes a new
    // string, while queues still sending the old one keep it alive through their shared_ptr.
    if (encodedLevelNumber_ != match_.levelNumber) {
        encodedLevel_ = std::make_shared<const std::string>(
            encoded(LevelMessage{match_.levelNumber, match_.levels.title(match_.levelNumber),
                                 match_.levels.levelText(match_.levelNumber)}));
        encodedLevelNumber_ = match_.levelNumber;
    }
    return encodedLevel_;
}

void ArenaServer::logEvents(const std::vector<ArenaEvent>& events) {
    for (const ArenaEvent& event : events) {
        switch (event.kind) {
        case ArenaEvent::Kind::LevelShown: log("level " + std::to_string(event.level)); break;
        case ArenaEvent::Kind::ExitReached:
            log(nameOf(event.player) +
                (settings_.mode == ArenaMode::Versus ? " won the round" : " reached the exit"));
            break;
        case ArenaEvent::Kind::Killed:
            // A negative `by` means no player did the killing. nameOf escapes each name and says
            // "someone" for a player who has already left.
            if (event.by >= 0) {
                log(nameOf(event.player) + " was shot by " + nameOf(event.by));
            } else if (event.message == kFellToDeath) {
                log(nameOf(event.player) + " fell to their death");
            } else {
                log(nameOf(event.player) + " was killed");
            }
            break;
        }
    }
}

std::string ArenaServer::nameOf(std::int32_t player) const {
    const auto found = players_.find(player);
    return found == players_.end() ? "someone" : escapedForDisplay(connections_.at(found->second).name);
}

// The first hue no player has; with every hue taken, the one fewest players have.
std::int32_t ArenaServer::freeHue() const {
    // Counts joined connections per hue. min_element returns the first of the smallest counts, so
    // counts {1, 0, 1, 0} give hue 1, and with every hue used, {2, 1, 1} also gives 1.
    std::vector<int> users(static_cast<std::size_t>(kArenaHueCount), 0);
    for (const auto& [id, connection] : connections_) {
        if (connection.player) {
            ++users[static_cast<std::size_t>(connection.hue)];
        }
    }
    return static_cast<std::int32_t>(std::min_element(users.begin(), users.end()) - users.begin());
}

void ArenaServer::end(std::string_view reason) {
    // A second call does nothing. Connections already closing or gone are skipped. ended_ is set
    // only after the loop, then connect() refuses newcomers and tick() stops running the rules.
    if (ended_) {
        return;
    }
    log("ending (" + escapedForDisplay(reason) + ")");
    for (auto& [id, connection] : connections_) {
        if (connection.gone || connection.closingSince) {
            continue;
        }
        if (connection.player) {
            drop(connection, "the server ended", std::string(reason));
        } else {
            finish(connection, ByeMessage{std::string(reason)});
        }
    }
    ended_ = true;
    record({ArenaRecordEntry::Kind::End, match_.tick, 0, 0, 0, {}});
}

std::string_view ArenaServer::pending(ConnectionId id) const {
    const auto found = connections_.find(id);
    if (found == connections_.end() || found->second.queue.empty()) {
        return {};
    }
    const Outgoing& front = found->second.queue.front();
    // The view points into the front entry and holds only while the queue is unchanged.
    return front.text().substr(front.written);
}

std::size_t ArenaServer::queuedBytes(ConnectionId id) const {
    const auto found = connections_.find(id);
    std::size_t total = 0;
    if (found != connections_.end()) {
        for (const Outgoing& outgoing : found->second.queue) {
            total += outgoing.text().size() - outgoing.written;
        }
    }
    return total;
}

void ArenaServer::wrote(ConnectionId id, std::size_t count) {
    const auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = found->second;
    // A count may cover several entries, and finished ones are popped; bytes past the end of the
    // queue are ignored. caughtUpAt moves only when the queue empties, and tick uses it to drop
    // players who lag.
    while (count > 0 && !connection.queue.empty()) {
        Outgoing& front = connection.queue.front();
        const std::size_t taken = std::min(count, front.text().size() - front.written);
        front.written += taken;
        count -= taken;
        if (front.written == front.text().size()) {
            connection.queue.pop_front();
        }
    }
    if (connection.queue.empty()) {
        connection.caughtUpAt = now_;
    }
}

std::vector<ConnectionId> ArenaServer::takeClosed() {
    std::vector<ConnectionId> closed;
    for (auto it = connections_.begin(); it != connections_.end();) {
        const Connection& connection = it->second;
        // A connection being finished waits until its queue drains or more than 20 ticks pass; a
        // lost one closes at once.
        const bool done = connection.gone ||
                          (connection.closingSince &&
                           (connection.queue.empty() || now_ - *connection.closingSince > kMostClosingTicks));
        if (done) {
            closed.push_back(it->first);
            // erase returns the next iterator, so removing entries while iterating stays valid.
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
    return closed;
}

// Hands over the lines and leaves the log empty for the next call.
std::vector<std::string> ArenaServer::takeEventLines() { return std::exchange(events_, {}); }

void ArenaServer::record(ArenaRecordEntry entry) {
    // Entries are dropped unless recordMatch() was called.
    if (recording_) {
        record_.push_back(std::move(entry));
    }
}

std::vector<ArenaRecordEntry> ArenaServer::takeRecordEntries() { return std::exchange(record_, {}); }

}  // namespace brickstorm
