#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/recording.h"

// The pieces of a recording's lines, read the same way in a run's recording and a match's.
namespace brickstorm {

// The words of a line between single spaces; an empty word where two spaces meet.
std::vector<std::string_view> splitWords(std::string_view line);

// A whole number of decimal digits only (no sign, no blank) from 0 to `most`.
std::optional<std::int64_t> readNumber(std::string_view text, std::int64_t most);

// A hash as hashText writes it: 16 hexadecimal digits.
std::optional<std::uint64_t> readHash(std::string_view text);

// A damaged line as a message shows it: quoted, escaped, and cut short past 60 bytes.
std::string shownLine(std::string_view line);

// "NAME SIZE HASH", what follows "level N " on a level line.
std::optional<RecordedLevel> readLevelWords(std::string_view rest, std::int64_t mostSize);

}  // namespace brickstorm
