/*
 * Wraps a libvterm terminal so a test can read what a program's output would show. The constructor
 * creates the terminal in UTF-8 mode, allows the alternate screen and resets it; feed() pushes
 * bytes through libvterm's parser, and the readers then query the screen cell by cell or the
 * parser state's current pen. gameColour turns libvterm colours into CellColour values, with the
 * terminal's default colours as kNoColour. text() stitches cells into lines through utf8(), which
 * encodes one code point into one to four bytes.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

namespace brickstorm::testing {

// Allowing the alternate screen lets output that switches to it draw on a screen the test can
// read; the reset with 1 is a hard reset, so the screen starts blank in default colours.
VtermScreen::VtermScreen(int rows, int columns) : terminal_(vterm_new(rows, columns)) {
    vterm_set_utf8(terminal_, 1);
    VTermScreen* screen = vterm_obtain_screen(terminal_);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
}

VtermScreen::~VtermScreen() { vterm_free(terminal_); }

void VtermScreen::feed(std::string_view bytes) { vterm_input_write(terminal_, bytes.data(), bytes.size()); }

std::uint32_t VtermScreen::character(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(terminal_), VTermPos{row, column}, &cell);
    // A cell that was never written holds 0 as its first code point and reads as a space; only the
    // first code point is returned, so any combining characters are dropped.
    return cell.chars[0] == 0 ? ' ' : cell.chars[0];
}

namespace {

// A colour of libvterm's in the game's terms; kNoColour for the terminal's own.
CellColour gameColour(const VTermColor& colour, bool isDefault) {
    constexpr int kBasicColours = 16;
    // The default check comes first, because a default colour can still carry an index or RGB
    // value that is not the one shown.
    if (isDefault) {
        return kNoColour;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        // For example, index 9 becomes basicColour(9), while index 196 becomes paletteColour(196).
        return colour.indexed.idx < kBasicColours ? basicColour(colour.indexed.idx)
                                                  : paletteColour(colour.indexed.idx);
    }
    return directColour(Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

}  // namespace

CellColour VtermScreen::foreground(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(terminal_), VTermPos{row, column}, &cell);
    return gameColour(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
}

CellColour VtermScreen::background(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vterm_obtain_screen(terminal_), VTermPos{row, column}, &cell);
    return gameColour(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
}

bool VtermScreen::paperIsDefault() const {
    VTermValue value{};
    // This reads the parser state's current pen rather than a cell, so it tells what colour the
    // next written text would get.
    vterm_state_get_penattr(vterm_obtain_state(terminal_), VTERM_ATTR_BACKGROUND, &value);
    return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

bool VtermScreen::penIsDefault() const {
    VTermValue value{};
    vterm_state_get_penattr(vterm_obtain_state(terminal_), VTERM_ATTR_FOREGROUND, &value);
    return VTERM_COLOR_IS_DEFAULT_FG(&value.color);
}

void VtermScreen::resize(int rows, int columns) { vterm_set_size(terminal_, rows, columns); }

std::string VtermScreen::text(int rows, int columns) const {
    std::string shown;
    for (int row = 0; row < rows; ++row) {
        // Lines are joined by '\n' with none after the last, so rows lines give rows - 1
        // separators.
        if (row != 0) {
            shown.push_back('\n');
        }
        for (int column = 0; column < columns; ++column) {
            shown += utf8(character(row, column));
        }
    }
    return shown;
}

std::string utf8(std::uint32_t codePoint) {
    std::string bytes;
    // Worked examples: 0xB0 gives C2 B0 (two bytes), and 0x2591 gives E2 96 91 (three bytes:
    // 0xE0|0x2, 0x80|0x16, 0x80|0x11).
    if (codePoint < 0x80) {
        bytes.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        bytes.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        bytes.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        bytes.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    return bytes;
}

}  // namespace brickstorm::testing
