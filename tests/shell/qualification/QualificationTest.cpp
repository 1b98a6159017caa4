// GoogleTest goes first: the X headers define macros that clash with its names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptedDisplayModes.h"
#include "fltk/Application.h"
#include "shell/qualification/InitGraphics.h"
#include "shell/qualification/Qualification.h"
#include "shell/qualification/StatusScreen.h"
#include "tests/support/GlView.h"
#include "x11/GlxView.h"

namespace {

using gfxtest::ScriptedDisplayModes;
using testing_support::TestWindow;

// A cycle counter running at `mhz` with real time, and a sleep that moves it on to its deadline
// without waiting: the clock measurement reads exactly `mhz`, the benchmark is timed for real.
class SteppedClock {
  public:
    explicit SteppedClock(uint64_t mhz) : mhz_(mhz) {}

    MachineProbes Probes(uint64_t memoryBytes = 512ull << 20) {
        MachineProbes probes;
        probes.readCycleCounter = [this] { return Nanoseconds() * mhz_ / 1000; };
        probes.readMicroseconds = [this] {
            if (++microsecondReads == jumpAtMicrosecondRead) {
                skippedNs_ += jumpMicroseconds * 1000u;
            }
            return Nanoseconds() / 1000;
        };
        probes.sleepUntilMicroseconds = [this](uint64_t deadline) {
            const uint64_t now = Nanoseconds() / 1000;
            const uint64_t slept = deadline > now ? deadline - now : 0;
            skippedNs_ += slept * 1000u;
            sleeps.push_back(slept);
        };
        probes.totalPhysicalMemory = [memoryBytes] { return memoryBytes; };
        probes.processPendingMessages = [this] {
            ++pendingProcessed;
            fltk::ProcessPendingMessages();
        };
        return probes;
    }

    // Microseconds slept, one entry per sleep.
    std::vector<uint64_t> sleeps;
    int pendingProcessed = 0;
    // The clock leaps `jumpMicroseconds` forward when it is read for the given time.
    int microsecondReads = 0;
    int jumpAtMicrosecondRead = 0;
    uint64_t jumpMicroseconds = 0;

  private:
    uint64_t Nanoseconds() const {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return uint64_t(std::chrono::nanoseconds(now).count()) + skippedNs_;
    }

    uint64_t mhz_;
    uint64_t skippedNs_ = 0;
};

// The clock line of a whole second at 1000 MHz. The stepped clock follows real time, so on a busy
// machine the counter may be read a moment after the second began; the figure, cut to whole
// tens, then reads 990. A second measured short by the triangles' time would read far less.
const auto kWholeSecondAt1000MHz =
    testing::AnyOf(testing::Eq("4 400 pass 1000 MHz"), testing::Eq("4 400 pass 990 MHz"));

HardwareRequirements ModuleRequirements() {
    HardwareRequirements r;
    r.minCpuMHz = 350;
    r.minRamMB = 50;
    r.minMaxTextureSize = 512;
    r.minTextureUnits = 2;
    r.minTrianglesPerSec = 1000;
    r.requiredExtensions = {"GL_ARB_multitexture"};
    return r;
}

std::string Colour(StatusColour c) {
    if (c == kStatusWhite) {
        return "white";
    }
    if (c == kStatusPass) {
        return "pass";
    }
    if (c == kStatusFail) {
        return "fail";
    }
    return "other";
}

// One readable line per entry: "line x colour text".
std::vector<std::string> Lines(const StatusScreen& status) {
    std::vector<std::string> lines;
    for (const StatusScreen::Entry& e : status.entries()) {
        lines.push_back(std::to_string(e.line) + " " + std::to_string(e.x) + " " +
                        Colour(e.colour) + " " + e.text);
    }
    return lines;
}

GLint Limit(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class Qualification : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(testing_support::HaveDisplay()) << "these tests need X"; }

    // Runs the qualification after a first status line, as InitGraphics does.
    bool Run(const HardwareRequirements& requirements, const MachineProbes& probes) {
        status.WriteLine(kStatusTextX, "Using desktop resolution");
        return RunQualification(status, glView, window, requirements, score, probes);
    }

    std::string DriverLine() const {
        return "6 16 white OpenGL " + glView->version() + " (" + glView->renderer() + " " +
               glView->vendor() + ")";
    }

    TestWindow window{640, 480};
    StatusScreen status{640, 480};
    std::unique_ptr<GLV> glView;
    int32_t score = 0;
};

TEST_F(Qualification, ACompleteRunWritesEveryLineInPlace) {
    SteppedClock clock(1000);
    HardwareRequirements requirements = ModuleRequirements();
    requirements.requiredExtensions.push_back("gl_arb_TEXTURE_env_add");  // case differs
    const MachineProbes probes = clock.Probes(134217728);
    ASSERT_TRUE(Run(requirements, probes));

    ASSERT_NE(glView, nullptr);
    EXPECT_GT(score, 0);
    EXPECT_EQ(clock.sleeps.size(), 1u);
    // After the hardware line, the clock, the memory and each extension.
    EXPECT_EQ(clock.pendingProcessed, 5);
    const GLint size = Limit(GL_MAX_TEXTURE_SIZE);
    const GLint units = Limit(GL_MAX_TEXTURE_UNITS_ARB);
    const std::vector<std::string> expected = {
        "1 16 white Using desktop resolution",
        "2 16 white Initializing OpenGL...",
        "3 16 white Detecting Hardware...",
        "4 16 white CPU",
        "4 400 pass 1000 MHz",
        "5 16 white RAM",
        "5 400 pass 129 Mb",
        DriverLine(),
        "7 16 white Checking required extensions...",
        "8 48 white GL_ARB_multitexture",
        "8 400 pass ok",
        "9 48 white gl_arb_TEXTURE_env_add",
        "9 400 pass ok",
        "10 16 white Checking required specs...",
        "11 16 white Max Texture Size",
        "11 400 pass " + std::to_string(size) + "x" + std::to_string(size),
        "12 16 white Texture Units",
        "12 400 pass " + std::to_string(units),
        "13 16 white Testing graphics performance...",
        "14 16 white K Triangles/sec",
        "14 400 pass " + std::to_string(score),
    };
    EXPECT_EQ(Lines(status), expected);
}

TEST_F(Qualification, TheTrianglesAreDrawnWithinTheClocksSecond) {
    SteppedClock clock(1000);
    ASSERT_TRUE(Run(ModuleRequirements(), clock.Probes()));
    EXPECT_THAT(Lines(status)[4], kWholeSecondAt1000MHz);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    ASSERT_GT(score, 0);
    // At 1000 MHz the score gives the triangles' time back; the sleep made up only the rest (a
    // busy machine adds a few milliseconds between the readings; a whole second of sleep on
    // top of the triangles would add their hundreds).
    const uint64_t triangleMicroseconds = 10000000000ull / uint64_t(score);
    EXPECT_LE(clock.sleeps[0] + triangleMicroseconds, 1020000u);
}

TEST_F(Qualification, TrianglesOutlastingTheSecondLeaveTheClockASecondOfItsOwn) {
    SteppedClock clock(1000);
    // The clock is read before and after the triangles; the second reading finds 1.5 s gone.
    clock.jumpAtMicrosecondRead = 2;
    clock.jumpMicroseconds = 1500000;
    ASSERT_TRUE(Run(ModuleRequirements(), clock.Probes()));
    EXPECT_THAT(Lines(status)[4], kWholeSecondAt1000MHz);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_GT(clock.sleeps[0], 990000u);
}

TEST_F(Qualification, TheBenchmarkLeavesTheStateAsTheViewHadItButForTheCamera) {
    SteppedClock clock(1000);
    ASSERT_TRUE(Run(ModuleRequirements(), clock.Probes()));
    for (GLenum capability : {GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL, GL_DEPTH_TEST}) {
        EXPECT_FALSE(glIsEnabled(capability)) << capability;
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // The model-view matrix holds the benchmark camera: the eye at (2, 2, 6).
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    const double eye[3] = {2, 2, 6};
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(m[row] * eye[0] + m[4 + row] * eye[1] + m[8 + row] * eye[2] + m[12 + row], 0,
                    1e-5);
    }
}

TEST_F(Qualification, TheFirstMissingExtensionStopsTheRun) {
    SteppedClock clock(1000);
    HardwareRequirements requirements = ModuleRequirements();
    requirements.requiredExtensions = {"GL_ARB_multitexture", "GL_NOT_THERE", "GL_EXT_bgra"};
    EXPECT_FALSE(Run(requirements, clock.Probes()));
    ASSERT_NE(glView, nullptr);  // stays for the caller to delete
    EXPECT_EQ(score, 0);
    const std::vector<std::string> lines = Lines(status);
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "7 16 white Checking required extensions...",
                        "8 48 white GL_ARB_multitexture",
                        "8 400 pass ok",
                        "9 48 white GL_NOT_THERE",
                        "9 400 fail failed",
                        "11 16 fail Exception: You need a new Graphics Card!",
                    }));
}

TEST_F(Qualification, AnEmptyExtensionListGoesStraightToTheSpecs) {
    SteppedClock clock(1000);
    HardwareRequirements requirements = ModuleRequirements();
    requirements.requiredExtensions.clear();
    ASSERT_TRUE(Run(requirements, clock.Probes()));
    const std::vector<std::string> lines = Lines(status);
    ASSERT_GT(lines.size(), 9u);
    EXPECT_EQ(lines[8], "7 16 white Checking required extensions...");
    EXPECT_EQ(lines[9], "8 16 white Checking required specs...");
}

TEST_F(Qualification, ASlowClockFailsOnTheCpuLine) {
    SteppedClock clock(300);
    EXPECT_FALSE(Run(ModuleRequirements(), clock.Probes()));
    const std::vector<std::string> lines = Lines(status);
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"4 16 white CPU", "4 400 fail 300 MHz",
                                              "6 16 fail Exception: You need a faster CPU!"}));
    EXPECT_EQ(score, 0);
}

TEST_F(Qualification, TooLittleMemoryFailsOnTheRamLine) {
    SteppedClock clock(1000);
    // 53,000,000 bytes give 52 - 4 = 48 MB, below the 50 required.
    EXPECT_FALSE(Run(ModuleRequirements(), clock.Probes(53000000)));
    const std::vector<std::string> lines = Lines(status);
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"5 16 white RAM", "5 400 fail 48 Mb",
                                              "7 16 fail Exception: You need more RAM!"}));
}

TEST_F(Qualification, MemoryExactlyAtTheMinimumPasses) {
    SteppedClock clock(1000);
    // 55,000,000 bytes give 54 - 4 = 50 MB.
    EXPECT_TRUE(Run(ModuleRequirements(), clock.Probes(55000000)));
    EXPECT_EQ(Lines(status)[6], "5 400 pass 50 Mb");
}

TEST_F(Qualification, TextureLimitsPassAtTheirMinimumAndFailBelow) {
    SteppedClock clock(1000);
    TestWindow probeWindow(64, 64);
    GLV probe(probeWindow, x11::MakeGlxContext(probeWindow, 1));
    const GLint size = Limit(GL_MAX_TEXTURE_SIZE);
    const GLint units = Limit(GL_MAX_TEXTURE_UNITS_ARB);

    HardwareRequirements requirements = ModuleRequirements();
    requirements.minMaxTextureSize = size;
    requirements.minTextureUnits = units;
    EXPECT_TRUE(Run(requirements, clock.Probes()));

    for (int which = 0; which < 2; ++which) {
        HardwareRequirements tooMuch = requirements;
        (which == 0 ? tooMuch.minMaxTextureSize : tooMuch.minTextureUnits) += 1;
        StatusScreen again(640, 480);
        again.WriteLine(kStatusTextX, "Using desktop resolution");
        std::unique_ptr<GLV> view;
        int32_t ignored = 0;
        EXPECT_FALSE(RunQualification(again, view, window, tooMuch, ignored, clock.Probes()));
        const std::vector<std::string> lines = Lines(again);
        EXPECT_EQ(lines.back(),
                  (which == 0 ? "12" : "13") +
                      std::string(" 16 fail Exception: You need a new Graphics Card!"));
        EXPECT_EQ(lines[lines.size() - 2].substr(0, 12),
                  (which == 0 ? "10 400 fail " : "11 400 fail "));
    }
}

// A score below the minimum shows in the failure colour, the run fails with the card's message,
// and the score is still handed back.
TEST_F(Qualification, ASlowGraphicsCardFailsOnTheTrianglesLineAndKeepsItsScore) {
    SteppedClock clock(1000);
    HardwareRequirements requirements = ModuleRequirements();
    requirements.minTrianglesPerSec = 2147483647;
    EXPECT_FALSE(Run(requirements, clock.Probes()));
    EXPECT_GT(score, 0);
    const std::vector<std::string> lines = Lines(status);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"13 16 white K Triangles/sec",
                                        "13 400 fail " + std::to_string(score),
                                        "15 16 fail Exception: You need a faster Graphics Card!"}));
}

TEST_F(Qualification, AClockOfZeroFailsInsteadOfDividingByZero) {
    SteppedClock clock(0);
    HardwareRequirements requirements = ModuleRequirements();
    requirements.minCpuMHz = 0;
    EXPECT_FALSE(Run(requirements, clock.Probes()));
    const std::vector<std::string> lines = Lines(status);
    EXPECT_EQ(lines[3], "4 16 white CPU");
    EXPECT_EQ(lines[4], "4 400 pass 0 MHz");
    EXPECT_EQ(lines[lines.size() - 2], "12 16 white Testing graphics performance...");
    EXPECT_EQ(lines.back(),
              "14 16 fail Exception: The processor clock reads 0 MHz; cannot time the test!");
    EXPECT_EQ(score, 0);
}

TEST_F(Qualification, ABenchmarkTooFastToTimeFails) {
    // The triangles' own pair of counter reads (the fourth and fifth, after the overhead pair
    // and the start of the clock's second) see the same count: the benchmark takes 0 cycles.
    SteppedClock clock(1000);
    MachineProbes probes = clock.Probes();
    int reads = 0;
    uint64_t last = 0;
    auto counter = probes.readCycleCounter;
    probes.readCycleCounter = [&] {
        if (++reads != 5) {
            last = counter();
        }
        return last;
    };
    EXPECT_FALSE(Run(ModuleRequirements(), probes));
    EXPECT_EQ(Lines(status).back(),
              "14 16 fail Exception: The graphics test took no measurable time!");
    EXPECT_EQ(score, 0);
}

// A control whose window does not exist: the view cannot be built on it.
class MissingWindow : public TestWindow {
  public:
    MissingWindow() : TestWindow(320, 240) {}
    unsigned long NativeWindow() override { return 0x7ffffff0; }
};

TEST_F(Qualification, AFailedViewLeavesTheSlotEmptyAndReportsOnLineFour) {
    SteppedClock clock(1000);
    MissingWindow missing;
    status.WriteLine(kStatusTextX, "Using desktop resolution");
    EXPECT_FALSE(
        RunQualification(status, glView, missing, ModuleRequirements(), score, clock.Probes()));
    EXPECT_EQ(glView, nullptr);
    EXPECT_EQ(Lines(status), (std::vector<std::string>{
                                 "1 16 white Using desktop resolution",
                                 "2 16 white Initializing OpenGL...",
                                 "4 16 fail Exception: SetPixelFormat failed",
                             }));
}

// --- The whole of InitGraphics ----------------------------------------------------------------

// What the rows of `line` between two x positions hold: bright pixels of the colour's hue and
// bright pixels of another hue. Anti-aliased text blends its colour towards black, so a text
// pixel is the colour scaled down by its coverage; faint edge pixels are too rounded to judge.
struct BandColours {
    int colour = 0;
    int otherHue = 0;
};

BandColours ColoursInBand(const Bitmap& picture, int line, int fromX, int toX, StatusColour c) {
    const int colour[3] = {c.red, c.green, c.blue};
    const int brightest = std::max({c.red, c.green, c.blue});
    BandColours found;
    for (int y = kStatusLinePitch * line; y < kStatusLinePitch * (line + 1); ++y) {
        for (int x = fromX; x < std::min(toX, picture.width); ++x) {
            const uint8_t* p = picture.Pixel(x, y);
            const int strength = std::max({p[0], p[1], p[2]});
            if (strength < 96) {
                continue;
            }
            bool sameHue = true;
            for (int i = 0; i < 3; ++i) {
                sameHue = sameHue && std::abs(p[i] - colour[i] * strength / brightest) <= 12;
            }
            ++(sameHue ? found.colour : found.otherHue);
        }
    }
    return found;
}

TEST_F(Qualification, APassingRunShowsNothingAndReturnsTheScore) {
    SteppedClock clock(1000);
    ScriptedDisplayModes displays({{640, 480, 24, 60}});
    int32_t benchmarkScore = 0;
    EXPECT_TRUE(InitGraphics(glView, window, ModuleRequirements(), DisplayMode{640, 480, 24, 60},
                             benchmarkScore, displays, clock.Probes()));
    EXPECT_NE(glView, nullptr);
    EXPECT_GT(benchmarkScore, 1000);
    EXPECT_EQ(window.picturesShown, 0);
    EXPECT_EQ(displays.changes.size(), 1u);
}

TEST_F(Qualification, AFailedRunShowsTheReportWithTheShortfallInTheFailColour) {
    SteppedClock clock(1000);
    ScriptedDisplayModes displays({});
    HardwareRequirements requirements = ModuleRequirements();
    requirements.requiredExtensions.push_back("GL_NOT_THERE");
    int32_t benchmarkScore = 0;
    EXPECT_FALSE(InitGraphics(glView, window, requirements, DisplayMode{}, benchmarkScore, displays,
                              clock.Probes()));
    ASSERT_EQ(window.picturesShown, 1);
    const Bitmap& picture = window.LastPicture();
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);

    // Line 9: the missing name in white, "failed" in the fail colour at 400.
    BandColours name = ColoursInBand(picture, 9, 48, 400, kStatusWhite);
    EXPECT_GT(name.colour, 0);
    EXPECT_EQ(name.otherHue, 0);
    BandColours failed = ColoursInBand(picture, 9, 400, 640, kStatusFail);
    EXPECT_GT(failed.colour, 0);
    EXPECT_EQ(failed.otherHue, 0);
    // Line 8: the present one, "ok" in the pass colour.
    BandColours ok = ColoursInBand(picture, 8, 400, 640, kStatusPass);
    EXPECT_GT(ok.colour, 0);
    EXPECT_EQ(ok.otherHue, 0);
    // Line 10 stays empty; line 11 holds the exception in the fail colour from x = 16.
    EXPECT_EQ(ColoursInBand(picture, 10, 0, 640, kStatusFail).colour, 0);
    EXPECT_EQ(ColoursInBand(picture, 10, 0, 640, kStatusFail).otherHue, 0);
    BandColours exception = ColoursInBand(picture, 11, 16, 640, kStatusFail);
    EXPECT_GT(exception.colour, 0);
    EXPECT_EQ(exception.otherHue, 0);
    EXPECT_EQ(ColoursInBand(picture, 11, 0, 16, kStatusFail).colour, 0);
    // Nothing below the report.
    EXPECT_EQ(ColoursInBand(picture, 12, 0, 640, kStatusWhite).colour, 0);
    EXPECT_EQ(ColoursInBand(picture, 12, 0, 640, kStatusWhite).otherHue, 0);
}

TEST_F(Qualification, ModeErrorsLeaveBeforeAnythingIsBuiltOrShown) {
    SteppedClock clock(1000);
    ScriptedDisplayModes displays({{1024, 768, 32, 60}});
    int32_t benchmarkScore = 0;
    EXPECT_THROW(InitGraphics(glView, window, ModuleRequirements(), DisplayMode{800, 600, 32, 60},
                              benchmarkScore, displays, clock.Probes()),
                 std::runtime_error);
    displays.refuse = true;
    EXPECT_THROW(InitGraphics(glView, window, ModuleRequirements(), DisplayMode{1024, 768, 32, 60},
                              benchmarkScore, displays, clock.Probes()),
                 std::runtime_error);
    EXPECT_EQ(glView, nullptr);
    EXPECT_EQ(window.picturesShown, 0);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(Qualification, TheRealMeasurementPassesThisMachine) {
    // One real second of clock measurement and the real memory figure.
    ScriptedDisplayModes displays({});
    int32_t benchmarkScore = 0;
    EXPECT_TRUE(InitGraphics(glView, window, ModuleRequirements(), DisplayMode{}, benchmarkScore,
                             displays));
    EXPECT_GE(benchmarkScore, 1000);
}

}  // namespace
