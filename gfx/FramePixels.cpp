/*
 * Copies a rectangle of the current context's draw buffer into client memory, then restores the GL
 * state it changed.
 */
#include "gfx/FramePixels.h"

#include <GL/gl.h>

#include <algorithm>

std::vector<uint8_t> ReadFramePixels(int x, int y, int width, int height) {
    // Negative sizes count as 0 and give an empty result; 4 x 2 pixels take 24 bytes.
    std::vector<uint8_t> rgb(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 3);
    if (rgb.empty()) {
        return rgb;
    }
    // GL_BACK names no buffer of a framebuffer object; the draw buffer is right for both.
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glReadBuffer(GLenum(drawBuffer));
    // With the default alignment of 4, a 5-pixel row of 15 bytes would be padded to 16 and overrun
    // the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPopAttrib();
    glPopClientAttrib();
    return rgb;
}
