#include "screens/screens.h"

#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "render/name_labels.h"
#include "render/pixel_picture.h"
#include "render/scene.h"
#include "screens/screen_texts.h"
#include "screens/text_screen.h"

namespace brickstorm {

namespace {

// What one pass draws, copied out of the shared state so that it can be drawn without the lock.
struct TextRequest {
    ScreenLines lines;
    std::size_t bannerLines = 0;
    bool firstDrawing = true;  // false when a screen already shown is drawn again at a new size
};
// The enemies' faces and the names are copied into the render thread's own lists
// (ShownPictures::enemyFaces and nameTags), whose memory is kept from pass to pass.
struct ViewRequest {
    std::shared_ptr<const FaceChunks> levelFaces;
    Vec3 cameraPosition;
    double cameraYaw = 0.0;
    ViewSettings view;
};
using ScreenRequest = std::variant<std::monostate, TextRequest, ViewRequest>;

bool isTextScreen(const std::string& name) {
    return name == kScreenIntro || name == kScreenLevelIntro || name == kScreenDeath || name == kScreenClosing;
}

TextRequest textRequest(const RenderState& render, const ControlNames& controls) {
    const std::string& name = render.drawScreen;
    if (name == kScreenIntro) {
        return TextRequest{titleScreenLines(), kTitleBannerLines};
    }
    if (name == kScreenLevelIntro) {
        return TextRequest{levelScreenLines(render.shownLevel, controls, render.shownTitle)};
    }
    if (name == kScreenClosing) {
        return TextRequest{closingScreenLines(render.shownLevel, render.shownFirstLevel)};
    }
    return TextRequest{deathScreenLines(render.deathMessage)};
}

// A text screen is drawn once; a screen already drawn only again when the layout has changed
// since, so that a resized window shows it whole at its new size.
ScreenRequest takeRequest(const RenderState& render, bool layoutChanged, const ControlNames& controls,
                          ShownPictures& shown) {
    const bool text = isTextScreen(render.drawScreen);
    if (render.screenDrawn && !(text && layoutChanged)) {
        return {};
    }
    if (text) {
        TextRequest request = textRequest(render, controls);
        request.firstDrawing = !render.screenDrawn;
        return request;
    }
    if (render.drawScreen == kScreenGame) {
        // Faces and camera are taken together: a frame never mixes two ticks.
        shown.enemyFaces.assign(render.enemyFaces.begin(), render.enemyFaces.end());
        shown.nameTags.assign(render.nameTags.begin(), render.nameTags.end());
        return ViewRequest{render.levelFaces, render.cameraPosition, render.cameraYaw, render.view};
    }
    return {};
}

// In a window below the smallest, a notice takes the place of every screen.
void drawSmallWindowNotice(const PictureLayout& layout, Console& console) {
    console.showScreen(textScreenPicture(smallWindowLines(layout.columns), layout.columns, layout.lines));
}

void drawText(const TextRequest& request, const PictureLayout& layout, Console& console) {
    if (!layout.fitted) {
        console.showScreen(textScreenPicture(request.lines));
        return;
    }
    if (belowSmallestWindow(layout)) {
        drawSmallWindowNotice(layout, console);
        return;
    }
    console.showScreen(
        textScreenPicture(fitScreenLines(request.lines, request.bannerLines, layout.columns, layout.lines),
                          layout.columns, layout.lines));
}

// The frame's size in samples and the view projected onto it: the full picture's, or the
// window's cells; twice as many rows, each half a cell, for pixels. The full picture is made
// for square cells.
struct ViewFrame {
    std::int32_t columns = kFrameColumns;
    std::int32_t rows = kFrameRows;
    ViewSettings view;
};

ViewFrame viewFrame(const ViewSettings& full, const PictureLayout& layout, bool pixels) {
    const std::int32_t columns = layout.fitted ? layout.columns : kFrameColumns;
    const std::int32_t lines = layout.fitted ? layout.lines : kFrameRows;
    if (pixels) {
        const double aspect = layout.fitted ? layout.cellAspect : 1.0;
        return {columns, lines * 2, pixelView(full, columns, lines, aspect)};
    }
    if (layout.fitted) {
        return {columns, lines, fittedView(full, columns, lines, layout.cellAspect)};
    }
    return {columns, lines, full};
}

void drawView(ViewRequest& request, const PictureLayout& layout, Console& console, ShownPictures& shown) {
    FrameBuffer& frame = shown.frame;
    if (layout.fitted && belowSmallestWindow(layout)) {
        drawSmallWindowNotice(layout, console);
        return;
    }
    const std::optional<ColourDepth> colour = console.colourDepth();
    const bool pixels = layout.view == ViewStyle::Pixels && colour && console.showsHalfBlocks();
    const ViewFrame target = viewFrame(request.view, layout, pixels);
    if (frame.columnCount != target.columns || frame.rowCount != target.rows) {
        frame.resizeFrame(target.columns, target.rows);
    }
    static const FaceChunks kNoLevel;
    const FaceChunks& level = request.levelFaces ? *request.levelFaces : kNoLevel;
    for (const ScreenQuad& quad : renderScene(target.view, level, shown.enemyFaces, request.cameraPosition,
                                              request.cameraYaw, shown.scene)) {
        frame.fillQuad(quad);
    }
    // The names go over the finished scene: whether a block hides a figure is known only then.
    if (pixels) {
        const std::vector<PlacedLabel> labels =
            placeNameLabels(frame, target.view, shown.nameTags, request.cameraPosition, request.cameraYaw, 2);
        paintPixelPicture(frame, *colour, true, frame.picture);
        writeNameLabels(frame.picture, labels, shown.nameTags, *colour);
        console.showPicture(frame.picture);
        frame.clearFrame();
        return;
    }
    writeNameLabels(frame, target.view, shown.nameTags, request.cameraPosition, request.cameraYaw);
    frame.presentFrame(console);
}

}  // namespace

void drawScreens(GameState& state, std::mutex& stateLock, Console& console, const PictureLayout& layout,
                 ShownPictures& shown, const ControlNames& controls) {
    const bool layoutChanged = shown.layout && *shown.layout != layout;
    ScreenRequest request;
    {
        const std::lock_guard lock(stateLock);
        request = takeRequest(state.render, layoutChanged, controls, shown);
    }
    if (auto* text = std::get_if<TextRequest>(&request)) {
        drawText(*text, layout, console);
        shown.layout = layout;
        if (text->firstDrawing) {
            // Raised only now that the screen is out in full (or, in a window too small for it,
            // the notice that asks for a larger one, so that keys still work there): until then
            // no key may leave it. Nothing can replace the request meanwhile, since every switch
            // waits for this flag. A screen drawn again leaves the flag alone: by then a key may
            // already have moved on to the next screen.
            const std::lock_guard lock(stateLock);
            state.render.screenDrawn = true;
        }
    } else if (auto* view = std::get_if<ViewRequest>(&request)) {
        drawView(*view, layout, console, shown);
        shown.layout = layout;
    }
}

void drawScreens(GameState& state, std::mutex& stateLock, Console& console) {
    ShownPictures none;
    drawScreens(state, stateLock, console, PictureLayout{}, none);
}

}  // namespace brickstorm
