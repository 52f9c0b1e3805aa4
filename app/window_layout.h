#pragma once

#include <string>

#include "render/console.h"
#include "screens/picture_layout.h"

namespace brickstorm::app {

// The layout for the terminal's window as it is now, or the fallback one when its size cannot
// be read: asked on every pass that draws, so that a resized window is drawn at its new size on
// the next one.
PictureLayout windowLayoutNow(const LayoutOptions& options);

// What to tell once the terminal is given back when the view asked for cannot be drawn on
// `console` (pixels on a monochrome console, or one without UTF-8): a line for standard error,
// or nothing.
std::string viewFallbackLine(ViewStyle asked, const Console& console);

// The terminal window's height now, in lines; 0 when it cannot be read.
int windowLinesNow();

}  // namespace brickstorm::app
