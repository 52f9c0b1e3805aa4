/*
 * Hashes the state that the rules change, for a single game or for a match, into 64 bits so that a
 * replay can be checked against a recorded state. A local hasher feeds every field with a fixed
 * width and byte order. It treats both zeros as one value and puts each string's length before the
 * string. addEntity and addShot hold the per-entity fields that both hashes share. Every list is
 * preceded by its count, so lists of different lengths never feed the same run of bytes.
 */
#include "core/state_hash.h"

#include <bit>
#include <string>

#include "world/fnv1a.h"

namespace brickstorm {

namespace {

// Feeds values in a fixed byte order, whatever the machine's, so that a recording made on one
// machine is checked the same on another.
class StateHasher {
public:
    void add(std::uint64_t value) {
        // The lowest byte goes first, so 0x0102 feeds 02, 01 and then six zero bytes on any
        // machine.
        for (int byte = 0; byte < 8; ++byte) {
            hash_.addByte(static_cast<std::uint8_t>(value >> (8 * byte)));
        }
    }
    // The conversion is modular, so -1 feeds eight 0xff bytes and a signed value always costs 8
    // bytes, like an unsigned one.
    void add(std::int64_t value) { add(static_cast<std::uint64_t>(value)); }
    void add(bool value) { hash_.addByte(value ? 1 : 0); }
    void add(double value) {
        // Both zeros are the same position; every other value by its exact bits.
        add(std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value));
    }
    void add(const Vec3& point) {
        add(point.x);
        add(point.y);
        add(point.z);
    }
    // With its length first, so that two strings cannot run into each other.
    void add(const std::string& text) {
        add(static_cast<std::uint64_t>(text.size()));
        hash_.add(text);
    }
    std::uint64_t value() const { return hash_.value(); }

private:
    Fnv1a64 hash_;
};

// The field order here is part of the hash: reordering or adding a field changes every recorded
// hash. Each enum is cast to its own width before widening to 64 bits, so facing is cast through
// int8 and a negative facing keeps its sign.
void addEntity(StateHasher& hasher, const Entity& entity) {
    hasher.add(entity.position);
    hasher.add(std::int64_t{static_cast<std::int8_t>(entity.facing)});
    hasher.add(entity.displayPosition);
    hasher.add(entity.yaw);
    hasher.add(entity.alive);
    hasher.add(entity.deathMessage);
    hasher.add(std::int64_t{entity.moveTicks});
    hasher.add(std::int64_t{entity.turnTicks});
    hasher.add(std::int64_t{static_cast<std::uint8_t>(entity.moveDirection)});
    hasher.add(std::int64_t{entity.turnDirection});
    hasher.add(entity.speed);
    hasher.add(entity.turnSpeed);
    hasher.add(entity.climbSpeed);
    hasher.add(std::int64_t{static_cast<std::uint8_t>(entity.climbDirection)});
    hasher.add(std::int64_t{entity.climbPhase});
    hasher.add(std::int64_t{entity.fallCount});
}

// Only a PlayerEntity has these fields; both hashes call this right after addEntity for the same
// player.
void addShot(StateHasher& hasher, const PlayerEntity& player) {
    hasher.add(std::int64_t{player.shotTicks});
    hasher.add(std::int64_t{player.shotMinX});
    hasher.add(std::int64_t{player.shotMinZ});
    hasher.add(std::int64_t{player.shotMaxX});
    hasher.add(std::int64_t{player.shotMaxZ});
}

}  // namespace

std::uint64_t stateHash(const GameState& state) {
    StateHasher hasher;
    hasher.add(state.screen);
    hasher.add(std::int64_t{state.levelNumber});
    hasher.add(std::int64_t{state.firstLevel});
    hasher.add(state.render.drawScreen);
    hasher.add(std::int64_t{state.render.shownLevel});
    hasher.add(state.render.deathMessage);
    addEntity(hasher, state.player);
    addShot(hasher, state.player);
    // With the count first, a run with one more enemy cannot hash the same as a run whose fields
    // merely continue.
    hasher.add(static_cast<std::uint64_t>(state.enemies.size()));
    for (const EnemyEntity& enemy : state.enemies) {
        addEntity(hasher, enemy);
    }
    return hasher.value();
}

// Like stateHash but for a match, with the players in their stored order, so two runs that join
// the same players in a different order hash differently.
std::uint64_t arenaStateHash(const ArenaState& state) {
    StateHasher hasher;
    hasher.add(std::int64_t{static_cast<std::uint8_t>(state.mode)});
    hasher.add(std::int64_t{state.firstLevel});
    hasher.add(std::int64_t{state.levelNumber});
    hasher.add(state.tick);
    hasher.add(static_cast<std::uint64_t>(state.players.size()));
    for (const ArenaPlayer& player : state.players) {
        hasher.add(std::int64_t{player.id});
        hasher.add(player.screen);
        hasher.add(player.screenShownAt);
        hasher.add(player.deathMessage);
        hasher.add(std::int64_t{player.kills});
        hasher.add(std::int64_t{player.wins});
        addEntity(hasher, player.entity);
        addShot(hasher, player.entity);
    }
    hasher.add(static_cast<std::uint64_t>(state.enemies.size()));
    for (const EnemyEntity& enemy : state.enemies) {
        addEntity(hasher, enemy);
    }
    return hasher.value();
}

}  // namespace brickstorm
