#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/colour.h"
#include "render/frame_buffer.h"
#include "render/picture.h"
#include "render/projection.h"
#include "world/vec3.h"

namespace brickstorm {

// A player's name to show above their figure: where they are (their drawn position, the
// figure's eyes), the hue of their figure, which the name takes too, and their heading, which
// turns the head the name sits on.
struct NameTag {
    std::string name;
    Vec3 position;
    std::size_t hue = 0;
    double yaw = 0.0;

    friend bool operator==(const NameTag&, const NameTag&) = default;
};

// Where a tag's name goes: its first cell and how many cells it covers, and which tag it is.
struct PlacedLabel {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t length = 0;
    std::size_t tag = 0;  // its index in the tags

    friend bool operator==(const PlacedLabel&, const PlacedLabel&) = default;
};

// Where each tag's name goes, centred on the line above its figure's head, in `frame`, whose 3D
// picture has been filled seen from `cameraPosition` and `cameraYaw` through `view`; the frame
// has `rowsPerLine` rows for each line of the picture (2 for pixels), and the places are in lines.
// A name is left out when the head is behind the camera or beyond the draw distance, outside
// the frame, or hidden: the face that filled the head's cell lies clearly nearer than the head
// (a block in between). It is left out, too, when it would not fit inside the frame, or would
// touch a name placed already: the tags earlier in the list keep their places.
std::vector<PlacedLabel> placeNameLabels(const FrameBuffer& frame, const ViewSettings& view,
                                         const std::vector<NameTag>& tags, Vec3 cameraPosition,
                                         double cameraYaw, std::int32_t rowsPerLine = 1);

// Places the names and writes them into `frame` (of one row a line), each cell of the kind of
// the tag's hue, so that it takes the figure's colour. Bytes of a name that are not printable
// ASCII show as '?'. Gives the places written, in the order of `tags`.
std::vector<PlacedLabel> writeNameLabels(FrameBuffer& frame, const ViewSettings& view,
                                         const std::vector<NameTag>& tags, Vec3 cameraPosition,
                                         double cameraYaw);

// Writes the names placed in `labels` into a painted picture, over whatever it shows there, in
// the colour of each tag's hue at `depth` on the terminal's own background.
void writeNameLabels(Picture& picture, const std::vector<PlacedLabel>& labels,
                     const std::vector<NameTag>& tags, ColourDepth depth);

}  // namespace brickstorm
