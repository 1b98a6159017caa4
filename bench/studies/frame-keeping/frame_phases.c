/* Splits a frame-rate program's frames into drawing, the canvas's copy and the swap, without
 * touching the program: loaded with LD_PRELOAD, it wraps glXSwapBuffers and the
 * glBlitFramebuffer the program looks up through glXGetProcAddress(ARB). Before the present
 * (the blit where there is one, else the swap) it finishes the GL work, so the wait for the
 * driver's rasterizer threads counts as drawing and the blit or swap after it is the present
 * alone. On llvmpipe that wait happens at the same place anyway, so the split costs nothing.
 * At exit it prints to standard error:
 *   phases frames N draw_ms D copy_ms C swap_ms S
 * milliseconds per frame, leaving out the first frames and frames that blit more than once
 * (a resize). */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

typedef void (*BlitProc)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                         GLenum);
typedef __GLXextFuncPtr (*LookupProc)(const GLubyte*);
typedef void (*SwapProc)(Display*, GLXDrawable);

enum { kUntimedFrames = 10 };

/* One process, one thread drawing: the counters of the frames seen so far. */
static struct {
    BlitProc realBlit;
    SwapProc realSwap;
    double frameStart; /* end of the last swap */
    double draw, copy, swap;
    double frameDraw, frameCopy;
    int blitsThisFrame;
    long frames, timed;
} phases;

static double NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static void FinishDrawing(void) {
    glFinish();
    phases.frameDraw = NowMs() - phases.frameStart;
}

static void TimedBlit(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                      GLint dy1, GLbitfield mask, GLenum filter) {
    FinishDrawing();
    const double start = NowMs();
    phases.realBlit(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    phases.frameCopy += NowMs() - start;
    ++phases.blitsThisFrame;
}

static __GLXextFuncPtr Wrap(const GLubyte* name, __GLXextFuncPtr real) {
    if (real != NULL && strcmp((const char*)name, "glBlitFramebuffer") == 0) {
        phases.realBlit = (BlitProc)real;
        return (__GLXextFuncPtr)TimedBlit;
    }
    return real;
}

__GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    const LookupProc real = (LookupProc)dlsym(RTLD_NEXT, "glXGetProcAddressARB");
    return Wrap(name, real(name));
}

__GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
    const LookupProc real = (LookupProc)dlsym(RTLD_NEXT, "glXGetProcAddress");
    return Wrap(name, real(name));
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    if (phases.realSwap == NULL) {
        phases.realSwap = (SwapProc)dlsym(RTLD_NEXT, "glXSwapBuffers");
    }
    if (phases.blitsThisFrame == 0) {
        FinishDrawing();
    }
    const double start = NowMs();
    phases.realSwap(display, drawable);
    const double end = NowMs();
    if (phases.frames >= kUntimedFrames && phases.blitsThisFrame <= 1) {
        phases.draw += phases.frameDraw;
        phases.copy += phases.frameCopy;
        phases.swap += end - start;
        ++phases.timed;
    }
    ++phases.frames;
    phases.blitsThisFrame = 0;
    phases.frameCopy = 0;
    phases.frameStart = end;
}

__attribute__((destructor)) static void PrintPhases(void) {
    if (phases.timed > 0) {
        fprintf(stderr, "phases frames %ld draw_ms %.3f copy_ms %.3f swap_ms %.3f\n", phases.timed,
                phases.draw / phases.timed, phases.copy / phases.timed, phases.swap / phases.timed);
    }
}
