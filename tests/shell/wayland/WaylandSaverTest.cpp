// The Wayland saver in a real, headless session with two outputs of 320 x 240, of sway
// (tools/with-sway) or of KWin (tools/with-kwin): what every output shows, and each way the run
// ends. The cases of WaylandSaver hold for both compositors; those of SwaySaver need sway's
// commands (new outputs, modes, scales) or its locker.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaylandSessions.h"

namespace {

using namespace wayland_test;
using testing_support::Process;
using testing_support::ProcessorSeconds;

const std::string kProgram = std::string(QUINDLE_BIN_DIR) + "/ondrelle-wl";

bool IsGreen(const Picture& picture) {
    return IsAll(picture, 0x00ff00);
}

// The frame rates a saver run with -fps reported, in order; false when its standard error holds
// anything else.
bool ReadFrameRates(const std::string& errors, std::vector<double>& rates) {
    rates.clear();
    for (size_t at = 0; at < errors.size();) {
        const size_t end = errors.find('\n', at);
        double rate = 0;
        char rest = 0;
        if (std::sscanf(errors.substr(at, end - at).c_str(), "ondrelle-wl: %lf fps%c", &rate,
                        &rest) != 1) {
            return false;
        }
        rates.push_back(rate);
        at = end == std::string::npos ? end : end + 1;
    }
    return true;
}

// A keyboard on the session's seat, as every real one has (the test compositor has none), so
// that the saver has one to hold and a locker one to take: a virtual keyboard that types
// nothing for ten minutes.
std::unique_ptr<Process> HoldAKeyboard() {
    auto keyboard = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/wtype", "-s", "600000", "--", ""},
        std::map<std::string, std::string>{});
    EXPECT_TRUE(WaitFor([] {
        return testing_support::ReadCommand("swaymsg -r -t get_inputs").find("\"keyboard\"") !=
               std::string::npos;
    })) << keyboard->StandardError();
    return keyboard;
}

std::unique_ptr<Process> StartLocker() {
    return std::make_unique<Process>(std::vector<std::string>{"/usr/bin/swaylock", "-c", "00ff00"},
                                     std::map<std::string, std::string>{});
}

// Ends the locker as a crash would (the compositor lifts its input grab when it dies) and waits
// for the saver, started with -fps, to report frames again after the `reported` text it had.
bool SaverDrawsAgainAfterTheLocker(Process& locker, Process& saver, const std::string& reported) {
    locker.Signal(SIGKILL);
    EXPECT_EQ(locker.WaitForExit(5s), 128 + SIGKILL);
    return WaitFor([&] {
        std::vector<double> rates;
        const std::string errors = saver.StandardError();
        return ReadFrameRates(errors, rates) && errors.size() > reported.size() &&
               rates.back() >= 10;
    });
}

class WaylandSaver : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr)
            << "run me under tools/with-sway or tools/with-kwin";
        outputs_ = OutputNames();
        ASSERT_EQ(outputs_.size(), 2u);
        // Nothing of an earlier run is left on any output.
        for (const std::string& output : outputs_) {
            ASSERT_TRUE(WaitFor([&] { return IsFlat(Grab(output)); }, 5s)) << output;
        }
    }

    static std::unique_ptr<Process> Start(const std::vector<std::string>& arguments = {},
                                          const std::string& program = kProgram) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<Process>(argv, std::map<std::string, std::string>{});
    }

    // Every output shows what `looks` accepts.
    bool EveryOutput(bool (*looks)(const Picture&)) const {
        return std::all_of(outputs_.begin(), outputs_.end(),
                           [looks](const std::string& output) { return looks(Grab(output)); });
    }

    std::vector<std::string> outputs_;
};

class SwaySaver : public WaylandSaver {};

TEST_F(WaylandSaver, ShowsTheIntroOnEveryOutput) {
    auto saver = Start();
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();
    // The surface has the output's whole size, not a window's.
    for (const std::string& output : outputs_) {
        const Picture picture = Grab(output);
        EXPECT_EQ(picture.width, 320) << output;
        EXPECT_EQ(picture.height, 240) << output;
    }
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    EXPECT_EQ(saver->StandardError(), "");
}

// A copy of the program without its data folder skips the intro (and says so once per output)
// and shows the effect at once; its trails build up over frames, in the canvas.
TEST_F(WaylandSaver, ShowsTheEffectOnEveryOutput) {
    testing_support::TempFolder folder;
    const std::string copy = folder.path() + "/ondrelle-wl";
    ASSERT_EQ(RunCommand("cp '" + kProgram + "' '" + copy + "'"), 0);
    auto saver = Start({}, copy);
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeEffect); })) << saver->StandardError();
    // Two pictures a moment apart differ: the effect goes on.
    const Picture before = Grab(outputs_[0]);
    usleep(300000);
    EXPECT_NE(Grab(outputs_[0]).rgb, before.rgb);
    saver->Signal(SIGINT);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    const std::string errors = saver->StandardError();
    for (const std::string& output : outputs_) {
        EXPECT_NE(errors.find("ondrelle-wl: " + output +
                              ": the intro cannot start: Cannot open file logo.dat; showing "
                              "the effect without it\n"),
                  std::string::npos)
            << errors;
    }
}

TEST_F(WaylandSaver, AKeyEndsTheRunAndTakesEverySurfaceAway) {
    auto saver = Start();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();
    // The virtual keyboard joins the seat first; the key follows half a second later.
    EXPECT_EQ(TypeKey(), 0);
    EXPECT_EQ(saver->WaitForExit(5s), 0) << saver->StandardError();
    EXPECT_EQ(saver->StandardError(), "");
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(IsFlat); }, 5s));
}

TEST_F(WaylandSaver, StopEndsTheSaverOfTheSessionAndOnlyOneRuns) {
    auto saver = Start();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();

    auto second = Start();
    EXPECT_EQ(second->WaitForExit(10s), 1);
    EXPECT_EQ(second->StandardError(),
              "ondrelle-wl: a saver already runs in this Wayland session\n");

    auto stop = Start({"--stop"});
    EXPECT_EQ(stop->WaitForExit(10s), 0) << stop->StandardError();
    // The stop returns once the saver's surfaces have gone, so a locker started next is never
    // below them; the process itself ends a moment later.
    EXPECT_TRUE(EveryOutput(IsFlat));
    EXPECT_EQ(saver->WaitForExit(5s), 0);

    auto again = Start({"--stop"});
    EXPECT_EQ(again->WaitForExit(10s), 1);
    EXPECT_EQ(again->StandardError(), "ondrelle-wl: no saver runs in this Wayland session\n");
}

// An idle daemon may stop the saver the moment it has started it (a key right after the
// timeout): however soon the stop comes, the saver ends, and the stop returns once it has gone.
TEST_F(WaylandSaver, AStopRightAfterTheStartEndsTheSaver) {
    constexpr int kTries = 30;
    for (int i = 0; i < kTries; ++i) {
        const useconds_t gap = useconds_t(i * 300000 / (kTries - 1));
        SCOPED_TRACE("stop " + std::to_string(gap / 1000) + " ms after the start");
        auto saver = Start();
        usleep(gap);
        auto stop = Start({"--stop"});
        EXPECT_EQ(stop->WaitForExit(10s), 0) << stop->StandardError();
        EXPECT_TRUE(EveryOutput(IsFlat));
        EXPECT_EQ(saver->WaitForExit(5s), 0);
        EXPECT_EQ(saver->StandardError(), "");
    }
}

// The text of the record may name any process (a run that died left it, and the next has not
// yet written its own): --stop signals the saver that holds the record, and nothing else.
TEST_F(WaylandSaver, StopSignalsOnlyTheSaverWhateverItsRecordSays) {
    auto saver = Start();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();
    Process bystander({"/bin/sleep", "60"}, {});
    // Named after the compositor's socket itself.
    struct stat socket {};
    ASSERT_EQ(stat(std::getenv("WAYLAND_DISPLAY"), &socket), 0);
    const std::string record = std::string(std::getenv("XDG_RUNTIME_DIR")) +
                               "/ondrelle-wl@socket-" + std::to_string(socket.st_dev) + "-" +
                               std::to_string(socket.st_ino) + ".pid";
    ASSERT_EQ(testing_support::ReadCommand("cat '" + record + "'"),
              std::to_string(saver->pid()) + "\n");
    ASSERT_EQ(RunCommand("echo " + std::to_string(bystander.pid()) + " > '" + record + "'"), 0);

    auto stop = Start({"--stop"});
    EXPECT_EQ(stop->WaitForExit(10s), 0) << stop->StandardError();
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    EXPECT_TRUE(bystander.Running()) << "the bystander was signalled";
}

// One compositor is one session whatever name reaches its socket: a saver started under one
// name keeps a second from starting under any other, and --stop under any other ends it.
TEST_F(WaylandSaver, EveryNameOfTheCompositorsSocketIsOneSession) {
    // The test session gives the socket's absolute path, and a runtime folder of the client's own.
    const std::string socket = std::getenv("WAYLAND_DISPLAY");
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(socket[0], '/');
    ASSERT_EQ(symlink(socket.c_str(), (runtime + "/wayland-link").c_str()), 0);
    ASSERT_EQ(link(socket.c_str(), (runtime + "/wayland-hard").c_str()), 0);
    // From the runtime folder up to the root: the socket's path relative to that folder.
    std::string up;
    for (char c : runtime) {
        up += c == '/' ? "../" : "";
    }
    std::string doubled;
    for (char c : socket) {
        doubled += c == '/' ? "//" : std::string(1, c);
    }
    const std::pair<const char*, std::string> names[] = {
        {"the absolute path", socket},
        {"a link in the runtime folder", "wayland-link"},
        {"the link's absolute path", runtime + "/wayland-link"},
        {"a relative path through ..", up + socket.substr(1)},
        {"an absolute path through ..", runtime + "/" + up + socket.substr(1)},
        {"a path with //", doubled},
        {"a hard link in the runtime folder", "wayland-hard"},
    };
    auto startUnder = [](const std::string& name, const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{kProgram};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<Process>(
            argv, std::map<std::string, std::string>{{"WAYLAND_DISPLAY", name}});
    };
    auto saver = startUnder(names[0].second, {});
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();
    for (const auto& [what, name] : names) {
        auto second = startUnder(name, {});
        EXPECT_EQ(second->WaitForExit(10s), 1) << what;
        EXPECT_EQ(second->StandardError(),
                  "ondrelle-wl: a saver already runs in this Wayland session\n")
            << what;
    }
    // Each name stops the saver started under the one before it.
    const size_t count = std::size(names);
    for (size_t i = 0; i < count; ++i) {
        const auto& [stopWhat, stopName] = names[(i + 1) % count];
        SCOPED_TRACE(std::string("started under ") + names[i].first + ", stopped under " +
                     stopWhat);
        if (i > 0) {
            saver = startUnder(names[i].second, {});
        }
        auto stop = startUnder(stopName, {"--stop"});
        EXPECT_EQ(stop->WaitForExit(10s), 0) << stop->StandardError();
        EXPECT_EQ(saver->WaitForExit(5s), 0) << saver->StandardError();
        EXPECT_EQ(saver->StandardError(), "");
    }
    unlink((runtime + "/wayland-link").c_str());
    unlink((runtime + "/wayland-hard").c_str());
}

// Needs sway's x11 backend, whose outputs can be unplugged (by closing their windows).
TEST_F(SwaySaver, FollowsOutputsThatComeAndGo) {
    auto saver = Start();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();

    ASSERT_EQ(RunCommand("swaymsg -q create_output"), 0);
    std::string added;
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& name : OutputNames()) {
            if (std::find(outputs_.begin(), outputs_.end(), name) == outputs_.end()) {
                added = name;
            }
        }
        return !added.empty();
    }));
    // The new output gets a surface of its own, with its own intro.
    EXPECT_TRUE(WaitFor([&] { return LooksLikeIntro(Grab(added)); })) << added;

    ASSERT_TRUE(CloseNewestOutputWindow());
    ASSERT_TRUE(WaitFor([&] { return OutputNames() == outputs_; }));
    // The others go on drawing, and the saver has lost nothing to say.
    usleep(500000);
    ASSERT_TRUE(saver->Running()) << saver->StandardError();
    const Picture before = Grab(outputs_[1]);
    usleep(300000);
    const Picture after = Grab(outputs_[1]);
    EXPECT_FALSE(IsFlat(after));
    EXPECT_NE(after.rgb, before.rgb);

    saver->Signal(SIGHUP);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    EXPECT_EQ(saver->StandardError(), "");
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(IsFlat); }, 5s));
}

// An output whose scale goes up mid-run gets a buffer of its full resolution, not one of its
// size in the compositor's units, doubled.
TEST_F(SwaySaver, AScaledOutputKeepsItsFullResolution) {
    auto saver = Start();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();
    const std::string& scaled = outputs_[1];
    ASSERT_EQ(RunCommand("swaymsg -q output '" + scaled + "' scale 2"), 0);
    usleep(500000);
    const Picture picture = Grab(scaled);
    EXPECT_EQ(picture.width, 320);
    EXPECT_TRUE(LooksLikeIntro(picture));
    EXPECT_LT(DoubledShare(picture), 0.5);
    EXPECT_EQ(RunCommand("swaymsg -q output '" + scaled + "' scale 1"), 0);
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    EXPECT_EQ(saver->StandardError(), "");
}

// Outputs of different sizes and scales, set before the saver starts.
struct OutputLayout {
    const char* name;
    int width[2];
    int height[2];
    int scale[2];
};

void PrintTo(const OutputLayout& layout, std::ostream* out) {
    *out << layout.name;
}

class SwaySaverLayout : public WaylandSaver, public testing::WithParamInterface<OutputLayout> {};

// Whether no pixel of the picture's outermost rows and columns has `colour` (0xRRGGBB): a surface
// smaller than its output leaves the desktop showing around it.
bool EdgesFreeOf(const Picture& picture, uint32_t colour) {
    auto is = [&](int x, int y) {
        const size_t i = (size_t(y) * size_t(picture.width) + size_t(x)) * 3;
        return (uint32_t(picture.rgb[i]) << 16 | uint32_t(picture.rgb[i + 1]) << 8 |
                picture.rgb[i + 2]) == colour;
    };
    for (int x = 0; x < picture.width; ++x) {
        if (is(x, 0) || is(x, picture.height - 1)) {
            return false;
        }
    }
    for (int y = 0; y < picture.height; ++y) {
        if (is(0, y) || is(picture.width - 1, y)) {
            return false;
        }
    }
    return !picture.rgb.empty();
}

// Each output's surface covers the whole output and draws at the output's own resolution: a
// scaled output's picture has no fewer pixels of detail than an unscaled one's.
TEST_P(SwaySaverLayout, EveryOutputDrawsAtItsFullResolution) {
    const OutputLayout& layout = GetParam();
    const Picture empty = Grab(outputs_[0]);
    ASSERT_FALSE(empty.rgb.empty());
    const uint32_t desktop =
        uint32_t(empty.rgb[0]) << 16 | uint32_t(empty.rgb[1]) << 8 | empty.rgb[2];
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(
            RunCommand("swaymsg -q -- output '" + outputs_[i] + "' mode --custom " +
                       std::to_string(layout.width[i]) + "x" + std::to_string(layout.height[i]) +
                       "@60Hz scale " + std::to_string(layout.scale[i])),
            0);
    }
    auto saver = Start();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); }, 30s))
        << saver->StandardError();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(outputs_[i]);
        const Picture picture = Grab(outputs_[i]);
        EXPECT_EQ(picture.width, layout.width[i]);
        EXPECT_EQ(picture.height, layout.height[i]);
        EXPECT_TRUE(EdgesFreeOf(picture, desktop));
        EXPECT_LT(DoubledShare(picture), 0.5);
    }
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    EXPECT_EQ(saver->StandardError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    , SwaySaverLayout,
    testing::Values(OutputLayout{"DifferentSizes", {1024, 1920}, {768, 1080}, {1, 1}},
                    OutputLayout{"TheLargerAtScale2", {1024, 1920}, {768, 1080}, {1, 2}}),
    [](const testing::TestParamInfo<OutputLayout>& info) { return std::string(info.param.name); });

// Each output draws when the compositor asks for a frame: even without a delay of its own the
// saver draws no faster than the outputs refresh. At 20 Hz a saver that drew on its own would
// run at several times that, even on a busy machine.
TEST_F(SwaySaver, DrawsNoFasterThanTheCompositorAsks) {
    ASSERT_EQ(RunCommand("swaymsg -q -- output '*' mode --custom 320x240@20Hz"), 0);
    auto saver = Start({"-fps", "-delay", "0"});
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();
    sleep(3);
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    const std::string errors = saver->StandardError();
    std::vector<double> rates;
    ASSERT_TRUE(ReadFrameRates(errors, rates)) << errors;
    ASSERT_GE(rates.size(), 3u) << errors;
    for (const double rate : rates) {
        // A second's count of frames at 20 Hz, with room for a callback early or late.
        EXPECT_LT(rate, 23) << errors;
    }
    // It did draw: a busy machine may slow a second or two, not all of them.
    EXPECT_GT(*std::max_element(rates.begin(), rates.end()), 5) << errors;
}

// The README's idle recipe with a short timeout: swayidle starts the saver once the session has
// been idle, and a key ends it (swayidle's resume command then finds nothing left to stop).
TEST_F(WaylandSaver, TheIdleDaemonStartsTheSaver) {
    auto idle = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/swayidle", "-w", "timeout", "2", "'" + kProgram + "'",
                                 "resume", "'" + kProgram + "' --stop"},
        std::map<std::string, std::string>{});
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << idle->StandardError();
    EXPECT_EQ(TypeKey(), 0);
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(IsFlat); }, 5s));
    // Idle again, the daemon would start the saver anew: stop both.
    idle->Signal(SIGTERM);
    idle->WaitForExit(5s);
    RunCommand("'" + kProgram + "' --stop 2>/dev/null");
}

// The recipe as the compositor itself starts it with the session (wayfire's [autostart], given
// by the test's wrapper, with a timeout of 5 s): the saver comes up on every output once the
// session is idle, and a key ends it.
TEST_F(WaylandSaver, TheSessionsIdleDaemonStartsTheSaver) {
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); }, 30s));
    EXPECT_EQ(RunCommand("wtype -s 500 a"), 0);
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(IsFlat); }, 5s));
}

// The lock command of the README's recipe stops the saver before the locker starts, so the
// locker's picture, not ours, covers every output.
TEST_F(SwaySaver, TheLockRecipeShowsTheLockerOnEveryOutput) {
    auto saver = Start();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();

    auto locker = std::make_unique<Process>(
        std::vector<std::string>{"/bin/sh", "-c",
                                 "'" + kProgram + "' --stop; exec swaylock -c 00ff00"},
        std::map<std::string, std::string>{});
    EXPECT_TRUE(WaitFor([&] { return EveryOutput(IsGreen); })) << locker->StandardError();
    EXPECT_EQ(saver->WaitForExit(5s), 0);

    locker->Signal(SIGKILL);
    locker->WaitForExit(5s);
}

// A locker started over a running saver (without the recipe's stop) takes the keyboard: the
// locker shows on every output, and the saver draws nothing under it and nearly sleeps. Once the
// locker has gone, the saver has the keyboard again and draws; a key ends it.
TEST_F(SwaySaver, ALockerStartedOverTheSaverShowsAndTheSaverRestsUnderIt) {
    auto keyboard = HoldAKeyboard();
    auto saver = Start({"-fps"});
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver->StandardError();

    auto locker = StartLocker();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(IsGreen); })) << locker->StandardError();
    sleep(1);
    const std::string reportedBefore = saver->StandardError();
    const double before = ProcessorSeconds(saver->pid());
    sleep(10);
    EXPECT_LT(ProcessorSeconds(saver->pid()) - before, 0.2);
    // No frame at all: the rate is reported only when a frame is drawn.
    EXPECT_EQ(saver->StandardError(), reportedBefore);
    EXPECT_TRUE(EveryOutput(IsGreen));
    ASSERT_TRUE(saver->Running()) << saver->StandardError();

    EXPECT_TRUE(SaverDrawsAgainAfterTheLocker(*locker, *saver, reportedBefore))
        << saver->StandardError();
    EXPECT_FALSE(EveryOutput(IsGreen));
    EXPECT_EQ(TypeKey(), 0);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
    std::vector<double> rates;
    EXPECT_TRUE(ReadFrameRates(saver->StandardError(), rates)) << saver->StandardError();
}

// A saver that an idle daemon starts while a locker is already up stays under it and nearly
// sleeps, until the locker ends.
TEST_F(SwaySaver, ASaverStartedUnderALockerRestsUntilTheLockerEnds) {
    auto keyboard = HoldAKeyboard();
    auto locker = StartLocker();
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(IsGreen); })) << locker->StandardError();

    auto saver = Start({"-fps"});
    sleep(2);
    const double before = ProcessorSeconds(saver->pid());
    sleep(5);
    EXPECT_LT(ProcessorSeconds(saver->pid()) - before, 0.1);
    EXPECT_TRUE(EveryOutput(IsGreen));
    ASSERT_TRUE(saver->Running()) << saver->StandardError();

    EXPECT_TRUE(SaverDrawsAgainAfterTheLocker(*locker, *saver, saver->StandardError()))
        << saver->StandardError();
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(5s), 0);
}

// A view is made for each output; the word the saver does not know is still said once.
TEST_F(SwaySaver, AnUnknownTrailsValueIsSaidOnceAndEveryOutputDraws) {
    Process saver({kProgram}, {{"QUINDLE_TRAILS", "fbo"}});
    ASSERT_TRUE(WaitFor([&] { return EveryOutput(LooksLikeIntro); })) << saver.StandardError();
    EXPECT_EQ(TypeKey(), 0);
    EXPECT_EQ(saver.WaitForExit(5s), 0);
    EXPECT_EQ(
        saver.StandardError(),
        "ondrelle-wl: QUINDLE_TRAILS=fbo is not one of auto, canvas or readback; using auto\n");
}

}  // namespace
