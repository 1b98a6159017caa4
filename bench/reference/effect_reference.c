/* The yardstick for the effect's frame rate: the quad-cloud frame drawn by the shortest program
 * that can draw it. Plain Xlib, GLX and immediate-mode GL; nothing of the project.
 *
 *   effect_reference [--size WxH] (--frames N | --seconds S) [--stamp FILE] [--qualify]
 *
 * Prints "fps F frames N seconds S cpu_ms_per_frame C" (processor time per frame).
 *
 * The window is a top-level window of the given size (1024x768 unless told), double-buffered
 * with a 32-bit depth buffer, and its configuration is one whose swap keeps the back buffer when
 * the driver offers one, since the frame draws over the previous picture.
 *
 * For the start-up figure: --stamp writes, right after the first swap, the seconds since the
 * process started into FILE; --qualify first does what the saver's start-up cannot skip before
 * its first frame: 10,000 lit, depth-tested triangles finished with glFinish (the triangle
 * benchmark) inside a one-second clock measurement, the rest of the second slept; when the
 * triangles take longer than the second, a whole second of sleep follows them. */

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

#include <unistd.h>
#include "canvas.h"

#ifndef GLX_SWAP_METHOD_OML
#define GLX_SWAP_METHOD_OML 0x8060
#define GLX_SWAP_COPY_OML 0x8062
#endif

/* Processor time of the whole process, the driver's rendering threads included. */
static double CpuSeconds(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

static double Now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

/* Seconds from the process's start, as the kernel recorded it, to now. */
static double SecondsSinceStart(void) {
    char line[1024];
    FILE* stat = fopen("/proc/self/stat", "r");
    if (stat == NULL || fgets(line, sizeof line, stat) == NULL) {
        return -1.0;
    }
    fclose(stat);
    const char* field = strrchr(line, ')');
    double started = -1.0;
    for (int n = 0; field != NULL && n < 20; ++n) {
        field = strchr(field + 1, ' ');
        if (field != NULL && n == 19) {
            started = strtod(field + 1, NULL) / sysconf(_SC_CLK_TCK);
        }
    }
    struct timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec + now.tv_nsec * 1e-9 - started;
}

static void Stamp(const char* path) {
    char partial[4096];
    snprintf(partial, sizeof partial, "%s.partial", path);
    FILE* file = fopen(partial, "w");
    if (file != NULL) {
        fprintf(file, "%.3f\n", SecondsSinceStart());
        fclose(file);
        rename(partial, path);
    }
}

static void SleepUntil(double deadline) {
    const struct timespec until = {(time_t)deadline,
                                   (long)((deadline - (double)(time_t)deadline) * 1e9)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, NULL) == EINTR) {
    }
}

/* The saver's hardware qualification, reduced to its two costly steps. */
static void Qualify(void) {
    double deadline = Now() + 1.0;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glLoadIdentity();
    gluLookAt(2, 2, 6, 0, 0, 0, 0, 1, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 10000; ++i) {
        const float t = (float)(i * 0.0001);
        glColor3f(1, 0, 0);
        glNormal3f(1, 0, 0);
        glVertex3f(-2 * t, 0, t);
        glColor3f(0, 1, 0);
        glNormal3f(0, 1, 0);
        glVertex3f(1 - 2 * t, 0, 0);
        glColor3f(0, 0, 1);
        glNormal3f(0, 0, 1);
        glVertex3f(1 - 2 * t, 1 + t, 1 - t);
    }
    glEnd();
    glPopAttrib();
    glFinish();
    if (Now() >= deadline) {
        deadline = Now() + 1.0;
    }
    SleepUntil(deadline);
}

static float runningTime = 0.0f;
static int clearFramesLeft = 2;

static void DrawFrame(void) {
    if (clearFramesLeft > 0) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        --clearFramesLeft;
    }
    runningTime = (float)((double)runningTime + 0.4);
    const double t = runningTime;

    glLoadIdentity();
    gluLookAt(0.0, 2.0, 10.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glColor4f(0.0f, 0.0f, 0.0f, 0.02f);
    glVertex3f(-8.0f, -8.0f, 0.0f);
    glVertex3f(8.0f, -8.0f, 0.0f);
    glVertex3f(8.0f, 8.0f, 0.0f);
    glVertex3f(-8.0f, 8.0f, 0.0f);
    glEnd();

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 80; ++j) {
            if ((i * j) % 80 != 0) {
                continue;
            }
            const double u = (float)(0.01 * i - 0.5);
            const double v = (float)(0.01 * j - 0.5);
            const double x = 30 * u + 8 - 2 * sin(0.01 * t * u + 10 * v) -
                             2 * sin(2 * u * v - 0.07 * t) + 3 * cos(0.1 * t);
            const double y = 2 * cos(0.02 * t * v + 100 * u) * cos(u * u + v * v + 0.11 * t) +
                             5 * u * v - 2 - 7 * v + 2 * sin(0.1 * t);
            const double z =
                10 * u + v - 3 * sin(100 * (3.2 * v) - 0.03 * t) * cos(u * u - u * v - 0.05 * t);
            const double r = u * u + sin(40 * v * v + 0.02 * t);
            const double g = u + u * v - sin(500 * u - 0.03 * t);
            const double b = v * v - sin(3.2 * v - 0.04 * t);
            glColor4f((float)r, (float)g, (float)b, 0.01f);
            glVertex3f((float)x, (float)y, (float)z);
        }
    }
    glEnd();
}

/* The swap of the chosen way: plain, or through the canvas. */
static void Swap(const Canvas* canvas, Display* display, Window window) {
    if (canvas != NULL) {
        CanvasSwap(canvas, display, window);
    } else {
        glXSwapBuffers(display, window);
    }
}

int main(int argc, char** argv) {
    int width = 1024, height = 768;
    long frames = 0;
    double seconds = 0.0;
    const char* stamp = NULL;
    int qualify = 0;
    int useCanvas = 0;
    for (int a = 1; a < argc; ++a) {
        if (strcmp(argv[a], "--size") == 0 && a + 1 < argc) {
            sscanf(argv[++a], "%dx%d", &width, &height);
        } else if (strcmp(argv[a], "--frames") == 0 && a + 1 < argc) {
            frames = atol(argv[++a]);
        } else if (strcmp(argv[a], "--seconds") == 0 && a + 1 < argc) {
            seconds = atof(argv[++a]);
        } else if (strcmp(argv[a], "--stamp") == 0 && a + 1 < argc) {
            stamp = argv[++a];
        } else if (strcmp(argv[a], "--qualify") == 0) {
            qualify = 1;
        } else if (strcmp(argv[a], "--canvas") == 0) {
            useCanvas = 1;
        } else {
            fprintf(stderr,
                    "usage: %s [--size WxH] (--frames N | --seconds S) [--stamp FILE] "
                    "[--qualify] [--canvas]\n",
                    argv[0]);
            return 2;
        }
    }
    if (frames <= 0 && seconds <= 0.0) {
        seconds = 3.0;
    }

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "effect_reference: cannot open the display\n");
        return 1;
    }
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    const int swapCopyKnown = extensions != NULL && strstr(extensions, "GLX_OML_swap_method");
    int attributes[] = {GLX_DRAWABLE_TYPE,
                        GLX_WINDOW_BIT,
                        GLX_RENDER_TYPE,
                        GLX_RGBA_BIT,
                        GLX_DOUBLEBUFFER,
                        True,
                        GLX_RED_SIZE,
                        8,
                        GLX_GREEN_SIZE,
                        8,
                        GLX_BLUE_SIZE,
                        8,
                        GLX_DEPTH_SIZE,
                        32,
                        swapCopyKnown ? GLX_SWAP_METHOD_OML : None,
                        GLX_SWAP_COPY_OML,
                        None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    if (configs == NULL || count == 0) {
        fprintf(stderr, "effect_reference: no double-buffered configuration\n");
        return 1;
    }
    /* An 8-bit RGBA configuration whose windows have the screen's depth, like the saver's. */
    GLXFBConfig config = NULL;
    for (int c = 0; c < count && config == NULL; ++c) {
        int bufferSize = 0;
        glXGetFBConfigAttrib(display, configs[c], GLX_BUFFER_SIZE, &bufferSize);
        XVisualInfo* candidate = glXGetVisualFromFBConfig(display, configs[c]);
        if (candidate != NULL && bufferSize == 32 &&
            candidate->depth == DefaultDepth(display, DefaultScreen(display))) {
            config = configs[c];
        }
        if (candidate != NULL) {
            XFree(candidate);
        }
    }
    XFree(configs);
    if (config == NULL) {
        fprintf(stderr, "effect_reference: no 32-bit window configuration\n");
        return 1;
    }
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    XSetWindowAttributes wa;
    memset(&wa, 0, sizeof wa);
    wa.colormap =
        XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
    wa.event_mask = StructureNotifyMask;
    Window window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0,
                                  (unsigned)width, (unsigned)height, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWEventMask, &wa);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            break;
        }
    }
    GLXContext context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, NULL, True);
    glXMakeCurrent(display, window, context);
    XFree(visual);
    Canvas canvas;
    int alphaBits = 0;
    glXGetFBConfigAttrib(display, config, GLX_ALPHA_SIZE, &alphaBits);
    if (useCanvas && !CanvasCreate(&canvas, width, height, alphaBits)) {
        return 1;
    }

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, (float)width / height, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_BLEND);
    if (qualify) {
        Qualify();
    }

    /* Warm-up frames: first uploads, first swaps and the clearing frames. */
    for (int f = 0; f < 10; ++f) {
        DrawFrame();
        Swap(useCanvas ? &canvas : NULL, display, window);
        if (f == 0 && stamp != NULL) {
            Stamp(stamp);
        }
    }
    glFinish();
    const double cpuStart = CpuSeconds();
    const double start = Now();
    long drawn = 0;
    double elapsed = 0.0;
    for (;;) {
        DrawFrame();
        Swap(useCanvas ? &canvas : NULL, display, window);
        ++drawn;
        if (frames > 0 ? drawn >= frames : (drawn % 8 == 0 && Now() - start >= seconds)) {
            break;
        }
    }
    glFinish();
    elapsed = Now() - start;
    printf("fps %.2f frames %ld seconds %.3f cpu_ms_per_frame %.2f\n", drawn / elapsed, drawn,
           elapsed, (CpuSeconds() - cpuStart) * 1000.0 / drawn);

    glXMakeCurrent(display, None, NULL);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
