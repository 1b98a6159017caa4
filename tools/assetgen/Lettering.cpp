/*
 * Builds a word out of hand-placed pen strokes. Each letter is drawn with its leftmost centre line
 * at x = 0, then shifted to its place and merged into one path; its advance plus the gap decides
 * where the next one starts.
 */
#include "tools/assetgen/Lettering.h"

#include <stdexcept>

namespace {

struct Glyph {
    StrokePath strokes;
    float advance = 0.0f;  // width of the centre lines
};

// A geometric, round-pen design: x-height 0.56, ascenders at 1, bowls as ellipses.
Glyph GlyphFor(char letter) {
    Glyph glyph;
    StrokePath& s = glyph.strokes;
    switch (letter) {
        case 'Q':
            s.Arc(0.42f, 0.5f, 0.42f, 0.46f, 0.0f, 360.0f);
            s.Line(0.55f, 0.20f, 0.86f, -0.10f);
            glyph.advance = 0.86f;
            break;
        case 'u':
            s.Line(0.0f, 0.56f, 0.0f, 0.24f);
            s.Arc(0.23f, 0.24f, 0.23f, 0.24f, 180.0f, 360.0f);
            s.Line(0.46f, 0.56f, 0.46f, 0.0f);
            glyph.advance = 0.46f;
            break;
        case 'i':
            // The advance stays 0, as a single upright has no width between centre lines; the gap
            // alone keeps the next letter off it.
            s.Line(0.0f, 0.0f, 0.0f, 0.56f);
            s.Dot(0.0f, 0.84f);
            break;
        case 'n':
            s.Line(0.0f, 0.0f, 0.0f, 0.56f);
            s.Arc(0.23f, 0.32f, 0.23f, 0.24f, 180.0f, 0.0f);
            s.Line(0.46f, 0.32f, 0.46f, 0.0f);
            glyph.advance = 0.46f;
            break;
        case 'd':
            s.Arc(0.25f, 0.28f, 0.25f, 0.28f, 0.0f, 360.0f);
            s.Line(0.50f, 0.0f, 0.50f, 1.0f);
            glyph.advance = 0.50f;
            break;
        case 'l':
            s.Line(0.0f, 0.0f, 0.0f, 1.0f);
            break;
        case 'e':
            s.Line(0.0f, 0.28f, 0.50f, 0.28f);
            // Starts at the bar's right end and stops 40 degrees short of a full turn, which
            // leaves the letter's opening.
            s.Arc(0.25f, 0.28f, 0.25f, 0.28f, 0.0f, 320.0f);
            glyph.advance = 0.50f;
            break;
        default:
            throw std::runtime_error(std::string("The word mark has no letter '") + letter + "'");
    }
    return glyph;
}

}  // namespace

LaidText LayOutText(const std::string& text, float gap) {
    LaidText laid;
    float x = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph glyph = GlyphFor(text[i]);
        laid.strokes.Append(glyph.strokes, x, 0.0f);
        // Taken before the gap is added, so none trails the last letter: "in" with gap 0.32 puts
        // the n at 0.32 and ends at 0.78.
        laid.width = x + glyph.advance;
        x += glyph.advance + gap;
    }
    return laid;
}
