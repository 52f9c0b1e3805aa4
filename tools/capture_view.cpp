// Captures the 3D view of the built-in level, fitted to a window, as the game draws it:
//
//     brickstorm_capture_view COLUMNS LINES X Y Z YAW shades
//     brickstorm_capture_view COLUMNS LINES X Y Z YAW pixels FILE.ppm
//
// COLUMNS x LINES is the view's size in cells, on cells twice as tall as wide. In shades the
// view's characters go to standard output in UTF-8. In pixels every cell is the same half block,
// which says nothing as text: the pixels, two to a cell at 24-bit colour, go to FILE.ppm (a
// binary PPM image of COLUMNS x 2 LINES pixels), and standard output gets the view's size.

#include <array>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_writing.h"
#include "render/colour.h"
#include "render/frame_buffer.h"
#include "render/frame_picture.h"
#include "render/level_geometry.h"
#include "render/pixel_picture.h"
#include "render/scene.h"
#include "terminal/output_encoding.h"
#include "world/display_text.h"
#include "world/level.h"
#include "world/level_table.h"

namespace {

using namespace brickstorm;

constexpr std::string_view kUsage =
    "usage: brickstorm_capture_view COLUMNS LINES X Y Z YAW shades\n"
    "       brickstorm_capture_view COLUMNS LINES X Y Z YAW pixels FILE.ppm\n";
constexpr double kCellAspect = 2.0;

std::optional<double> parseNumber(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

FrameBuffer drawnFrame(const ViewSettings& view, Vec3 camera, double yaw) {
    FrameBuffer frame(view.columns, view.rows);
    for (const ScreenQuad& quad : renderView(view, buildLevelFaces(Level(levelTable()[0])), camera, yaw)) {
        frame.fillQuad(quad);
    }
    return frame;
}

void printShades(const FrameBuffer& frame) {
    for (const CellLine& line : viewPicture(frame, std::nullopt).lines) {
        for (const Cell& cell : line) {
            std::cout << terminal::encodeUtf8Cell(cell.character);
        }
        std::cout << '\n';
    }
}

// The pixels as the terminal shows them at 24-bit colour, as a binary PPM image.
std::string pixelImage(const FrameBuffer& frame) {
    Picture picture;
    paintPixelPicture(frame, ColourDepth::Direct24, false, picture);
    std::string image = "P6\n" + std::to_string(frame.columnCount) + ' ' + std::to_string(frame.rowCount) + "\n255\n";
    for (const CellLine& line : picture.lines) {
        for (const bool upper : {true, false}) {
            for (const Cell& cell : line) {
                const Rgb rgb = shownRgb(upper ? cell.colour : cell.background);
                image.push_back(static_cast<char>(rgb.red));
                image.push_back(static_cast<char>(rgb.green));
                image.push_back(static_cast<char>(rgb.blue));
            }
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view style = argc >= 8 ? argv[7] : "";
    if (!((argc == 8 && style == "shades") || (argc == 9 && style == "pixels"))) {
        std::cerr << kUsage;
        return 2;
    }
    std::array<double, 6> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto number = parseNumber(argv[i + 1]);
        if (!number) {
            std::cerr << kUsage;
            return 2;
        }
        numbers[i] = *number;
    }
    const auto columns = static_cast<std::int32_t>(numbers[0]);
    const auto lines = static_cast<std::int32_t>(numbers[1]);
    const Vec3 camera{numbers[2], numbers[3], numbers[4]};
    if (style == "shades") {
        printShades(drawnFrame(fittedView(ViewSettings{}, columns, lines, kCellAspect), camera, numbers[5]));
        return 0;
    }
    const FrameBuffer frame = drawnFrame(pixelView(ViewSettings{}, columns, lines, kCellAspect), camera, numbers[5]);
    if (const platform::FileWriteResult written = platform::writeFileAtomically(argv[8], pixelImage(frame));
        !written) {
        std::cerr << "brickstorm_capture_view: cannot write the image: " << escapedForDisplay(written.problem) << '\n';
        return 1;
    }
    std::cout << columns << " x " << lines << " cells, " << frame.columnCount << " x " << frame.rowCount
              << " pixels in " << argv[8] << '\n';
    return 0;
}
