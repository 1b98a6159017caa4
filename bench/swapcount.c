/* Preloaded into a GL program by bench/host-pace: counts the frames it presents, through GLX or
 * EGL (the host's own modules draw through EGL). After every swap the count so far is written over the start of the file named by
 * SWAPCOUNT_FILE, so the benchmark can read it at any moment, whatever way the program ends. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

typedef void (*GlxSwapFunction)(void*, unsigned long);
typedef unsigned (*EglSwapFunction)(void*, void*);

static unsigned long long frames;
static int file = -1;

static void CountFrame(void) {
    ++frames;
    if (file < 0) {
        const char* path = getenv("SWAPCOUNT_FILE");
        file = path != NULL ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -2;
    }
    if (file >= 0) {
        char text[32];
        int length = snprintf(text, sizeof text, "%llu\n", frames);
        if (pwrite(file, text, (size_t)length, 0) < 0) {
            file = -2;
        }
    }
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static GlxSwapFunction real;
    if (real == NULL) {
        real = (GlxSwapFunction)dlsym(RTLD_NEXT, "glXSwapBuffers");
    }
    real(display, drawable);
    CountFrame();
}

unsigned eglSwapBuffers(void* display, void* surface) {
    static EglSwapFunction real;
    if (real == NULL) {
        real = (EglSwapFunction)dlsym(RTLD_NEXT, "eglSwapBuffers");
    }
    unsigned done = real(display, surface);
    CountFrame();
    return done;
}
