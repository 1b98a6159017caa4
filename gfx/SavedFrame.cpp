/*
 * Copies the back buffer into client memory as RGBA bytes and draws it back pixel for pixel.
 * Restore uses the size kept by the last Save; before any Save it draws an empty picture.
 * Attribute and matrix stacks keep the caller's GL state.
 */
#include "gfx/SavedFrame.h"

#include <GL/gl.h>

#include <cstddef>

namespace gfx {

void SavedFrame::Save(int width, int height) {
    width_ = width;
    height_ = height;
    // Four bytes per pixel, rows without padding: 640 by 480 takes 1,228,800 bytes.
    pixels_.resize(std::size_t(width_) * std::size_t(height_) * 4);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glPopAttrib();
    glPopClientAttrib();
}

void SavedFrame::Restore() const {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Only the plain copy of the pixels: no test, blend or texture may change them.
    for (GLenum capability :
         {GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_LIGHTING, GL_FOG, GL_ALPHA_TEST,
          GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_COLOR_LOGIC_OP, GL_DITHER}) {
        glDisable(capability);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelZoom(1.0f, 1.0f);
    glPixelTransferf(GL_RED_SCALE, 1.0f);
    glPixelTransferf(GL_GREEN_SCALE, 1.0f);
    glPixelTransferf(GL_BLUE_SCALE, 1.0f);
    glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glViewport(0, 0, width_, height_);
    glDrawBuffer(GL_BACK);
    // The position is transformed at this call, so the identity matrices and the viewport must
    // already be set; (-1, -1) is then the viewport's lower left corner.
    glRasterPos2f(-1.0f, -1.0f);
    glDrawPixels(width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // Modelview is still the current mode, so its stack pops first; the attribute pop later
    // restores the caller's matrix mode.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    glPopClientAttrib();
}

}  // namespace gfx
