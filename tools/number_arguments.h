#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

// The tools' numeric arguments, each read whole: nothing where one is not a number (the caller
// prints its usage).
namespace brickstorm::tools {

inline std::optional<double> numberArgument(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// `count` numbers from argv[1] on.
template <std::size_t count>
std::optional<std::array<double, count>> numberArguments(char** argv) {
    std::array<double, count> numbers{};
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = numberArgument(argv[i + 1]);
        if (!number) {
            return std::nullopt;
        }
        numbers[i] = *number;
    }
    return numbers;
}

}  // namespace brickstorm::tools
