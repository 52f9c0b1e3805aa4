/*
 * Builds the terminal control sequences as text appended to a caller's string: cursor moves,
 * foreground and background colours, and one frame wrapped in a synchronized update. Both colour
 * functions share appendColourParameters, which picks the parameter form from the colour's tag;
 * appendForeground also adds an intensity parameter when faintness differs from the current pen.
 * Callers must pass the pen the terminal really has, or the faint state will be wrong.
 */
#include "terminal/terminal_sequences.h"

#include <cstdint>

namespace brickstorm::terminal {

namespace {

// Every sequence built here starts with these two bytes, ESC and '['.
constexpr std::string_view kControlSequenceIntroducer = "\x1b[";
// The intensity parameters of a colour sequence: faint text, and neither faint nor bold.
constexpr std::string_view kFaint = "2;";
// Clears faint (and bold), for a colour that is not faint after a faint pen.
constexpr std::string_view kNormalIntensity = "22;";

}  // namespace

void appendCursorTo(std::string& out, int line, int column) {
    out.append(kControlSequenceIntroducer);
    out.append(std::to_string(line));
    if (column != 1) {
        out.push_back(';');
        out.append(std::to_string(column));
    }
    out.push_back('H');
}

void appendCursorForward(std::string& out, int count) {
    out.append(kControlSequenceIntroducer);
    // The count is written as given; the header asks for at least 1.
    out.append(std::to_string(count));
    out.push_back('C');
}

namespace {

// The parameters of a colour sequence for `colour`: `base` + 0..7 for the first eight basic
// colours and `base` + 60 for the bright eight; `base` + 8 with the palette index or the three
// channels; `base` + 9 for the terminal's own.
void appendColourParameters(std::string& out, CellColour colour, int base) {
    constexpr int kBrightOffset = 60;
    constexpr int kExtendedOffset = 8;
    constexpr int kOwnOffset = 9;
    constexpr std::uint32_t kBrightFrom = 8;
    // The tag bits choose the form, and the value bits carry the index or the channels.
    const std::uint32_t value = colour & kColourValueMask;
    switch (colour & kColourTagMask) {
    case kBasicColourTag: {
        // Only the low four bits are kept, so the index is 0..15. With base 30, index 3 gives 33
        // and index 9 gives 30 + 60 + 1 = 91.
        const std::uint32_t index = value & 0x0fU;
        out.append(std::to_string(index < kBrightFrom
                                      ? base + static_cast<int>(index)
                                      : base + kBrightOffset + static_cast<int>(index - kBrightFrom)));
        break;
    }
    case kPaletteColourTag:
        // With base 30 this is 38, followed by ";5;" and the palette index.
        out.append(std::to_string(base + kExtendedOffset));
        out.append(";5;");
        out.append(std::to_string(value));
        break;
    case kDirectColourTag: {
        // The channels are written as shownRgb gives them for this colour, each in decimal.
        const Rgb rgb = shownRgb(colour);
        out.append(std::to_string(base + kExtendedOffset));
        out.append(";2;");
        out.append(std::to_string(rgb.red));
        out.push_back(';');
        out.append(std::to_string(rgb.green));
        out.push_back(';');
        out.append(std::to_string(rgb.blue));
        break;
    }
    // Any other tag means the terminal's own colour: 39 for the foreground, 49 for the background.
    default: out.append(std::to_string(base + kOwnOffset)); break;
    }
}

}  // namespace

void appendForeground(std::string& out, CellColour colour, CellColour pen) {
    constexpr int kForeground = 30;
    out.append(kControlSequenceIntroducer);
    // An intensity parameter goes out only when faintness changes from the pen. A faint pen
    // followed by another faint colour adds nothing, and a faint basic index 1 after a normal pen
    // gives "\x1b[2;31m".
    if (isFaint(colour) && !isFaint(pen)) {
        out.append(kFaint);
    } else if (!isFaint(colour) && isFaint(pen)) {
        out.append(kNormalIntensity);
    }
    appendColourParameters(out, colour, kForeground);
    out.push_back('m');
}

void appendBackground(std::string& out, CellColour colour) {
    constexpr int kBackground = 40;
    out.append(kControlSequenceIntroducer);
    // No intensity part here, since a background is never faint.
    appendColourParameters(out, colour, kBackground);
    out.push_back('m');
}

std::string terminalFrame(std::string_view encodedText, bool clearFirst) {
    std::string frame;
    // Reserves room for the clear even when none is sent, an upper bound that saves regrowing.
    frame.reserve(kBeginUpdate.size() + kClearScreen.size() + encodedText.size() + kEndUpdate.size());
    frame.append(kBeginUpdate);
    // The clear sits inside the update, so the terminal never shows the blank screen on its own.
    if (clearFirst) {
        frame.append(kClearScreen);
    }
    frame.append(encodedText);
    frame.append(kEndUpdate);
    return frame;
}

}  // namespace brickstorm::terminal
