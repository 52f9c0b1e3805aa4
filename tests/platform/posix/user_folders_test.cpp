/*
 * Checks userFoldersFrom against a table of environments, handing it a lookup over a map rather
 * than the process environment, so each case decides exactly which variables exist. The cases show
 * an XDG variable used only when it holds an absolute path, with anything else falling back to a
 * folder under HOME. A missing or relative HOME leaves those fallbacks empty, and the third folder
 * comes only from an absolute XDG_RUNTIME_DIR.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace brickstorm::platform {
namespace {

// Also becomes the generated test name through the lambda at the end of the instantiation.
struct FoldersCase {
    const char* name;
    std::map<std::string, std::string> environment;
    // Compared whole with EXPECT_EQ, so all three folders must match at once.
    UserFolders expected;
};

class UserFoldersTest : public ::testing::TestWithParam<FoldersCase> {};

TEST_P(UserFoldersTest, FollowTheBaseDirectoryConvention) {
    const auto& environment = GetParam().environment;
    // A variable missing from the map gives nullopt, while one present with an empty value gives
    // an empty string, which keeps the "Empty" case apart from "Unset".
    const UserFolders folders = userFoldersFrom([&](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        return found != environment.end() ? std::optional<std::string>(found->second) : std::nullopt;
    });
    EXPECT_EQ(folders, GetParam().expected);
}

// Worked case "Relative": XDG_CONFIG_HOME "cfg" is not absolute, so the settings folder is HOME
// plus ".config/brickstorm", which is /home/ann/.config/brickstorm.
INSTANTIATE_TEST_SUITE_P(
    Environments, UserFoldersTest,
    ::testing::Values(
        FoldersCase{"Unset",
                    {{"HOME", "/home/ann"}},
                    {"/home/ann/.config/brickstorm", "/home/ann/.local/state/brickstorm", ""}},
        FoldersCase{"Set",
                    {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/var/ann"}},
                    {"/cfg/brickstorm", "/var/ann/brickstorm", ""}},
        FoldersCase{"Empty",
                    {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}},
                    {"/home/ann/.config/brickstorm", "/home/ann/.local/state/brickstorm", ""}},
        FoldersCase{"Relative",
                    {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", "./state"}},
                    {"/home/ann/.config/brickstorm", "/home/ann/.local/state/brickstorm", ""}},
        FoldersCase{"OneOfEach",
                    {{"HOME", "/home/ann"}, {"XDG_STATE_HOME", "/s"}},
                    {"/home/ann/.config/brickstorm", "/s/brickstorm", ""}},
        FoldersCase{"NoHomeButSet",
                    {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_STATE_HOME", "/s"}},
                    {"/cfg/brickstorm", "/s/brickstorm", ""}},
        FoldersCase{"Runtime",
                    {{"HOME", "/home/ann"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
                    {"/home/ann/.config/brickstorm", "/home/ann/.local/state/brickstorm",
                     "/run/user/1000/brickstorm"}},
        FoldersCase{"RelativeRuntime",
                    {{"HOME", "/home/ann"}, {"XDG_RUNTIME_DIR", "run"}},
                    {"/home/ann/.config/brickstorm", "/home/ann/.local/state/brickstorm", ""}},
        FoldersCase{"NoHome", {}, {"", "", ""}},
        FoldersCase{"RelativeHome", {{"HOME", "home"}}, {"", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brickstorm::platform
