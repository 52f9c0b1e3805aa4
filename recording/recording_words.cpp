/*
 * Small parsers for the words of recording lines. They split a line at single spaces, read strict
 * bounded decimal numbers and 16-digit hexadecimal hashes, read level descriptions, and shorten a
 * line into a quoted form for messages. Each parser returns nullopt on anything it does not accept
 * exactly, leaving the message to the caller.
 */
#include "recording/recording_words.h"

#include <charconv>
#include <cstddef>

#include "recording/recording_reader.h"
#include "world/display_text.h"

namespace brickstorm {

namespace {

// A damaged line is shown up to this many bytes: enough to recognise it, never a flood.
constexpr std::size_t kShownLineBytes = 60;
constexpr std::size_t kHashDigits = 16;

}  // namespace

// Every space ends a word: "a  b" gives "a", "", "b", and "" gives one empty word, so the result
// is never empty.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        words.push_back(
            line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) {
            return words;
        }
        start = space + 1;
    }
}

// A whole number of decimal digits only (no sign, no blank) from 0 to `most`.
std::optional<std::int64_t> readNumber(std::string_view text, std::int64_t most) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // Checking the first character refuses the leading '-' that from_chars accepts for a signed
    // type.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop != end refuses trailing characters such as "12x"; a number too large for int64 fails
    // through error.
    if (error != std::errc{} || stop != end || value > most) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> readHash(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // Exactly 16 characters are required; from_chars with base 16 accepts digits in either case.
    if (text.size() != kHashDigits) {
        return std::nullopt;
    }
    const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string shownLine(std::string_view line) {
    if (line.size() <= kShownLineBytes) {
        return quotedForDisplay(line);
    }
    // The line is cut at 60 bytes before quoting, and "..." follows the closing quote.
    return quotedForDisplay(line.substr(0, kShownLineBytes)) + "...";
}

std::optional<RecordedLevel> readLevelWords(std::string_view rest, std::int64_t mostSize) {
    // The line is split from the right, so the name may contain spaces: in "my level 1200 HASH"
    // the last space sets off the hash and the one before it the size. A space at position 0 would
    // leave nothing before it.
    const std::size_t hashSpace = rest.rfind(' ');
    if (hashSpace == std::string_view::npos || hashSpace == 0) {
        return std::nullopt;
    }
    // hashSpace is above 0 here, so hashSpace - 1 cannot wrap.
    const std::size_t sizeSpace = rest.rfind(' ', hashSpace - 1);
    if (sizeSpace == std::string_view::npos || sizeSpace == 0) {
        return std::nullopt;
    }
    auto name = unescapedFromDisplay(rest.substr(0, sizeSpace));
    const auto size = readNumber(rest.substr(sizeSpace + 1, hashSpace - sizeSpace - 1), mostSize);
    const auto hash = readHash(rest.substr(hashSpace + 1));
    if (!name || !size || !hash) {
        return std::nullopt;
    }
    return RecordedLevel{std::move(*name), *size, *hash};
}

}  // namespace brickstorm
