/*
 * Writes and reads a match's recording as a file. create() writes the header atomically and then
 * opens the file for appending. write() gathers entry lines in pending_ and hands them to flush();
 * after the first failed append, problem_ is set and nothing more reaches the file. For reading,
 * isMatchRecordingFile looks at the file's start only, and readMatchRecordingFile passes its
 * pieces to a MatchRecordingStream under a size limit. Every problem becomes one line of the form
 * "brickstorm: FILE[:LINE]: what".
 */
#include "app/match_recording.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <variant>

#include "app/recording_files.h"
#include "platform/file_writing.h"
#include "recording/recording_reader.h"
#include "world/display_text.h"

namespace brickstorm::app {

namespace {

// Gives "brickstorm: FILE: what", or "brickstorm: FILE:12: what" when a line is given, always
// ending in a line break; only the path is escaped here, so callers escape their parts of `what`.
std::string problemLine(const std::string& path, std::optional<std::int64_t> line, const std::string& what) {
    std::string text = "brickstorm: " + escapedForDisplay(path) + ":";
    if (line) {
        text += std::to_string(*line) + ":";
    }
    return text + " " + what + "\n";
}

}  // namespace

MatchHeader matchHeader(ArenaMode mode, const std::vector<std::string>& files, const LevelFilesReport& levels,
                        int firstLevel) {
    // Builds a run's header so that the program and level identities come out the same way, then
    // adds the mode.
    const RecordingHeader run = recordingHeader(files, levels, firstLevel);
    return {run.program, mode, run.levels, run.startLevel};
}

std::unique_ptr<MatchRecordingFile> MatchRecordingFile::create(const std::string& path,
                                                               const MatchHeader& header,
                                                               std::string& problem) {
    // A device or a pipe is refused rather than written as a stream, as for a run's recording.
    if (const auto kind = platform::unwritableKind(path)) {
        problem = problemLine(path, {},
                              escapedForDisplay(*kind) + ": a recording is only written to a regular file");
        return nullptr;
    }
    // The header replaces any old file whole; the appending file opened next adds entries after
    // it.
    const platform::FileWriteResult result = platform::writeFileAtomically(path, matchHeaderText(header));
    if (!result.written) {
        problem = problemLine(path, {}, escapedForDisplay(result.problem));
        return nullptr;
    }
    auto file = std::make_unique<platform::AppendingFile>(path);
    if (!file->isOpen()) {
        problem = problemLine(path, {}, escapedForDisplay(file->problem()));
        return nullptr;
    }
    return std::unique_ptr<MatchRecordingFile>(new MatchRecordingFile(path, std::move(file)));
}

bool MatchRecordingFile::write(const std::vector<ArenaRecordEntry>& entries) {
    // Any State or End entry in the batch flushes everything waiting; otherwise the lines stay
    // pending, and the result only says whether an earlier write failed.
    bool due = false;
    for (const ArenaRecordEntry& entry : entries) {
        pending_ += matchEntryLine(entry);
        due = due || entry.kind == ArenaRecordEntry::Kind::State || entry.kind == ArenaRecordEntry::Kind::End;
    }
    return due ? flush() : problem_.empty();
}

bool MatchRecordingFile::flush() {
    // Once a write has failed, no later append is tried.
    if (!problem_.empty()) {
        return false;
    }
    const platform::AppendResult result = file_->append(pending_);
    // Emptied whatever the result, so no line is appended twice.
    pending_.clear();
    if (!result.complete()) {
        problem_ = problemLine(path_, {}, escapedForDisplay(result.problem));
        return false;
    }
    return true;
}

bool isMatchRecordingFile(const std::string& path, const FileReader& read) {
    std::string start;
    read(path, [&](std::string_view piece) {
        // Keeps at most 32 bytes: with 20 held and a 50-byte piece, only 12 are taken; reading
        // stops at 32 bytes or once a line break is held.
        start += piece.substr(0, 32 - std::min<std::size_t>(32, start.size()));
        return start.size() < 32 && start.find('\n') == std::string::npos;
    });
    // Only the first line is judged, cut at its break, or all the bytes held if there is none.
    return isMatchRecordingText(start.substr(0, start.find('\n')));
}

MatchFileResult readMatchRecordingFile(const std::string& path, const FileReader& read) {
    MatchRecordingStream stream;
    std::int64_t bytes = 0;
    bool tooLarge = false;
    const platform::FileReadResult result = read(path, [&](std::string_view piece) {
        bytes += static_cast<std::int64_t>(piece.size());
        // The read is stopped as soon as the running total passes the limit, so an oversized file
        // is never taken in whole.
        if (bytes > kMaxRecordingBytes) {
            tooLarge = true;
            return false;
        }
        return stream.take(piece);
    });
    // A missing, directory or unreadable file is reported ahead of the size check; Read and
    // Stopped both go on.
    switch (result.status) {
    case platform::FileReadStatus::Missing: return {std::nullopt, problemLine(path, {}, "no such file")};
    case platform::FileReadStatus::Directory:
        return {std::nullopt, problemLine(path, {}, "a directory, not a recording")};
    case platform::FileReadStatus::Unreadable:
        return {std::nullopt, problemLine(path, {}, "cannot be read: " + escapedForDisplay(result.reason))};
    case platform::FileReadStatus::Read:
    case platform::FileReadStatus::Stopped: break;
    }
    if (tooLarge) {
        return {std::nullopt, problemLine(path, {},
                                          "larger than " + std::to_string(kMaxRecordingBytes) +
                                              " bytes, the most a recording may hold")};
    }
    MatchReadResult recording = stream.finish();
    if (const auto* problem = std::get_if<RecordingProblem>(&recording)) {
        // A parse problem keeps its line number when it has one.
        return {std::nullopt, problemLine(path, problem->line, problem->what)};
    }
    return {std::get<MatchRecording>(std::move(recording)), {}};
}

std::vector<std::string> matchPlayerNames(const MatchRecording& recording) {
    std::vector<std::string> names;
    for (const MatchLine& line : recording.lines) {
        if (line.kind == MatchLine::Kind::Join) {
            std::string name = recording.nameOf(line.player);
            // Searching the names found so far keeps first-join order and lists a rejoining player
            // once.
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

std::string unknownPlayerLine(const std::string& recordingName, const std::string& name,
                              const MatchRecording& recording) {
    const std::vector<std::string> names = matchPlayerNames(recording);
    std::string what = "no player named " + quotedForDisplay(name) + " is in this match; ";
    if (names.empty()) {
        what += "nobody joined it";
    } else {
        // For example, names {"ann", "bo"} give "the players are ann, bo".
        what += names.size() == 1 ? "the player is " : "the players are ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            what += (i == 0 ? "" : ", ") + escapedForDisplay(names[i]);
        }
    }
    return problemLine(recordingName, {}, what);
}

}  // namespace brickstorm::app
