#pragma once

#include <cstdint>
#include <vector>

#include "render/colour.h"
#include "render/console.h"
#include "render/frame_buffer.h"
#include "render/picture.h"
#include "render/projection.h"

namespace brickstorm {

// How the 3D view is drawn: in shade characters, one sample a cell; or in pixels, two square
// ones a cell, each in the colour of the face drawn there.
enum class ViewStyle : std::uint8_t { Shades, Pixels };

// The byte of the upper half block, which shows a cell's upper pixel in its foreground and the
// lower one in its background.
inline constexpr unsigned char kUpperHalfBlock = 223;

// The pixel view's settings for `columns` x `lines` cells of the shape `cellAspect`: twice the
// rows, each half a cell tall, so that the view covers the same angles as the shade view fitted
// to those cells and the same depth rules decide each pixel.
ViewSettings pixelView(const ViewSettings& full, std::int32_t columns, std::int32_t lines, double cellAspect);

// The picture of a frame of pixels (twice as many rows as the picture has lines): every cell the
// upper half block in its two pixels' colours, a face's by its kind, side and distance, and the
// sky's or the void's where none is; each line closed by the uncoloured edge when `withEdge`.
// Painted into `into`, whose lines keep their memory: the same size again allocates nothing.
void paintPixelPicture(const FrameBuffer& frame, ColourDepth depth, bool withEdge, Picture& into);

// Fills every quad in order into `frame` (of pixels), shows its picture on the console, and
// empties it.
void drawPixelQuads(FrameBuffer& frame, const std::vector<ScreenQuad>& quads, ColourDepth depth,
                    Console& console);

}  // namespace brickstorm
