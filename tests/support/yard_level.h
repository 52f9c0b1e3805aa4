#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The small level the match tests play in: a floor 9 wide and 12 deep under two free layers,
// its start in the near middle at (4, 1, 0) facing far, an exit ahead of it, and enemies in the
// far row if asked for.
namespace brickstorm::testing {

struct Yard {
    std::string name;  // given: a file with the name in its first line
    // The exit's row in the file's layer: 9 is two cells ahead of the start, 1 the far end.
    std::size_t exitRow = 9;
    std::vector<std::size_t> enemies = {0};  // columns of the far row: 0 is its left corner
};

inline std::string yardLevelText(const Yard& yard = {}) {
    constexpr std::size_t kWidth = 9;
    constexpr std::size_t kLayer = kWidth * 12;
    std::string ground(kLayer, '0');
    ground[11 * kWidth + 4] = 'p';
    ground[yard.exitRow * kWidth + 4] = 'E';
    for (const std::size_t column : yard.enemies) {
        ground[column] = 'e';
    }
    const std::string cells = "009003012" + std::string(kLayer, 'b') + ground + std::string(kLayer, '0');
    return yard.name.empty() ? cells : "# " + yard.name + "\n" + cells + "\n";
}

}  // namespace brickstorm::testing
