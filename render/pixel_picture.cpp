#include "render/pixel_picture.h"

#include <cstddef>

#include "render/pixel_palette.h"

namespace brickstorm {

namespace {

constexpr unsigned char kEmptyPixel = 0;

// The colour of pixel `column` of frame row `row`: its face's, or the sky's above the horizon
// (the frame's middle row) and the void's below it.
CellColour pixelColour(const FrameBuffer& frame, const PixelPalette& palette, std::size_t row, std::size_t column) {
    const auto r = static_cast<std::int32_t>(row);
    if (frame.rows[row][column] == kEmptyPixel) {
        return r < frame.rowCount / 2 ? palette.sky() : palette.ground();
    }
    const CellFace& face = frame.faces[row][column];
    return palette.faceColour(face.kind, face.depth, static_cast<std::int32_t>(column), r);
}

}  // namespace

ViewSettings pixelView(const ViewSettings& full, std::int32_t columns, std::int32_t lines, double cellAspect) {
    return fittedView(full, columns, lines * 2, cellAspect / 2.0);
}

void paintPixelPicture(const FrameBuffer& frame, ColourDepth depth, bool withEdge, Picture& into) {
    const PixelPalette& palette = pixelPalette(depth);
    const std::size_t lines = frame.rows.size() / 2;
    const auto columns = static_cast<std::size_t>(frame.columnCount);
    into.lines.resize(lines);
    for (std::size_t line = 0; line < lines; ++line) {
        CellLine& cells = into.lines[line];
        cells.resize(columns + (withEdge ? 1 : 0));
        for (std::size_t c = 0; c < columns; ++c) {
            cells[c] = Cell{kUpperHalfBlock, pixelColour(frame, palette, line * 2, c),
                            pixelColour(frame, palette, line * 2 + 1, c)};
        }
        if (withEdge) {
            cells.back() = Cell{static_cast<unsigned char>(kScreenEdge)};
        }
    }
}

void drawPixelQuads(FrameBuffer& frame, const std::vector<ScreenQuad>& quads, ColourDepth depth, Console& console) {
    for (const ScreenQuad& quad : quads) {
        frame.fillQuad(quad);
    }
    paintPixelPicture(frame, depth, true, frame.picture);
    console.showPicture(frame.picture);
    frame.clearFrame();
}

}  // namespace brickstorm
