#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/level_files.h"
#include "core/arena_game.h"
#include "core/arena_record.h"
#include "platform/appending_file.h"
#include "recording/match_recording.h"

// Recordings of a match as files: one written while a server runs it, and one named by --replay
// to be checked or watched through a player's eyes.
namespace brickstorm::app {

// The header of a match played with `files` (as `levels` read them; none: the built-in levels)
// from `firstLevel`, each level named by the level as played.
MatchHeader matchHeader(ArenaMode mode, const std::vector<std::string>& files, const LevelFilesReport& levels,
                        int firstLevel);

// The file a server records its match to. The lines wait here and reach the file once a second
// of the match, at each state line, and at the end: a server killed outright loses at most the
// last second.
class MatchRecordingFile {
public:
    // Makes the file at `path` a match's recording with just `header` in it, replacing any file
    // there at once and whole, as a run's recording is. Nothing, and `problem` a line to show,
    // when it cannot be.
    static std::unique_ptr<MatchRecordingFile> create(const std::string& path, const MatchHeader& header,
                                                      std::string& problem);

    // Takes the server's entries (ArenaServer::takeRecordEntries) and writes what is due. False
    // once a write has failed: problem() says why, and nothing more is written.
    bool write(const std::vector<ArenaRecordEntry>& entries);
    // Writes whatever waits; false as write() is.
    bool flush();

    // "brickstorm: FILE: why" and a line break, the name escaped; empty while all is written.
    const std::string& problem() const { return problem_; }

private:
    MatchRecordingFile(std::string path, std::unique_ptr<platform::AppendingFile> file)
        : path_(std::move(path)), file_(std::move(file)) {}

    std::string path_;
    std::unique_ptr<platform::AppendingFile> file_;
    std::string pending_;
    std::string problem_;
};

// Whether the file at `path` begins as a match's recording does; reads no more than its start.
bool isMatchRecordingFile(const std::string& path, const FileReader& read = platform::readFilePieces);

// A match's recording read from a file, or the one message that says why it cannot be used.
struct MatchFileResult {
    std::optional<MatchRecording> recording;
    std::string problem;  // "brickstorm: FILE:LINE: what" and a line break; the name escaped
};

MatchFileResult readMatchRecordingFile(const std::string& path,
                                       const FileReader& read = platform::readFilePieces);

// The names of the players in `recording`, in the order they first joined, each once.
std::vector<std::string> matchPlayerNames(const MatchRecording& recording);

// The message for --as NAME when no player of the match had that name, listing those who did.
std::string unknownPlayerLine(const std::string& recordingName, const std::string& name,
                              const MatchRecording& recording);

}  // namespace brickstorm::app
