#include "render/pixel_picture.h"

#include <cstddef>

#include "render/pixel_palette.h"

namespace brickstorm {

namespace {

constexpr unsigned char kEmptyPixel = 0;

// The pixels of one frame row, coloured along it. Pixels next to each other mostly come from one
// face: its shade is looked up once for the run, and each pixel only picks its dithered colour.
class RowColours {
public:
    RowColours(const FrameBuffer& frame, const PixelPalette& palette, std::size_t row)
        : cells_(frame.rows[row]),
          faces_(frame.faces[row]),
          palette_(palette),
          row_(static_cast<std::int32_t>(row)),
          backdrop_(row_ < frame.rowCount / 2 ? palette.sky() : palette.ground()) {}

    // The colour of pixel `column`: its face's, or the sky's above the horizon (the frame's
    // middle row) and the void's below it.
    CellColour at(std::size_t column) {
        if (cells_[column] == kEmptyPixel) {
            return backdrop_;
        }
        const CellFace& face = faces_[column];
        if (shade_ == nullptr || face.kind != kind_ || face.depth != depth_) {
            kind_ = face.kind;
            depth_ = face.depth;
            shade_ = &palette_.shade(kind_, pixelFogLevel(depth_));
        }
        return ditherThreshold(static_cast<std::int32_t>(column), row_) < shade_->share ? shade_->darker
                                                                                        : shade_->lighter;
    }

private:
    const std::vector<unsigned char>& cells_;
    const std::vector<CellFace>& faces_;
    const PixelPalette& palette_;
    std::int32_t row_;
    CellColour backdrop_;
    FaceKind kind_ = FaceKind::BlockSideX;
    float depth_ = 0.0F;
    const PixelShade* shade_ = nullptr;
};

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
        RowColours upper(frame, palette, line * 2);
        RowColours lower(frame, palette, line * 2 + 1);
        for (std::size_t c = 0; c < columns; ++c) {
            cells[c] = Cell{kUpperHalfBlock, upper.at(c), lower.at(c)};
        }
        if (withEdge) {
            cells.back() = Cell{static_cast<unsigned char>(kScreenEdge)};
        }
    }
}

void drawPixelQuads(FrameBuffer& frame, const std::vector<ScreenQuad>& quads, ColourDepth depth,
                    Console& console) {
    for (const ScreenQuad& quad : quads) {
        frame.fillQuad(quad);
    }
    paintPixelPicture(frame, depth, true, frame.picture);
    console.showPicture(frame.picture);
    frame.clearFrame();
}

}  // namespace brickstorm
