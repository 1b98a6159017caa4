#pragma once

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <vector>

#include "gfx/FramePixels.h"
#include "x11/XDisplay.h"

namespace gfxtest {

// The one child window that the view put on the control.
inline Window ChildOf(Window parent) {
    Display* display = platform::XDisplay();
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    Window child = count == 1 ? children[0] : 0;
    if (children != nullptr) {
        XFree(children);
    }
    return child;
}

inline unsigned ChildCount(Window parent) {
    Display* display = platform::XDisplay();
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    if (children != nullptr) {
        XFree(children);
    }
    return count;
}

// Fills a full-height band between two x positions in device coordinates.
inline void FillRect(float x0, float x1, float r, float g, float b) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glColor3f(r, g, b);
    glRectf(x0, -1, x1, 1);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// One pixel of the picture being drawn (the back buffer, or the view's canvas).
inline std::array<GLubyte, 3> BackPixel(int x, int y) {
    const std::vector<uint8_t> pixel = ReadFramePixels(x, y, 1, 1);
    return {pixel[0], pixel[1], pixel[2]};
}

inline std::array<int, 3> ShownPixel(Window window, int x, int y) {
    Display* display = platform::XDisplay();
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {-1, -1, -1};
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
}

}  // namespace gfxtest
