#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "fltk/StatusCanvas.h"

struct StatusColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

inline bool operator==(const StatusColour& a, const StatusColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

constexpr StatusColour kStatusWhite{255, 255, 255};
constexpr StatusColour kStatusPass{200, 200, 255};  // light blue: a figure meets its minimum
constexpr StatusColour kStatusFail{255, 200, 150};  // light orange: a shortfall and its reason

// Where the parts of a status line start.
constexpr int kStatusTextX = 16;       // plain lines and labels
constexpr int kStatusExtensionX = 48;  // names of required extensions
constexpr int kStatusValueX = 400;     // values, "ok" and "failed"
constexpr int kStatusLinePitch = 16;

// The report that display-mode selection and the qualification write, one text line per step,
// onto a black picture of the window's size. Line n lies at y = 16 × n; numbering starts at 1.
class StatusScreen {
  public:
    struct Entry {
        int x;
        int line;
        StatusColour colour;
        std::string text;
    };

    StatusScreen(int width, int height) : width_(width), height_(height) {}

    void SetColour(StatusColour colour) { colour_ = colour; }

    // Writes on the current line and stays there (a label, or an extension name).
    void Write(int x, const std::string& text);

    // Writes on the current line and moves to the next.
    void WriteLine(int x, const std::string& text) {
        Write(x, text);
        Advance();
    }

    void Advance() { ++line_; }

    int line() const { return line_; }
    const std::vector<Entry>& entries() const { return entries_; }
    // Draws the lines written so far. The text is drawn only here, when the screen is to be
    // shown: a passed qualification never shows it and so never pays for setting up the font.
    Bitmap Picture() const;

  private:
    int width_;
    int height_;
    StatusColour colour_ = kStatusWhite;
    int line_ = 1;
    std::vector<Entry> entries_;
};
