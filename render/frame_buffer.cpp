#include "render/frame_buffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>

#include "render/frame_picture.h"
#include "render/whole_numbers.h"
#include "world/grid_math.h"

namespace brickstorm {

namespace {

constexpr unsigned char kEmptyCell = 0;
constexpr std::int32_t kWordBits = 64;
constexpr char kBlankCell = ' ';
constexpr char kLineBreak = '\n';

// An inclusive range of frame rows or columns; empty when `last` < `first`.
struct CellSpan {
    std::int32_t first = 0;
    std::int32_t last = -1;
};

// The cells from `low` to `high`, both rounded to whole numbers (halves away from zero, out of
// range values saturated), clipped to 0..count-1.
CellSpan clippedSpan(double low, double high, std::int32_t count) {
    return {std::max(roundedInt(low), 0), std::min(roundedInt(high), count - 1)};
}

// The last column of `columns` at or left of x: a column c counts when x >= c.
std::int32_t lastColumnUpTo(double x, CellSpan columns) {
    if (!(x >= columns.first)) {
        return columns.first - 1;
    }
    if (x >= columns.last) {
        return columns.last;
    }
    return static_cast<std::int32_t>(flooredWhole(x));
}

// One edge of a quad, from corner i to the corner before it, as the rows see it: it crosses row
// r when exactly one of its two ends lies at or below the row (rows grow downward), that is when
// `above` < r <= `below`; a level edge crosses none. Worked out once per quad, not per row.
// Left uninitialised until set: clearing the four edges of every quad cost more than using them.
struct QuadEdge {
    double above;
    double below;
    double row;      // corner i
    double column;   // corner i
    double columns;  // from corner i to the other
    double rows;     // from corner i to the other, never zero
};

// The edges of a quad that cross any row: the first `count` of `edges`. Only those are set, and
// only they are read: clearing all four for every quad cost a tenth of the fill.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
struct QuadEdges {
    std::array<QuadEdge, 4> edges;
    std::size_t count = 0;
};

QuadEdges slantedEdges(const ScreenQuad& quad) {
    QuadEdges edges;
    const auto& p = quad.points;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const std::size_t j = (i == 0) ? p.size() - 1 : i - 1;
        if (p[i].row != p[j].row) {
            edges.edges[edges.count++] = {
                std::min(p[i].row, p[j].row), std::max(p[i].row, p[j].row), p[i].row, p[i].column,
                p[j].column - p[i].column,    p[j].row - p[i].row};
        }
    }
    return edges;
}

// Where the edges cross row r: for each crossing, in column order, the last column of `columns`
// that lies at or left of it (one before the first when none does).
struct RowCrossings {
    std::array<std::int32_t, 4> lastColumns{};
    std::size_t count = 0;
};

// Puts `column` among the crossings in column order: there are at most four, and most rows of
// most quads have two. One at a time, as each is found, so that no crossing is read back from
// memory as part of a wider load before its store has landed.
void insertSorted(RowCrossings& crossings, std::int32_t column) {
    std::size_t k = crossings.count++;
    for (; k > 0 && crossings.lastColumns[k - 1] > column; --k) {
        crossings.lastColumns[k] = crossings.lastColumns[k - 1];
    }
    crossings.lastColumns[k] = column;
}

RowCrossings rowCrossings(const QuadEdges& edges, double r, CellSpan columns) {
    RowCrossings crossings;
    for (std::size_t e = 0; e < edges.count; ++e) {
        const QuadEdge& edge = edges.edges[e];
        if (edge.above < r && r <= edge.below) {
            // The same sum, in the same order, as along the edge from corner i: the crossing is
            // bit for bit where it always was.
            const double x = edge.columns * (r - edge.row) / edge.rows + edge.column;
            insertSorted(crossings, lastColumnUpTo(x, columns));
        }
    }
    return crossings;
}

// The bits of word `w` of a row that stand for columns `first` to `last`.
std::uint64_t wordMask(std::int32_t w, std::int32_t first, std::int32_t last) {
    const std::int32_t low = std::max(first - w * kWordBits, 0);
    const std::int32_t high = std::min(last - w * kWordBits, kWordBits - 1);
    const std::uint64_t upTo =
        (high == kWordBits - 1) ? ~std::uint64_t{0} : (std::uint64_t{1} << (high + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << low) - 1);
}

// Whether the bits of `columns` in a row's words are all set.
bool allTaken(const std::uint64_t* words, CellSpan columns) {
    for (std::int32_t w = columns.first / kWordBits; w <= columns.last / kWordBits; ++w) {
        const std::uint64_t mask = wordMask(w, columns.first, columns.last);
        if ((words[w] & mask) != mask) {
            return false;
        }
    }
    return true;
}

}  // namespace

void FrameBuffer::clearFrame() {
    // Rows are refilled in place rather than rebuilt: the same empty frame without allocating.
    rows.resize(static_cast<std::size_t>(rowCount));
    for (auto& row : rows) {
        row.assign(static_cast<std::size_t>(columnCount), kEmptyCell);
    }
    // The faces are only read where a cell is filled, and every fill sets them: they need only
    // the frame's size.
    faces.resize(static_cast<std::size_t>(rowCount));
    for (auto& row : faces) {
        row.resize(static_cast<std::size_t>(columnCount));
    }
    wordsPerRow_ = static_cast<std::size_t>((columnCount + kWordBits - 1) / kWordBits);
    takenBits_.assign(wordsPerRow_ * static_cast<std::size_t>(rowCount), 0);
    filledCount = 0;
}

void FrameBuffer::resizeFrame(std::int32_t columns, std::int32_t lines) {
    columnCount = std::max(columns, 0);
    rowCount = std::max(lines, 0);
    clearFrame();
}

void FrameBuffer::fillQuad(const ScreenQuad& quad) {
    if (filledCount == columnCount * rowCount) {
        return;
    }
    const auto [left, right] = std::minmax(
        {quad.points[0].column, quad.points[1].column, quad.points[2].column, quad.points[3].column});
    const auto [top, bottom] =
        std::minmax({quad.points[0].row, quad.points[1].row, quad.points[2].row, quad.points[3].row});
    const CellSpan rowSpan = clippedSpan(top, bottom, rowCount);
    const CellSpan columnSpan = clippedSpan(left, right, columnCount);
    if (columnSpan.last < columnSpan.first) {
        return;
    }
    // Most rows of most quads lie behind nearer faces: where nothing can change, the crossings
    // (a division each) are not worked out at all, nor the edges of a quad hidden whole.
    const auto hidden = [&](std::int32_t r) {
        return allTaken(&takenBits_[static_cast<std::size_t>(r) * wordsPerRow_], columnSpan);
    };
    CellSpan open = rowSpan;
    while (open.first <= open.last && hidden(open.first)) {
        ++open.first;
    }
    while (open.first <= open.last && hidden(open.last)) {
        --open.last;
    }
    if (open.last < open.first) {
        return;
    }
    const QuadEdges edges = slantedEdges(quad);
    for (std::int32_t r = open.first; r <= open.last; ++r) {
        if (hidden(r)) {
            continue;
        }
        // Even-odd rule on each cell's own point (c, r), with no half-cell offset: the point is
        // inside when an odd number of the row's crossings lie at or right of it. That number
        // drops by one at each crossing as c grows, so the inside cells form runs between the
        // sorted crossings, and only those runs are visited. A quad thus keeps the cells on its
        // right and bottom edges, not those on its left and top edges.
        const RowCrossings crossings = rowCrossings(edges, r, columnSpan);
        for (std::size_t k = 0; k < crossings.count; ++k) {
            if ((crossings.count - k) % 2 == 0) {
                continue;  // up to crossing k, count - k crossings lie at or right: an even number
            }
            const std::int32_t from = (k == 0) ? columnSpan.first : crossings.lastColumns[k - 1] + 1;
            fillRun(quad, r, from, crossings.lastColumns[k]);
        }
    }
}

void FrameBuffer::fillRun(const ScreenQuad& quad, std::int32_t r, std::int32_t first, std::int32_t last) {
    if (last < first) {
        return;
    }
    std::uint64_t* const words = &takenBits_[static_cast<std::size_t>(r) * wordsPerRow_];
    // Plain pointers: a store through the cells' bytes could change any vector's own pointer, as
    // far as the compiler knows, which would then be read again for every cell.
    unsigned char* const cells = rows[static_cast<std::size_t>(r)].data();
    CellFace* const cellFaces = faces[static_cast<std::size_t>(r)].data();
    const CellFace face{quad.kind, quad.depth};
    std::int32_t filled = 0;
    for (std::int32_t w = first / kWordBits; w <= last / kWordBits; ++w) {
        std::uint64_t open = wordMask(w, first, last) & ~words[w];
        // A cell filled with the empty byte still looks empty, and the next face to reach it
        // fills it again: it is not marked taken.
        if (quad.fill != kEmptyCell) {
            words[w] |= open;
        }
        // The open cells of a word mostly lie in one stretch: filled a stretch at a time.
        while (open != 0) {
            const int start = std::countr_zero(open);
            const int length = std::countr_one(open >> start);
            const std::ptrdiff_t c = static_cast<std::ptrdiff_t>(w) * kWordBits + start;
            std::fill_n(cells + c, length, quad.fill);
            std::fill_n(cellFaces + c, length, face);
            filled += length;
            open = (start + length == kWordBits) ? 0 : open & ~((std::uint64_t{1} << (start + length)) - 1);
        }
    }
    filledCount += filled;
}

void FrameBuffer::presentFrame(Console& console) {
    paintFramePicture(*this, console.colourDepth(), true, picture);
    console.showPicture(picture);
    clearFrame();
}

void FrameBuffer::drawQuads(const std::vector<ScreenQuad>& quads, Console& console) {
    for (const ScreenQuad& quad : quads) {
        fillQuad(quad);
    }
    presentFrame(console);
}

std::string frameText(const FrameBuffer& frame) {
    // Sized from the rows themselves, so that a frame of any shape is written safely.
    std::size_t length = frame.rows.empty() ? 0 : frame.rows.size() - 1;
    for (const auto& row : frame.rows) {
        length += row.size() + 1;
    }
    std::string text(length, kBlankCell);
    char* out = text.data();
    for (const auto& row : frame.rows) {
        if (out != text.data()) {
            *out++ = kLineBreak;
        }
        for (const unsigned char cell : row) {
            *out++ = (cell == kEmptyCell) ? kBlankCell : static_cast<char>(cell);
        }
        *out++ = kScreenEdge;
    }
    return text;
}

}  // namespace brickstorm
