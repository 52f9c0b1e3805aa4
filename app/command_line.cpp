/*
 * Turns the program's argument words into a CommandLine. Each word that starts with a dash is
 * looked up in the option table and applied to an OptionsReading, which begins as the base
 * options; other words become level files. Once every word is read, the number of level files and
 * the combinations of options are checked, and the first mistake found becomes a UsageError line
 * carrying one message. Without a mistake, an action is chosen from the options. The file also
 * builds the --help text with its wrapped paragraphs, the version line and the line shown for a
 * usage error.
 */
#include "app/command_line.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/config_reading.h"
#include "app/exit_status.h"
#include "app/installed_pack.h"
#include "app/option_table.h"
#include "app/progress_keeping.h"
#include "world/display_text.h"
#include "world/level_file.h"

#ifndef BRICKSTORM_VERSION
// Used when the build defines no version.
#define BRICKSTORM_VERSION "unknown"
#endif

namespace brickstorm::app {

namespace {

// Prefixes the version line and every usage-error line.
constexpr std::string_view kProgramName = "brickstorm";

// What a joined match may go with: the terminal's and the keys' options, but no levels, since
// the server sends its own. Its one word besides the options is the socket's path.
std::optional<std::string> joinConflictOf(OptionsReading& reading) {
    // The reading is mutable because a single word left after --join becomes the socket path.
    Options& options = reading.options;
    // Without --join, the only option here that is a mistake is --name.
    if (!options.join) {
        if (reading.gave("--name")) {
            return std::string("--name goes with --join");
        }
        return std::nullopt;
    }
    // The other modes of the program each take the terminal or levels of their own, so any of them
    // with --join is refused before the options are looked at one by one.
    if (options.serve || options.editFile || options.replayFile || reading.checkOnly || options.recordFile) {
        return "--join goes with none of --serve, --edit, --replay, --check and --record";
    }
    for (const std::string_view name : {"--level", "--continue", "--pack", "--mode", "--players"}) {
        if (reading.gave(name)) {
            return std::string(name) + " does not go with --join: the server chooses the levels and the mode";
        }
    }
    // For "--join /tmp/a.sock" the path arrives as a level file; two such words, or one word and
    // --socket as well, name more than one place.
    if (options.levelFiles.size() > 1 || (options.levelFiles.size() == 1 && options.socketPath)) {
        return std::string("--join takes one socket path, and no level files: the server sends its levels");
    }
    if (options.levelFiles.size() == 1) {
        // From here the path is in socketPath and the level files are empty, as the later checks
        // and joinMatch expect.
        options.socketPath = options.levelFiles.front();
        options.levelFiles.clear();
    }
    return std::nullopt;
}

// What a served match may go with: it plays levels, but in no terminal of its own.
std::optional<std::string> serveConflictOf(const OptionsReading& reading) {
    const Options& options = reading.options;
    // Not serving: with --join, --socket is allowed.
    if (!options.serve) {
        if (options.join) {
            for (const std::string_view name : {"--mode", "--players"}) {
                if (reading.gave(name)) {
                    return std::string(name) + " goes with --serve";
                }
            }
            return std::nullopt;
        }
        // Neither serving nor joining: --socket has nothing to point at.
        if (reading.gave("--socket")) {
            return std::string("--socket goes with --serve or --join");
        }
        for (const std::string_view name : {"--mode", "--players"}) {
            if (reading.gave(name)) {
                return std::string(name) + " goes with --serve";
            }
        }
        return std::nullopt;
    }
    // These modes never serve, so they are refused together with one message.
    if (options.editFile || options.replayFile || reading.checkOnly) {
        return "--serve goes with none of --edit, --replay and --check";
    }
    // A served match has no progress of its own here to continue from.
    if (options.continueGame) {
        return "--continue goes with a game played here, not with --serve: use --level";
    }
    return std::nullopt;
}

// What may go with what, once every option has been read: the first mistake, if any.
std::optional<std::string> conflictOf(OptionsReading& reading) {
    // The checks run in a fixed order and the first that matches is the message. With --record,
    // --replay and --check all given, the --record and --replay message is the one reported. The
    // join and serve checks come last, and the join check may move a word into socketPath.
    const Options& options = reading.options;
    const bool checkOnly = reading.checkOnly;
    const bool levelGiven = reading.gave("--level");
    if (options.configFile && options.noConfig) {
        return "--config and --no-config together: choose one";
    }
    if (options.continueGame && levelGiven) {
        return "--continue and --level together: choose one";
    }
    if (options.continueGame && options.noState) {
        return "--continue needs the progress that --no-state leaves alone: choose one";
    }
    if (options.recordFile && options.replayFile) {
        return "--record and --replay cannot go together";
    }
    if (options.recordFile && checkOnly) {
        return "--record records a game, and --check plays none";
    }
    // Names --level when both it and --continue were given.
    if (options.replayFile && (levelGiven || options.continueGame)) {
        return std::string(levelGiven ? "--level" : "--continue") +
               " cannot go with --replay: the recording says where its run starts";
    }
    if (options.newLevelSize && !options.editFile) {
        return "--size goes with --edit: it is the size of a new level";
    }
    // Any level file or pack beside --edit is refused, since the editor opens only its one file.
    if (options.editFile && (checkOnly || !options.levelFiles.empty() || !options.packPlaces.empty())) {
        return "--edit opens one level file, with no level files to play or check";
    }
    if (options.editFile && (options.recordFile || options.replayFile || levelGiven || options.continueGame)) {
        return "--edit goes with none of --record, --replay, --level and --continue";
    }
    // --speed is checked by whether it was typed, not by its value, so that a --speed given at its
    // default value is still refused without --replay.
    if (reading.gave("--speed") && !options.replayFile) {
        return "--speed goes with --replay";
    }
    if (options.replayAnyVersion && !options.replayFile) {
        return "--replay-any-version goes with --replay";
    }
    if (options.replayAs && !options.replayFile) {
        return "--as goes with --replay";
    }
    if (options.replayAs && checkOnly) {
        return "--as watches a match in the terminal, and --check watches none";
    }
    if (auto conflict = joinConflictOf(reading)) {
        return conflict;
    }
    return serveConflictOf(reading);
}

// Only the action and the message are set; the options stay at their defaults.
CommandLine usageError(std::string message) {
    CommandLine line;
    line.action = Action::UsageError;
    line.error = std::move(message);
    return line;
}

// Splits "--name=value" into its name and value; anything else is a name alone.
struct OptionWord {
    std::string_view name;
    std::optional<std::string_view> value;
};

// Only words starting with "--" that contain '=' are split, at the first '='. "--a=b=c" gives
// "--a" and "b=c"; "--record=" gives an empty value that is present; "-x=1" stays whole.
OptionWord splitOption(std::string_view argument) {
    const auto equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos) {
        return {argument, std::nullopt};
    }
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// "--color always": the word after an option whose value can only be attached is a level file,
// but when it is one of the option's values the player almost certainly meant the value, and a
// game started with a level file called "always" would only puzzle them. The mistake, if so.
std::optional<std::string> valueWithoutEquals(const OptionRow& row, const OptionsReading& reading,
                                              std::string_view next) {
    // Tried on a copy so that the real reading is untouched. If the word is refused as a value it
    // stays a level file; if it is accepted, it was almost surely meant as the value, and that is
    // the mistake.
    OptionsReading scratch = reading;
    if (row.apply(scratch, next)) {
        return std::nullopt;  // not a value of the option: a level file
    }
    return std::string(row.name) + " takes its value only after '=': write " + std::string(row.name) + "=" +
           escapedForDisplay(next) + ", or ./" + escapedForDisplay(next) + " for a level file of that name";
}

// Reads the option that `arguments[i]` is into `reading`, with its value, which may be the next
// argument (`i` then moves past it); the mistake, if any.
std::optional<std::string> takeOption(OptionsReading& reading, std::span<const std::string_view> arguments,
                                      std::size_t& i) {
    const auto [name, attached] = splitOption(arguments[i]);
    const OptionRow* row = optionNamed(name);
    if (row == nullptr) {
        return "unknown option " + quotedForDisplay(arguments[i]);
    }
    // A value attached to an option that takes none is refused rather than ignored.
    if (attached && row->value == OptionValue::None) {
        return "option " + quotedForDisplay(name) + " takes no value";
    }
    // Without an attached value the row's valueAlone is used; Required and FileName options
    // replace it with the next word.
    std::string_view value = attached.value_or(row->valueAlone);
    if (!attached && (row->value == OptionValue::Required || row->value == OptionValue::FileName)) {
        if (i + 1 == arguments.size()) {
            return "option " + quotedForDisplay(name) + " needs a value";
        }
        // For "--record run.rec" the value becomes "run.rec" and `i` moves past it, so the
        // caller's loop does not read it as a level file.
        value = arguments[++i];
    }
    // Catches "--record=" and an empty next word alike.
    if (row->value == OptionValue::FileName && value.empty()) {
        return "option " + quotedForDisplay(name) + " needs a file name";
    }
    // Only options whose value must be attached are checked, and only when a next word exists.
    if (!attached && row->value == OptionValue::Attached && i + 1 < arguments.size()) {
        if (auto mistake = valueWithoutEquals(*row, reading, arguments[i + 1])) {
            return mistake;
        }
    }
    // The option's own check gives the reason after "bad value", for example when the value is out
    // of range.
    if (const Refusal refusal = row->apply(reading, value)) {
        return "bad value " + quotedForDisplay(value) + " for " + std::string(row->name) + ": " + *refusal;
    }
    // Recorded only after the value was accepted, so gave() answers for options that took effect.
    reading.given.push_back(row->name);
    return std::nullopt;
}

}  // namespace

// Empty words, "-", words without a leading dash and every word after "--" are level files.
CommandLine parseCommandLine(std::span<const std::string_view> arguments, const Options& base) {
    OptionsReading reading;
    reading.options = base;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || argument.empty() || argument == "-" || !argument.starts_with('-')) {
            reading.options.levelFiles.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (auto mistake = takeOption(reading, arguments, i)) {
            return usageError(std::move(*mistake));
        }
        // --help and --version return at once, with the options read so far; later words and every
        // conflict check are skipped.
        if (reading.action == Action::ShowHelp || reading.action == Action::ShowVersion) {
            CommandLine line;
            line.action = reading.action;
            line.options = std::move(reading.options);
            return line;
        }
    }
    // The start level is passed as 1, so here only the number of files can be refused.
    if (auto error = levelCountError(reading.options.levelFiles.size(), 1)) {
        return usageError(std::move(*error));
    }
    if (auto conflict = conflictOf(reading)) {
        return usageError(std::move(*conflict));
    }
    CommandLine line;
    line.options = std::move(reading.options);
    // When several are set, --edit wins over --serve, then --join, then --replay, then --check;
    // with none of them, the action is the CommandLine's own.
    if (line.options.editFile) {
        line.action = Action::Edit;
    } else if (line.options.serve) {
        line.action = Action::Serve;
    } else if (line.options.join) {
        line.action = Action::Join;
    } else if (line.options.replayFile) {
        line.action = reading.checkOnly ? Action::CheckReplay : Action::Replay;
    } else if (reading.checkOnly) {
        // --check without --replay needs something to check.
        if (line.options.levelFiles.empty() && line.options.packPlaces.empty()) {
            return usageError("--check needs at least one level file or --pack");
        }
        line.action = Action::Check;
    }
    return line;
}

// With 3 files and start level 5 the message is "--level 5 is beyond the last level file, level
// 3". With no files the start level is not checked against anything.
std::optional<std::string> levelCountError(std::size_t levelFiles, int startLevel) {
    if (levelFiles > kMostLevelFiles) {
        return "too many level files: at most " + std::to_string(kMostLevelFiles);
    }
    if (levelFiles > 0 && static_cast<std::size_t>(startLevel) > levelFiles) {
        return "--level " + std::to_string(startLevel) + " is beyond the last level file, level " +
               std::to_string(levelFiles);
    }
    return std::nullopt;
}

namespace {

// The limits of a level file, as the usage states them.
std::string levelLimitsText() {
    // Begins mid-sentence: usage text puts "and a" right before it.
    return "line that starts with '#' is a comment. A level has at most " + std::to_string(kMaxLevelCells) +
           " cells\nand " + std::to_string(kMaxLevelEnemies) + " enemies, and a file at most " +
           std::to_string(kMaxLevelFileBytes) + " bytes";
}

// Where the configuration file is looked for and the progress is kept, for this environment.
std::string filesText(const platform::UserFolders& folders) {
#ifdef _WIN32
    const char* places = "(in %APPDATA% and %LOCALAPPDATA%)";
#else
    const char* places =
        "(in $XDG_CONFIG_HOME and $XDG_STATE_HOME when they are set to absolute\nfolders, else in "
        "~/.config and ~/.local/state)";
#endif
    // An empty path means there is no home folder to place the file in.
    const auto shown = [](const std::string& file) {
        return file.empty() ? std::string("nowhere: there is no home folder") : escapedForDisplay(file);
    };
    return "The configuration file is looked for in\n  " + shown(usualConfigFile(folders.settings)) +
           "\nand the progress in each set of levels is kept in\n  " + shown(progressFile(folders.state)) +
           "\n" + places + ".\n";
}

// The paragraphs of --help that are not laid out by hand are broken into lines of at most this.
constexpr std::size_t kHelpWidth = 80;

// `text` broken at blanks into lines of at most kHelpWidth characters, each ending in a line
// break.
std::string wrapped(std::string_view text) {
    // lineStart is where the current line begins in `lines`, so that lines.size() - lineStart is
    // that line's length.
    std::string lines;
    std::size_t lineStart = 0;
    while (!text.empty()) {
        const auto blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        if (lines.size() > lineStart) {
            // The blank and the word must fit. With 75 characters on the line, a 5-letter word
            // gives 75 + 1 + 5 = 81, which breaks the line. A word longer than the width goes
            // alone on its own line, uncut.
            if (lines.size() - lineStart + 1 + word.size() > kHelpWidth) {
                lines += '\n';
                lineStart = lines.size();
            } else {
                lines += ' ';
            }
        }
        lines += word;
        // The last word has no blank after it, so the whole rest of the text is dropped, which
        // ends the loop.
        text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    }
    return lines + "\n";
}

// The configuration file's paragraph: its names are those of the options table.
std::string settingsHelpText() {
    // The setting names come from the option table, so the list follows the options that exist.
    return wrapped(
        "Settings: lines 'name = value' in a configuration file give options without typing them: the "
        "name is a long option without its dashes (" +
        listed(settingNames(), ", ") + "), with true or false for " + listed(switchSettingNames(), " and ") +
        ". 'key ACTION = KEY' binds a key: ACTION is forward, back, turn-left, turn-right, "
        "step-left, step-right, climb or shoot, KEY one printable character (case matters) or "
        "space, left, right, up or down. Lines that start with '#' are comments. The command line "
        "wins over the file. On an AZERTY keyboard, the one line 'keys = azerty' gives z q s d.");
}

// One status for each kind of failure, as app/exit_status.h numbers them.
std::string exitStatusHelpText() {
    // Each status is printed from its named constant, so the text stays right if the numbers
    // change.
    return wrapped(
        "Exit status: " + std::to_string(kExitSuccess) +
        " after --help, --version, a --check of good files or of a replay that kept in step, and "
        "after a replay; " +
        std::to_string(kExitLevelFileError) +
        " when a level file cannot be used or does not fit a recording (one message for each problem "
        "on standard error, before "
        "the terminal is touched); " +
        std::to_string(kExitUsageError) + " for a mistake on the command line or in the configuration file; " +
        std::to_string(kExitUnfitTerminal) + " when the terminal cannot show the game; " +
        std::to_string(kExitRecordingError) +
        " when a recording cannot be read, or the file to record to cannot be written; " +
        std::to_string(kExitReplayOutOfStep) + " when a replay goes out of step; " +
        std::to_string(kExitWriteFailed) + " when a file the game keeps could not be written in full; " +
        std::to_string(kExitCannotServe) +
        " when --serve has no place for its socket or another server is running there; " +
        std::to_string(kExitCannotJoin) + " when --join finds no server or is refused; " +
        std::to_string(kExitServerEnded) + " when the server of a joined match ends it or goes away.");
}

}  // namespace

std::string usageText(const platform::UserFolders& folders) {
    // Raw string pieces joined with computed parts: the options table, the level limits, the
    // installed pack folder and the wrapped paragraphs.
    return R"(Usage: brickstorm [OPTION]... [LEVEL_FILE]...
       brickstorm --check LEVEL_FILE...
       brickstorm [--check] --pack
       brickstorm --replay FILE [--check] [OPTION]... [LEVEL_FILE]...
       brickstorm --edit FILE [--size XxYxZ] [OPTION]...
       brickstorm --serve [--socket PATH] [--mode MODE] [--players N] [LEVEL_FILE]...
       brickstorm --join [PATH] [--name NAME] [OPTION]...
A first-person block-world shooter in the text terminal.

Without level files the game plays its built-in levels. With them, the files are the
game's levels in the order given (at most )" +
           std::to_string(kMostLevelFiles) + R"(). A folder stands for the files in it
whose names end in .lvl, in byte order of their names: 'brickstorm levels/' plays a
pack.

Options:
)" + optionsHelpText() +
           R"(
Level files: plain text, the three sizes x, y and z as three digits each (for
example 015 006 015), then one letter per cell: the layers from the floor up, each
layer's rows from the far one to the near one, each row from left to right.
Letters: b block, 0 empty, E exit (one at least), p the player's start (exactly
one), e an enemy's start. Blanks, tabs and line ends are ignored anywhere, and a
)" + levelLimitsText() +
           R"(.
The pack of levels that comes with the game is in
)" + installedPackFolder() +
           R"(
(--pack plays it; run from its build tree, the game takes the source tree's levels/).

Keys: w/s step forward/back, a/d turn left/right, left/right arrows step sideways,
Space climb, r shoot; any key leaves a text screen. Ctrl+C ends the game.

Editor keys: arrows move (up is farther), PgUp/PgDn or +/- change layer; b, 0, E,
p, e set the cell (block, empty, exit, the start, an enemy), Space toggles a block;
v marks a corner of a box, and a letter then fills it; u undo, r redo; [ and ]
turn the 3D view, Tab shows it from the start; g or s then an arrow, PgUp or PgDn
grows or shrinks the level on that side; t play-tests (Tab comes back); Ctrl+S
saves; q quits (asking first about unsaved changes). The mouse, where the terminal
reports it: a click moves the cursor, a drag paints. While there are unsaved
changes a recovery copy is kept in the folder of the progress file (below) and
offered the next time FILE is opened.

)" + settingsHelpText() +
           filesText(folders) + R"(
Example: record a run of the pack, check it, replay it at double speed:
  brickstorm --record run.rec levels/
  brickstorm --replay run.rec --check
  brickstorm --replay run.rec --speed 2

)" + exitStatusHelpText() +
           R"(The manual page brickstorm(6) says more.
)";
}

std::string versionText() { return std::string(kProgramName) + " " + BRICKSTORM_VERSION + "\n"; }

std::string usageErrorLine(std::string_view error) {
    // Every usage mistake is shown with the program's name in front and a pointer to --help, on
    // one line.
    return std::string(kProgramName) + ": " + std::string(error) + " (see 'brickstorm --help')\n";
}

}  // namespace brickstorm::app
