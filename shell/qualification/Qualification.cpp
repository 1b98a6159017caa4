#include "shell/qualification/Qualification.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "shell/qualification/QualificationFigures.h"
#include "system/ErrorWithCause.h"
#include "x11/GlxView.h"

namespace {

// Label in white at the left, the value in the pass or fail colour at the right; a shortfall
// ends the run with `message`.
void LabelledCheck(StatusScreen& status, bool& passed, const std::string& label,
                   const std::string& value, bool belowMinimum, const char* message) {
    status.SetColour(kStatusWhite);
    status.Write(kStatusTextX, label);
    status.SetColour(kStatusPass);
    if (belowMinimum) {
        status.SetColour(kStatusFail);
        passed = false;
    }
    status.WriteLine(kStatusValueX, value);
    if (!passed) {
        throw std::runtime_error(message);
    }
}

// Cycles of 10,000 lit, colour-material, depth-tested triangles, from the attribute push to
// glFinish. The back buffer keeps the picture; it is never shown.
uint64_t TimeTriangles(const MachineProbes& probes, uint64_t counterOverhead) {
    const uint64_t start = probes.readCycleCounter();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(2, 2, 6, 0, 0, 0, 0, 1, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 10000; ++i) {
        const float t = static_cast<float>(i * 0.0001);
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
    const uint64_t end = probes.readCycleCounter();
    return CyclesBetween(start, end, counterOverhead);
}

// The clock's second and the triangle benchmark, measured together: the triangles are drawn at
// the start of the second and the rest of it is slept. The cycle counter keeps its rate while the
// processor works, so the clock reads as it would after a second of plain sleep, and start-up is
// shorter by the benchmark's time. Triangles that take the whole second or longer leave nothing
// to share; the clock then gets a second of its own.
struct ClockAndTriangles {
    uint64_t secondCycles;
    uint64_t triangleCycles;
};

ClockAndTriangles MeasureClockAndTriangles(const MachineProbes& probes, uint64_t counterOverhead) {
    constexpr uint64_t kSecond = 1000000;
    uint64_t deadline = probes.readMicroseconds() + kSecond;
    uint64_t start = probes.readCycleCounter();
    const uint64_t triangleCycles = TimeTriangles(probes, counterOverhead);
    if (probes.readMicroseconds() >= deadline) {
        deadline = probes.readMicroseconds() + kSecond;
        start = probes.readCycleCounter();
    }
    probes.sleepUntilMicroseconds(deadline);
    const uint64_t end = probes.readCycleCounter();
    return {CyclesBetween(start, end, counterOverhead), triangleCycles};
}

}  // namespace

bool RunQualification(StatusScreen& status, std::unique_ptr<GLV>& glView, x11::Control& window,
                      const HardwareRequirements& requirements, int32_t& benchmarkScore,
                      const MachineProbes& probes) {
    bool passed = true;
    status.WriteLine(kStatusTextX, "Initializing OpenGL...");
    try {
        glView = std::make_unique<GLV>(window, x11::MakeGlxContext(window, 1));
        status.WriteLine(kStatusTextX, "Detecting Hardware...");
        probes.processPendingMessages();

        const uint64_t first = probes.readCycleCounter();
        const uint64_t counterOverhead = probes.readCycleCounter() - first;
        const ClockAndTriangles measured = MeasureClockAndTriangles(probes, counterOverhead);
        const uint32_t cpuMHz = CpuMHzFromCycles(measured.secondCycles);
        LabelledCheck(status, passed, "CPU", std::to_string(cpuMHz) + " MHz",
                      static_cast<int32_t>(cpuMHz) < requirements.minCpuMHz,
                      "You need a faster CPU!");
        probes.processPendingMessages();

        const int32_t ramMB = RamMBFromBytes(probes.totalPhysicalMemory());
        LabelledCheck(status, passed, "RAM", std::to_string(ramMB) + " Mb",
                      ramMB < requirements.minRamMB, "You need more RAM!");
        probes.processPendingMessages();

        status.SetColour(kStatusWhite);
        status.WriteLine(kStatusTextX, "OpenGL " + glView->version() + " (" + glView->renderer() +
                                           " " + glView->vendor() + ")");
        status.SetColour(kStatusWhite);
        status.WriteLine(kStatusTextX, "Checking required extensions...");
        for (const std::string& name : requirements.requiredExtensions) {
            status.Write(kStatusExtensionX, name);
            if (IndexOfNoCase(glView->extensions(), name) >= 0) {
                status.SetColour(kStatusPass);
                status.WriteLine(kStatusValueX, "ok");
            } else {
                status.SetColour(kStatusFail);
                status.WriteLine(kStatusValueX, "failed");
                passed = false;
                throw std::runtime_error("You need a new Graphics Card!");
            }
            status.SetColour(kStatusWhite);
            probes.processPendingMessages();
        }

        status.WriteLine(kStatusTextX, "Checking required specs...");
        GLint limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        LabelledCheck(status, passed, "Max Texture Size",
                      std::to_string(limit) + "x" + std::to_string(limit),
                      limit < requirements.minMaxTextureSize, "You need a new Graphics Card!");
        limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &limit);
        LabelledCheck(status, passed, "Texture Units", std::to_string(limit),
                      limit < requirements.minTextureUnits, "You need a new Graphics Card!");

        status.SetColour(kStatusWhite);
        status.WriteLine(kStatusTextX, "Testing graphics performance...");
        // The triangles were drawn during the clock's second; their time is judged here.
        const uint64_t elapsed = measured.triangleCycles;
        // Without a clock figure or a measurable time there is no score to compare.
        if (cpuMHz == 0) {
            throw std::runtime_error("The processor clock reads 0 MHz; cannot time the test!");
        }
        const uint32_t microseconds = BenchmarkMicroseconds(elapsed, cpuMHz);
        if (microseconds == 0) {
            throw std::runtime_error("The graphics test took no measurable time!");
        }
        benchmarkScore = TrianglesPerSecond(microseconds);
        LabelledCheck(status, passed, "K Triangles/sec", std::to_string(benchmarkScore),
                      benchmarkScore < requirements.minTrianglesPerSec,
                      "You need a faster Graphics Card!");
    } catch (const std::exception& error) {
        // The screen shows the message alone; its cause, where it has one, goes to standard
        // error, for the person who has to find out why.
        if (!sys::CauseOf(error).empty()) {
            std::fprintf(stderr, "Quindle: %s\n", sys::MessageWithCause(error).c_str());
        }
        status.Advance();
        status.SetColour(kStatusFail);
        status.WriteLine(kStatusTextX, std::string("Exception: ") + error.what());
        passed = false;
    }
    return passed;
}
