/*
 * Converts option values between text and typed values, for the command line and the configuration
 * file alike. Each reader takes only an exact match of the whole text, case included, and returns
 * nothing otherwise. readCellAspect and cellAspectValues both take their limits from the layout's
 * constants, so what is accepted and what the message says agree.
 */
#include "settings/option_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "screens/picture_layout.h"

namespace brickstorm::settings {

// The shortest decimal that reads back as the same value.
std::string numberText(double value) {
    std::array<char, 32> digits{};
    // Without a format, to_chars writes the shortest round-trip form, e.g. 8.0 as "8" and 0.25 as
    // "0.25"; 32 characters hold any double, so the "?" is a guard only.
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc{} ? std::string(digits.data(), end) : std::string("?");
}

// Fixed notation only: "1e1" or "inf" is not how a person writes a cell's shape or a speed.
std::optional<double> readDecimal(std::string_view text, double least, double greatest) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // A trailing part such as "1e1" stops the parse at "1", so stop != end rejects it. Both limits
    // are inclusive: with 0.25 to 8, "8" passes and "8.5" fails.
    if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value) || value < least ||
        value > greatest) {
        return std::nullopt;
    }
    return value;
}

// Reads "a number from 0.25 to 8, ...".
std::string cellAspectValues() {
    return "a number from " + numberText(kLeastCellAspect) + " to " + numberText(kGreatestCellAspect) +
           ", a cell's height over its width";
}

std::optional<double> readCellAspect(std::string_view text) {
    return readDecimal(text, kLeastCellAspect, kGreatestCellAspect);
}

std::optional<terminal::ColourWhen> readColourWhen(std::string_view text) {
    if (text == "always") {
        return terminal::ColourWhen::Always;
    }
    if (text == "auto") {
        return terminal::ColourWhen::Auto;
    }
    if (text == "never") {
        return terminal::ColourWhen::Never;
    }
    return std::nullopt;
}

std::optional<ColourDepth> readColourDepth(std::string_view text) {
    if (text == "16") {
        return ColourDepth::Basic16;
    }
    if (text == "256") {
        return ColourDepth::Palette256;
    }
    if (text == "24") {
        return ColourDepth::Direct24;
    }
    return std::nullopt;
}

std::optional<ViewStyle> readViewStyle(std::string_view text) {
    if (text == "shades") {
        return ViewStyle::Shades;
    }
    if (text == "pixels") {
        return ViewStyle::Pixels;
    }
    return std::nullopt;
}

// "True", "1" or "yes" give nothing.
std::optional<bool> readSwitch(std::string_view text) {
    if (text == "true") {
        return true;
    }
    if (text == "false") {
        return false;
    }
    return std::nullopt;
}

}  // namespace brickstorm::settings
