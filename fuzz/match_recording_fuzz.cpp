// Fuzzes the reader of a match's recording with arbitrary bytes. An accepted recording must read
// back the same once written out again, read in pieces the same as whole, name only players in
// the match, and replay through the match's rules without fault; a refused one says why on a
// line of its own, with nothing raw from the input in the message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "recording/match_recording.h"
#include "recording/match_replay.h"

namespace {

using namespace brickstorm;

// A replay of a made-up match is run only this far: enough to reach every rule.
constexpr std::int64_t kMostReplayedTicks = 2000;

[[noreturn]] void fail() { std::abort(); }

std::string written(const MatchRecording& recording) {
    std::string text = matchHeaderText(recording.header);
    for (const MatchLine& line : recording.lines) {
        text += matchEntryLine({line.kind, line.tick, line.player, line.code, line.hash,
                                line.kind == MatchLine::Kind::Join ? recording.nameOf(line.player) : ""});
    }
    return recording.end ? text + endLine(*recording.end) : text;
}

bool same(const MatchRecording& a, const MatchRecording& b) {
    return a.header == b.header && a.lines == b.lines && a.names == b.names && a.end == b.end;
}

bool same(const MatchReadResult& a, const MatchReadResult& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* recording = std::get_if<MatchRecording>(&a)) {
        return same(*recording, std::get<MatchRecording>(b));
    }
    return std::get<RecordingProblem>(a) == std::get<RecordingProblem>(b);
}

void checkPlayers(const MatchRecording& recording) {
    std::set<std::int32_t> present;
    std::int64_t last = 0;
    for (const MatchLine& line : recording.lines) {
        if (line.tick < last) {
            fail();
        }
        last = line.tick;
        if (line.kind == MatchLine::Kind::Join && !present.insert(line.player).second) {
            fail();
        }
        if ((line.kind == MatchLine::Kind::Key || line.kind == MatchLine::Kind::Leave) &&
            !present.contains(line.player)) {
            fail();
        }
        if (line.kind == MatchLine::Kind::Leave) {
            present.erase(line.player);
        }
        if (present.size() > static_cast<std::size_t>(kMostMatchPlayers)) {
            fail();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const MatchReadResult result = readMatchRecording(input);
    MatchRecordingStream stream;
    const std::size_t cut = size == 0 ? 0 : data[0] % size;
    if (stream.take(input.substr(0, cut))) {
        stream.take(input.substr(cut));
    }
    if (!same(result, stream.finish())) {
        fail();
    }
    if (const auto* problem = std::get_if<RecordingProblem>(&result)) {
        for (const char byte : problem->what) {
            if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f) {
                fail();
            }
        }
        if (problem->what.empty() || (problem->line && *problem->line < 1)) {
            fail();
        }
        return 0;
    }
    const MatchRecording& recording = std::get<MatchRecording>(result);
    checkPlayers(recording);
    if (!same(readMatchRecording(written(recording)), result)) {
        fail();
    }
    if (recording.lastTick() <= kMostReplayedTicks) {
        ArenaState state = startArena(recording.header.mode, GameLevels(), recording.header.firstLevel);
        checkMatch(recording, state);
    }
    return 0;
}
