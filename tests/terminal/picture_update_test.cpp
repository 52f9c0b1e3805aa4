/*
 * Checks the exact bytes the terminal is sent to turn one picture into another. changedCellsBytes
 * compares a shown picture with the next one and writes only the cells that differ, with cursor
 * moves and colour sequences; wholePictureBytes clears the screen and writes a picture in full.
 * ShownPicture keeps the last picture it sent and, on each update, picks one of the two. Most
 * tests run a table of cases and compare byte for byte, naming the failing case.
 */
#include "terminal/picture_update.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal/output_encoding.h"
#include "terminal/shown_picture.h"
#include "terminal/terminal_sequences.h"

namespace brickstorm::terminal {
namespace {

// Passed wherever the code under test needs a per-cell encoder, so every expectation below holds
// the UTF-8 form of each game byte.
std::string_view utf8Cell(unsigned char character) { return encodeByte(character, Charset::Utf8); }

// One table row: the picture on screen, the picture to show next, and every byte expected for the
// change; `name` is printed when the row fails.
struct PicturePair {
    const char* name;
    std::string_view shown;
    std::string_view next;
    std::string_view sent;
};

// The enemy's head (248) over its body (246), one column further right in the second picture.
constexpr PicturePair kPairs[] = {
    {"identical pictures", "ab#\ncd#", "ab#\ncd#", ""},
    {"one cell changed", "abc#\ndef#", "abc#\ndXf#", "\x1b[2;2HX"},
    {"an enemy one column further", "      #\n  \xF8   #\n  \xF6   #", "      #\n   \xF8  #\n   \xF6  #",
     "\x1b[2;3H \xC2\xB0\x1b[3;3H \xC3\xB7"},
    {"an unchanged cell between two changes is sent again", "abcdefghij#", "aXcXefghij#", "\x1b[1;2HXcX"},
    {"the cursor skips a long unchanged stretch", "abcdefghijklmnop#", "XbcdefghijklmnYp#",
     "\x1b[1HX\x1b[13CY"},
    {"a line changed but for its first cell goes whole", "abcd#", "aXYZW", "\x1b[1HaXYZW"},
    {"a turn: new shades over the old", "\xB0\xB0\xB1\xB1  #\n\xB2\xB2\xDB\xDB  #",
     "  \xB0\xB0\xB1\xB1#\n  \xB2\xB2\xDB\xDB#",
     "\x1b[1H  \xE2\x96\x91\xE2\x96\x91\xE2\x96\x92\xE2\x96\x92"
     "\x1b[2H  \xE2\x96\x93\xE2\x96\x93\xE2\x96\x88\xE2\x96\x88"},
    {"a wholly different picture", "ab#\ncd#", "xy#\nzw#", "\x1b[1Hxy\x1b[2Hzw"},
};

// Each row is checked on its own, so a failure names its row and the others still run.
TEST(PictureUpdate, SendsTheChangedRunsOrTheWholeLineWhicheverIsShorter) {
    for (const PicturePair& pair : kPairs) {
        EXPECT_EQ(changedCellsBytes(pictureFromText(pair.shown), pictureFromText(pair.next), utf8Cell),
                  pair.sent)
            << pair.name;
    }
}

// The empty middle line sends nothing, and the third line gets a cursor move; the first line
// follows the clear directly with no move.
TEST(PictureUpdate, AWholePictureIsAClearAndEveryLinePlacedByTheCursor) {
    EXPECT_EQ(wholePictureBytes(pictureFromText("ab#\n\n\xB0#"), utf8Cell),
              std::string(kClearScreen) + "ab#\x1b[3H\xE2\x96\x91#");
}

// `text` with its non-blank cells coloured by `colours`, one letter a cell: 'r' red, 'b' blue
// (palette colours), 'n' basic bright red, 'f' basic red written faint, anything else none.
Picture colouredPicture(std::string_view text, std::string_view colours) {
    // `colours` must hold one letter per cell plus one per line break, since it is read without a
    // bounds check.
    Picture picture = pictureFromText(text);
    std::size_t at = 0;
    for (CellLine& line : picture.lines) {
        for (Cell& cell : line) {
            const char letter = colours[at++];
            switch (letter) {
            case 'r': cell.colour = paletteColour(196); break;
            case 'b': cell.colour = paletteColour(21); break;
            case 'n': cell.colour = basicColour(9); break;
            case 'f': cell.colour = faintBasicColour(1); break;
            default: cell.colour = kNoColour; break;
            }
        }
        // Skips the letter that lines up with the line break, so `colours` matches `text`
        // character for character: with "ab#\nxy#" and "r..\n...", index 3 is skipped and 'x'
        // takes index 4.
        ++at;  // the line break
    }
    return picture;
}

// Holds whole Pictures rather than text, because the coloured cases are built at run time by
// colouredPicture.
struct ColouredPair {
    const char* name;
    Picture shown;
    Picture next;
    std::string_view sent;
};

// Each sent string shows when a colour sequence is written, where it is left out because the
// colour is already set, and how the update ends.
TEST(PictureUpdate, ColoursAreSetOnlyWhereTheyChangeAndResetAtTheEnd) {
    const ColouredPair pairs[] = {
        {"a colour added to a cell", colouredPicture("ab#", "..."), colouredPicture("ab#", "r.."),
         "\x1b[1H\x1b[38;5;196ma\x1b[0m"},
        {"a run of one colour and a blank", colouredPicture("....#", "....."),
         colouredPicture("rr .#", "rr..."), "\x1b[1H\x1b[38;5;196mrr \x1b[0m"},
        {"a blank keeps the colour set", colouredPicture("xxxxxxx#", "........"),
         colouredPicture("r r r r#", "r.r.r.r."), "\x1b[1H\x1b[38;5;196mr r r r\x1b[0m"},
        // Every update starts in the terminal's own colours, where the last one left them.
        {"a colour taken away", colouredPicture("ab#", "rr."), colouredPicture("ab#", "..."), "\x1b[1Hab"},
        // Blanks go out in the colour the line before left: it is still set at the end.
        {"a coloured change, then a line where only blanks change", colouredPicture("ab#\nxy#", "...\n..."),
         colouredPicture("Ab#\n  #", "r..\n..."), "\x1b[1H\x1b[38;5;196mA\x1b[2H  \x1b[0m"},
        {"faint text, then a colour that is not", colouredPicture("ab#", "..."), colouredPicture("ab#", "fn."),
         "\x1b[1H\x1b[2;31ma\x1b[22;91mb\x1b[0m"},
        {"faint text from one colour to another", colouredPicture("abc#", "...."),
         colouredPicture("abc#", "nff."), "\x1b[1H\x1b[91ma\x1b[2;31mbc\x1b[0m"},
        // Line by line this would take four colour sequences; one colour at a time takes two.
        {"changes that alternate in colour go one colour at a time",
         colouredPicture(".....#\n.....#", "......\n......"),
         colouredPicture("a...b#\na...b#", "r...b.\nr...b."),
         "\x1b[1H\x1b[38;5;196ma\x1b[2Ha\x1b[1;5H\x1b[38;5;21mb\x1b[2;5Hb\x1b[0m"},
    };
    // Every case starts from a picture in the terminal's own colours, so any colour in `sent`
    // comes from `next` alone.
    for (const ColouredPair& pair : pairs) {
        EXPECT_EQ(changedCellsBytes(pair.shown, pair.next, utf8Cell), pair.sent) << pair.name;
    }
    // Nothing at all when only the colour of a blank would differ: a blank shows none.
    EXPECT_EQ(changedCellsBytes(colouredPicture("a b#", "r..."), colouredPicture("a b#", "r..."), utf8Cell),
              "");
}

TEST(PictureUpdate, AColouredWholePictureEndsInTheTerminalsOwnColours) {
    // The last cell has no colour, so only the foreground is set back before '#' and no full reset
    // follows.
    EXPECT_EQ(wholePictureBytes(colouredPicture("ab#", "rb."), utf8Cell),
              std::string(kClearScreen) + "\x1b[38;5;196ma\x1b[38;5;21mb\x1b[39m#");
    // The picture ends on a coloured cell, so the full reset comes after it instead.
    EXPECT_EQ(wholePictureBytes(colouredPicture("ab", "rb"), utf8Cell),
              std::string(kClearScreen) + "\x1b[38;5;196ma\x1b[38;5;21mb\x1b[0m");
    // Going from faint to the bright colour and then to no colour, each sequence also turns faint
    // off.
    EXPECT_EQ(wholePictureBytes(colouredPicture("ab#", "nf."), utf8Cell),
              std::string(kClearScreen) + "\x1b[91ma\x1b[2;31mb\x1b[22;39m#");
}

// A line of half blocks (or blanks, for ' ' in `pens`) whose foregrounds and backgrounds are
// given one letter a cell: 'r' red, 'b' blue (palette colours), anything else none.
CellLine halfBlocks(std::string_view pens, std::string_view papers) {
    // Only 'r' and 'b' give a colour; every other letter, the space included, gives kNoColour.
    const auto colour = [](char letter) {
        return letter == 'r' ? paletteColour(196) : letter == 'b' ? paletteColour(21) : kNoColour;
    };
    CellLine line;
    for (std::size_t c = 0; c < pens.size(); ++c) {
        // A space in `pens` makes a blank cell, and any other letter makes the half-block byte
        // 223, which utf8Cell sends as `half`; `papers` must be at least as long as `pens`.
        line.push_back(Cell{pens[c] == ' ' ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(223),
                            colour(pens[c]), colour(papers[c])});
    }
    return line;
}

TEST(PictureUpdate, BackgroundsAreSetOnlyWhereTheyChangeAndResetAtTheEnd) {
    // The three UTF-8 bytes each half-block cell is expected to produce.
    const std::string half = "\xE2\x96\x80";
    const auto halves = [half](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += half;
        }
        return text;
    };
    // One line of four default cells; every case updates from it, so any cell given a foreground
    // or a background differs and is sent.
    const Picture blank{{CellLine(4)}};
    struct Case {
        const char* name;
        Picture next;
        std::string sent;
    };
    // Each case sets the foreground and the background once when they first appear and again only
    // where one of them changes.
    const Case cases[] = {
        {"one colour each along the line", Picture{{halfBlocks("rrrr", "bbbb")}},
         "\x1b[1H\x1b[38;5;196m\x1b[48;5;21m" + halves(4) + "\x1b[0m"},
        {"only the background changes", Picture{{halfBlocks("rrrr", "bbrr")}},
         "\x1b[1H\x1b[38;5;196m\x1b[48;5;21m" + halves(2) + "\x1b[48;5;196m" + halves(2) + "\x1b[0m"},
        {"a blank shows its background", Picture{{halfBlocks("r  r", "bbbb")}},
         std::string("\x1b[1H\x1b[38;5;196m\x1b[48;5;21m") + half + "  " + half + "\x1b[0m"},
        {"the terminal's own background again", Picture{{halfBlocks("rrr ", "bb..")}},
         "\x1b[1H\x1b[38;5;196m\x1b[48;5;21m" + halves(2) + "\x1b[49m" + half + "\x1b[0m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changedCellsBytes(blank, c.next, utf8Cell), c.sent) << c.name;
    }
    // A cell whose background alone changed is a changed cell.
    EXPECT_EQ(changedCellsBytes(Picture{{halfBlocks("rrrr", "bbbb")}}, Picture{{halfBlocks("rrrr", "bbbr")}},
                                utf8Cell),
              std::string("\x1b[1;4H\x1b[38;5;196m\x1b[48;5;196m") + half + "\x1b[0m");
}

// The last check has six cells on each side (4+2 against 3+3), so a layout is judged by each
// line's length, not by the total.
TEST(Picture, SameLayoutMeansTheSameLinesOfTheSameLengths) {
    EXPECT_TRUE(sameLayout(pictureFromText("ab#\ncd#"), pictureFromText("xy#\nzw#")));
    EXPECT_FALSE(sameLayout(pictureFromText("ab#\ncd#"), pictureFromText("ab#\ncd#\nef#")));
    EXPECT_FALSE(sameLayout(pictureFromText("ab#\ncd#"), pictureFromText("ab#\ncde#")));
    EXPECT_FALSE(sameLayout(pictureFromText("abc#\nd#"), pictureFromText("ab#\ncd#")))
        << "as many cells, other lines";
}

// Frames the expected bytes the same way ShownPicture frames its output, so its results can be
// compared against them directly.
std::string whole(std::string_view text) {
    return terminalFrame(wholePictureBytes(pictureFromText(text), utf8Cell), false);
}
std::string changes(std::string_view from, std::string_view to) {
    return terminalFrame(changedCellsBytes(pictureFromText(from), pictureFromText(to), utf8Cell), false);
}

// The calls run in order and each one depends on the picture the previous call left in `shown`: a
// change of layout or a forget() forces a whole picture, redraw() sends the picture whole even
// when nothing changed, and redrawLast() sends the last picture again.
TEST(ShownPicture, SendsChangesOnlyWhileTheWindowIsKnownToHoldTheLastPictureInTheSameLayout) {
    ShownPicture shown(utf8Cell, false);
    EXPECT_EQ(shown.update(pictureFromText("ab#\ncd#")), whole("ab#\ncd#")) << "the first picture";
    EXPECT_EQ(shown.update(pictureFromText("ab#\ncd#")), "") << "nothing changed";
    EXPECT_EQ(shown.update(pictureFromText("ab#\ncX#")), changes("ab#\ncd#", "ab#\ncX#"));
    EXPECT_EQ(shown.update(pictureFromText("abc#\ncX#")), whole("abc#\ncX#")) << "a change of layout";
    shown.forget();
    EXPECT_EQ(shown.update(pictureFromText("abc#\ncX#")), whole("abc#\ncX#")) << "after the window lost it";
    EXPECT_EQ(shown.redraw(pictureFromText("abc#\ncX#")), whole("abc#\ncX#")) << "a text screen";
    EXPECT_EQ(shown.redrawLast(), whole("abc#\ncX#"));
}

// With true as the second argument, even an identical picture is sent whole again instead of as an
// empty change.
TEST(ShownPicture, AlwaysWholeSendsEveryPictureWhole) {
    ShownPicture shown(utf8Cell, true);
    EXPECT_EQ(shown.update(pictureFromText("ab#")), whole("ab#"));
    EXPECT_EQ(shown.update(pictureFromText("ab#")), whole("ab#"));
    EXPECT_EQ(shown.update(pictureFromText("aX#")), whole("aX#"));
}

// With no picture sent yet there is nothing to repeat, so redrawLast gives an empty string.
TEST(ShownPicture, NothingToRedrawBeforeTheFirstPicture) {
    ShownPicture shown(utf8Cell, false);
    EXPECT_EQ(shown.redrawLast(), "");
}

}  // namespace
}  // namespace brickstorm::terminal
