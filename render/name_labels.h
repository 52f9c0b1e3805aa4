#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render/frame_buffer.h"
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

// Where a tag's name was put: its first cell and how many cells it covers.
struct PlacedLabel {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t length = 0;

    friend bool operator==(const PlacedLabel&, const PlacedLabel&) = default;
};

// Writes each tag's name, centred on the line above its figure's head, into `frame`, whose 3D
// picture has been filled seen from `cameraPosition` and `cameraYaw` through `view`. A name is
// left out when the head is behind the camera or beyond the draw distance, outside the frame,
// or hidden: the face that filled the head's cell lies clearly nearer than the head (a block in
// between). It is left out, too, when it would not fit inside the frame, or would touch a name
// already written: the tags earlier in the list keep their places. Bytes of a name that are not
// printable ASCII show as '?'. Gives the place of each name written, in the order of `tags`.
std::vector<PlacedLabel> writeNameLabels(FrameBuffer& frame, const ViewSettings& view,
                                         const std::vector<NameTag>& tags, Vec3 cameraPosition,
                                         double cameraYaw);

}  // namespace brickstorm
