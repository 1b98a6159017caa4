/*
 * Checks the rectangles that CoverAreas returns for the parts of the outputs which the saver's
 * window leaves bare. Each table case is judged twice: against an exact set of rectangles, and by
 * sampling points, a check that holds however the bare area is cut up.
 */
#include "shell/window/CoverAreas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using x11::OutputArea;

std::string Text(const OutputArea& a) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + "+" + std::to_string(a.x) +
           "+" + std::to_string(a.y);
}

// Sorting the texts makes the order of the covers irrelevant, while a multiset still counts
// duplicates: covering two mirrored outputs twice would fail, where a plain set would hide it.
std::multiset<std::string> Texts(const std::vector<OutputArea>& areas) {
    std::multiset<std::string> texts;
    for (const OutputArea& a : areas) {
        texts.insert(Text(a));
    }
    return texts;
}

// The right and bottom edges are exclusive: with x 0 and width 800, 799 is inside and 800 is not,
// so an output starting at 800 only touches the saver.
bool Inside(int x, int y, const OutputArea& a) {
    return x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
}

struct CoverCase {
    const char* what;
    OutputArea saver;
    std::vector<OutputArea> outputs;
    // Written as width x height + x + y. For a 1024x768 output over the 800x600 saver, the strip
    // below is 768 - 600 = 168 high and takes the full width; the one on the right is 1024 - 800 =
    // 224 wide and only 600 high, so they do not overlap.
    std::multiset<std::string> covers;
};

const OutputArea kSaver{0, 0, 800, 600};

// clang-format off
const CoverCase kCases[] = {
    {"the primary alone", kSaver, {kSaver}, {}},
    {"an output beside the primary", kSaver, {kSaver, {1280, 0, 1024, 768}}, {"1024x768+1280+0"}},
    {"a mirrored output of the same size", kSaver, {kSaver, {0, 0, 800, 600}}, {}},
    {"a mirrored output in a larger mode", kSaver, {kSaver, {0, 0, 1024, 768}},
     {"1024x168+0+600", "224x600+800+0"}},
    {"an output over the primary's right edge", kSaver, {kSaver, {640, 0, 1024, 768}},
     {"1024x168+640+600", "864x600+800+0"}},
    {"an output around the saver on every side", {100, 100, 800, 600}, {{0, 0, 1024, 768}},
     {"1024x100+0+0", "1024x68+0+700", "100x600+0+100", "124x600+900+100"}},
    {"an output inside the saver's window", kSaver, {{100, 100, 200, 200}}, {}},
    {"two mirrored outputs beside the primary", kSaver,
     {kSaver, {1280, 0, 1024, 768}, {1280, 0, 1024, 768}}, {"1024x768+1280+0"}},
    {"an output that only touches the saver's edge", kSaver, {{800, 0, 100, 100}},
     {"100x100+800+0"}},
    {"an output moved off the window across the desktop", {0, 0, 2304, 1024}, {{0, 1024, 1024, 768}},
     {"1024x768+0+1024"}},
};
// clang-format on

}  // namespace

TEST(CoverAreasTest, CoverWhatTheSaverDoesNotShowAndNothingElse) {
    for (const CoverCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<OutputArea> covers = CoverAreas(c.saver, c.outputs);
        EXPECT_EQ(Texts(covers), c.covers);
        // Whatever the rectangles: each point of an output is the saver's or covered, never
        // both, and no cover reaches beyond the outputs.
        for (const OutputArea& o : c.outputs) {
            // A step of 4 keeps the number of points small. The table's positions and sizes are
            // all multiples of 4, so samples fall exactly on the rectangles' left and top edges; a
            // row with other numbers could hide a narrow gap.
            for (int y = o.y; y < o.y + o.height; y += 4) {
                for (int x = o.x; x < o.x + o.width; x += 4) {
                    const bool covered =
                        std::any_of(covers.begin(), covers.end(),
                                    [&](const auto& a) { return Inside(x, y, a); });
                    // Two bools that differ mean exactly one is true, which rules out both a gap
                    // and an overlap with the saver.
                    ASSERT_NE(covered, Inside(x, y, c.saver)) << x << "," << y;
                }
            }
        }
        for (const OutputArea& cover : covers) {
            const bool onAnOutput =
                std::any_of(c.outputs.begin(), c.outputs.end(), [&](const auto& o) {
                    // An output is a rectangle, so holding two opposite corners means holding the
                    // whole cover. The far corner needs the - 1 because the edges are exclusive.
                    // One output must hold both, so a cover spanning two outputs fails.
                    return Inside(cover.x, cover.y, o) &&
                           Inside(cover.x + cover.width - 1, cover.y + cover.height - 1, o);
                });
            EXPECT_TRUE(onAnOutput) << Text(cover);
        }
    }
}
