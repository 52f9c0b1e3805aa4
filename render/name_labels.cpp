#include "render/name_labels.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "render/palette.h"
#include "render/scene.h"

namespace brickstorm {

namespace {

// The middle of a figure's head above its position, its top, and how far the top's corners lie
// from the middle along each axis before the head is turned (the model's own measures).
constexpr double kHeadMiddle = 0.1;
constexpr double kHeadTop = 0.2;
constexpr double kHeadReach = 0.1;
// A face nearer than the head by more than this hides it: the figure's own faces lie within
// a fifth of a cell of its centre, and a block in between is at least half a cell nearer.
constexpr double kHidingMargin = 0.5;

constexpr unsigned char kEmptyCell = 0;

// A point of the world seen through the view: its frame cell and its depth.
struct SeenPoint {
    std::int32_t column = 0;
    std::int32_t row = 0;
    double depth = 0.0;
};

// Where `point` shows, projected as the renderer projects a face's corner; nothing behind the
// camera or beyond the draw distance.
std::optional<SeenPoint> seenPoint(const ViewSettings& view, Vec3 point, Vec3 cameraPosition,
                                   double cameraYaw) {
    FaceList corner{Face{{point, point, point, point}}};
    translateFaces(corner, -cameraPosition.x, -cameraPosition.y, -cameraPosition.z);
    rotateFaces(corner, -cameraYaw);
    const double depth = corner.front().corners[0].z;
    if (!(depth > kNearDepth) || depth > kDrawDistance) {
        return std::nullopt;
    }
    const ScreenPoint at = projectFace(view, corner.front()).points[0];
    return SeenPoint{static_cast<std::int32_t>(at.column), static_cast<std::int32_t>(at.row), depth};
}

bool inFrame(const FrameBuffer& frame, std::int32_t column, std::int32_t row) {
    return column >= 0 && row >= 0 && column < frame.columnCount && row < frame.rowCount;
}

// Whether a face clearly nearer than the head filled the head's cell.
bool hidden(const FrameBuffer& frame, const SeenPoint& head) {
    const auto row = static_cast<std::size_t>(head.row);
    const auto column = static_cast<std::size_t>(head.column);
    return frame.rows[row][column] != kEmptyCell &&
           frame.faces[row][column].depth < head.depth - kHidingMargin;
}

// Two names touch when they share a line and no blank cell lies between them.
bool touches(const PlacedLabel& a, const PlacedLabel& b) {
    return a.row == b.row && a.column <= b.column + b.length && b.column <= a.column + a.length;
}

// The highest line the top of the head reaches: the corner nearest the camera shows highest.
// Nothing when the head's top is not wholly in front of the camera.
std::optional<std::int32_t> headTopRow(const ViewSettings& view, const NameTag& tag, Vec3 cameraPosition,
                                       double cameraYaw) {
    constexpr double r = kHeadReach;
    FaceList top{
        Face{{Vec3{-r, kHeadTop, r}, Vec3{r, kHeadTop, r}, Vec3{r, kHeadTop, -r}, Vec3{-r, kHeadTop, -r}}}};
    rotateFaces(top, tag.yaw);
    translateFaces(top, tag.position.x, tag.position.y, tag.position.z);
    std::optional<std::int32_t> highest;
    for (const Vec3& corner : top.front().corners) {
        const std::optional<SeenPoint> seen = seenPoint(view, corner, cameraPosition, cameraYaw);
        if (!seen) {
            return std::nullopt;
        }
        highest = std::min(highest.value_or(seen->row), seen->row);
    }
    return highest;
}

// The place of a tag's name in the frame, in lines of `rowsPerLine` rows, if it has one.
std::optional<PlacedLabel> placeFor(const FrameBuffer& frame, const ViewSettings& view, const NameTag& tag,
                                    Vec3 cameraPosition, double cameraYaw, std::int32_t rowsPerLine) {
    const Vec3 middle{tag.position.x, tag.position.y + kHeadMiddle, tag.position.z};
    const std::optional<SeenPoint> head = seenPoint(view, middle, cameraPosition, cameraYaw);
    const std::optional<std::int32_t> topRow = headTopRow(view, tag, cameraPosition, cameraYaw);
    if (!head || !topRow || !inFrame(frame, head->column, head->row) || hidden(frame, *head)) {
        return std::nullopt;
    }
    const auto length = static_cast<std::int32_t>(tag.name.size());
    // A face fills the rows below its top edge's row, not that row: the row of the top of the
    // head is the last one above it, and the name goes on the last line wholly above the head.
    const std::int32_t line = (*topRow + 1) / rowsPerLine - 1;
    const PlacedLabel label{line, head->column - length / 2, length};
    const std::int32_t lines = frame.rowCount / rowsPerLine;
    const bool fits =
        label.row >= 0 && label.row < lines && label.column >= 0 && label.column + length <= frame.columnCount;
    if (length == 0 || !fits) {
        return std::nullopt;
    }
    return label;
}

unsigned char shownByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 127 ? byte : static_cast<unsigned char>('?');
}

void writeLabel(FrameBuffer& frame, const PlacedLabel& label, const NameTag& tag) {
    const auto row = static_cast<std::size_t>(label.row);
    for (std::int32_t i = 0; i < label.length; ++i) {
        const auto column = static_cast<std::size_t>(label.column) + static_cast<std::size_t>(i);
        unsigned char& cell = frame.rows[row][column];
        if (cell == kEmptyCell) {
            ++frame.filledCount;
        }
        cell = shownByte(tag.name[static_cast<std::size_t>(i)]);
        frame.faces[row][column] = {playerKind(tag.hue), 0.0F};
    }
}

}  // namespace

std::vector<PlacedLabel> placeNameLabels(const FrameBuffer& frame, const ViewSettings& view,
                                         const std::vector<NameTag>& tags, Vec3 cameraPosition,
                                         double cameraYaw, std::int32_t rowsPerLine) {
    std::vector<PlacedLabel> placed;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        std::optional<PlacedLabel> label =
            placeFor(frame, view, tags[i], cameraPosition, cameraYaw, rowsPerLine);
        if (!label || std::any_of(placed.begin(), placed.end(),
                                  [&](const PlacedLabel& other) { return touches(*label, other); })) {
            continue;
        }
        label->tag = i;
        placed.push_back(*label);
    }
    return placed;
}

std::vector<PlacedLabel> writeNameLabels(FrameBuffer& frame, const ViewSettings& view,
                                         const std::vector<NameTag>& tags, Vec3 cameraPosition,
                                         double cameraYaw) {
    std::vector<PlacedLabel> placed = placeNameLabels(frame, view, tags, cameraPosition, cameraYaw);
    for (const PlacedLabel& label : placed) {
        writeLabel(frame, label, tags[label.tag]);
    }
    return placed;
}

void writeNameLabels(Picture& picture, const std::vector<PlacedLabel>& labels,
                     const std::vector<NameTag>& tags, ColourDepth depth) {
    for (const PlacedLabel& label : labels) {
        const NameTag& tag = tags[label.tag];
        const CellColour colour = stepColour(playerKind(tag.hue), 0, depth);
        CellLine& line = picture.lines[static_cast<std::size_t>(label.row)];
        for (std::int32_t i = 0; i < label.length; ++i) {
            line[static_cast<std::size_t>(label.column) + static_cast<std::size_t>(i)] =
                Cell{shownByte(tag.name[static_cast<std::size_t>(i)]), colour, kNoColour};
        }
    }
}

}  // namespace brickstorm
