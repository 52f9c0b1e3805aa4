#include "terminal/picture_update.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/terminal_sequences.h"

namespace brickstorm::terminal {

namespace {

// The bytes of a picture as they are built, and the foreground and background colours the
// terminal will be writing in once it has read them: a colour is sent only where it changes
// along the output.
struct Output {
    std::string bytes;
    CellColour pen = kNoColour;
    CellColour paper = kNoColour;
};

// The same colours, to build another way of sending the same cells from.
Output startingFrom(const Output& out) { return Output{std::string{}, out.pen, out.paper}; }

// A blank shows no foreground: it is sent in whatever colour the pen has, saving two changes.
// Its background shows, as every cell's does.
void appendCell(Output& out, const Cell& cell, CellEncoder encode) {
    if (cell.colour != out.pen && cell.character != ' ') {
        appendForeground(out.bytes, cell.colour, out.pen);
        out.pen = cell.colour;
    }
    if (cell.background != out.paper) {
        appendBackground(out.bytes, cell.background);
        out.paper = cell.background;
    }
    out.bytes.append(encode(cell.character));
}

void appendCells(Output& out, const CellLine& cells, std::size_t from, std::size_t to, CellEncoder encode) {
    for (std::size_t c = from; c < to; ++c) {
        appendCell(out, cells[c], encode);
    }
}

int toCount(std::size_t value) { return static_cast<int>(value); }

// The line in full, from its first column.
Output wholeLine(Output out, const CellLine& cells, std::size_t line, CellEncoder encode) {
    appendCursorTo(out.bytes, toCount(line) + 1, 1);
    appendCells(out, cells, 0, cells.size(), encode);
    return out;
}

// The changed runs of one line. Between two runs on the line, the cursor skips the unchanged
// cells, unless sending them again is no longer than the move itself.
Output changedRuns(Output out, const CellLine& shown, const CellLine& next, std::size_t line,
                   CellEncoder encode) {
    std::size_t cursor = 0;  // the column after the last cell sent
    bool placed = false;
    std::size_t c = 0;
    while (c < next.size()) {
        if (shown[c] == next[c]) {
            ++c;
            continue;
        }
        if (!placed) {
            appendCursorTo(out.bytes, toCount(line) + 1, toCount(c) + 1);
            placed = true;
        } else {
            std::string skip;
            appendCursorForward(skip, toCount(c - cursor));
            Output resent = startingFrom(out);
            appendCells(resent, next, cursor, c, encode);
            if (resent.bytes.size() <= skip.size()) {
                out.bytes.append(resent.bytes);
                out.pen = resent.pen;
                out.paper = resent.paper;
            } else {
                out.bytes.append(skip);
            }
        }
        const std::size_t runStart = c;
        while (c < next.size() && !(shown[c] == next[c])) {
            ++c;
        }
        appendCells(out, next, runStart, c, encode);
        cursor = c;
    }
    return out;
}

// The terminal's own colour again once the picture is out, so that whatever comes after it (a
// text screen, the shell after the give-back) is not coloured; nothing when no colour was sent.
std::string endingUncoloured(Output out) {
    if (out.pen != kNoColour || out.paper != kNoColour) {
        out.bytes.append(kResetAttributes);
    }
    return std::move(out.bytes);
}

// The colours a pass writes in: a foreground, and a background.
struct PassColours {
    CellColour pen = kNoColour;
    CellColour paper = kNoColour;

    friend bool operator==(const PassColours&, const PassColours&) = default;
};

// A blank on the terminal's own background shows no colour at all; one on a background of its
// own shows only that.
bool plainBlank(const Cell& cell) { return cell.character == ' ' && cell.background == kNoColour; }

PassColours passColours(const Cell& cell) {
    return {cell.character == ' ' ? kNoColour : cell.colour, cell.background};
}

// Whether a changed cell is written in the pass for `colours`: a cell of those colours, and any
// plain blank in the first pass.
bool writtenInPass(const Cell& cell, const PassColours& colours, bool firstPass) {
    return plainBlank(cell) ? firstPass : passColours(cell) == colours;
}

// Beyond this many colours of changed cells, sending them one colour at a time is not tried: each
// colour costs a pass over the picture, and with that many (the pixel view's fog gives hundreds
// of pairs) every pass would need a colour sequence and cursor moves of its own anyway, which line
// order saves. The shade view's kinds and fog steps stay below it.
constexpr std::size_t kMostColourPasses = 128;

// The colours of the changed cells that are not plain blanks, in the order they first appear;
// nothing when there are more than kMostColourPasses.
std::optional<std::vector<PassColours>> changedColours(const Picture& shown, const Picture& next) {
    std::vector<PassColours> colours;
    for (std::size_t line = 0; line < next.lines.size(); ++line) {
        const CellLine& before = shown.lines[line];
        const CellLine& after = next.lines[line];
        for (std::size_t c = 0; c < after.size(); ++c) {
            if (!(before[c] == after[c]) && !plainBlank(after[c]) &&
                std::find(colours.begin(), colours.end(), passColours(after[c])) == colours.end()) {
                colours.push_back(passColours(after[c]));
                if (colours.size() > kMostColourPasses) {
                    return std::nullopt;
                }
            }
        }
    }
    return colours;
}

// The changed cells one colour at a time, each colour set once and its cells placed by cursor
// moves: where the changes alternate between colours along the lines (the edges of something
// moving in front of a wall), far fewer colour sequences than in line order.
Output changedCellsByColour(const Picture& shown, const Picture& next, CellEncoder encode,
                            std::vector<PassColours> colours) {
    Output out;
    if (colours.empty()) {
        colours.push_back({});  // only plain blanks changed
    }
    for (std::size_t pass = 0; pass < colours.size(); ++pass) {
        for (std::size_t line = 0; line < next.lines.size(); ++line) {
            const CellLine& before = shown.lines[line];
            const CellLine& after = next.lines[line];
            bool placed = false;
            std::size_t cursor = 0;
            std::size_t c = 0;
            while (c < after.size()) {
                if (before[c] == after[c] || !writtenInPass(after[c], colours[pass], pass == 0)) {
                    ++c;
                    continue;
                }
                if (placed) {
                    appendCursorForward(out.bytes, toCount(c - cursor));
                } else {
                    appendCursorTo(out.bytes, toCount(line) + 1, toCount(c) + 1);
                    placed = true;
                }
                while (c < after.size() && !(before[c] == after[c]) &&
                       writtenInPass(after[c], colours[pass], pass == 0)) {
                    appendCell(out, after[c], encode);
                    ++c;
                }
                cursor = c;
            }
        }
    }
    return out;
}

}  // namespace

std::string wholePictureBytes(const Picture& picture, CellEncoder encode) {
    Output out{std::string(kClearScreen)};  // leaves the cursor at the top left, where line 1 starts
    for (std::size_t line = 0; line < picture.lines.size(); ++line) {
        const CellLine& cells = picture.lines[line];
        if (cells.empty()) {
            continue;  // the clear left it blank
        }
        if (line != 0) {
            appendCursorTo(out.bytes, toCount(line) + 1, 1);
        }
        appendCells(out, cells, 0, cells.size(), encode);
    }
    return endingUncoloured(std::move(out));
}

std::string changedCellsBytes(const Picture& shown, const Picture& next, CellEncoder encode) {
    if (shown == next) {
        return {};
    }
    std::string inLineOrder = changedCellsInLineOrder(shown, next, encode);
    std::optional<std::vector<PassColours>> colours = changedColours(shown, next);
    if (!colours) {
        return inLineOrder;
    }
    std::string byColour = endingUncoloured(changedCellsByColour(shown, next, encode, std::move(*colours)));
    return byColour.size() < inLineOrder.size() ? byColour : inLineOrder;
}

std::string changedCellsInLineOrder(const Picture& shown, const Picture& next, CellEncoder encode) {
    Output out;
    for (std::size_t line = 0; line < next.lines.size(); ++line) {
        const CellLine& before = shown.lines[line];
        const CellLine& after = next.lines[line];
        if (before == after) {
            continue;
        }
        // Each way starts from the pen that the lines before left, and leaves its own.
        Output runs = changedRuns(startingFrom(out), before, after, line, encode);
        Output whole = wholeLine(startingFrom(out), after, line, encode);
        Output& shorter = whole.bytes.size() < runs.bytes.size() ? whole : runs;
        out.bytes.append(shorter.bytes);
        out.pen = shorter.pen;
        out.paper = shorter.paper;
    }
    return endingUncoloured(std::move(out));
}

}  // namespace brickstorm::terminal
