/* The canvas way of keeping frames, for the reference programs: the frame is drawn into a
 * framebuffer object of the window's size (a colour texture and a 32-bit depth renderbuffer) and
 * copied into the back buffer with one blit before each swap. The shortest program that keeps
 * its picture on the GPU where the swap does not, laid out as a window's buffer where Mesa lets
 * it (unsized format with BGRA data, rows top first), so the blit is a copy of memory. */

#ifndef QUINDLE_REFERENCE_CANVAS_H
#define QUINDLE_REFERENCE_CANVAS_H

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <stdio.h>
#include <string.h>

typedef struct {
    GLuint framebuffer, color, depth;
    int width, height;
    PFNGLBINDFRAMEBUFFERPROC bind;
    PFNGLBLITFRAMEBUFFERPROC blit;
} Canvas;

#define CANVAS_PROC(type, name) ((type)glXGetProcAddress((const GLubyte*)(name)))

/* Makes and binds the canvas; 0 when the driver cannot render into it. */
static int CanvasCreate(Canvas* canvas, int width, int height, int alphaBits) {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers =
        CANVAS_PROC(PFNGLGENFRAMEBUFFERSPROC, "glGenFramebuffers");
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture =
        CANVAS_PROC(PFNGLFRAMEBUFFERTEXTURE2DPROC, "glFramebufferTexture2D");
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers =
        CANVAS_PROC(PFNGLGENRENDERBUFFERSPROC, "glGenRenderbuffers");
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer =
        CANVAS_PROC(PFNGLBINDRENDERBUFFERPROC, "glBindRenderbuffer");
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage =
        CANVAS_PROC(PFNGLRENDERBUFFERSTORAGEPROC, "glRenderbufferStorage");
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer =
        CANVAS_PROC(PFNGLFRAMEBUFFERRENDERBUFFERPROC, "glFramebufferRenderbuffer");
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkStatus =
        CANVAS_PROC(PFNGLCHECKFRAMEBUFFERSTATUSPROC, "glCheckFramebufferStatus");
    PFNGLFRAMEBUFFERPARAMETERIPROC framebufferParameteri =
        CANVAS_PROC(PFNGLFRAMEBUFFERPARAMETERIPROC, "glFramebufferParameteri");
    canvas->bind = CANVAS_PROC(PFNGLBINDFRAMEBUFFERPROC, "glBindFramebuffer");
    canvas->blit = CANVAS_PROC(PFNGLBLITFRAMEBUFFERPROC, "glBlitFramebuffer");
    canvas->width = width;
    canvas->height = height;

    glGenTextures(1, &canvas->color);
    glBindTexture(GL_TEXTURE_2D, canvas->color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, alphaBits > 0 ? GL_RGBA : GL_RGB, width, height, 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, NULL);
    glBindTexture(GL_TEXTURE_2D, 0);
    genRenderbuffers(1, &canvas->depth);
    bindRenderbuffer(GL_RENDERBUFFER, canvas->depth);
    renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32, width, height);
    bindRenderbuffer(GL_RENDERBUFFER, 0);
    genFramebuffers(1, &canvas->framebuffer);
    canvas->bind(GL_FRAMEBUFFER, canvas->framebuffer);
    if (strstr((const char*)glGetString(GL_EXTENSIONS), "GL_MESA_framebuffer_flip_y") != NULL) {
        framebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    }
    framebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvas->color, 0);
    framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, canvas->depth);
    if (checkStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        fprintf(stderr, "the canvas framebuffer is not complete\n");
        return 0;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return 1;
}

/* Shows the frame: canvas to back buffer, swap, and back to drawing into the canvas. */
static void CanvasSwap(const Canvas* canvas, Display* display, Window window) {
    canvas->bind(GL_DRAW_FRAMEBUFFER, 0);
    canvas->blit(0, 0, canvas->width, canvas->height, 0, 0, canvas->width, canvas->height,
                 GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glXSwapBuffers(display, window);
    canvas->bind(GL_FRAMEBUFFER, canvas->framebuffer);
}

#endif
