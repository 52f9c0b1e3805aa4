/*
 * Checks ControlSequenceConsole and PlainTextConsole through a RecordingSink, which logs every
 * delivery into a SinkLog held by the fixture and answers from a scripted queue. TearDown enforces
 * two rules on every test: no delivery is empty, and nothing is delivered after a Lost answer. The
 * control-sequence tests follow the diffing rules: a frame goes whole with a clear the first time,
 * after a layout change, after a withheld delivery, or on a repaint request, and otherwise carries
 * only the cells that changed. Other tests cover control bytes shown as '?', colour dropped on a
 * monochrome display, the plain-text separators, and which consoles draw half blocks.
 */
#include "terminal/picture_consoles.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/colour.h"
#include "render/picture.h"
#include "terminal/output_encoding.h"
#include "terminal/terminal_sequences.h"

namespace brickstorm::terminal {
namespace {

// What a console handed to its sink, and what the sink is to answer: a test keeps this while
// the console owns the sink.
struct SinkLog {
    // One string per deliver() call, in order; empty deliveries and those sent after a loss are
    // kept too, so they can be counted.
    std::vector<std::string> deliveries;
    // Answers are used front first, one per delivery.
    std::deque<Delivery> answers;  // Delivered once these run out
    // A test sets this to play a display that lost its picture; takeRepaintRequest clears it, so
    // each request is seen once.
    bool repaintRequest = false;
    // Once set to true by a Lost answer, this is never set back to false.
    bool lost = false;
    int emptyDeliveries = 0;
    int deliveriesAfterLost = 0;

    std::string all() const {
        std::string bytes;
        for (const std::string& delivery : deliveries) {
            bytes += delivery;
        }
        return bytes;
    }
};

class RecordingSink final : public ByteSink {
public:
    explicit RecordingSink(SinkLog& log) : log_(log) {}

    // The loss check reads lost before this delivery's answer can set it, so the delivery answered
    // Lost is not itself counted as coming after the loss.
    Delivery deliver(std::string_view bytes) override {
        log_.deliveriesAfterLost += log_.lost ? 1 : 0;
        log_.emptyDeliveries += bytes.empty() ? 1 : 0;
        log_.deliveries.emplace_back(bytes);
        Delivery answer = Delivery::Delivered;
        if (!log_.answers.empty()) {
            answer = log_.answers.front();
            log_.answers.pop_front();
        }
        log_.lost = log_.lost || answer == Delivery::Lost;
        return answer;
    }

    bool takeRepaintRequest() override { return std::exchange(log_.repaintRequest, false); }

private:
    // The sink holds only a reference, so the SinkLog must outlive every console built on it; the
    // fixture's log lives for the whole test.
    SinkLog& log_;
};

bool contains(std::string_view bytes, std::string_view part) {
    return bytes.find(part) != std::string_view::npos;
}

// Matches the C0 bytes 0 to 31 and DEL.
bool isControl(unsigned char byte) { return byte < 32 || byte == 127; }

// Every console here writes to a sink that must never be handed nothing, nor anything once it
// reported the output lost.
class PictureConsoleTest : public ::testing::Test {
protected:
    // Runs after each TEST_F body, so both rules apply to every test in this file.
    void TearDown() override {
        EXPECT_EQ(log.emptyDeliveries, 0) << "a delivery of no bytes";
        EXPECT_EQ(log.deliveriesAfterLost, 0) << "a delivery after the output was lost";
    }

    // Each call makes a new sink writing into the same fixture log, so several consoles in one
    // test share a single delivery list.
    std::unique_ptr<ByteSink> sink() { return std::make_unique<RecordingSink>(log); }

    ControlSequenceConsole terminal(bool fullRedraw = false,
                                    std::optional<ColourDepth> colour = std::nullopt) {
        // Cells are encoded as UTF-8, frames are diffed unless fullRedraw is set, and there is no
        // colour unless a depth is given.
        return ControlSequenceConsole(sink(), {encodeUtf8Cell, fullRedraw, colour});
    }

    // back() on an empty vector is undefined behaviour, so call this only after at least one
    // delivery.
    const std::string& last() const { return log.deliveries.back(); }

    SinkLog log;
};

// Two lines whose text is long enough that a whole line sent again is told from a changed cell.
const Picture kFirst = pictureFromText("abcdefghij#\nklmnopqrst#");
const Picture kOneCellChanged = pictureFromText("abcdefghij#\nklmnoXqrst#");
const Picture kTwoCellsChanged = pictureFromText("abcdefghij#\nklmnoXqrsY#");

// Whether `bytes` clear the window and put every line of `picture` (of ASCII characters) on it.
::testing::AssertionResult isWhole(std::string_view bytes, const Picture& picture) {
    if (!contains(bytes, kClearScreen)) {
        return ::testing::AssertionFailure() << "no clear in " << ::testing::PrintToString(std::string(bytes));
    }
    for (const CellLine& line : picture.lines) {
        // The cells are ASCII, so the text of a one-line picture is exactly the bytes the console
        // sends for that line.
        const std::string text = pictureText(Picture{{line}});  // ASCII here, so sent as it is
        if (!contains(bytes, text)) {
            return ::testing::AssertionFailure()
                   << "no \"" << text << "\" in " << ::testing::PrintToString(std::string(bytes));
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether `bytes` carry `changed` and nothing of the lines around it.
::testing::AssertionResult onlyTheChangedCells(std::string_view bytes, std::string_view changed) {
    // "abcdefghij" and "klmno" are unchanged runs from each line; finding either one, or a clear,
    // means more than the changed cell was sent.
    if (contains(bytes, kClearScreen) || contains(bytes, "abcdefghij") || contains(bytes, "klmno") ||
        !contains(bytes, changed)) {
        return ::testing::AssertionFailure()
               << "not only \"" << changed << "\": " << ::testing::PrintToString(std::string(bytes));
    }
    return ::testing::AssertionSuccess();
}

TEST_F(PictureConsoleTest, AFrameAfterAFrameInTheSameLayoutSendsOnlyTheChangedCells) {
    ControlSequenceConsole console = terminal();
    console.showPicture(kFirst);
    EXPECT_TRUE(isWhole(last(), kFirst));
    console.showPicture(kOneCellChanged);
    EXPECT_TRUE(onlyTheChangedCells(last(), "X"));
    // The diff is taken against the last frame shown, not the first, which is why X must not
    // appear again.
    console.showPicture(kTwoCellsChanged);
    EXPECT_TRUE(onlyTheChangedCells(last(), "Y"));
    EXPECT_FALSE(contains(last(), "X")) << "a cell sent again after it was shown";
}

TEST_F(PictureConsoleTest, AFrameTheWindowShowsAlreadySendsNothing) {
    ControlSequenceConsole console = terminal();
    // An identical frame produces no delivery at all rather than an empty one, which TearDown
    // would reject.
    console.showPicture(kFirst);
    console.showPicture(kFirst);
    EXPECT_EQ(log.deliveries.size(), 1U);
}

TEST_F(PictureConsoleTest, AFrameInAnotherLayoutGoesWhole) {
    ControlSequenceConsole console = terminal();
    console.showPicture(kFirst);
    const Picture taller = pictureFromText("abcdefghij#\nklmnopqrst#\nuvwxyz#");
    console.showPicture(taller);
    EXPECT_TRUE(isWhole(last(), taller));
    EXPECT_TRUE(contains(last(), "uvwxyz#"));
}

TEST_F(PictureConsoleTest, AScreenIsSentWholeAfterAClearEvenWhenTheWindowShowsItAlready) {
    ControlSequenceConsole console = terminal();
    console.showScreen(kFirst);
    EXPECT_TRUE(isWhole(last(), kFirst));
    console.showScreen(kFirst);
    ASSERT_EQ(log.deliveries.size(), 2U);
    EXPECT_TRUE(isWhole(last(), kFirst));
    // The screen leaves the console knowing what the window holds, so the frame that follows is
    // diffed against it.
    console.showPicture(kOneCellChanged);  // a frame after a screen of the same layout
    EXPECT_TRUE(onlyTheChangedCells(last(), "X"));
}

TEST_F(PictureConsoleTest, AfterTheDisplayLostItsPictureRefreshSendsTheLastWholeAndFramesFollowIt) {
    ControlSequenceConsole console = terminal();
    console.showPicture(kFirst);
    console.showPicture(kOneCellChanged);
    // With no repaint request pending, refresh delivers nothing.
    console.refresh();  // nothing was lost
    EXPECT_EQ(log.deliveries.size(), 2U);
    log.repaintRequest = true;
    console.refresh();
    ASSERT_EQ(log.deliveries.size(), 3U);
    // The repaint carries the latest picture, kOneCellChanged, rather than kFirst, and the next
    // frame is diffed against it.
    EXPECT_TRUE(isWhole(last(), kOneCellChanged));
    EXPECT_TRUE(contains(last(), "X"));
    console.showPicture(kTwoCellsChanged);
    EXPECT_TRUE(onlyTheChangedCells(last(), "Y"));
}

TEST_F(PictureConsoleTest, RefreshBeforeAnyPictureSendsNothing) {
    ControlSequenceConsole console = terminal();
    log.repaintRequest = true;
    console.refresh();
    EXPECT_TRUE(log.deliveries.empty());
}

TEST_F(PictureConsoleTest, AFrameTheDisplayDidNotGetMakesTheNextGoWhole) {
    ControlSequenceConsole console = terminal();
    console.showPicture(kFirst);
    // The second frame is answered Withheld, so the console cannot know what the window shows, and
    // the third frame is sent whole.
    log.answers = {Delivery::Withheld};
    console.showPicture(kOneCellChanged);
    console.showPicture(kTwoCellsChanged);
    EXPECT_TRUE(isWhole(last(), kTwoCellsChanged));
}

TEST_F(PictureConsoleTest, WithFullRedrawEveryFrameGoesWhole) {
    ControlSequenceConsole console = terminal(true);
    for (const Picture* picture : {&kFirst, &kFirst, &kOneCellChanged}) {
        console.showPicture(*picture);
        EXPECT_TRUE(isWhole(last(), *picture));
    }
    EXPECT_EQ(log.deliveries.size(), 3U);
}

TEST_F(PictureConsoleTest, ALostOutputIsNeverWrittenToAgain) {
    ControlSequenceConsole console = terminal();
    // The first delivery is answered Lost; every later call must stay silent, which leaves the
    // count at 1.
    log.answers = {Delivery::Lost};
    console.showPicture(kFirst);
    console.showPicture(kOneCellChanged);
    console.showScreen(kTwoCellsChanged);
    log.repaintRequest = true;
    console.refresh();
    EXPECT_EQ(log.deliveries.size(), 1U);
}

TEST_F(PictureConsoleTest, AMonochromeDisplayGetsAColouredPictureAsTheUncolouredOne) {
    Picture coloured = kFirst;
    for (CellLine& line : coloured.lines) {
        line[1].colour = paletteColour(196);
        line[4].colour = directColour({10, 200, 30});
    }
    ControlSequenceConsole monochrome = terminal();
    monochrome.showScreen(coloured);
    monochrome.showScreen(kFirst);
    ASSERT_EQ(log.deliveries.size(), 2U);
    // With no colour depth, the coloured picture's output is byte for byte that of the uncoloured
    // one.
    EXPECT_EQ(log.deliveries[0], log.deliveries[1]);

    ControlSequenceConsole palette = terminal(false, ColourDepth::Palette256);
    palette.showScreen(coloured);
    EXPECT_NE(last(), log.deliveries[0]) << "a palette display shown no colour";
}

// A line of control bytes between characters: each would move the cursor, ring, or begin a
// control sequence if it reached the display as it is.
Picture withControlBytes() {
    // The eight control bytes replace the dots at the odd indexes 1 to 15 of the first line.
    Picture picture = pictureFromText("a.b.c.d.e.f.g.h.[2J#\nline two#");
    const unsigned char controls[] = {0x1b, '\r', '\n', 0x07, 0x00, 0x08, 0x7f, 0x1f};
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        picture.lines[0][2 * i + 1].character = controls[i];
    }
    return picture;
}

Picture withQuestionMarks(Picture picture) {
    for (CellLine& line : picture.lines) {
        for (Cell& cell : line) {
            cell.character = isControl(cell.character) ? '?' : cell.character;
        }
    }
    return picture;
}

// How a picture is shown: whole as a screen, or as the cells changed since a first picture.
struct ShowingControls {
    const char* name;
    void (*show)(Console& console, const Picture& picture);
};

// The second way first shows a picture whose lines are as long as those of withControlBytes, so
// the picture that follows goes as changed cells, not whole.
constexpr ShowingControls kShowings[] = {
    {"as a screen", [](Console& console, const Picture& picture) { console.showScreen(picture); }},
    {"as changed cells",
     [](Console& console, const Picture& picture) {
         console.showPicture(pictureFromText("................[2J#\nline two#"));
         console.showPicture(picture);
     }},
};

TEST_F(PictureConsoleTest, ControlBytesInCellsComeOutAsQuestionMarks) {
    for (const ShowingControls& showing : kShowings) {
        for (const bool plain : {false, true}) {
            // An alias for the fixture log, which TearDown checks; marks is local and is compared
            // only by the assertions below.
            SinkLog& controls = log;
            SinkLog marks;
            std::unique_ptr<Console> withControls;
            std::unique_ptr<Console> withMarks;
            if (plain) {
                withControls =
                    std::make_unique<PlainTextConsole>(sink(), PlainTextDisplay{encodeUtf8Cell, "\n", "\n"});
                withMarks = std::make_unique<PlainTextConsole>(std::make_unique<RecordingSink>(marks),
                                                               PlainTextDisplay{encodeUtf8Cell, "\n", "\n"});
            } else {
                withControls = std::make_unique<ControlSequenceConsole>(
                    sink(), ControlSequenceDisplay{encodeUtf8Cell, false, std::nullopt});
                withMarks = std::make_unique<ControlSequenceConsole>(
                    std::make_unique<RecordingSink>(marks),
                    ControlSequenceDisplay{encodeUtf8Cell, false, std::nullopt});
            }
            showing.show(*withControls, withControlBytes());
            showing.show(*withMarks, withQuestionMarks(withControlBytes()));
            const std::string where =
                std::string(showing.name) + (plain ? ", plain text" : ", control sequences");
            ASSERT_FALSE(controls.deliveries.empty()) << where;
            // The console fed control bytes must send exactly what the console fed '?' in their
            // place sends.
            EXPECT_EQ(controls.deliveries.back(), marks.deliveries.back()) << where;
            EXPECT_TRUE(contains(controls.deliveries.back(), "a?b?c?d?e?f?g?h")) << where;
            // The fixture log is reset so that each of the four rounds starts empty and
            // deliveries.back() belongs to that round.
            log = SinkLog{};
        }
    }
}

TEST_F(PictureConsoleTest, PlainTextIsThePicturesLinesUncolouredBetweenTheDisplaysSeparators) {
    PlainTextConsole console(sink(), PlainTextDisplay{encodeUtf8Cell, "\r\n", "~~"});
    Picture coloured = pictureFromText("ab\n\xB0 d");
    coloured.lines[0][0].colour = paletteColour(196);
    coloured.lines[1][2].colour = basicColour(9);
    console.showScreen(coloured);
    console.showPicture(pictureFromText("ef\ngh"));
    console.showPicture(pictureFromText("ef\ngh"));  // sent again: the output does not keep it
    // Lines are separated by "\r\n" and pictures by "~~", with none before the first; colours are
    // dropped, byte 0xB0 comes out as UTF-8 E2 96 91, and the repeated picture is sent again.
    EXPECT_EQ(log.all(), "ab\r\n\xE2\x96\x91 d~~ef\r\ngh~~ef\r\ngh");
}

TEST_F(PictureConsoleTest, PlainTextRefreshSendsTheLastPictureOnlyWhenTheDisplayLostIt) {
    PlainTextConsole console(sink(), PlainTextDisplay{encodeUtf8Cell, "\n", ""});
    log.repaintRequest = true;
    // The request is taken while there is no picture yet, so nothing is sent.
    console.refresh();
    EXPECT_TRUE(log.deliveries.empty()) << "a picture before the first";
    console.showPicture(pictureFromText("ab\ncd"));
    console.refresh();
    EXPECT_EQ(log.deliveries.size(), 1U);
    log.repaintRequest = true;
    console.refresh();
    // The separator is empty, so the repainted picture directly follows the first one.
    EXPECT_EQ(log.all(), "ab\ncdab\ncd");
}

TEST_F(PictureConsoleTest, ALostPlainOutputIsNeverWrittenToAgain) {
    PlainTextConsole console(sink(), PlainTextDisplay{encodeUtf8Cell, "\n", "\n"});
    log.answers = {Delivery::Lost};
    console.showPicture(pictureFromText("ab"));
    console.showScreen(pictureFromText("cd"));
    log.repaintRequest = true;
    console.refresh();
    EXPECT_EQ(log.deliveries.size(), 1U);
}

// The pixel view takes both colours of a cell and the half block, which only UTF-8 has.
TEST_F(PictureConsoleTest, OnlyAColouredUtf8TerminalShowsHalfBlocks) {
    struct Case {
        CellEncoder encode = nullptr;
        std::optional<ColourDepth> colour;
        bool shows = false;
    };
    for (const Case& c :
         {Case{encodeUtf8Cell, ColourDepth::Palette256, true},
          Case{encodeUtf8Cell, ColourDepth::Basic16, true}, Case{encodeUtf8Cell, std::nullopt, false},
          Case{encodeAsciiCell, ColourDepth::Direct24, false}}) {
        // Half blocks need both a UTF-8 encoder and some colour depth: direct colour with ASCII
        // cells does not qualify, and a plain-text console never does.
        const ControlSequenceConsole console(sink(), {c.encode, false, c.colour});
        EXPECT_EQ(console.showsHalfBlocks(), c.shows);
    }
    EXPECT_FALSE(PlainTextConsole(sink(), PlainTextDisplay{encodeUtf8Cell}).showsHalfBlocks());
}

}  // namespace
}  // namespace brickstorm::terminal
