/*
 * Tests how readSettings combines a configuration file with the command line: which file is
 * opened, how command-line options override file settings, and how an unusable or malformed file
 * is reported. Each test fills the fixture's FakeFiles with texts keyed by path, then calls read.
 * read passes the arguments, the usual file path and a lambda that forwards every file request to
 * FakeFiles. The tests then check the returned CommandLine's action, error and options. FakeFiles
 * also keeps the paths it was asked to open, and WhichFileIsRead compares that list with the
 * expected one.
 */
#include "app/config_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fake_files.h"

namespace brickstorm::app {
namespace {

using platform::FilePieceReader;

// The default path for every read call. Putting text under this key in files stands for a file
// that is present in the settings folder.
constexpr const char* kUsual = "/home/player/.config/brickstorm/brickstorm.conf";

using testing::FakeFiles;

class ConfigReadingTest : public ::testing::Test {
protected:
    // Passing an empty usual path stands for there being no settings folder, as in one case of
    // WhichFileIsRead.
    CommandLine read(std::vector<std::string_view> arguments, const std::string& usual = kUsual) {
        // The lambda captures this, so each read sees whatever texts the test has set so far. The
        // list of opened paths keeps growing across calls until a test clears it.
        return readSettings(arguments, usual, [this](const std::string& path, const FilePieceReader& take) {
            return files(path, take);
        });
    }

    // Shared by all the reads in one test: the text to serve for each path, and the paths that
    // were opened.
    FakeFiles files;
};

TEST_F(ConfigReadingTest, TheUsualFileIsInTheSettingsFolder) {
    // Comparing as filesystem paths lets the separator be other than '/', while still requiring
    // brickstorm.conf joined onto the folder.
    EXPECT_EQ(std::filesystem::path(usualConfigFile("/home/player/.config/brickstorm")),
              std::filesystem::path("/home/player/.config/brickstorm") / "brickstorm.conf");
    // An empty folder gives an empty path, which read then takes to mean there is no usual file to
    // open.
    EXPECT_EQ(usualConfigFile(""), "");
}

TEST_F(ConfigReadingTest, TheCommandLineWinsOverTheFile) {
    // The file sets five options. Each case below overrides one or two of them, and the others
    // must keep the file's values.
    files.texts[kUsual] = "fit = true\ncell-aspect = 1\ncolor = always\ncolor-depth = 16\nkeys = azerty\n";
    struct Case {
        std::vector<std::string_view> arguments;
        bool fit;
        double cellAspect;
        terminal::ColourWhen colour;
        ColourDepth depth;
        settings::KeyLayout keys;
    };
    using settings::KeyLayout;
    using terminal::ColourWhen;
    for (const Case& c : {
             // With no arguments every value comes from the file: fit true, aspect 1, colour
             // always, 16 colours, azerty keys.
             Case{{}, true, 1.0, ColourWhen::Always, ColourDepth::Basic16, KeyLayout::Azerty},
             Case{{"--cell-aspect", "2"},
                  true,
                  2.0,
                  ColourWhen::Always,
                  ColourDepth::Basic16,
                  KeyLayout::Azerty},
             Case{{"--color=never", "--color-depth=24"},
                  true,
                  1.0,
                  ColourWhen::Never,
                  ColourDepth::Direct24,
                  KeyLayout::Azerty},
             Case{
                 {"--keys", "qwerty"}, true, 1.0, ColourWhen::Always, ColourDepth::Basic16, KeyLayout::Qwerty},
         }) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        const CommandLine line = read(c.arguments);
        // ASSERT stops the case on a refusal and prints the error, since the options are not worth
        // comparing then.
        ASSERT_EQ(line.action, Action::Play) << line.error;
        EXPECT_EQ(line.options.fit, c.fit);
        EXPECT_EQ(line.options.cellAspect, c.cellAspect);
        // Neither the file nor any case sets full-redraw, so it must stay false in every case.
        EXPECT_FALSE(line.options.fullRedraw);
        EXPECT_EQ(line.options.colour, c.colour);
        EXPECT_EQ(line.options.colourDepth, c.depth);
        // options.keys holds bindings rather than a layout, so the expected layout is turned into
        // its bindings before comparing.
        EXPECT_EQ(line.options.keys, settings::KeyBindings::forLayout(c.keys));
    }
}

TEST_F(ConfigReadingTest, TheViewStyleComesFromTheFileUnlessTheCommandLineSaysOtherwise) {
    struct Case {
        const char* file;
        std::vector<std::string_view> arguments;
        ViewStyle view;
    };
    for (const Case& c : {
             // An empty file must leave the view at shades when the command line names none.
             Case{"", {}, ViewStyle::Shades},
             Case{"view = pixels\n", {}, ViewStyle::Pixels},
             Case{"view = pixels\n", {"--view", "shades"}, ViewStyle::Shades},
             Case{"view = shades\n", {"--view=pixels"}, ViewStyle::Pixels},
         }) {
        SCOPED_TRACE(c.file);
        // Each case replaces the file's text, so a view set by one case cannot carry over into the
        // next.
        files.texts[kUsual] = c.file;
        const CommandLine line = read(c.arguments);
        ASSERT_EQ(line.action, Action::Play) << line.error;
        EXPECT_EQ(line.options.view, c.view);
    }
}

TEST_F(ConfigReadingTest, AnUnknownViewStyleIsRefusedWithTheStylesThereAre) {
    // voxels is not a view style. The refusal must name the two styles that are.
    files.texts[kUsual] = "view = voxels\n";
    const CommandLine fromFile = read({});
    EXPECT_NE(fromFile.action, Action::Play);
    EXPECT_NE(fromFile.error.find("shades or pixels"), std::string::npos) << fromFile.error;
    // The file is emptied so only the command line's value can be at fault. 'Pixels' with a
    // capital letter is refused as well, so style names must match exactly.
    files.texts[kUsual] = "";
    const CommandLine fromLine = read({"--view", "Pixels"});
    EXPECT_NE(fromLine.action, Action::Play);
    EXPECT_NE(fromLine.error.find("shades or pixels"), std::string::npos) << fromLine.error;
}

TEST_F(ConfigReadingTest, KeysOnTheCommandLineReplaceEveryKeyOfTheFile) {
    // One key line in the file rebinds shoot to f. A --keys layout on the command line then
    // replaces every binding, including that one.
    files.texts[kUsual] = "key shoot = f\n";
    EXPECT_EQ(read({}).options.keys.keyFor(settings::Action::Shoot), (settings::Key{false, 'f'}));
    EXPECT_EQ(read({"--keys=azerty"}).options.keys,
              settings::KeyBindings::forLayout(settings::KeyLayout::Azerty));
}

TEST_F(ConfigReadingTest, WhichFileIsRead) {
    // The two files set different switches, so the options show which file was actually applied.
    files.texts[kUsual] = "fit = true\n";
    files.texts["mine.conf"] = "full-redraw = true\n";
    struct Case {
        std::vector<std::string_view> arguments;
        std::string usual;
        std::vector<std::string> opened;
    };
    for (const Case& c : {
             // With no arguments only the usual file is opened. The usual file is also the only
             // one opened with --config, and then it is replaced by the given path.
             Case{{}, kUsual, {kUsual}},
             Case{{"--config", "mine.conf"}, kUsual, {"mine.conf"}},
             Case{{"--config=mine.conf"}, kUsual, {"mine.conf"}},
             Case{{"--no-config"}, kUsual, {}},
             Case{{}, "", {}},  // no settings folder
             Case{{"--help"}, kUsual, {}},
             Case{{"--version"}, kUsual, {}},
             Case{{"--check", "a.lvl"}, kUsual, {}},
             Case{{"--no-such-option"}, kUsual, {}},
         }) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        // files is shared across cases, so the opened list is cleared before each read.
        files.opened.clear();
        read(c.arguments, c.usual);
        EXPECT_EQ(files.opened, c.opened);
    }
    // With --config only mine.conf counts: the usual file's fit is not applied, while mine.conf's
    // full-redraw is.
    EXPECT_FALSE(read({"--config", "mine.conf"}).options.fit);
    EXPECT_TRUE(read({"--config", "mine.conf"}).options.fullRedraw);
}

TEST_F(ConfigReadingTest, FilesThatCannotBeUsed) {
    files.texts[kUsual] = "fit = true\n\ncolor = green\n";
    // One byte over the limit.
    files.texts["big.conf"] = std::string(settings::kMaxConfigFileBytes + 1, '#');
    // kMaxConfigFileBytes - 1 spaces plus a newline make exactly kMaxConfigFileBytes bytes. The
    // final check expects this size to be accepted, so the limit itself is allowed.
    files.texts["ok.conf"] = std::string(settings::kMaxConfigFileBytes - 1, ' ') + "\n";
    // A file name holding an escape byte. Its message must show that byte as the text \x1b.
    files.texts["bad\x1b[31m.conf"] = "fit\n";
    struct Case {
        std::vector<std::string_view> arguments;
        std::string message;
    };
    for (const Case& c : {
             // File problems are reported as "brickstorm: path:line: what", ending in a newline.
             Case{
                 {},
                 "brickstorm: /home/player/.config/brickstorm/brickstorm.conf:3: bad value 'green' for color: "
                 "always, auto or never\n"},
             Case{{"--config", "gone.conf"}, "brickstorm: gone.conf: no such file\n"},
             Case{{"--config", "dir"}, "brickstorm: dir: a directory, not a configuration file\n"},
             Case{{"--config", "locked"}, "brickstorm: locked: cannot be read: Permission denied\\x1b[0m\n"},
             Case{{"--config", "big.conf"},
                  "brickstorm: big.conf: bigger than 65536 bytes, too big for a configuration file\n"},
             Case{{"--config", "bad\x1b[31m.conf"},
                  "brickstorm: bad\\x1b[31m.conf:1: no '=' in 'fit': a setting is written name = value\n"},
         }) {
        SCOPED_TRACE(c.message);
        const CommandLine line = read(c.arguments);
        // Every problem with a file gives SettingsError, whatever kind of problem it is.
        EXPECT_EQ(line.action, Action::SettingsError);
        EXPECT_EQ(line.error, c.message);
    }
    EXPECT_EQ(read({"--config", "ok.conf"}).action, Action::Play);
}

TEST_F(ConfigReadingTest, AMissingUsualFileIsNoMistake) {
    // No text is set under the usual path in this test, so the file is missing. That alone is not
    // an error, and command-line options still apply.
    const CommandLine line = read({"--fit"});
    EXPECT_EQ(line.action, Action::Play);
    EXPECT_TRUE(line.options.fit);
}

TEST_F(ConfigReadingTest, ConflictingOptions) {
    // Unlike file problems, these errors have no "brickstorm: " prefix and no trailing newline.
    EXPECT_EQ(read({"--config", "a.conf", "--no-config"}).error,
              "--config and --no-config together: choose one");
    EXPECT_EQ(read({"--continue", "--no-state"}).error,
              "--continue needs the progress that --no-state leaves alone: choose one");
    EXPECT_EQ(read({"--continue", "--level", "2"}).error, "--continue and --level together: choose one");
    EXPECT_TRUE(read({"--continue"}).options.continueGame);
    EXPECT_TRUE(read({"--no-state"}).options.noState);
    EXPECT_EQ(read({"--keys", "dvorak"}).error, "bad value 'dvorak' for --keys: qwerty or azerty");
    // --config as the last argument, with nothing after it.
    EXPECT_EQ(read({"--config"}).error, "option '--config' needs a value");
}

}  // namespace
}  // namespace brickstorm::app
