// Captures the 3D view of the built-in level, fitted to a window, as the game draws it:
//
//     brickstorm_capture_view COLUMNS LINES X Y Z YAW shades
//     brickstorm_capture_view COLUMNS LINES X Y Z YAW pixels FILE.png [SCALE]
//
// COLUMNS x LINES is the view's size in cells, on cells twice as tall as wide. In shades the
// view's characters go to standard output in UTF-8. In pixels every cell is the same half block,
// which says nothing as text: the pixels, two to a cell at 24-bit colour, go to FILE.png (an
// image of COLUMNS x 2 LINES pixels, each drawn SCALE x SCALE
// image pixels, 1 by default), and standard output gets the
// view's size.

#include <algorithm>
#include <array>
#include <cstdint>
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
#include "tools/number_arguments.h"
#include "world/display_text.h"
#include "world/level.h"
#include "world/level_table.h"

namespace {

using namespace brickstorm;

constexpr std::string_view kUsage =
    "usage: brickstorm_capture_view COLUMNS LINES X Y Z YAW shades\n"
    "       brickstorm_capture_view COLUMNS LINES X Y Z YAW pixels FILE.png [SCALE]\n";
constexpr double kCellAspect = 2.0;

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

// PNG's checksum of each chunk: the CRC-32 of ISO 3309, worked out bit by bit (an image or two
// per run needs no table).
std::uint32_t crc32(std::string_view bytes) {
    constexpr std::uint32_t kPolynomial = 0xEDB88320U;
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1U) != 0 ? (crc >> 1U) ^ kPolynomial : crc >> 1U;
        }
    }
    return ~crc;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> static_cast<unsigned>(shift)) & 0xFFU));
    }
}

void appendChunk(std::string& out, std::string_view type, const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    out += typed;
    appendBigEndian(out, crc32(typed));
}

// The zlib stream of `raw` in stored (uncompressed) blocks: larger than need be, and simple.
std::string storedZlib(const std::string& raw) {
    constexpr std::size_t kMostStored = 65535;
    std::string out{"\x78\x01"};
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char byte : raw) {
        a = (a + static_cast<unsigned char>(byte)) % 65521U;
        b = (b + a) % 65521U;
    }
    for (std::size_t at = 0; at == 0 || at < raw.size(); at += kMostStored) {
        const std::size_t length = std::min(kMostStored, raw.size() - at);
        out.push_back(at + length >= raw.size() ? '\x01' : '\x00');
        const auto size = static_cast<std::uint16_t>(length);
        const auto complement = static_cast<std::uint16_t>(~size);
        out.push_back(static_cast<char>(size & 0xFFU));
        out.push_back(static_cast<char>(size >> 8U));
        out.push_back(static_cast<char>(complement & 0xFFU));
        out.push_back(static_cast<char>(complement >> 8U));
        out.append(raw, at, length);
    }
    appendBigEndian(out, (b << 16U) | a);
    return out;
}

// The pixels as the terminal shows them at 24-bit colour, as a PNG image, each pixel `scale`
// times as wide and as tall.
std::string pixelImage(const FrameBuffer& frame, int scale) {
    Picture picture;
    paintPixelPicture(frame, ColourDepth::Direct24, false, picture);
    std::string raw;
    for (const CellLine& line : picture.lines) {
        for (const bool upper : {true, false}) {
            std::string row(1, '\0');  // no filter
            for (const Cell& cell : line) {
                const Rgb rgb = shownRgb(upper ? cell.colour : cell.background);
                for (int i = 0; i < scale; ++i) {
                    row.push_back(static_cast<char>(rgb.red));
                    row.push_back(static_cast<char>(rgb.green));
                    row.push_back(static_cast<char>(rgb.blue));
                }
            }
            for (int i = 0; i < scale; ++i) {
                raw += row;
            }
        }
    }
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(frame.columnCount * scale));
    appendBigEndian(header, static_cast<std::uint32_t>(frame.rowCount * scale));
    header += std::string{"\x08\x02\x00\x00\x00", 5};  // 8 bits a channel, red green blue
    std::string image{"\x89PNG\r\n\x1a\n"};
    appendChunk(image, "IHDR", header);
    appendChunk(image, "IDAT", storedZlib(raw));
    appendChunk(image, "IEND", "");
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view style = argc >= 8 ? argv[7] : "";
    if (!((argc == 8 && style == "shades") || ((argc == 9 || argc == 10) && style == "pixels"))) {
        std::cerr << kUsage;
        return 2;
    }
    const auto read = tools::numberArguments<6>(argv);
    if (!read) {
        std::cerr << kUsage;
        return 2;
    }
    const std::array<double, 6>& numbers = *read;
    const auto columns = static_cast<std::int32_t>(numbers[0]);
    const auto lines = static_cast<std::int32_t>(numbers[1]);
    const Vec3 camera{numbers[2], numbers[3], numbers[4]};
    if (style == "shades") {
        printShades(drawnFrame(fittedView(ViewSettings{}, columns, lines, kCellAspect), camera, numbers[5]));
        return 0;
    }
    const FrameBuffer frame =
        drawnFrame(pixelView(ViewSettings{}, columns, lines, kCellAspect), camera, numbers[5]);
    constexpr double kLargestScale = 16.0;
    const std::optional<double> scale = argc == 10 ? tools::numberArgument(argv[9]) : 1.0;
    if (!scale || *scale < 1.0 || *scale > kLargestScale) {
        std::cerr << kUsage;
        return 2;
    }
    if (const platform::FileWriteResult written =
            platform::writeFileAtomically(argv[8], pixelImage(frame, static_cast<int>(*scale)));
        !written) {
        std::cerr << "brickstorm_capture_view: cannot write the image: " << escapedForDisplay(written.problem)
                  << '\n';
        return 1;
    }
    std::cout << columns << " x " << lines << " cells, " << frame.columnCount << " x " << frame.rowCount
              << " pixels in " << argv[8] << '\n';
    return 0;
}
