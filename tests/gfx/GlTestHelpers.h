#pragma once

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>

#include "platform/XDisplay.h"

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

inline std::array<GLubyte, 3> BackPixel(int x, int y) {
    std::array<GLubyte, 3> rgb{};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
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
