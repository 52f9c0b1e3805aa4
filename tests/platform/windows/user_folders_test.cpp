/*
 * Checks userFoldersFrom on Windows: settings go under APPDATA and state under LOCALAPPDATA, each
 * with "brickstorm" appended, and the third folder stays empty.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace brickstorm::platform {
namespace {

// Same map-backed lookup as the POSIX test; a name missing from the map reads as unset.
UserFolders foldersFor(const std::map<std::string, std::string>& environment) {
    return userFoldersFrom([&](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        return found != environment.end() ? std::optional<std::string>(found->second) : std::nullopt;
    });
}

TEST(UserFoldersWindows, SettingsRoamAndStateStaysOnTheMachine) {
    EXPECT_EQ(foldersFor({{"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"},
                          {"LOCALAPPDATA", "C:\\Users\\ann\\AppData\\Local"}}),
              (UserFolders{"C:\\Users\\ann\\AppData\\Roaming\\brickstorm",
                           "C:\\Users\\ann\\AppData\\Local\\brickstorm", ""}));
    // An empty APPDATA and no LOCALAPPDATA yield no folders at all.
    EXPECT_EQ(foldersFor({{"APPDATA", ""}}), (UserFolders{"", "", ""}));
}

}  // namespace
}  // namespace brickstorm::platform
