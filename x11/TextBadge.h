#pragma once

#include <memory>
#include <string>

namespace x11 {

// A line of white text on black in a small child window at the top left corner of a parent
// window, drawn with the server's default font. It sits above the parent's other children that
// exist when it is made, and selects no input. OpenDisplay must have succeeded first.
class TextBadge {
  public:
    explicit TextBadge(unsigned long parentWindow);
    ~TextBadge();
    TextBadge(const TextBadge&) = delete;
    TextBadge& operator=(const TextBadge&) = delete;

    // Shows the text, fitting the badge to it; maps the badge the first time.
    void Show(const std::string& text);

  private:
    struct Resources;
    std::unique_ptr<Resources> x_;
};

}  // namespace x11
