/*
 * Turns each picture into bytes and hands them to a byte sink. SinkConsole holds the sink and a
 * latch: once a delivery comes back Lost, nothing more is sent and repaint requests are no longer
 * taken. ControlSequenceConsole strips colour for a monochrome display, then sends either a whole
 * redraw or only the changed cells from its ShownPicture. It makes ShownPicture forget whenever
 * bytes are withheld or a repaint is asked for, so the next picture goes whole. PlainTextConsole
 * sends every picture whole as text and keeps the last one to resend on a repaint.
 */
#include "terminal/picture_consoles.h"

#include <algorithm>
#include <utility>

namespace brickstorm::terminal {

namespace {

// Stops at the first cell with either colour set; a picture with no lines, or only empty lines,
// counts as uncoloured.
bool coloured(const Picture& picture) {
    return std::any_of(picture.lines.begin(), picture.lines.end(), [](const CellLine& line) {
        return std::any_of(line.begin(), line.end(), [](const Cell& cell) {
            return cell.colour != kNoColour || cell.background != kNoColour;
        });
    });
}

}  // namespace

// Takes the picture by value, so the caller's picture keeps its colours; characters are left as
// they were.
Picture withoutColour(Picture picture) {
    for (CellLine& line : picture.lines) {
        for (Cell& cell : line) {
            cell.colour = kNoColour;
            cell.background = kNoColour;
        }
    }
    return picture;
}

std::string encodedText(const Picture& picture, CellEncoder encode, std::string_view lineEnd) {
    std::string text;
    for (const CellLine& line : picture.lines) {
        // Compares addresses, so lineEnd goes only between lines: two lines "ab" and "cd" give
        // "ab<lineEnd>cd", with none after the last, and no lines give an empty string.
        if (&line != &picture.lines.front()) {
            text.append(lineEnd);
        }
        for (const Cell& cell : line) {
            // Only the character is encoded; colours play no part in plain text.
            text.append(encode(cell.character));
        }
    }
    return text;
}

Delivery SinkConsole::send(std::string_view bytes) {
    // The latch set below: a lost output gets no more writes, even of new pictures.
    if (lost_) {
        return Delivery::Lost;
    }
    // Reported as delivered without touching the sink, so an empty update (two equal pictures)
    // costs nothing and cannot set the latch.
    if (bytes.empty()) {
        return Delivery::Delivered;
    }
    const Delivery delivery = sink_->deliver(bytes);
    // Only Lost latches; Withheld leaves later sends open.
    lost_ = delivery == Delivery::Lost;
    return delivery;
}

// Short-circuits, so a lost output leaves any request in the sink untaken.
bool SinkConsole::repaintRequested() { return !lost_ && sink_->takeRepaintRequest(); }

ControlSequenceConsole::ControlSequenceConsole(std::unique_ptr<ByteSink> sink, ControlSequenceDisplay display)
    : SinkConsole(std::move(sink)), display_(display), shown_(display.encode, display.fullRedraw) {}

void ControlSequenceConsole::present(const Picture& picture, PictureChange change) {
    // A monochrome display shows no colour, whatever the picture was drawn with.
    if (!display_.colour && coloured(picture)) {
        // The recursion ends after one step, because the stripped copy is no longer coloured.
        present(withoutColour(picture), change);
        return;
    }
    // Replace always goes whole; any other change is compared against what the window was last
    // known to show.
    deliver(change == PictureChange::Replace ? shown_.redraw(picture) : shown_.update(picture));
}

void ControlSequenceConsole::refresh() {
    if (repaintRequested()) {
        // Whatever the window shows now, it is not the last picture: that is sent whole, and the
        // next frame is compared with it.
        shown_.forget();
        deliver(shown_.redrawLast());
    }
}

void ControlSequenceConsole::deliver(std::string_view bytes) {
    // Lost needs nothing here: the latch already stops every later send.
    if (send(bytes) == Delivery::Withheld) {
        shown_.forget();  // the window does not get this picture: the next one goes whole
    }
}

PlainTextConsole::PlainTextConsole(std::unique_ptr<ByteSink> sink, PlainTextDisplay display)
    : SinkConsole(std::move(sink)), display_(display) {}

void PlainTextConsole::present(const Picture& picture, PictureChange) {
    last_ = encodedText(picture, display_.encode, display_.lineEnd);
    // std::exchange returns the old flag and sets it, so only the first picture goes without
    // betweenPictures; last_ is kept without the separator, so a refresh repeats just the picture.
    send(std::exchange(shownBefore_, true) ? std::string(display_.betweenPictures) + last_ : last_);
}

void PlainTextConsole::refresh() {
    // repaintRequested runs first, so a request made before any picture is still taken and
    // dropped.
    if (repaintRequested() && shownBefore_) {
        send(last_);
    }
}

}  // namespace brickstorm::terminal
