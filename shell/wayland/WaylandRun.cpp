#include "shell/wayland/WaylandRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "gfx/GLV.h"
#include "saver/SaverModule.h"
#include "shell/DataFolder.h"
#include "shell/FrameLoop.h"
#include "shell/FrameRate.h"
#include "shell/HostRequirements.h"
#include "shell/ModuleRun.h"
#include "shell/ProgramInfo.h"
#include "shell/wayland/FrameGate.h"
#include "system/Clock.h"
#include "system/ConnectWatch.h"
#include "system/RunningInstance.h"
#include "system/Signals.h"
#include "wayland/WaylandSession.h"

namespace {

// The longest wait for the compositor between two looks at the signal flag: a signal that comes
// just before the wait begins does not cut it short. A saver the compositor does not show wakes
// this often and does nothing else.
constexpr int kLongestWaitMilliseconds = 100;

// How long `--stop` waits in all for the saver to take its surfaces down.
constexpr int kStopTimeoutMilliseconds = 5000;

// How long `--stop` that finds no saver waits for one that is just starting. A saver takes its
// record before anything slow (before the compositor, EGL and the driver), so only the loading
// of the program's libraries comes between its start and its record, a few milliseconds; the
// margin is for a loaded machine. A stop where nothing runs (the idle daemon's resume after a
// key ended the saver, a lock command) waits this long, so it stays short.
constexpr int kStopGraceMilliseconds = 500;

// The session as WAYLAND_DISPLAY names it, wayland-0 without it, as libwayland takes it.
std::string SessionName() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0' ? display : "wayland-0";
}

// Where libwayland looks for the compositor's socket: an absolute name as it is, any other in
// XDG_RUNTIME_DIR; empty where it would not look.
std::string SocketPath(const std::string& session) {
    if (session[0] == '/') {
        return session;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && runtime[0] == '/' ? runtime + std::string("/") + session : "";
}

// The record of the running saver, one per user and Wayland session. It is keyed by the
// compositor's socket itself, its device and inode, so that every name that reaches one
// compositor (its name in the runtime folder, its absolute path, a link to it, a path through
// ".." or "//") finds the one saver. Where no socket is there, the name is the key.
std::string InstanceName(const std::string& moduleName) {
    const std::string session = SessionName();
    struct stat socket {};
    if (stat(SocketPath(session).c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode)) {
        return WaylandProgramName(moduleName) + "@socket-" + std::to_string(socket.st_dev) + "-" +
               std::to_string(socket.st_ino);
    }
    return WaylandProgramName(moduleName) + "@" + sys::FileNameKey(session);
}

InputEvent EventOf(wayland::SessionInput input) {
    switch (input) {
        case wayland::SessionInput::Key:
            return InputEvent::KeyDown;
        case wayland::SessionInput::Button:
            return InputEvent::MouseDown;
        case wayland::SessionInput::Motion:
            break;
    }
    return InputEvent::MouseMove;
}

// One output's run: a module instance drawing the intro and then the effect through a view on
// the output's surface, a frame each time the compositor asks for one and the pace allows.
class OutputRun {
  public:
    OutputRun(wayland::OutputSurface& surface, std::unique_ptr<SaverModule> module,
              uint64_t frameDelayMicroseconds)
        : surface_(surface),
          module_(std::move(module)),
          run_(*module_, FrontEndOf(surface, module_->SaverName())),
          gate_(frameDelayMicroseconds) {
        surface_.SetOnFrameWanted([this] { gate_.Asked(sys::MonotonicMicroseconds()); });
        run_.state().saverMode = 1;
        run_.SetView(std::make_unique<GLV>(surface_, surface_.MakeGlSurface()));
        run_.Start();
    }

    // The effect goes before the view it draws into, with the view's context current.
    ~OutputRun() {
        surface_.SetOnFrameWanted({});
        if (run_.state().glView != nullptr) {
            run_.state().glView->MakeCurrent();
        }
        run_.Release();
    }

    OutputRun(const OutputRun&) = delete;
    OutputRun& operator=(const OutputRun&) = delete;

    const wayland::OutputSurface& surface() const { return surface_; }

    uint64_t ReadyAt() const { return gate_.ReadyAt(); }

    void Frame(uint64_t now) {
        gate_.Started(now);
        if (run_.state().glView->MakeCurrent()) {
            surface_.ApplyResize();
            run_.Turn();
        }
        // A frame that committed nothing gets no answer from the compositor: only the pace
        // holds the next one back.
        if (!surface_.AwaitingCompositor()) {
            gate_.Asked(now);
        }
    }

  private:
    static ModuleRun::FrontEnd FrontEndOf(const wayland::OutputSurface& surface,
                                          const std::string& moduleName) {
        ModuleRun::FrontEnd frontEnd;
        frontEnd.missingFeature = &MissingViewFeature;
        frontEnd.introFailed = [&surface, moduleName](const std::exception& failure) {
            ReportWaylandError(moduleName, surface.outputName() + ": " +
                                               ModuleRun::IntroFailureLine(failure.what()));
        };
        return frontEnd;
    }

    wayland::OutputSurface& surface_;
    std::unique_ptr<SaverModule> module_;
    ModuleRun run_;
    FrameGate gate_;
};

class WaylandSaver {
  public:
    WaylandSaver(wayland::WaylandSession& session, const ModuleFactory& makeModule,
                 uint64_t frameDelayMicroseconds)
        : session_(session), makeModule_(makeModule), frameDelay_(frameDelayMicroseconds) {
        session_.SetInputHandler([this](wayland::SessionInput input) {
            if (InputEndsSaver(mouseMoves_, EventOf(input))) {
                inputEnded_ = true;
            }
        });
    }

    ~WaylandSaver() {
        // Each output's effect and view go before the session that holds the surfaces.
        runs_.clear();
        session_.SetInputHandler({});
    }

    bool inputEnded() const { return inputEnded_; }

    // Lets the runs of outputs that went away go, and starts one on each new output.
    void FollowOutputs() {
        const std::vector<wayland::OutputSurface*> gone = session_.TakeGone();
        for (wayland::OutputSurface* surface : gone) {
            runs_.erase(std::remove_if(runs_.begin(), runs_.end(),
                                       [surface](const std::unique_ptr<OutputRun>& run) {
                                           return &run->surface() == surface;
                                       }),
                        runs_.end());
        }
        if (!gone.empty()) {
            session_.DropGone();
        }
        for (wayland::OutputSurface* surface : session_.TakeShown()) {
            runs_.push_back(std::make_unique<OutputRun>(*surface, makeModule_(), frameDelay_));
        }
    }

    // The earliest time an output may draw; FrameGate::kNever when none may before the
    // compositor asks, or before the keyboard comes back to a displaced saver (which sleeps
    // meanwhile, since a compositor may go on asking surfaces that a locker covers).
    uint64_t NextStart() const {
        uint64_t next = FrameGate::kNever;
        if (session_.Displaced()) {
            return next;
        }
        for (const auto& run : runs_) {
            next = std::min(next, run->ReadyAt());
        }
        return next;
    }

    // A frame on every output that may draw at `now`; true when the first output drew one (the
    // outputs keep their own pace, so the rate shown is that of one of them).
    bool Frame(uint64_t now) {
        bool firstDrew = false;
        if (session_.Displaced()) {
            return firstDrew;
        }
        for (const auto& run : runs_) {
            if (run->ReadyAt() <= now) {
                run->Frame(now);
                firstDrew = firstDrew || run == runs_.front();
            }
        }
        return firstDrew;
    }

  private:
    wayland::WaylandSession& session_;
    const ModuleFactory& makeModule_;
    uint64_t frameDelay_;
    int32_t mouseMoves_ = 0;
    bool inputEnded_ = false;
    std::vector<std::unique_ptr<OutputRun>> runs_;
};

}  // namespace

void ReportWaylandError(const std::string& moduleName, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", WaylandProgramName(moduleName).c_str(), message.c_str());
}

int RunWayland(const ModuleFactory& makeModule, const WaylandOptions& options) {
    const std::string name = makeModule()->SaverName();
    // The record comes first, so that `--stop` finds a saver from its first moments on; it goes
    // last, after the session has taken the surfaces down.
    sys::RunningInstance record(InstanceName(name));
    switch (record.outcome()) {
        case sys::RunningInstance::Outcome::Registered:
            break;
        case sys::RunningInstance::Outcome::AlreadyRunning:
            ReportWaylandError(name, "a saver already runs in this Wayland session");
            return 1;
        case sys::RunningInstance::Outcome::BadRecord:
            // A saver that --stop could not find would stay above the locker.
            ReportWaylandError(name, "not starting: the record for --stop " + record.why());
            return 1;
        case sys::RunningInstance::Outcome::Failed:
            ReportWaylandError(name, "running without a record for --stop: " + record.why());
            break;
    }
    std::unique_ptr<wayland::WaylandSession> session;
    try {
        // A compositor that takes the connection and never answers would keep the saver, and
        // the locker that stops it first, waiting for ever.
        sys::ConnectWatch watch(WaylandProgramName(name),
                                "the Wayland compositor at " + SessionName(), 1);
        session = wayland::WaylandSession::Connect(name);
    } catch (const std::exception& failure) {
        ReportWaylandError(name, failure.what());
        return 1;
    }
    // Without the data folder the intro reports its missing file, and the effect runs.
    EnterDataFolder(name);

    int status = 0;
    try {
        WaylandSaver saver(*session, makeModule, options.frameDelayMicroseconds);
        FrameRateMeter meter(sys::TickCount());
        std::string why;
        while (!sys::TerminationRequested() && !saver.inputEnded()) {
            saver.FollowOutputs();
            // Sleeps until an output may draw (the compositor's requests come as events),
            // handling events meanwhile, and at least once a frame.
            const uint64_t now = sys::MonotonicMicroseconds();
            const uint64_t start = saver.NextStart();
            const int wait = start <= now ? 0
                                          : int(std::min<uint64_t>((start - now - 1) / 1000 + 1,
                                                                   kLongestWaitMilliseconds));
            if (!session->Dispatch(wait, why)) {
                ReportWaylandError(name, why);
                status = 1;
                break;
            }
            if (wait > 0 || sys::TerminationRequested() || saver.inputEnded()) {
                continue;
            }
            saver.FollowOutputs();
            const bool drawn = saver.Frame(sys::MonotonicMicroseconds());
            if (options.showFps && drawn && meter.AddFrame(sys::TickCount())) {
                ReportWaylandError(name, FrameRateText(meter.FramesPerSecond()));
            }
        }
    } catch (const std::exception& failure) {
        ReportWaylandError(name, failure.what());
        status = 1;
    }
    session.reset();
    return status;
}

int StopWaylandSaver(const std::string& moduleName) {
    std::string why;
    switch (sys::StopRunningInstance(InstanceName(moduleName), kStopGraceMilliseconds,
                                     kStopTimeoutMilliseconds, why)) {
        case sys::StopOutcome::Stopped:
            return 0;
        case sys::StopOutcome::NoneRunning:
            ReportWaylandError(moduleName, "no saver runs in this Wayland session");
            return 1;
        case sys::StopOutcome::StillRunning:
            ReportWaylandError(moduleName,
                               "the saver of this Wayland session did not end within 5 s");
            return 1;
        case sys::StopOutcome::BadRecord:
            ReportWaylandError(moduleName, "cannot stop the saver: its record " + why);
            return 1;
        case sys::StopOutcome::Failed:
            break;
    }
    ReportWaylandError(moduleName, "cannot stop the saver: " + why);
    return 1;
}
