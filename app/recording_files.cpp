/*
 * Reads recording files, starts new ones, and words every problem with them as one message line.
 * readRecordingFile streams a file through a RecordingStream under a size cap and turns
 * file-system and format failures into that line. recordingHeader builds the header a run's
 * recording begins with, and createRecordingFile writes it. For a replay, replayLevelFiles picks
 * the level files to load, and replayProblems compares them, once read, with the names, sizes and
 * hashes the header holds, and the recorded program version with this one. Each message goes
 * through recordingProblemLine.
 */
#include "app/recording_files.h"

#include <cstddef>
#include <cstdint>
#include <variant>

#include "platform/file_writing.h"
#include "recording/recording_reader.h"
#include "world/display_text.h"

#ifndef BRICKSTORM_VERSION
// Without the build defining it, every such build reports "unknown", and replayProblems takes
// recordings from two such builds as made by the same version.
#define BRICKSTORM_VERSION "unknown"
#endif

namespace brickstorm::app {

namespace {

// The header's lines: the format, the program, then (a match's mode and) one for each level file.
constexpr std::int64_t kProgramLine = 2;

std::string recordingProblemLine(const std::string& recordingName, std::optional<std::int64_t> line,
                                 const std::string& what) {
    std::string text = "brickstorm: " + escapedForDisplay(recordingName) + ":";
    if (line) {
        text += std::to_string(*line) + ":";
    }
    return text + " " + what + "\n";
}

// 1 gives "1 level file"; 0 and 2 give the plural.
std::string filesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " level file" : " level files");
}

}  // namespace

std::string programVersion() { return BRICKSTORM_VERSION; }

RecordingHeader recordingHeader(const std::vector<std::string>& files, const LevelFilesReport& levels,
                                int startLevel) {
    RecordingHeader header;
    header.program = programVersion();
    const std::vector<LevelFileIdentity>& identities = levels.playedIdentities;
    // Pairs each file name with the identity of the level as played; when the two lists differ in
    // length, the extra entries of the longer one are dropped.
    for (std::size_t i = 0; i < files.size() && i < identities.size(); ++i) {
        header.levels.push_back({files[i], identities[i].size, identities[i].hash});
    }
    header.startLevel = startLevel;
    return header;
}

RecordingFileResult readRecordingFile(const std::string& path, const FileReader& read) {
    // Read as it comes: only the lines are kept, never the whole text beside them.
    RecordingStream stream;
    // bytes counts across all pieces. Once it passes kMaxRecordingBytes, the callback returns
    // false to stop the read, and tooLarge keeps why it stopped; a false from stream.take stops
    // the read in the same way.
    std::int64_t bytes = 0;
    bool tooLarge = false;
    const platform::FileReadResult result = read(path, [&](std::string_view piece) {
        bytes += static_cast<std::int64_t>(piece.size());
        if (bytes > kMaxRecordingBytes) {
            tooLarge = true;
            return false;
        }
        return stream.take(piece);
    });
    // A file that is missing, a directory or unreadable is reported before the size cap, and a
    // read that was stopped goes on, like a whole one, to the checks below.
    switch (result.status) {
    case platform::FileReadStatus::Missing:
        return {std::nullopt, recordingProblemLine(path, {}, "no such file")};
    case platform::FileReadStatus::Directory:
        return {std::nullopt, recordingProblemLine(path, {}, "a directory, not a recording")};
    case platform::FileReadStatus::Unreadable:
        return {std::nullopt,
                recordingProblemLine(path, {}, "cannot be read: " + escapedForDisplay(result.reason))};
    case platform::FileReadStatus::Read:
    case platform::FileReadStatus::Stopped: break;
    }
    if (tooLarge) {
        return {std::nullopt, recordingProblemLine(path, {},
                                                   "larger than " + std::to_string(kMaxRecordingBytes) +
                                                       " bytes, the most a recording may hold")};
    }
    // finish gives either a Recording or a RecordingProblem, which may carry the line it was found
    // on.
    RecordingReadResult recording = stream.finish();
    if (const auto* problem = std::get_if<RecordingProblem>(&recording)) {
        return {std::nullopt, recordingProblemLine(path, problem->line, problem->what)};
    }
    return {std::get<Recording>(std::move(recording)), {}};
}

std::vector<std::string> replayLevelFiles(const Recording& recording, const std::vector<std::string>& given) {
    // Level files on the command line replace the recorded ones whatever their number;
    // replayProblems then reports a count that differs.
    if (!given.empty()) {
        return given;
    }
    std::vector<std::string> files;
    for (const RecordedLevel& level : recording.header.levels) {
        files.push_back(level.name);
    }
    return files;
}

std::vector<std::string> replayProblems(const std::string& recordingName, const Recording& recording,
                                        const std::vector<std::string>& files, const LevelFilesReport& levels,
                                        bool anyVersion, std::int64_t firstLevelLine) {
    std::vector<std::string> problems;
    const RecordingHeader& header = recording.header;
    // The version check does not stop the level checks, so one call can report both.
    if (header.program != programVersion() && !anyVersion) {
        problems.push_back(recordingProblemLine(
            recordingName, kProgramLine,
            "recorded by brickstorm " + escapedForDisplay(header.program) + ", and this is brickstorm " +
                programVersion() + ": a replay may go out of step (--replay-any-version replays it anyway)"));
    }
    const std::vector<RecordedLevel>& recorded = header.levels;
    // A count that differs ends the checks, since the files cannot be paired one for one. An empty
    // recorded list stands for the built-in levels: "recorded with the built-in levels, and 1
    // level file is given".
    if (files.size() != recorded.size()) {
        const std::string made = recorded.empty() ? "the built-in levels" : filesText(recorded.size());
        problems.push_back(recordingProblemLine(recordingName, firstLevelLine,
                                                "recorded with " + made + ", and " + filesText(files.size()) +
                                                    (files.size() == 1 ? " is" : " are") + " given"));
        return problems;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto line = firstLevelLine + static_cast<std::int64_t>(i);
        const std::string name = quotedForDisplay(files[i]);
        // A missing file, or one with its own problem, is reported once and not compared.
        // Otherwise, headers of version 2 and later are compared by played identity, older ones by
        // the file's identity.
        if (levels.lines[i].missing) {
            problems.push_back(
                recordingProblemLine(recordingName, line, "level file " + name + " is missing"));
        } else if (levels.lines[i].problem) {
            problems.push_back(levels.lines[i].text);
        } else if ((header.version >= 2 ? levels.playedIdentities[i] : levels.identities[i]) !=
                   LevelFileIdentity{recorded[i].size, recorded[i].hash}) {
            problems.push_back(recordingProblemLine(
                recordingName, line, "level file " + name + " has changed since the recording"));
        }
    }
    return problems;
}

std::optional<std::string> createRecordingFile(const std::string& path, const RecordingHeader& header) {
    // A device or a pipe is refused rather than written as a stream: it cannot be replayed
    // from, and a rename over one would replace it.
    if (const auto kind = platform::unwritableKind(path)) {
        return recordingProblemLine(
            path, {}, escapedForDisplay(*kind) + ": a recording is only written to a regular file");
    }
    // The header text is written through writeFileAtomically; on failure, its reason is escaped
    // into the message, and nullopt means the header was written.
    const platform::FileWriteResult result = platform::writeFileAtomically(path, recordingHeaderText(header));
    if (!result.written) {
        return recordingProblemLine(path, {}, escapedForDisplay(result.problem));
    }
    return std::nullopt;
}

// No line number: the cut is placed by tick, not by a header line.
std::string cutOffLine(const std::string& recordingName, std::int64_t tick) {
    return recordingProblemLine(recordingName, {},
                                "the recording is cut off at tick " + std::to_string(tick) +
                                    ": it has no end line (the disk was full, or the game was killed), "
                                    "so the run is not whole");
}

std::string outOfStepLine(const std::string& recordingName, std::int64_t tick) {
    return recordingProblemLine(recordingName, {},
                                "the replay went out of step at tick " + std::to_string(tick));
}

}  // namespace brickstorm::app
