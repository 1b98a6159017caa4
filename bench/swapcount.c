/* Preloaded into a GL program by the pacing benchmarks: counts the frames it presents, through
 * GLX or EGL (the host's own modules draw through EGL). After every swap the count so far is
 * written over the start of the file named by SWAPCOUNT_FILE, so the benchmark can read it at any
 * moment, whatever way the program ends. When SWAPCOUNT_TIMES names a file, the moment each swap
 * returned (CLOCK_MONOTONIC, nanoseconds, one native-endian 64-bit integer per frame) is appended
 * to it: one small write, so the file is complete up to the last frame even after a kill. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*GlxSwapFunction)(void*, unsigned long);
typedef unsigned (*EglSwapFunction)(void*, void*);

static unsigned long long frames;
static int file = -1;
static int times = -1;

/* The file named by the variable, opened once; -2 when it is not set or cannot be opened. */
static int OpenNamed(const char* variable, int flags) {
    const char* path = getenv(variable);
    int opened = path != NULL ? open(path, O_WRONLY | O_CREAT | flags, 0644) : -1;
    return opened >= 0 ? opened : -2;
}

static void CountFrame(void) {
    /* Read first, so the stamp is the swap's return and not the bookkeeping after it. */
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    ++frames;
    if (file == -1) {
        file = OpenNamed("SWAPCOUNT_FILE", O_TRUNC);
    }
    if (file >= 0) {
        char text[32];
        int length = snprintf(text, sizeof text, "%llu\n", frames);
        if (pwrite(file, text, (size_t)length, 0) < 0) {
            file = -2;
        }
    }
    if (times == -1) {
        times = OpenNamed("SWAPCOUNT_TIMES", O_TRUNC | O_APPEND);
    }
    if (times >= 0) {
        uint64_t stamp = (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
        if (write(times, &stamp, sizeof stamp) != (ssize_t)sizeof stamp) {
            times = -2;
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
