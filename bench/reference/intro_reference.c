/* The yardstick for the intro's frame rate: one intro frame in the middle of the sweep, drawn by
 * the shortest program that can draw it. Plain Xlib, GLX and immediate-mode GL; nothing of the
 * project. The scene (edge, fade, logo opacity, the three images, every particle) comes from a
 * file that quindle-bench-intro --dump writes, so both programs draw the same primitives with
 * the same textures: the same batches, binds and blend state, in the same order.
 *
 *   intro_reference --scene FILE [--size WxH] (--frames N | --seconds S)
 *
 * Prints "fps F frames N seconds S cpu_ms_per_frame C" (processor time per frame). */

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

#include "canvas.h"

/* Draws one frozen scene over and over and measures how fast that goes. The main function opens a
   window with a current GLX context, fetches the two multitexture functions, and has ReadScene
   fill the static variables below and upload the textures. DrawFrame then only reads that state,
   so each frame submits the same primitives. ReadScene needs the current context, and DrawFrame
   needs both the scene and the function pointers. Ten warm-up frames run before the clock starts,
   and the timed stretch lies between two glFinish calls. */
typedef void (*ActiveTextureProc)(GLenum);
typedef void (*MultiTexCoord2fProc)(GLenum, GLfloat, GLfloat);
static ActiveTextureProc activeTexture;
static MultiTexCoord2fProc multiTexCoord2f;

/* Filled by raw reads from the scene file, so it must stay three packed floats in this order. */
typedef struct {
    float x, y, z;
} Vec;

/* p is the x position of the sweep's edge. The logo starts at x = -0.5, so p + 0.5 is its texture
   coordinate there: p = -0.05 gives 0.45. f scales the opacity of the light around the edge. */
static float p, f, logoAlpha;
static GLuint textures[3]; /* logo, smoke, shine */
/* The array sizes are part of the file format: ReadScene reads each array whole by its sizeof, so
   20 and 500 must match what the writer puts out. */
static Vec smokePos[20];
static float smokeLife[20];
static Vec sparkPos[500], sparkVel[500];
static float sparkLife[500];

/* Processor time of the whole process, the driver's rendering threads included. */
static double CpuSeconds(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

static double Now(void) {
    struct timespec ts;
    /* The monotonic clock does not jump when the system time is set, so differences between two
       calls stay valid. */
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

/* Ends the process on a short read, so callers go on without checking a result. */
static void Read(FILE* in, void* to, size_t size) {
    if (fread(to, 1, size, in) != size) {
        fprintf(stderr, "intro_reference: the scene file is short\n");
        exit(1);
    }
}

static void ReadTexture(FILE* in, GLuint name) {
    /* Width, then height, in the machine's own byte order, as the writer stores them. */
    int size[2];
    Read(in, size, sizeof size);
    unsigned char* pixels = malloc((size_t)size[0] * size[1] * 4);
    Read(in, pixels, (size_t)size[0] * size[1] * 4);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    /* Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and with it the
       texture would count as incomplete and not be applied. */
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    /* This mode belongs to the active texture unit, not to the texture. Unit 1 is never set and
       keeps GL's default, which is modulate too. */
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    /* GL copies the pixels during the call, so the buffer can be freed right after it. */
    glTexImage2D(GL_TEXTURE_2D, 0, 4, size[0], size[1], 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    free(pixels);
}

static void ReadScene(const char* path) {
    FILE* in = fopen(path, "rb");
    if (in == NULL) {
        fprintf(stderr, "intro_reference: cannot open %s\n", path);
        exit(1);
    }
    char magic[4];
    Read(in, magic, 4);
    if (memcmp(magic, "QSCN", 4) != 0) {
        fprintf(stderr, "intro_reference: %s is no scene file\n", path);
        exit(1);
    }
    /* The order of the reads from here on is the file's layout; the file has no tags or offsets to
       recover from a change on one side only. */
    Read(in, &p, sizeof p);
    Read(in, &f, sizeof f);
    Read(in, &logoAlpha, sizeof logoAlpha);
    glGenTextures(3, textures);
    for (int t = 0; t < 3; ++t) {
        ReadTexture(in, textures[t]);
    }
    Read(in, smokePos, sizeof smokePos);
    Read(in, smokeLife, sizeof smokeLife);
    Read(in, sparkPos, sizeof sparkPos);
    Read(in, sparkVel, sizeof sparkVel);
    Read(in, sparkLife, sizeof sparkLife);
    fclose(in);
}

/* Works on whichever texture unit is active and leaves texturing enabled there, so callers select
   the unit first. */
static void Bind(GLuint name) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
}

/* One half of the glow along the edge, reaching 0.1 to the left (side -1) or right (side +1) of x
   = p + 0.02. Opacity falls from f to 0 on the way out. Seven rows run from y = -0.3 to 0.3, with
   the texture's t going from 0.125 to 0.875. */
static void Strip(float side) {
    glBegin(GL_QUAD_STRIP);
    for (int row = 0; row < 7; ++row) {
        const float y = (float)(-0.3 + 0.1 * row);
        /* Set once per row: both vertices share it, so the texture varies only along the height
           and the colours alone make the sideways fade. */
        multiTexCoord2f(GL_TEXTURE0, 0.5f * p + 0.5f, 1.25f * y + 0.5f);
        glColor4f(0, 0, 0, 0);
        glVertex3f(p + 0.02f + 0.1f * side, y, 0);
        glColor4f(1, 1, 1, f);
        glVertex3f(p + 0.02f, y, 0);
    }
    glEnd();
}

static void DrawFrame(void) {
    /* Depth testing is never enabled, so clearing the colour is enough. The whole picture is
       redrawn, and nothing depends on the previous frame surviving the swap. */
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0.0, -0.2, 1.5, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);

    /* The logo on unit 0 is multiplied by the smoke on unit 1. Unit 0 keeps s = p + 0.5, so the
       light takes its colours from the logo's column under the edge. */
    activeTexture(GL_TEXTURE0);
    Bind(textures[0]);
    activeTexture(GL_TEXTURE1);
    Bind(textures[1]);
    glBegin(GL_QUADS);
    for (int q = 0; q < 5; ++q) {
        /* Five quads run from the logo's plane to z = 1.5, each tilted a little more. For q = 4, d
           is 0.024, so with p = -0.05 the quad goes from x = -0.016 to x = -0.064. */
        const float d = 0.03f * (0.2f * q);
        glColor4f(0.8f, 0.8f, 1.0f, 0.4f * f);
        multiTexCoord2f(GL_TEXTURE0, p + 0.5f, 0);
        multiTexCoord2f(GL_TEXTURE1, p - 0.5f, 0);
        glVertex3f(p + d + 0.01f, -0.2f, 0);
        multiTexCoord2f(GL_TEXTURE0, p + 0.5f, 0);
        multiTexCoord2f(GL_TEXTURE1, p + 0.5f, 1);
        glVertex3f(p - d + 0.01f, -0.2f, 1.5f);
        multiTexCoord2f(GL_TEXTURE0, p + 0.5f, 1);
        multiTexCoord2f(GL_TEXTURE1, p - 0.5f, 1);
        glVertex3f(p - d + 0.01f, 0.2f, 1.5f);
        multiTexCoord2f(GL_TEXTURE0, p + 0.5f, 1);
        multiTexCoord2f(GL_TEXTURE1, p + 0.5f, 0);
        glVertex3f(p + d + 0.01f, 0.2f, 0);
    }
    glEnd();
    /* Unit 1 is still active, so this switches off the smoke only. Unit 0 keeps the logo enabled
       for the next two quads. */
    glDisable(GL_TEXTURE_2D);

    /* Held at 1 because the textures repeat: at p = 0.48 the sum is 1.03, which would wrap round
       to the logo's left side. */
    const float c = p + 0.55f > 1.0f ? 1.0f : p + 0.55f;
    glBegin(GL_QUADS);
    glColor4f(1, 1, 1, logoAlpha);
    glTexCoord2f(0, 0);
    glVertex3f(-0.5f, -0.2f, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-0.5f, 0.2f, 0);
    glTexCoord2f(p + 0.5f, 1);
    glVertex3f(p, 0.2f, 0);
    glTexCoord2f(p + 0.5f, 0);
    glVertex3f(p, -0.2f, 0);
    /* The second quad starts at the edge with logoAlpha still current and fades to 0 within 0.05
       to the right. */
    glTexCoord2f(p + 0.5f, 0);
    glVertex3f(p, -0.2f, 0);
    glTexCoord2f(p + 0.5f, 1);
    glVertex3f(p, 0.2f, 0);
    glColor4f(1, 1, 1, 0);
    glTexCoord2f(c, 1);
    glVertex3f(p + 0.05f, 0.2f, 0);
    glTexCoord2f(c, 0);
    glVertex3f(p + 0.05f, -0.2f, 0);
    glEnd();

    /* Unit 0 must be active again before Bind, or the shine would land on unit 1, while Strip
       gives its coordinates to unit 0. */
    activeTexture(GL_TEXTURE0);
    Bind(textures[2]);
    /* Blending adds, so the second pass doubles the glow until the colour saturates. */
    for (int pass = 0; pass < 2; ++pass) {
        Strip(-1);
        Strip(+1);
    }

    Bind(textures[1]);
    for (int i = 0; i < 20; ++i) {
        glPushMatrix();
        /* The stored z is ignored; all puffs lie in the logo's plane. The matrix cannot change
           inside glBegin and glEnd, so each puff is a batch of its own. */
        glTranslatef(smokePos[i].x, smokePos[i].y, 0);
        glBegin(GL_TRIANGLE_FAN);
        glColor4f(1, 1, 1, 0.2f * smokeLife[i]);
        glTexCoord2f(0.5f, 0.5f);
        glVertex3f(0, 0, 0);
        glColor4f(1, 1, 1, 0);
        glTexCoord2f(1, 0.5f);
        glVertex3f(0.2f, 0, 0);
        glTexCoord2f(0.5f, 1);
        glVertex3f(0, 0.2f, 0);
        glTexCoord2f(0, 0.5f);
        glVertex3f(-0.2f, 0, 0);
        glTexCoord2f(0.5f, 0);
        glVertex3f(0, -0.2f, 0);
        /* Repeats the first rim vertex to close the fan. */
        glTexCoord2f(1, 0.5f);
        glVertex3f(0.2f, 0, 0);
        glEnd();
        glPopMatrix();
    }

    glDisable(GL_TEXTURE_2D);
    for (int i = 0; i < 500; ++i) {
        const Vec c = sparkPos[i], v = sparkVel[i];
        /* The spark stretches along its velocity, 0.7 of it behind the centre and 0.4 ahead. With
           c.x = 0 and v.x = 0.1, a.x is -0.07 and b.x is 0.04. The fan is bright at c and
           transparent on its outline. */
        const Vec a = {c.x - 0.7f * v.x, c.y - 0.7f * v.y, c.z - 0.7f * v.z};
        const Vec b = {c.x + 0.4f * v.x, c.y + 0.4f * v.y, c.z + 0.4f * v.z};
        glBegin(GL_TRIANGLE_FAN);
        glColor4f(1, 1, 1, sparkLife[i]);
        glVertex3f(c.x, c.y, c.z);
        glColor4f(1, 0.4f, 0.3f, 0);
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x - 0.009f, b.y, b.z);
        glVertex3f(b.x + 0.009f, b.y, b.z);
        glVertex3f(a.x, a.y, a.z);
        glEnd();
    }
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
    const char* scene = NULL;
    int useCanvas = 0;
    for (int a = 1; a < argc; ++a) {
        if (strcmp(argv[a], "--size") == 0 && a + 1 < argc) {
            sscanf(argv[++a], "%dx%d", &width, &height);
        } else if (strcmp(argv[a], "--frames") == 0 && a + 1 < argc) {
            frames = atol(argv[++a]);
        } else if (strcmp(argv[a], "--seconds") == 0 && a + 1 < argc) {
            seconds = atof(argv[++a]);
        } else if (strcmp(argv[a], "--scene") == 0 && a + 1 < argc) {
            scene = argv[++a];
        } else if (strcmp(argv[a], "--canvas") == 0) {
            useCanvas = 1;
        } else {
            /* An unknown option, or one lacking its value, takes the same way out as a missing
               scene: the usage text. */
            scene = NULL;
            break;
        }
    }
    if (scene == NULL) {
        fprintf(stderr,
                "usage: %s --scene FILE [--size WxH] (--frames N | --seconds S) [--canvas]\n",
                argv[0]);
        return 2;
    }
    if (frames <= 0 && seconds <= 0.0) {
        seconds = 3.0;
    }

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "intro_reference: cannot open the display\n");
        return 1;
    }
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
                        None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    GLXFBConfig config = NULL;
    /* Takes the first configuration with 32 colour bits whose visual has the screen's own depth.
       When none was returned, count keeps the loop from running and config stays NULL. */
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
    if (configs != NULL) {
        XFree(configs);
    }
    if (config == NULL) {
        fprintf(stderr, "intro_reference: no 32-bit double-buffered window configuration\n");
        return 1;
    }
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
    XSetWindowAttributes wa;
    memset(&wa, 0, sizeof wa);
    /* A window whose visual differs from its parent's needs a colormap created for that visual, or
       the server refuses to create it. */
    wa.colormap =
        XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
    wa.event_mask = StructureNotifyMask;
    Window window = XCreateWindow(display, RootWindow(display, visual->screen), 0, 0,
                                  (unsigned)width, (unsigned)height, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWEventMask, &wa);
    XMapWindow(display, window);
    /* Waits until the window is mapped before drawing starts. The event arrives only because
       StructureNotifyMask was selected above. */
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
    /* Needs the current context. On success the canvas stays bound, so drawing goes there; without
       --canvas the struct is left unset and Swap gets NULL. */
    if (useCanvas && !CanvasCreate(&canvas, width, height, alphaBits)) {
        return 1;
    }
    activeTexture = (ActiveTextureProc)glXGetProcAddress((const GLubyte*)"glActiveTextureARB");
    multiTexCoord2f =
        (MultiTexCoord2fProc)glXGetProcAddress((const GLubyte*)"glMultiTexCoord2fARB");

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, (float)width / height, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 0);
    ReadScene(scene);
    glEnable(GL_BLEND);
    /* Layers add light, so alpha 0 leaves the picture unchanged. DrawFrame relies on this and
       never sets the blend state itself. */
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    for (int warm = 0; warm < 10; ++warm) {
        DrawFrame();
        Swap(useCanvas ? &canvas : NULL, display, window);
    }
    /* Waits for the warm-up's queued work, which would otherwise be charged to the timed frames. */
    glFinish();
    const double cpuStart = CpuSeconds();
    const double start = Now();
    long drawn = 0;
    for (;;) {
        DrawFrame();
        Swap(useCanvas ? &canvas : NULL, display, window);
        ++drawn;
        /* A frame count wins over a duration. By duration, the clock is read only on every eighth
           frame, so the run ends on a multiple of 8, slightly past the requested time. */
        if (frames > 0 ? drawn >= frames : (drawn % 8 == 0 && Now() - start >= seconds)) {
            break;
        }
    }
    /* Frames still queued must be finished before the time is taken, or the rate would come out
       too high. */
    glFinish();
    const double elapsed = Now() - start;
    printf("fps %.2f frames %ld seconds %.3f cpu_ms_per_frame %.2f\n", drawn / elapsed, drawn,
           elapsed, (CpuSeconds() - cpuStart) * 1000.0 / drawn);

    glDeleteTextures(3, textures);
    glXMakeCurrent(display, None, NULL);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
