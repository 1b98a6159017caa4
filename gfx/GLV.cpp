#include "gfx/GLV.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "gfx/GlDiagnostics.h"
#include "system/ErrorWithCause.h"

namespace gfx {
ActiveTextureProc glActiveTextureARB = nullptr;
MultiTexCoord2fProc glMultiTexCoord2fARB = nullptr;
}  // namespace gfx

void LoadMultitextureEntryPoints(gfx::GlProcLookup lookup) {
    gfx::glActiveTextureARB =
        reinterpret_cast<gfx::ActiveTextureProc>(lookup("glActiveTextureARB"));
    gfx::glMultiTexCoord2fARB =
        reinterpret_cast<gfx::MultiTexCoord2fProc>(lookup("glMultiTexCoord2fARB"));
}

gfx::PixelFormatDescriptor RequestedPixelFormat(int flags) {
    gfx::PixelFormatDescriptor descriptor;
    descriptor.dwFlags = gfx::PFD_DRAW_TO_WINDOW | gfx::PFD_SUPPORT_OPENGL;
    if ((flags & 1) != 0) {
        descriptor.dwFlags |= gfx::PFD_DOUBLEBUFFER;
    }
    descriptor.iPixelType = gfx::PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 32;
    descriptor.cStencilBits = (flags & 2) != 0 ? 8 : 0;
    descriptor.iLayerType = gfx::PFD_MAIN_PLANE;
    return descriptor;
}

StringList SplitExtensions(const std::string& text) {
    StringList names;
    size_t start = 0;
    for (size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', start)) {
        names.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    if (start < text.size()) {
        names.push_back(text.substr(start));
    }
    return names;
}

namespace {

std::string GlString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

GLV::GLV(gfx::Control& control, std::unique_ptr<gfx::GlSurface> surface,
         gfx::BackBufferKeeping keeping)
    : control_(&control), context_(std::move(surface)) {
    if (!context_->MakeCurrent()) {
        throw sys::ErrorWithCause("wglMakeCurrent failed", context_->FailureCause());
    }
    // Known before anything is sized or drawn: a drawable beyond it is not drawn into safely.
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    largestWidth_ = largest[0] > 0 ? largest[0] : largestWidth_;
    largestHeight_ = largest[1] > 0 ? largest[1] : largestHeight_;
    // Decided before anything is drawn, so that the first clear goes to the canvas already.
    keeping_ = gfx::DecideFrameKeeping(keeping, context_->DoubleBuffered(), context_->SwapCopies(),
                                       [this] { return MakeCanvas(); });

    renderer_ = GlString(GL_RENDERER);
    version_ = GlString(GL_VERSION);
    vendor_ = GlString(GL_VENDOR);
    extensions_ = SplitExtensions(GlString(GL_EXTENSIONS));

    ControlResize();
    control_->SetOnResize([this] { ControlResize(); });

    glLoadIdentity();
    gluLookAt(0, 1, 5, 0, 0, 0, 0, 1, 0);

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    LoadMultitextureEntryPoints(context_->procLookup());
}

GLV::~GLV() {
    // The control outlives the view; no resize may reach it from now on.
    control_->SetOnResize({});
    // The canvas's objects go with the context; they are deleted in it when it is or can be
    // made current. A context that still is current is not made so again: its window may be
    // gone already (a host destroys it as it ends the run), and a driver asked to bind a
    // vanished window may not survive it.
    if (canvas_ != nullptr && !context_->IsCurrent() && !context_->MakeCurrent()) {
        canvas_->Abandon();
    }
    canvas_.reset();
    context_.reset();
}

bool GLV::MakeCanvas() {
    canvas_ = gfx::PersistentCanvas::Create(DrawnWidth(), DrawnHeight(), context_->canvasFormat(),
                                            context_->procLookup());
    return canvas_ != nullptr;
}

bool GLV::Present() {
#ifdef QUINDLE_GL_DIAGNOSTICS
    ReportGlErrorsEverySecond();
#endif
    if (keeping_ == gfx::FrameKeeping::Canvas) {
        canvas_->CopyToBackBuffer();
    } else if (keeping_ == gfx::FrameKeeping::SaveAndRestore) {
        // The back buffer may come back undefined; keep the frame so drawing over it goes on.
        savedFrame_.Save(width_, height_);
    }
    if (holdSwaps_) {
        // The driver works on the frame while it waits for its time to show.
        glFlush();
        frameHeld_ = true;
        return true;
    }
    return Swap();
}

bool GLV::ShowHeldFrame() {
    return frameHeld_ && Swap();
}

bool GLV::Swap() {
    frameHeld_ = false;
    const bool swapped = context_->SwapBuffers();
    if (keeping_ == gfx::FrameKeeping::Canvas) {
        canvas_->FinishPresent();
    } else if (keeping_ == gfx::FrameKeeping::SaveAndRestore &&
               !context_->LastSwapKeptBackBuffer()) {
        savedFrame_.Restore();
    }
    return swapped;
}

bool GLV::SetSwapInterval(int interval) {
    return context_->SetSwapInterval(interval);
}

bool GLV::MakeCurrent() {
    return context_->MakeCurrent();
}

gfx::FrameKeeping GLV::frameKeeping() const {
    return keeping_;
}

int GLV::DrawnWidth() const {
    return std::clamp(control_->ClientWidth(), 1, largestWidth_);
}

int GLV::DrawnHeight() const {
    return std::clamp(control_->ClientHeight(), 1, largestHeight_);
}

void GLV::ControlResize() {
    // A window with no height still gets a usable projection rather than a division by zero.
    width_ = DrawnWidth();
    height_ = DrawnHeight();
    context_->Resize(width_, height_);
    if (canvas_ != nullptr) {
        canvas_->Resize(width_, height_);
    }
    glMatrixMode(GL_PROJECTION);
    glViewport(0, 0, width_, height_);
    glLoadIdentity();
    gluPerspective(fieldOfView_, static_cast<float>(width_) / height_, 0.1, farPlane_);
    glMatrixMode(GL_MODELVIEW);
}
