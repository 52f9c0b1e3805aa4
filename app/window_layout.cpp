/*
 * Reads the terminal window's size anew on each call, to pick a picture layout or give a height,
 * and words the pixel view's fallback notice.
 */
#include "app/window_layout.h"

#include <optional>

#include "platform/terminal.h"

namespace brickstorm::app {

PictureLayout windowLayoutNow(const LayoutOptions& options) {
    const auto window = platform::windowSize();
    if (!window) {
        return chooseLayout(std::nullopt, options);
    }
    return chooseLayout(WindowSize{window->columns, window->lines, window->cellAspect}, options);
}

std::string viewFallbackLine(ViewStyle asked, const Console& console) {
    // Empty unless pixels were asked for and the console cannot show half blocks.
    if (asked != ViewStyle::Pixels || console.showsHalfBlocks()) {
        return {};
    }
    return "brickstorm: the pixel view needs colour and a UTF-8 terminal; drawing shades\n";
}

int windowLinesNow() {
    const auto window = platform::windowSize();
    return window ? window->lines : 0;
}

}  // namespace brickstorm::app
