#include "gfx/PersistentCanvas.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace gfx {

// The entry points of framebuffer objects and blits: the core names from OpenGL 3.0 and
// GL_ARB_framebuffer_object, or the same functions with the EXT suffix (the enumerants agree).
struct PersistentCanvas::Functions {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    // Present where the driver can lay a framebuffer object out top row first, as it lays out
    // its windows; null elsewhere.
    PFNGLFRAMEBUFFERPARAMETERIPROC FramebufferParameteri = nullptr;
};

struct PersistentCanvas::Buffers {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
};

namespace {

bool HasGlExtension(const char* name) {
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (all == nullptr) {
        return false;
    }
    const std::string list = std::string(" ") + all + " ";
    return list.find(std::string(" ") + name + " ") != std::string::npos;
}

int GlMajorVersion() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? std::atoi(version) : 0;
}

template <typename Proc>
bool Load(Proc& proc, const std::string& name, GlProcLookup lookup) {
    proc = reinterpret_cast<Proc>(lookup(name.c_str()));
    return proc != nullptr;
}

// The driver's entry points, or null when it has no framebuffer objects that can blit. The
// look-up returns an address for any name, so the version and the extension list decide.
std::unique_ptr<PersistentCanvas::Functions> LoadFunctions(GlProcLookup lookup) {
    std::string suffix;
    if (GlMajorVersion() >= 3 || HasGlExtension("GL_ARB_framebuffer_object")) {
        suffix = "";
    } else if (HasGlExtension("GL_EXT_framebuffer_object") &&
               HasGlExtension("GL_EXT_framebuffer_blit")) {
        suffix = "EXT";
    } else {
        return nullptr;
    }
    auto gl = std::make_unique<PersistentCanvas::Functions>();
    const bool all =
        Load(gl->GenFramebuffers, "glGenFramebuffers" + suffix, lookup) &&
        Load(gl->DeleteFramebuffers, "glDeleteFramebuffers" + suffix, lookup) &&
        Load(gl->BindFramebuffer, "glBindFramebuffer" + suffix, lookup) &&
        Load(gl->FramebufferTexture2D, "glFramebufferTexture2D" + suffix, lookup) &&
        Load(gl->GenRenderbuffers, "glGenRenderbuffers" + suffix, lookup) &&
        Load(gl->DeleteRenderbuffers, "glDeleteRenderbuffers" + suffix, lookup) &&
        Load(gl->BindRenderbuffer, "glBindRenderbuffer" + suffix, lookup) &&
        Load(gl->RenderbufferStorage, "glRenderbufferStorage" + suffix, lookup) &&
        Load(gl->FramebufferRenderbuffer, "glFramebufferRenderbuffer" + suffix, lookup) &&
        Load(gl->CheckFramebufferStatus, "glCheckFramebufferStatus" + suffix, lookup) &&
        Load(gl->BlitFramebuffer, "glBlitFramebuffer" + suffix, lookup);
    if (!all) {
        return nullptr;
    }
    // The extension's parameter is set through the core entry point of OpenGL 4.3 and
    // GL_ARB_framebuffer_no_attachments; desktop contexts do not dispatch the MESA-suffixed one.
    if (HasGlExtension("GL_MESA_framebuffer_flip_y") &&
        HasGlExtension("GL_ARB_framebuffer_no_attachments")) {
        Load(gl->FramebufferParameteri, "glFramebufferParameteri", lookup);
    }
    return gl;
}

// Depth (and stencil) formats to try, best first: the window's bits, then what a driver that
// cannot render to 32-bit depth offers next.
std::vector<GLenum> DepthFormats(const CanvasFormat& format) {
    if (format.stencilBits > 0) {
        return {GL_DEPTH24_STENCIL8};
    }
    if (format.depthBits >= 32) {
        return {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT24};
    }
    if (format.depthBits >= 24) {
        return {GL_DEPTH_COMPONENT24};
    }
    if (format.depthBits > 0) {
        return {GL_DEPTH_COMPONENT16};
    }
    return {0};
}

}  // namespace

std::unique_ptr<PersistentCanvas> PersistentCanvas::Create(int width, int height,
                                                           const CanvasFormat& format,
                                                           GlProcLookup lookup) {
    std::unique_ptr<Functions> gl = LoadFunctions(lookup);
    if (gl == nullptr) {
        return nullptr;
    }
    std::unique_ptr<PersistentCanvas> canvas(new PersistentCanvas(std::move(gl), format));
    if (!canvas->MakeBuffers(std::max(1, width), std::max(1, height), *canvas->buffers_)) {
        return nullptr;
    }
    canvas->width_ = std::max(1, width);
    canvas->height_ = std::max(1, height);
    canvas->gl_->BindFramebuffer(GL_FRAMEBUFFER, canvas->buffers_->framebuffer);
    canvas->ClearBound();
    return canvas;
}

PersistentCanvas::PersistentCanvas(std::unique_ptr<Functions> gl, const CanvasFormat& format)
    : gl_(std::move(gl)), format_(format), buffers_(std::make_unique<Buffers>()) {}

PersistentCanvas::~PersistentCanvas() {
    if (buffers_ != nullptr) {
        // Deleting the bound framebuffer binds the window's again.
        DeleteBuffers(*buffers_);
    }
}

void PersistentCanvas::Abandon() {
    buffers_.reset();
}

bool PersistentCanvas::MakeBuffers(int width, int height, Buffers& out) const {
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &out.color);
    glBindTexture(GL_TEXTURE_2D, out.color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // An unsized format with data in the BGRA layout of the usual window buffers: a driver that
    // lets the data's layout choose the storage of an unsized format (Mesa does) then stores
    // the canvas as it stores the back buffer, and the copy before each swap is a plain copy of
    // memory instead of a drawn, converting quad. Others take 8 bits a channel as for RGBA8.
    // With alpha even for an opaque window: Mesa stores an unsized RGB texture in another
    // layout whatever the data, and copies BGRA into an opaque BGRX window as memory. The alpha
    // kept goes no further than the canvas, as it goes no further than an X window's buffer.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));

    gl_->GenFramebuffers(1, &out.framebuffer);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    if (gl_->FramebufferParameteri != nullptr) {
        // Rows in the window's order: triangles then rasterize exactly as they do in the window
        // (the rule for pixels on an edge depends on the direction of the rows), and the copy
        // to the back buffer needs no flip, so the driver can copy memory instead of drawing.
        gl_->FramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    }
    gl_->FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, out.color, 0);
    bool complete = false;
    bool failedAttempt = false;
    for (GLenum depthFormat : DepthFormats(format_)) {
        if (depthFormat != 0) {
            if (out.depth == 0) {
                gl_->GenRenderbuffers(1, &out.depth);
            }
            gl_->BindRenderbuffer(GL_RENDERBUFFER, out.depth);
            gl_->RenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
            gl_->BindRenderbuffer(GL_RENDERBUFFER, 0);
            gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         out.depth);
            if (format_.stencilBits > 0) {
                gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                             out.depth);
            }
        }
        if (gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            complete = true;
            break;
        }
        failedAttempt = true;
    }
    // A format the driver refused leaves no error behind for the frames' own error checks.
    while (failedAttempt && glGetError() != GL_NO_ERROR) {
    }
    if (!complete) {
        DeleteBuffers(out);
        return false;
    }
    return true;
}

void PersistentCanvas::DeleteBuffers(Buffers& buffers) const {
    if (buffers.framebuffer != 0) {
        gl_->DeleteFramebuffers(1, &buffers.framebuffer);
    }
    if (buffers.depth != 0) {
        gl_->DeleteRenderbuffers(1, &buffers.depth);
    }
    if (buffers.color != 0) {
        glDeleteTextures(1, &buffers.color);
    }
    buffers = Buffers{};
}

void PersistentCanvas::ClearBound() const {
    // Black and the farthest depth, as a new window starts, whatever the drawing code set.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT |
                 GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(~0u);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPopAttrib();
}

bool PersistentCanvas::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (buffers_ == nullptr || (width == width_ && height == height_)) {
        return buffers_ != nullptr;
    }
    Buffers resized;
    if (!MakeBuffers(width, height, resized)) {
        gl_->BindFramebuffer(GL_FRAMEBUFFER, buffers_->framebuffer);
        return false;
    }
    ClearBound();
    // GL counts rows from the bottom; the window keeps its top rows in place.
    const int keptWidth = std::min(width, width_);
    const int keptHeight = std::min(height, height_);
    const int fromY = height_ - keptHeight;
    const int toY = height - keptHeight;
    GLbitfield kept = GL_COLOR_BUFFER_BIT;
    if (format_.depthBits > 0) {
        kept |= GL_DEPTH_BUFFER_BIT;
    }
    if (format_.stencilBits > 0) {
        kept |= GL_STENCIL_BUFFER_BIT;
    }
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, buffers_->framebuffer);
    gl_->BlitFramebuffer(0, fromY, keptWidth, fromY + keptHeight, 0, toY, keptWidth,
                         toY + keptHeight, kept, GL_NEAREST);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    gl_->BindFramebuffer(GL_FRAMEBUFFER, resized.framebuffer);
    DeleteBuffers(*buffers_);
    *buffers_ = resized;
    width_ = width;
    height_ = height;
    return true;
}

void PersistentCanvas::CopyToBackBuffer() {
    gl_->BindFramebuffer(GL_READ_FRAMEBUFFER, buffers_->framebuffer);
    gl_->BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test is the one piece of drawing state that would cut a blit short.
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor) {
        glDisable(GL_SCISSOR_TEST);
    }
    gl_->BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
}

void PersistentCanvas::FinishPresent() {
    gl_->BindFramebuffer(GL_FRAMEBUFFER, buffers_->framebuffer);
}

}  // namespace gfx
