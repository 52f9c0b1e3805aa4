/*
 * Runs an ArenaServer in-process as a test match and collects the recording it keeps. Named
 * clients join, press keys, leave or drop, and ticks advance the game; after each of these steps
 * take() moves the server's new record entries into entries_ and throws away its event lines. On
 * every tick, each client's pending bytes are reported written until none remain, as a client
 * reading at once would. The header is filled in by the constructor, and only its program can be
 * changed afterwards; text() joins the header with every entry taken so far.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arena/arena_server.h"
#include "arena/protocol.h"
#include "arena/protocol_reader.h"
#include "recording/match_recording.h"

namespace brickstorm::testing {

// A match played on a server object by clients who read everything they are sent at once, and
// the recording the server kept of it.
class ScriptedMatch {
public:
    // Recording is switched on here, before any client can connect, so the entries taken later
    // cover the match from its first join.
    ScriptedMatch(ArenaMode mode, GameLevels levels, std::vector<RecordedLevel> files = {})
        : server_(ArenaServerSettings{mode, std::move(levels), 1, kMostArenaPlayers}) {
        header_.program = "test";
        header_.mode = mode;
        header_.levels = std::move(files);
        server_.recordMatch();
    }

    // The name maps to a new connection id; joining twice under one name overwrites the map entry,
    // so the earlier connection can no longer be driven by name.
    void join(const std::string& name) {
        const ConnectionId id = server_.connect();
        clients_[name] = id;
        server_.receive(id, encoded(JoinMessage{kArenaProtocolVersion, name}));
        take();
    }
    void keys(const std::string& name, std::vector<int> codes) {
        server_.receive(clients_.at(name), encoded(KeysMessage{std::move(codes)}));
        take();
    }
    // The leave message is sent and its entries are taken before the name is erased, because
    // take() needs nothing from the map but later at() calls would throw std::out_of_range.
    void leave(const std::string& name) {
        server_.receive(clients_.at(name), encoded(LeaveMessage{"bye"}));
        take();
        clients_.erase(name);
    }
    // Unlike leave, no message is sent: the server is only told the connection was lost.
    void lose(const std::string& name) {
        server_.lost(clients_.at(name));
        take();
        clients_.erase(name);
    }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            server_.tick();
            for (const auto& [name, id] : clients_) {
                // A connection can hand out its output in several pieces, so pending() is asked
                // again until it returns nothing, and each piece is marked written in full.
                for (std::string_view bytes = server_.pending(id); !bytes.empty();
                     bytes = server_.pending(id)) {
                    server_.wrote(id, bytes.size());
                }
            }
            // Connections the server closed during this tick are collected before the entries are
            // taken.
            server_.takeClosed();
            take();
        }
    }
    void end() {
        server_.end("the test is over");
        take();
    }

    void setProgram(std::string program) { header_.program = std::move(program); }

    const ArenaServer& server() const { return server_; }
    const MatchHeader& header() const { return header_; }
    const std::vector<ArenaRecordEntry>& entries() const { return entries_; }

    // The recording's text: the header and every line kept so far.
    std::string text() const {
        std::string text = matchHeaderText(header_);
        for (const ArenaRecordEntry& entry : entries_) {
            text += matchEntryLine(entry);
        }
        return text;
    }

private:
    // Event lines are taken and dropped so that they do not pile up in the server; only record
    // entries are kept.
    void take() {
        std::vector<ArenaRecordEntry> more = server_.takeRecordEntries();
        entries_.insert(entries_.end(), more.begin(), more.end());
        server_.takeEventLines();
    }

    ArenaServer server_;
    MatchHeader header_;
    std::map<std::string, ConnectionId> clients_;
    std::vector<ArenaRecordEntry> entries_;
};

}  // namespace brickstorm::testing
