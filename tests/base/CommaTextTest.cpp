/*
 * Tests the conversion between a list of lines and one comma-separated text, in both directions.
 * Two tables fix the exact results, and a third test sends random lists through writing and
 * reading. The tables share a struct but use it in opposite ways: one turns lines into text, the
 * other text into lines. Reading accepts more forms than writing produces, so the two tables are
 * not mirror images.
 */
#include "base/CommaText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct WriteCase {
    StringList lines;
    std::string text;
};

// A line is quoted if it holds a comma, a quote or a character up to the space, and quotes inside
// it are doubled. An empty line stays bare between commas, but a single one needs quotes to differ
// from an empty list.
TEST(CommaTextTest, WritesLinesAsCommaText) {
    const WriteCase cases[] = {
        {{}, ""},
        {{""}, "\"\""},  // one empty line must not vanish
        {{"", ""}, ","},
        {{"a"}, "a"},
        {{"a", "b", "c"}, "a,b,c"},
        {{"a", ""}, "a,"},
        {{"", "a"}, ",a"},
        {{"a b"}, "\"a b\""},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"\""}, "\"\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"\x01"}, "\"\x01\""},
        {{" "}, "\" \""},
        {{"!~\x7f"}, "!~\x7f"},            // code 127 is not a blank
        {{"caf\xc3\xa9"}, "caf\xc3\xa9"},  // bytes above 127 are not blanks either
        {{"x", "a b", ""}, "x,\"a b\","},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(ToCommaText(c.lines), c.text) << "lines: " << ::testing::PrintToString(c.lines);
    }
}

TEST(CommaTextTest, ReadsCommaTextIntoLines) {
    const WriteCase cases[] = {
        {{}, ""},
        {{}, "  \t "},
        {{""}, "\"\""},
        {{""}, ","},
        {{""}, " , "},
        {{"a", "", "b"}, "a,,b"},
        {{"a"}, "a,"},
        {{"", "a"}, ",a"},
        {{"a", "b"}, "a b"},  // an unquoted item ends at a space
        {{"a", "b"}, "  a ,\t b  "},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a", "b"}, "\"a\"b"},
        {{"unterminated, still"}, "\"unterminated, still"},
        {{"a"}, std::string("a\0,b", 4)},  // the text ends at its first zero byte
        {{"a"}, "\x01\x1f a"},
        {{"caf\xc3\xa9", "\x7f"}, "caf\xc3\xa9,\x7f"},
        {{"a", "b"}, "a\r\n,b"},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(FromCommaText(c.text), c.lines) << "text: " << ::testing::PrintToString(c.text);
    }
}

TEST(CommaTextTest, WrittenTextReadsBackExceptATrailingEmptyLine) {
    // Several lines whose last is empty end in a comma, and that comma adds no line.
    EXPECT_EQ(FromCommaText(ToCommaText({"a", ""})), StringList({"a"}));
    // Two empty lines are written as one comma, which reads back as a single empty line.
    EXPECT_EQ(FromCommaText(ToCommaText({"", ""})), StringList({""}));
    EXPECT_EQ(FromCommaText(ToCommaText({"a", "b", ""})), StringList({"a", "b"}));

    // Everything else survives, whatever the lines hold.
    const std::string pieces[] = {"a",  "Z9",   " ",    ",",    "\"", "\"\"",
                                  "\t", "\x01", "\x7f", "\xff", "//", ""};
    // A fixed seed gives the same generator output on every run, so a failing list can be met
    // again.
    std::mt19937 random(20240611);
    // The upper bound is inclusive, hence the minus one.
    std::uniform_int_distribution<size_t> pieceOf(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> countOf(0, 5);
    for (int round = 0; round < 2000; ++round) {
        StringList lines(static_cast<size_t>(countOf(random)));
        for (std::string& line : lines) {
            for (int n = countOf(random); n > 0; --n) {
                line += pieces[pieceOf(random)];
            }
        }
        // Replaces the one case known not to survive. A list of one empty line may stay, because
        // it is written as a pair of quotes.
        if (lines.size() > 1 && lines.back().empty()) {
            lines.back() = "end";
        }
        EXPECT_EQ(FromCommaText(ToCommaText(lines)), lines)
            << "text: " << ::testing::PrintToString(ToCommaText(lines));
    }
}

}  // namespace
