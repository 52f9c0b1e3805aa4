/*
 * Holds every command-line option and configuration setting in one table of rows. Each row carries
 * its names, the kind of value it takes, its help, and an apply function that writes the value
 * into an OptionsReading and returns either nothing or a Refusal, the text saying what the value
 * may be. The table is built once, on the first call to optionTable. Every lookup here walks it in
 * order: by option name or alias, by setting name, and in the listings of setting names and of the
 * help, whose order is the table's. Numbers are read with std::from_chars and refused unless the
 * whole text was read and lies in range.
 */
#include "app/option_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "settings/key_bindings.h"
#include "settings/option_values.h"
#include "world/level_file.h"

namespace brickstorm::app {

namespace {

// N of --level N: a whole level number, as the level screen can show it.
std::optional<int> readLevelNumber(std::string_view text) {
    // from_chars takes no sign but '-', no blanks and no '+', so "+3" and " 3" are refused. "3x"
    // stops before the x and is refused by the end check, "0" and negatives fall below 1, and "03"
    // reads as 3.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < 1 ||
        value > static_cast<int>(kMostLevelFiles)) {
        return std::nullopt;
    }
    return value;
}

// XxYxZ of --size: three sizes from 1 to 999 whose cells fit the largest level.
std::optional<std::array<std::int32_t, 3>> readLevelSize(std::string_view text) {
    // The first two sizes end at the next 'x' and the last takes what is left. "16x8x16" reads
    // "16", leaving "8x16", then "8", leaving "16", then "16" whole. A missing 'x' makes cross
    // npos, so the whole rest is read and then refused; a fourth part, as in "1x2x3x4", stays in
    // the last digits and stops from_chars before their end.
    std::array<std::int32_t, 3> sizes{};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto cross = i + 1 < sizes.size() ? text.find('x') : text.size();
        const std::string_view digits = text.substr(0, cross);
        const char* end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, sizes[i]);
        if (digits.empty() || error != std::errc{} || stop != end || sizes[i] < 1 ||
            sizes[i] > kMaxLevelFileSize || cross == std::string_view::npos || digits.front() == '+') {
            return std::nullopt;
        }
        // min keeps the last pass, whose cross is the text's own size, from removing past the end.
        text.remove_prefix(std::min(cross + 1, text.size()));
    }
    // Sizes each within range can still multiply to too many cells, so the product is taken in 64
    // bits and compared with the cap.
    if (std::int64_t{sizes[0]} * sizes[1] * sizes[2] > kMaxLevelCells) {
        return std::nullopt;
    }
    return sizes;
}

// Sets `setting` to what `read` makes of `value`, or says what the value may be.
template <class T, class Reader>
Refusal take(T& setting, std::string_view value, Reader read, std::string_view expected) {
    // On a refusal `setting` keeps the value it had, and the expected text is copied into the
    // Refusal.
    const auto read_value = read(value);
    if (!read_value) {
        return std::string(expected);
    }
    setting = *read_value;
    return std::nullopt;
}

// A switch: given alone on the command line, or true or false in the configuration file.
Refusal takeSwitch(bool& setting, std::string_view value) {
    // A refused value leaves the switch unchanged and answers with kSwitchValues.
    return take(setting, value, settings::readSwitch, settings::kSwitchValues);
}

// Rows without a configName exist on the command line only: settingNamed, settingNames and
// switchSettingNames skip them. The rows' order is the order of the help text.
std::vector<OptionRow> makeTable() {
    using settings::numberText;
    return {
        {.name = "--fit",
         .help = "fit the picture to the window even when the window could hold\n"
                 "the full 90 x 60 picture",
         .configName = "fit",
         .apply = [](OptionsReading& reading,
                     std::string_view value) { return takeSwitch(reading.options.fit, value); }},
        {.name = "--cell-aspect",
         .value = OptionValue::Required,
         .valueName = "R",
         .help = "a terminal cell's height over its width (for example 2 for an\n"
                 "ordinary font, 1 for a square one); by default the terminal's\n"
                 "own report, or 2. The full 90 x 60 picture is made for square\n"
                 "cells and shown only on them; on any other shape the picture\n"
                 "is fitted to the window, so that cubes look like cubes",
         .configName = "cell-aspect",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // Unlike take, the setting is overwritten before the check, so a refused value leaves
             // cellAspect empty rather than at its earlier value.
             reading.options.cellAspect = settings::readCellAspect(value);
             if (!reading.options.cellAspect) {
                 return settings::cellAspectValues();
             }
             return std::nullopt;
         }},
        {.name = "--full-redraw",
         .help = "send every frame whole instead of only the cells that changed",
         .configName = "full-redraw",
         .apply = [](OptionsReading& reading,
                     std::string_view value) { return takeSwitch(reading.options.fullRedraw, value); }},
        {.name = "--color",
         .value = OptionValue::Attached,
         .valueName = "WHEN",
         .valueAlone = "always",
         .help = "colour the 3D view: WHEN is always (the same as --color alone),\n"
                 "auto (when standard output is a terminal, TERM is not dumb and\n"
                 "NO_COLOR is unset or empty) or never (the default)",
         .configName = "color",
         .apply =
             [](OptionsReading& reading, std::string_view value) {
                 // valueAlone, "always", is what --color stands for when given without "=WHEN", as
                 // its help says.
                 return take(reading.options.colour, value, settings::readColourWhen,
                             settings::kColourWhenValues);
             }},
        {.name = "--color-depth",
         .value = OptionValue::Required,
         .valueName = "N",
         .help = "16, 256 or 24 (24-bit) colours, instead of what COLORTERM and\n"
                 "TERM name",
         .configName = "color-depth",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // As with --cell-aspect, a refused depth leaves colourDepth empty.
             reading.options.colourDepth = settings::readColourDepth(value);
             if (!reading.options.colourDepth) {
                 return std::string(settings::kColourDepthValues);
             }
             return std::nullopt;
         }},
        {.name = "--view",
         .value = OptionValue::Required,
         .valueName = "STYLE",
         .help = "how the 3D view is drawn: shades (the default), in shade\n"
                 "characters, or pixels, two square coloured pixels to a cell;\n"
                 "pixels need colour (--color) and a UTF-8 terminal, and\n"
                 "without them the view is drawn in shades",
         .configName = "view",
         .apply =
             [](OptionsReading& reading, std::string_view value) {
                 return take(reading.options.view, value, settings::readViewStyle, settings::kViewStyleValues);
             }},
        {.name = "--check",
         .help = "check the level files and print a line about each; do not play.\n"
                 "With --replay: replay without the terminal, as fast as it\n"
                 "goes, check every recorded state, and print a line for each\n"
                 "attempt at a level and a total",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             // --check is kept on the reading rather than in the options; as its help says, it
             // means one thing alone and another with --replay.
             reading.checkOnly = true;
             return std::nullopt;
         }},
        {.name = "--edit",
         .value = OptionValue::FileName,
         .valueName = "FILE",
         .help = "open FILE in the level editor (a new level if it does not exist)",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // Only the name is kept; the file is neither opened nor created here.
             reading.options.editFile = std::string(value);
             return std::nullopt;
         }},
        {.name = "--size",
         .value = OptionValue::Required,
         .valueName = "XxYxZ",
         .help = "the size of that new level (default 16x8x16): a floor, the start\n"
                 "and the exit, so that it can be played at once",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // A refused size leaves newLevelSize empty; the message is built from the same two
             // limits readLevelSize checks.
             reading.options.newLevelSize = readLevelSize(value);
             if (!reading.options.newLevelSize) {
                 return "XxYxZ, each from 1 to " + std::to_string(kMaxLevelFileSize) + ", at most " +
                        std::to_string(kMaxLevelCells) + " cells in all";
             }
             return std::nullopt;
         }},
        {.name = "--pack",
         .help = "the level files of the pack that comes with the game, in order,\n"
                 "where the option stands among the level files",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             // Records how many level files had been read when the option came: "a.lvl --pack
             // b.lvl" gives a place of 1, and each further --pack adds one more place.
             reading.options.packPlaces.push_back(reading.options.levelFiles.size());
             return std::nullopt;
         }},
        {.name = "--level",
         .value = OptionValue::Required,
         .valueName = "N",
         .help = "start at level N (1 to " + std::to_string(kMostLevelFiles) +
                 ", at most the number of level files);\nafter the closing screen the game starts again there",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // Only the range 1 to kMostLevelFiles is checked here; a refused value leaves
             // startLevel as it was.
             const auto number = readLevelNumber(value);
             if (!number) {
                 return "a whole number from 1 to " + std::to_string(kMostLevelFiles);
             }
             reading.options.startLevel = *number;
             return std::nullopt;
         }},
        {.name = "--config",
         .value = OptionValue::FileName,
         .valueName = "FILE",
         .help = "read the settings from FILE instead of the usual configuration\n"
                 "file (below)",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // Only the name is kept; the file is read later, not by this row.
             reading.options.configFile = std::string(value);
             return std::nullopt;
         }},
        {.name = "--no-config",
         .help = "read no configuration file",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             reading.options.noConfig = true;
             return std::nullopt;
         }},
        {.name = "--keys",
         .value = OptionValue::Required,
         .valueName = "LAYOUT",
         .help = "the keys of a keyboard layout: qwerty (w a s d, the game's own)\n"
                 "or azerty (z q s d in their place)",
         .configName = "keys",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // A layout replaces the whole KeyBindings, not only the keys it moves.
             const auto layout = settings::keyLayoutNamed(value);
             if (!layout) {
                 return std::string(settings::kKeyLayoutValues);
             }
             reading.options.keys = settings::KeyBindings::forLayout(*layout);
             return std::nullopt;
         }},
        {.name = "--continue",
         .help = "start at the highest level reached before with these levels",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             reading.options.continueGame = true;
             return std::nullopt;
         }},
        {.name = "--no-state",
         .help = "neither read nor write the progress kept between games",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             reading.options.noState = true;
             return std::nullopt;
         }},
        {.name = "--record",
         .value = OptionValue::FileName,
         .valueName = "FILE",
         .help = "write the run to FILE as it is played (an existing FILE is\n"
                 "replaced); everything up to the last second is kept whatever\n"
                 "ends the program",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             reading.options.recordFile = std::string(value);
             return std::nullopt;
         }},
        {.name = "--replay",
         .value = OptionValue::FileName,
         .valueName = "FILE",
         .help = "play the run recorded in FILE back, tick for tick: Space\n"
                 "pauses and resumes, Ctrl+C ends it, and after its last tick\n"
                 "any key. Level files given stand in for the recorded ones",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             reading.options.replayFile = std::string(value);
             return std::nullopt;
         }},
        {.name = "--speed",
         .value = OptionValue::Required,
         .valueName = "F",
         .help = "replay F times as fast: " + numberText(kSlowestSpeed) + " to " + numberText(kFastestSpeed),
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // readDecimal is given the bounds, so the check, the refusal and the help all name
             // the same kSlowestSpeed and kFastestSpeed.
             const auto speed = settings::readDecimal(value, kSlowestSpeed, kFastestSpeed);
             if (!speed) {
                 return "a number from " + settings::numberText(kSlowestSpeed) + " to " +
                        settings::numberText(kFastestSpeed);
             }
             reading.options.speed = *speed;
             return std::nullopt;
         }},
        {.name = "--as",
         .value = OptionValue::Required,
         .valueName = "NAME",
         .help = "with --replay of a match's recording: watch it through the\n"
                 "eyes of the player named NAME",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // Accepted with or without --replay; replayMatch refuses to replay a match's
             // recording when it is missing.
             reading.options.replayAs = std::string(value);
             return std::nullopt;
         }},
        {.name = "--replay-any-version",
         .help = "replay a recording made by another version of the game",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             reading.options.replayAnyVersion = true;
             return std::nullopt;
         }},
        {.name = "--serve",
         .help = "serve the levels as a match that players on this machine join\n"
                 "(brickstorm --join): no terminal, a line on standard output\n"
                 "for each event; SIGTERM, SIGINT or SIGHUP ends it in order",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             reading.options.serve = true;
             return std::nullopt;
         }},
        {.name = "--socket",
         .value = OptionValue::FileName,
         .valueName = "PATH",
         .help = "the match's socket, instead of arena.sock in the folder\n"
                 "$XDG_RUNTIME_DIR/brickstorm; made with the umask, so that a\n"
                 "group can be let in",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // Kept as text; nothing about the path is checked by this row.
             reading.options.socketPath = std::string(value);
             return std::nullopt;
         }},
        {.name = "--mode",
         .value = OptionValue::Required,
         .valueName = "MODE",
         .help = "coop (the default): together against the enemies, the exit\n"
                 "taken by one moves all on; versus: shots hit players too, and\n"
                 "the first at the exit wins the round",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // The names must match exactly: "Coop" or "VERSUS" is refused and leaves arenaMode as
             // it was.
             if (value == "coop") {
                 reading.options.arenaMode = ArenaMode::Coop;
             } else if (value == "versus") {
                 reading.options.arenaMode = ArenaMode::Versus;
             } else {
                 return std::string("coop or versus");
             }
             return std::nullopt;
         }},
        {.name = "--players",
         .value = OptionValue::Required,
         .valueName = "N",
         .help = "let at most N play at once (1 to " + std::to_string(kMostArenaPlayers) + ", the default " +
                 std::to_string(kMostArenaPlayers) + ")",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // Read as readLevelNumber reads a level: the whole text, no '+' and no blanks, within
             // 1 to kMostArenaPlayers.
             std::int32_t number = 0;
             const char* end = value.data() + value.size();
             const auto [stop, error] = std::from_chars(value.data(), end, number);
             if (value.empty() || error != std::errc{} || stop != end || number < 1 ||
                 number > kMostArenaPlayers) {
                 return "a whole number from 1 to " + std::to_string(kMostArenaPlayers);
             }
             reading.options.mostPlayers = number;
             return std::nullopt;
         }},
        {.name = "--join",
         .help = "join the match a brickstorm --serve on this machine serves, at\n"
                 "the socket named after --join (or with --socket), else at the\n"
                 "server's usual place; the server sends the levels",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             reading.options.join = true;
             return std::nullopt;
         }},
        {.name = "--name",
         .value = OptionValue::Required,
         .valueName = "NAME",
         .help = "with --join: play under NAME (1 to " + std::to_string(kMostNameBytes) +
                 " letters, digits, '-', '_'\nor '.') instead of the login name",
         .apply = [](OptionsReading& reading, std::string_view value) -> Refusal {
             // A refused name leaves playerName as it was.
             if (!isArenaName(value)) {
                 return "1 to " + std::to_string(kMostNameBytes) + " letters, digits, '-', '_' or '.'";
             }
             reading.options.playerName = std::string(value);
             return std::nullopt;
         }},
        {.name = "--help",
         .alias = "-h",
         .help = "show this help and exit",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             // --help and --version both set the action, so when both are given, the one applied
             // last wins.
             reading.action = Action::ShowHelp;
             return std::nullopt;
         }},
        {.name = "--version",
         .help = "show the version and exit",
         .apply = [](OptionsReading& reading, std::string_view) -> Refusal {
             reading.action = Action::ShowVersion;
             return std::nullopt;
         }},
    };
}

// Where each option's help begins: after two blanks, its name and value, and two blanks at least.
constexpr std::size_t kHelpColumn = 21;

// "--cell-aspect R", "--color[=WHEN]", "-h, --help".
std::string nameAndValue(const OptionRow& row) {
    // The alias comes first, and the value kind decides the suffix: None adds nothing, Required
    // and FileName add a blank and the value's name, and Attached shows the value as optional.
    std::string text =
        row.alias.empty() ? std::string(row.name) : std::string(row.alias) + ", " + std::string(row.name);
    // Appended piece by piece: GCC 12 takes `" " + std::string(...)` inlined here for an
    // overlapping copy (-Wrestrict) in optimised builds.
    switch (row.value) {
    case OptionValue::None: break;
    case OptionValue::Required:
    case OptionValue::FileName: text.append(" ").append(row.valueName); break;
    case OptionValue::Attached: text.append("[=").append(row.valueName).append("]"); break;
    }
    return text;
}

}  // namespace

// A linear search of the names given, by exact match.
bool OptionsReading::gave(std::string_view name) const {
    return std::find(given.begin(), given.end(), name) != given.end();
}

// The function-local static is built on the first call, and C++ runs that initialisation once even
// when several threads call first; the returned span views the vector, which lives until the
// program ends.
std::span<const OptionRow> optionTable() {
    static const std::vector<OptionRow> table = makeTable();
    return table;
}

// Gives the first row in table order whose name, or non-empty alias, equals `name`, or nullptr
// when none does.
const OptionRow* optionNamed(std::string_view name) {
    for (const OptionRow& row : optionTable()) {
        if (row.name == name || (!row.alias.empty() && row.alias == name)) {
            return &row;
        }
    }
    return nullptr;
}

// Only rows with a configName can match; nullptr otherwise.
const OptionRow* settingNamed(std::string_view name) {
    for (const OptionRow& row : optionTable()) {
        if (!row.configName.empty() && row.configName == name) {
            return &row;
        }
    }
    return nullptr;
}

// In table order, which is the help's order.
std::vector<std::string_view> settingNames() {
    std::vector<std::string_view> names;
    for (const OptionRow& row : optionTable()) {
        if (!row.configName.empty()) {
            names.push_back(row.configName);
        }
    }
    return names;
}

// The settings whose rows take no value on the command line, in table order.
std::vector<std::string_view> switchSettingNames() {
    std::vector<std::string_view> names;
    for (const OptionRow& row : optionTable()) {
        if (!row.configName.empty() && row.value == OptionValue::None) {
            names.push_back(row.configName);
        }
    }
    return names;
}

// {"a", "b", "c"} with " or " gives "a, b or c"; one name gives it alone, and none gives an empty
// text. beforeLast carries its own blanks.
std::string listed(const std::vector<std::string_view>& names, std::string_view beforeLast) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? beforeLast : std::string_view(", ");
        }
        text += names[i];
    }
    return text;
}

std::string optionsHelpText() {
    std::string text;
    for (const OptionRow& row : optionTable()) {
        std::string left = "  " + nameAndValue(row);
        // A left part too long to leave two blanks before the column ends its own line, and the
        // help starts on the next line, indented to the column. "  --fit" is 7 characters and is
        // padded to 21; "  --replay-any-version" is 22, and 24 > 21 sends its help below.
        if (left.size() + 2 > kHelpColumn) {
            left += "\n";
            left.resize(left.size() + kHelpColumn, ' ');
        } else {
            left.resize(kHelpColumn, ' ');
        }
        text += left;
        // Each newline in a help text is followed by the indent, so its later lines start in the
        // same column.
        for (const char c : row.help) {
            text += c;
            if (c == '\n') {
                text.append(kHelpColumn, ' ');
            }
        }
        text += '\n';
    }
    return text;
}

}  // namespace brickstorm::app
