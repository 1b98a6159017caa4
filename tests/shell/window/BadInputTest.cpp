// Whole-process runs of the saver on bad input: whatever is wrong, the run says so in one clear
// line or behaves as designed, ends with 0 and not by a signal, leaves no core file behind and no
// process running.
//
// Every run uses its own copy of the saver in a fresh folder, beside an "Ondrelle" data folder
// that the case may damage, so a process left behind is one running that copy.

#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>

#include "system/InstanceLock.h"
#include "system/RuntimeFolder.h"
#include "tests/support/Files.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/Process.h"
#include "tests/support/SilentSocket.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XClient.h"

using namespace std::chrono_literals;
using testing_support::PrivateXServer;
using testing_support::Process;
using testing_support::ReadWholeFile;
using testing_support::ScopedEnv;
using testing_support::SilentSocket;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;
using testing_support::XClient;

namespace {

const std::string kSaver = std::string(QUINDLE_BIN_DIR) + "/ondrelle";
const std::string kLogo = std::string(QUINDLE_DATA_DIR) + "/logo.dat";

enum class Damage {
    Intact,
    EmptyLogo,
    TruncatedLogo,
    TextForLogo,
    ResolutionAsString,
    LockedDataFolder,
    FifoForLogo,      // a FIFO named logo.dat, which an ordinary open waits on forever
    FifoForSettings,  // a FIFO in the settings file's place
    SettingsWithByteOrderMark,
    RelativeSettingsFolder,  // QUINDLE_SETTINGS_DIR relative to the folder the run starts in
    PlantedLockFolder,       // another user made the lock folder first and holds a lock in it
    SaverOnAnotherDisplay,   // a saver of the same user runs on another X display
    FolderForModeRecord,     // a display mode asked for, and a folder where its record goes
    ServerWithoutGlx,        // the run's X server has no GLX extension
    DeviceLinkForSettings,   // the settings file is a link to /dev/zero, which never ends
    UnknownTrailsValue,      // QUINDLE_TRAILS holds a word the view does not know
    HaltedXServer,           // the run's X server is halted (SIGSTOP): it takes connections only
    SilentXDisplay,          // the run's display is a socket that takes connections only
};

enum class Ending {
    ByItself,               // the run ends on its own after the message
    GoesOnUntilAKey,        // the message, then the effect runs until a key press
    DisplayGoesAway,        // the X server of the run stops while the saver is up
    SignalEndsTheBox,       // the message box stays up until a termination signal ends the run
    NoOneWatches,           // ends by itself even though an error box would wait for a person
    ReportUntilAKey,        // the message, then the failed qualification's report until a key press
    SignalWhileConnecting,  // a termination signal while the run waits for its display to answer
};

struct BadInput {
    const char* what;
    std::vector<std::string> args;  // "<dead window>" stands for a window that no longer exists
    Damage damage;
    bool display;
    const char* message;  // part of the one line the run writes to standard error; "": none
    Ending ending;
};

// clang-format off
const BadInput kCases[] = {
    {"no display", {"/s"}, Damage::Intact, false,
     "cannot open the X display", Ending::ByItself},
    {"display goes away", {"/s"}, Damage::Intact, true,
     "lost the connection to the X display", Ending::DisplayGoesAway},
    {"preview handle 0", {"/p", "0"}, Damage::Intact, true,
     "does not exist", Ending::ByItself},
    {"negative preview handle", {"/p", "-7"}, Damage::Intact, true,
     "does not exist", Ending::ByItself},
    {"huge preview handle", {"/p", "4294967296"}, Damage::Intact, true,
     "'4294967296' is not a valid integer value", Ending::ByItself},
    {"dead preview window", {"/p", "<dead window>"}, Damage::Intact, true,
     "does not exist", Ending::ByItself},
    {"preview handle not a number", {"/p", "12ab"}, Damage::Intact, true,
     "'12ab' is not a valid integer value", Ending::ByItself},
    {"empty logo.dat", {"/s"}, Damage::EmptyLogo, true,
     "Damaged data file logo.dat: it ends inside the entry count", Ending::GoesOnUntilAKey},
    {"truncated logo.dat", {"/s"}, Damage::TruncatedLogo, true,
     "Stream read error", Ending::GoesOnUntilAKey},
    {"logo.dat not a container", {"/s"}, Damage::TextForLogo, true,
     "Damaged data file logo.dat", Ending::GoesOnUntilAKey},
    {"resolution stored as text", {"/s"}, Damage::ResolutionAsString, true,
     "Invalid data type for 'resolution'", Ending::ByItself},
    {"termination signal while the message box is up", {"/s"}, Damage::EmptyLogo, true,
     "Damaged data file logo.dat", Ending::SignalEndsTheBox},
    {"unreadable data folder", {"/s"}, Damage::LockedDataFolder, true,
     "Cannot open file logo.dat", Ending::GoesOnUntilAKey},
    {"FIFO for logo.dat", {"/s"}, Damage::FifoForLogo, true,
     "Cannot open file logo.dat. (logo.dat: it is a FIFO, not a regular file)",
     Ending::GoesOnUntilAKey},
    // A settings file that cannot be read through ends every run, as a damaged one does.
    {"FIFO for the settings file", {"/s"}, Damage::FifoForSettings, true,
     "Ondrelle.conf' is a FIFO, not a regular file", Ending::ByItself},
    {"FIFO for the settings file, settings window", {"/c"}, Damage::FifoForSettings, true,
     "Ondrelle.conf' is a FIFO, not a regular file", Ending::SignalEndsTheBox},
    // Both read the stored value, so the file was found and its first line understood.
    {"settings file with a byte-order mark", {"/s"}, Damage::SettingsWithByteOrderMark, true,
     "Invalid data type for 'resolution'", Ending::ByItself},
    {"relative settings folder", {"/s"}, Damage::RelativeSettingsFolder, true,
     "Invalid data type for 'resolution'", Ending::ByItself},
    {"lock folder planted by another user", {"/s"}, Damage::PlantedLockFolder, true,
     "running without the single-instance lock", Ending::GoesOnUntilAKey},
    {"saver on another display", {"/s"}, Damage::SaverOnAnotherDisplay, true,
     "", Ending::GoesOnUntilAKey},
    {"dead preview window, no one watching", {"/p", "<dead window>"}, Damage::Intact, true,
     "does not exist", Ending::NoOneWatches},
    {"a folder where the display mode record goes", {"/s"}, Damage::FolderForModeRecord, true,
     "cannot keep the display mode record", Ending::GoesOnUntilAKey},
    {"X server without GLX", {"/s"}, Damage::ServerWithoutGlx, true,
     "SetPixelFormat failed (the X server has no GLX extension)", Ending::ReportUntilAKey},
    {"settings file a link to /dev/zero", {"/s"}, Damage::DeviceLinkForSettings, true,
     "Ondrelle.conf' is a link to /dev/zero, a device, not a regular file", Ending::ByItself},
    // Said by the program, not by a message box; once, though the view reads it twice.
    {"unknown QUINDLE_TRAILS value", {"/s"}, Damage::UnknownTrailsValue, true,
     "ondrelle: QUINDLE_TRAILS=fbo is not one of auto, canvas or readback; using auto",
     Ending::GoesOnUntilAKey},
    // The wait for the display is bounded (shortened here to 0.3 s), and a signal ends it.
    {"halted X server", {"/s"}, Damage::HaltedXServer, true,
     "did not answer within 0.3 s", Ending::ByItself},
    {"halted X server, settings window", {"/c"}, Damage::HaltedXServer, true,
     "did not answer within 0.3 s", Ending::ByItself},
    {"display that never answers, preview", {"/p", "12345"}, Damage::SilentXDisplay, true,
     "did not answer within 0.3 s", Ending::ByItself},
    {"termination signal while the display does not answer", {"/s"}, Damage::SilentXDisplay,
     true, "ended by SIGTERM while connecting to the X display", Ending::SignalWhileConnecting},
    {"termination signal while the display does not answer, settings window", {"/c"},
     Damage::SilentXDisplay, true, "ended by SIGTERM while connecting to the X display",
     Ending::SignalWhileConnecting},
};
// clang-format on

void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Ondrelle's settings file under the run's settings folder, its folders made.
std::string SettingsFile(const std::string& folder) {
    const std::string key = folder + "/settings/SOFTWARE/morvanta";
    std::filesystem::create_directories(key);
    return key + "/Ondrelle.conf";
}

// The run's folder: the saver's copy, its data folder as the case wants it, and folders for the
// instance lock and the settings.
void PrepareFolder(const std::string& folder, Damage damage) {
    CopyFile(kSaver, folder + "/ondrelle");
    const std::string data = folder + "/Ondrelle";
    mkdir(data.c_str(), 0755);
    mkdir((folder + "/runtime").c_str(), 0700);
    mkdir((folder + "/settings").c_str(), 0755);
    const std::string logo = ReadWholeFile(kLogo);
    ASSERT_GT(logo.size(), 1000u);
    switch (damage) {
        case Damage::EmptyLogo:
            WriteWholeFile(data + "/logo.dat", "");
            break;
        case Damage::TruncatedLogo:
            // The name table is whole; the first picture ends early.
            WriteWholeFile(data + "/logo.dat", logo.substr(0, logo.size() / 2));
            break;
        case Damage::TextForLogo:
            WriteWholeFile(data + "/logo.dat", "This is a text file, not a data container.\n");
            break;
        case Damage::ResolutionAsString: {
            CopyFile(kLogo, data + "/logo.dat");
            WriteWholeFile(SettingsFile(folder),
                           "quindle-settings 1\nresolution = sz:\"1\"\nsound = dword:1\n");
            break;
        }
        case Damage::LockedDataFolder:
            CopyFile(kLogo, data + "/logo.dat");
            chmod(data.c_str(), 0);
            break;
        case Damage::FifoForLogo:
            ASSERT_EQ(mkfifo((data + "/logo.dat").c_str(), 0644), 0);
            break;
        case Damage::FifoForSettings: {
            CopyFile(kLogo, data + "/logo.dat");
            ASSERT_EQ(mkfifo(SettingsFile(folder).c_str(), 0644), 0);
            break;
        }
        case Damage::DeviceLinkForSettings:
            CopyFile(kLogo, data + "/logo.dat");
            ASSERT_EQ(symlink("/dev/zero", SettingsFile(folder).c_str()), 0);
            break;
        case Damage::SettingsWithByteOrderMark:
        case Damage::RelativeSettingsFolder: {
            CopyFile(kLogo, data + "/logo.dat");
            const char* mark = damage == Damage::SettingsWithByteOrderMark ? "\xEF\xBB\xBF" : "";
            WriteWholeFile(SettingsFile(folder), std::string(mark) +
                                                     "quindle-settings 1\nresolution = sz:\"1\"\n"
                                                     "sound = dword:1\n");
            break;
        }
        case Damage::FolderForModeRecord: {
            CopyFile(kLogo, data + "/logo.dat");
            // The first listed mode: even a display that has only its own one switches to it.
            WriteWholeFile(SettingsFile(folder),
                           "quindle-settings 1\nresolution = dword:1\nsound = dword:1\n");
            const std::string record =
                folder + "/runtime/display-mode@" + sys::DisplayFileKey() + ".record";
            ASSERT_EQ(mkdir(record.c_str(), 0700), 0);
            break;
        }
        case Damage::PlantedLockFolder:
        case Damage::SaverOnAnotherDisplay:
        case Damage::UnknownTrailsValue:
        case Damage::ServerWithoutGlx:
        case Damage::HaltedXServer:
        case Damage::SilentXDisplay:
        case Damage::Intact:
            CopyFile(kLogo, data + "/logo.dat");
            break;
    }
}

// Root ignores file modes, so a run that needs them to count runs as the user "nobody", on a
// folder that user owns. So does the run whose lock folder someone else made first.
bool RunsAsNobody(Damage damage) {
    return (damage == Damage::LockedDataFolder || damage == Damage::PlantedLockFolder) &&
           geteuid() == 0;
}

// The folder that a run without XDG_RUNTIME_DIR takes for its locks, made first by root for
// everyone to write to, with the run's lock held in it: the run must not take that lock for one
// of its own instances.
class PlantedLockFolder {
  public:
    PlantedLockFolder() {
        std::filesystem::remove_all(kFolder);
        mkdir(kFolder, 0777);
        chmod(kFolder, 0777);
        const std::string lock = std::string(kFolder) + "/" +
                                 sys::InstanceLock::ForThisDisplay("QUINDLE_OTHER_MUTEX") + ".lock";
        fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~PlantedLockFolder() {
        close(fd_);
        std::filesystem::remove_all(kFolder);
    }

  private:
    static constexpr const char* kFolder = "/tmp/quindle-65534";
    int fd_ = -1;
};

// The saver's command line wrapped so that it runs in `folder` with core dumps allowed, so that
// a crash would leave a core file there; as "nobody" when the case needs it.
std::vector<std::string> CommandLine(const std::string& folder,
                                     const std::vector<std::string>& args, bool asNobody) {
    std::vector<std::string> argv;
    if (asNobody) {
        argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    argv.insert(argv.end(),
                {"/bin/sh", "-c", "cd \"$0\" && ulimit -c unlimited 2>/dev/null; exec \"$@\"",
                 folder, folder + "/ondrelle"});
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> CoreFiles(const std::string& folder) {
    std::vector<std::string> cores;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied)) {
        const std::string name = entry.path().filename();
        if (name == "core" || name.rfind("core.", 0) == 0) {
            cores.push_back(entry.path());
        }
    }
    return cores;
}

// Processes of this test's own tree, of any user, running a program from `folder`: what the
// run left behind comes to the test (AdoptOrphans) when the run ends.
std::vector<pid_t> ProcessesRunningFrom(const std::string& folder) {
    std::vector<pid_t> found;
    for (pid_t pid : testing_support::DescendantsOf(getpid())) {
        std::error_code gone;  // or a zombie, which runs nothing any more
        const std::string program =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", gone);
        if (!gone && program.rfind(folder + "/", 0) == 0) {
            found.push_back(pid);
        }
    }
    return found;
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Waits until the run's standard error holds `part`; false when the run ends or time runs out.
bool WaitForMessage(Process& run, const std::string& part, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (run.StandardError().find(part) == std::string::npos) {
        if (!run.Running() || std::chrono::steady_clock::now() >= deadline) {
            return run.StandardError().find(part) != std::string::npos;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// True once some pixel of the window is not black: the effect is drawing.
bool WaitForColour(XClient& x, Window window, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        XWindowAttributes attributes = x.Attributes(window);
        XImage* image = XGetImage(x.display(), window, 0, 0, unsigned(attributes.width),
                                  unsigned(attributes.height), AllPlanes, ZPixmap);
        bool coloured = false;
        if (image != nullptr) {
            for (int y = 0; y < attributes.height && !coloured; y += 4) {
                for (int px = 0; px < attributes.width && !coloured; px += 4) {
                    coloured = (XGetPixel(image, px, y) & 0xffffff) != 0;
                }
            }
            XDestroyImage(image);
        }
        if (coloured) {
            return true;
        }
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

class BadInputRuns : public ::testing::TestWithParam<BadInput> {
  protected:
    XClient x;
};

TEST_P(BadInputRuns, SayWhatIsWrongAndEndCleanly) {
    const BadInput& c = GetParam();
    testing_support::AdoptOrphans adopt;
    TempFolder folder;
    PrepareFolder(folder.path(), c.damage);
    const bool asNobody = RunsAsNobody(c.damage);
    if (asNobody) {
        ASSERT_EQ(testing_support::HandToNobody(folder.path()), "");
        chmod(folder.path().c_str(), 0755);
    }

    std::map<std::string, std::string> env{
        {"XDG_RUNTIME_DIR", folder.path() + "/runtime"},
        {"QUINDLE_SETTINGS_DIR", folder.path() + "/settings"},
        {"QUINDLE_MESSAGE_TIMEOUT_MS", "300"},
        {"HOME", folder.path()},
    };
    if (!c.display) {
        env["DISPLAY"] = "";
    }
    if (c.ending == Ending::SignalEndsTheBox || c.ending == Ending::NoOneWatches) {
        env["QUINDLE_MESSAGE_TIMEOUT_MS"] = "";  // the box waits for a person
    }
    if (c.damage == Damage::RelativeSettingsFolder) {
        env["QUINDLE_SETTINGS_DIR"] = "settings";  // the run starts in `folder`
    }
    if (c.damage == Damage::UnknownTrailsValue) {
        env["QUINDLE_TRAILS"] = "fbo";
    }
    std::unique_ptr<PlantedLockFolder> planted;
    if (c.damage == Damage::PlantedLockFolder) {
        env["XDG_RUNTIME_DIR"] = "";
        planted = std::make_unique<PlantedLockFolder>();
    }
    // The other display's saver shares the run's lock folder and stays up during the run.
    std::unique_ptr<PrivateXServer> otherServer;
    std::unique_ptr<Process> otherSaver;
    if (c.damage == Damage::SaverOnAnotherDisplay) {
        otherServer = std::make_unique<PrivateXServer>();
        ASSERT_TRUE(otherServer->Up()) << "Xvfb did not start: " << otherServer->Log();
        auto otherEnv = env;
        otherEnv["DISPLAY"] = otherServer->name();
        otherSaver = std::make_unique<Process>(CommandLine(folder.path(), {"/s"}, false), otherEnv);
        ScopedEnv display("DISPLAY", otherServer->name());
        XClient there;
        ASSERT_NE(there.WaitForWindow("Quindle, ", 60s), 0u) << otherSaver->StandardError();
    }
    std::unique_ptr<PrivateXServer> server;
    if (c.ending == Ending::DisplayGoesAway || c.damage == Damage::ServerWithoutGlx) {
        PrivateXServer::Options options;
        options.glx = c.damage != Damage::ServerWithoutGlx;
        server = std::make_unique<PrivateXServer>(options);
        ASSERT_TRUE(server->Up()) << "Xvfb did not start: " << server->Log();
        env["DISPLAY"] = server->name();
    }
    std::unique_ptr<PrivateXServer> halted;
    std::unique_ptr<SilentSocket> silent;
    if (c.damage == Damage::HaltedXServer) {
        halted = std::make_unique<PrivateXServer>();
        ASSERT_TRUE(halted->Up()) << "Xvfb did not start: " << halted->Log();
        halted->Halt();
        env["DISPLAY"] = halted->name();
    } else if (c.damage == Damage::SilentXDisplay) {
        silent = std::make_unique<SilentSocket>(SilentSocket::XDisplay());
        ASSERT_NE(silent->name(), "") << "no display number free";
        env["DISPLAY"] = silent->name();
    }
    if ((halted || silent) && c.ending == Ending::ByItself) {
        env["QUINDLE_CONNECT_TIMEOUT_MS"] = "300";
    }
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        if (arg == "<dead window>") {
            Window dead = x.CreateWindow(10, 10, 0);
            XDestroyWindow(x.display(), dead);
            XSync(x.display(), False);
            arg = std::to_string(dead);
        }
    }

    Process run(CommandLine(folder.path(), args, asNobody), env);
    switch (c.ending) {
        case Ending::ByItself:
        case Ending::NoOneWatches:
            break;
        case Ending::GoesOnUntilAKey: {
            if (*c.message != '\0') {
                ASSERT_TRUE(WaitForMessage(run, c.message, 60s)) << run.StandardError();
            }
            Window window = x.WaitForWindow("Quindle, ", 30s);
            ASSERT_NE(window, 0u) << run.StandardError();
            EXPECT_TRUE(WaitForColour(x, window, 60s)) << "the effect does not run";
            EXPECT_TRUE(run.Running()) << run.StandardError();
            x.PressKey("space");
            break;
        }
        case Ending::SignalEndsTheBox:
            if (*c.message != '\0') {
                ASSERT_TRUE(WaitForMessage(run, c.message, 60s)) << run.StandardError();
            } else {
                ASSERT_NE(x.WaitForWindow("Ondrelle Screensaver Settings", 30s), 0u)
                    << run.StandardError();
            }
            std::this_thread::sleep_for(500ms);  // the box is up by now
            EXPECT_TRUE(run.Running()) << run.StandardError();
            run.Signal(SIGTERM);
            break;
        case Ending::DisplayGoesAway: {
            {
                ScopedEnv display("DISPLAY", server->name());
                XClient there;
                ASSERT_NE(there.WaitForWindow("Quindle, ", 60s), 0u) << run.StandardError();
            }
            EXPECT_GE(server->Stop(), 0) << "Xvfb did not stop";
            break;
        }
        case Ending::SignalWhileConnecting:
            // The run waits for the answer with the full bound of 10 s.
            ASSERT_TRUE(silent->WaitForClient(30s)) << run.StandardError();
            EXPECT_TRUE(run.Running()) << run.StandardError();
            run.Signal(SIGTERM);
            break;
        case Ending::ReportUntilAKey: {
            ASSERT_TRUE(WaitForMessage(run, c.message, 60s)) << run.StandardError();
            ScopedEnv display("DISPLAY", server->name());
            XClient there;
            Window window = there.WaitForFullScreenWindow(30s);
            ASSERT_NE(window, 0u) << run.StandardError();
            // The report takes the focus once it shows; a key before that would go astray.
            Window focus = 0;
            for (int i = 0; i < 200 && focus != window; ++i) {
                int revert = 0;
                XGetInputFocus(there.display(), &focus, &revert);
                std::this_thread::sleep_for(50ms);
            }
            EXPECT_EQ(focus, window);
            EXPECT_TRUE(run.Running()) << run.StandardError();
            there.PressKey("space");
            break;
        }
    }
    const int status = run.WaitForExit(30s);
    const std::string error = run.StandardError();
    EXPECT_EQ(status, 0) << error;
    if (*c.message == '\0') {
        EXPECT_EQ(error, "");
    } else {
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // One line: the error box is shown once, however long the run went on after it.
        const std::string program = "ondrelle: ";
        const bool saidByTheProgram = std::string(c.message).rfind(program, 0) == 0;
        EXPECT_EQ(CountOf(error, saidByTheProgram ? program : "Quindle: "), 1u) << error;
        EXPECT_EQ(CountOf(error, "\n"), 1u) << error;
    }
    if (otherSaver) {
        EXPECT_TRUE(otherSaver->Running()) << otherSaver->StandardError();
        otherSaver->Signal(SIGTERM);
        EXPECT_EQ(otherSaver->WaitForExit(30s), 0) << otherSaver->StandardError();
    }
    EXPECT_EQ(CoreFiles(folder.path()), std::vector<std::string>{});
    EXPECT_EQ(ProcessesRunningFrom(folder.path()), std::vector<pid_t>{});
    chmod((folder.path() + "/Ondrelle").c_str(), 0755);  // so that the folder can go
}

INSTANTIATE_TEST_SUITE_P(Sweep, BadInputRuns, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

// --- The tools -------------------------------------------------------------------------------

const std::string kTools = QUINDLE_TOOLS_BIN_DIR;

enum class ToolSetup {
    Nothing,
    FifoForLogo,  // <folder>/data/logo.dat is a FIFO
    Fifo,         // <folder>/fifo
    Link,         // <folder>/link.dat points at <folder>/target.dat
    HugeInput,    // <folder>/huge.jpg: 2 GiB, more than an entry's 32-bit length can hold
    FullDisk,     // <folder>/full: a file system of 64 KiB, filled to the last byte (root only)
    ServerWithoutGlx,    // the tool runs on an X server without the GLX extension
    FrameFolder,         // <folder>/x-000002.png is a folder
    CutJpeg,             // <folder>/cut.jpg: a JPEG file that ends halfway through its scan data
    UnknownTrailsValue,  // QUINDLE_TRAILS holds a word the view does not know
};

struct BadToolInput {
    const char* what;
    // The tool, then its arguments; "<f>" is the run's folder, "<d>" a device that takes no
    // bytes (as root a copy of /dev/full in that folder, so that a tool gone wrong cannot
    // replace the machine's own).
    std::vector<std::string> args;
    ToolSetup setup;
    int status;
    // Part of what the tool writes to standard error; "<f>" as above. One that ends in a line
    // break is all of it: the one line.
    const char* message;
};

// clang-format off
const BadToolInput kToolCases[] = {
    {"render size beyond any window",
     {"quindle-render", "--effect", "--frame", "1", "--out", "<f>/x.png", "--size", "100000x100000"},
     ToolSetup::Nothing, 2, "the width must be at most 32767, not 100000"},
    {"render size beyond the screen",
     {"quindle-render", "--effect", "--frame", "1", "--out", "<f>/x.png", "--size", "30000x30000"},
     ToolSetup::Nothing, 1, "The size 30000x30000 does not fit on the screen of "},
    {"render frame beyond the bound",
     {"quindle-render", "--effect", "--frame", "2000000000", "--out", "<f>/x.png"},
     ToolSetup::Nothing, 2, "--frame must be at most 100000, not 2000000000"},
    {"render a frame range without a step",
     {"quindle-render", "--effect", "--frames", "1:20", "--out", "<f>/x.png"},
     ToolSetup::Nothing, 2, "--frames must look like 1:300:4, not \"1:20\""},
    {"render a frame range that ends before it starts",
     {"quindle-render", "--effect", "--frames", "20:10:1", "--out", "<f>/x.png"},
     ToolSetup::Nothing, 2, "--frames' last frame comes before its first: 20:10:1"},
    {"render a frame range with a step of 0",
     {"quindle-render", "--effect", "--frames", "1:20:0", "--out", "<f>/x.png"},
     ToolSetup::Nothing, 2, "--frames' step must be a positive number, not \"0\""},
    {"render a frame range into a folder's place",
     {"quindle-render", "--effect", "--frames", "1:2:1", "--size", "64x48", "--out", "<f>/x.png"},
     ToolSetup::FrameFolder, 1,
     "quindle-render: Will not replace <f>/x-000002.png: it is a folder, not a regular file\n"},
    {"render with a missing data folder",
     {"quindle-render", "--intro", "--frame", "1", "--out", "<f>/x.png", "--data", "<f>/none"},
     ToolSetup::Nothing, 1, "cannot use the data folder <f>/none: No such file or directory"},
    {"render on an X server without GLX",
     {"quindle-render", "--effect", "--frame", "1", "--out", "<f>/x.png"},
     ToolSetup::ServerWithoutGlx, 1,
     "quindle-render: SetPixelFormat failed (the X server has no GLX extension)"},
    {"render with a FIFO for logo.dat",
     {"quindle-render", "--intro", "--frame", "1", "--out", "<f>/x.png", "--data", "<f>/data"},
     ToolSetup::FifoForLogo, 1,
     "Cannot open file logo.dat (logo.dat: it is a FIFO, not a regular file)"},
    {"pack a device", {"datpack", "<f>/out.dat", "a.bmp=/dev/zero"}, ToolSetup::Nothing, 1,
     "Cannot open file /dev/zero (/dev/zero: it is a device, not a regular file)"},
    {"pack a FIFO", {"datpack", "<f>/out.dat", "a.off=<f>/fifo"}, ToolSetup::Fifo, 1,
     "Cannot open file <f>/fifo (<f>/fifo: it is a FIFO, not a regular file)"},
    {"pack a file too large for an entry", {"datpack", "<f>/out.dat", "a.bmp=<f>/huge.jpg"},
     ToolSetup::HugeInput, 1, "it is larger than 2147483647 bytes"},
    {"pack over a FIFO", {"datpack", "<f>/fifo", "a.snd"}, ToolSetup::Fifo, 1,
     "Will not replace <f>/fifo: it is a FIFO, not a regular file"},
    {"pack over a link", {"datpack", "<f>/link.dat", "a.snd"}, ToolSetup::Link, 1,
     "Will not replace <f>/link.dat: it is a symbolic link, not a regular file"},
    {"pack over a device", {"datpack", "<d>", "a.snd"}, ToolSetup::Nothing, 1,
     "datpack: Will not replace <d>: it is a device, not a regular file\n"},
    {"pack onto a full disk", {"datpack", "<f>/full/out.dat", "a.snd"}, ToolSetup::FullDisk, 1,
     "datpack: Cannot write <f>/full/out.dat: No space left on device\n"},
    {"render over a FIFO", {"quindle-render", "--effect", "--frame", "1", "--out", "<f>/fifo"},
     ToolSetup::Fifo, 1, "quindle-render: Will not replace <f>/fifo: it is a FIFO, not a regular file\n"},
    {"render over a device", {"quindle-render", "--effect", "--frame", "1", "--out", "<d>"},
     ToolSetup::Nothing, 1,
     "quindle-render: Will not replace <d>: it is a device, not a regular file\n"},
    {"render over a folder", {"quindle-render", "--effect", "--frame", "1", "--out", "<f>"},
     ToolSetup::Nothing, 1, "quindle-render: Will not replace <f>: it is a folder, not a regular file\n"},
    {"render onto a full disk",
     {"quindle-render", "--effect", "--frame", "1", "--size", "64x48", "--out", "<f>/full/x.png"},
     ToolSetup::FullDisk, 1, "quindle-render: Cannot write <f>/full/x.png: No space left on device\n"},
    {"generate over a device", {"assetgen", "logo-dat", "<d>"}, ToolSetup::Nothing, 1,
     "assetgen: Will not replace <d>: it is a device, not a regular file\n"},
    {"generate over a FIFO", {"assetgen", "pictures-source", "<f>/fifo"}, ToolSetup::Fifo, 1,
     "assetgen: Will not replace <f>/fifo: it is a FIFO, not a regular file\n"},
    {"generate onto a full disk", {"assetgen", "logo-dat", "<f>/full/logo.dat"},
     ToolSetup::FullDisk, 1, "assetgen: Cannot write <f>/full/logo.dat: No space left on device\n"},
    // libjpeg decodes what is there and greys the rest, with no more than a warning.
    {"pack a JPEG file cut off inside its picture", {"datpack", "<f>/out.dat", "a.bmp=<f>/cut.jpg"},
     ToolSetup::CutJpeg, 1,
     "datpack: <f>/cut.jpg is not a usable JPEG file (JPEG warning #120 (Premature end of JPEG "
     "file))\n"},
    // Look-up by name ignores case and stops at the first: the second could never be found.
    {"pack two entries of one name", {"datpack", "<f>/out.dat", "a.snd", "notes.txt", "A.SND"},
     ToolSetup::Nothing, 1,
     "datpack: Entry A.SND has the name of entry 0, a.snd (case does not count); look-up by name "
     "would never find it\n"},
    // The frame is drawn all the same, the way the view picks.
    {"render with an unknown QUINDLE_TRAILS value",
     {"quindle-render", "--effect", "--frame", "1", "--size", "64x48", "--out", "<f>/trails.png"},
     ToolSetup::UnknownTrailsValue, 0,
     "quindle-render: QUINDLE_TRAILS=fbo is not one of auto, canvas or readback; using auto\n"},
};
// clang-format on

std::string DeviceIn(const std::string& folder) {
    return geteuid() == 0 ? folder + "/full-device" : "/dev/full";
}

std::string InFolder(std::string text, const std::string& folder) {
    for (size_t at = text.find("<d>"); at != std::string::npos; at = text.find("<d>")) {
        text.replace(at, 3, DeviceIn(folder));
    }
    for (size_t at = text.find("<f>"); at != std::string::npos; at = text.find("<f>")) {
        text.replace(at, 3, folder);
    }
    return text;
}

// A small file system mounted for one test and filled to the last byte, so that the next write
// fails with the system's own "No space left on device".
class FullDisk {
  public:
    explicit FullDisk(const std::string& folder) : folder_(folder) {
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0);
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
        EXPECT_TRUE(mounted_) << folder << ": " << std::strerror(errno);
        if (!mounted_) {
            return;  // never fill the disk the folder is on
        }
        const int fd = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(fd);
    }
    ~FullDisk() {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename());
        }
        return names;
    }

  private:
    std::string folder_;
    bool mounted_ = false;
};

class BadToolRuns : public ::testing::TestWithParam<BadToolInput> {};

TEST_P(BadToolRuns, RefuseWhatTheyCannotDoAndSayWhy) {
    const BadToolInput& c = GetParam();
    if (c.setup == ToolSetup::FullDisk && geteuid() != 0) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    TempFolder folder;
    const std::string f = folder.path();
    std::unique_ptr<FullDisk> fullDisk;
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(DeviceIn(f).c_str(), S_IFCHR | 0666, makedev(1, 7)), 0)
            << std::strerror(errno);
    }
    switch (c.setup) {
        case ToolSetup::FifoForLogo:
            mkdir((f + "/data").c_str(), 0755);
            ASSERT_EQ(mkfifo((f + "/data/logo.dat").c_str(), 0644), 0);
            break;
        case ToolSetup::Fifo:
            ASSERT_EQ(mkfifo((f + "/fifo").c_str(), 0644), 0);
            break;
        case ToolSetup::Link:
            WriteWholeFile(f + "/target.dat", "kept");
            ASSERT_EQ(symlink((f + "/target.dat").c_str(), (f + "/link.dat").c_str()), 0);
            break;
        case ToolSetup::HugeInput:
            // Sparse: no disk space, and refused before a byte of it is read.
            WriteWholeFile(f + "/huge.jpg", "");
            ASSERT_EQ(truncate((f + "/huge.jpg").c_str(), off_t(1) << 31), 0);
            break;
        case ToolSetup::FullDisk:
            fullDisk = std::make_unique<FullDisk>(f + "/full");
            break;
        case ToolSetup::FrameFolder:
            ASSERT_EQ(mkdir((f + "/x-000002.png").c_str(), 0755), 0);
            break;
        case ToolSetup::CutJpeg: {
            const std::string jpeg =
                ReadWholeFile(std::string(QUINDLE_SOURCE_DIR) + "/tests/assets/packed/tiny.jpg");
            // The scan data follows the start-of-scan marker's header and ends with the picture.
            const size_t scan = jpeg.find("\xFF\xDA");
            ASSERT_NE(scan, std::string::npos);
            const size_t data =
                scan + 2 + size_t(uint8_t(jpeg[scan + 2])) * 256 + size_t(uint8_t(jpeg[scan + 3]));
            WriteWholeFile(f + "/cut.jpg", jpeg.substr(0, data + (jpeg.size() - data) / 2));
            break;
        }
        case ToolSetup::ServerWithoutGlx:
        case ToolSetup::UnknownTrailsValue:
        case ToolSetup::Nothing:
            break;
    }
    std::unique_ptr<PrivateXServer> server;
    std::map<std::string, std::string> env;
    if (c.setup == ToolSetup::UnknownTrailsValue) {
        env["QUINDLE_TRAILS"] = "fbo";
    }
    if (c.setup == ToolSetup::ServerWithoutGlx) {
        PrivateXServer::Options options;
        options.glx = false;
        server = std::make_unique<PrivateXServer>(options);
        ASSERT_TRUE(server->Up()) << "Xvfb did not start: " << server->Log();
        env["DISPLAY"] = server->name();
    }
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(InFolder(arg, f));
    }
    args[0] = kTools + "/" + args[0];
    Process run(args, env);
    const int status = run.WaitForExit(30s);
    EXPECT_EQ(status, c.status) << run.StandardError();
    const std::string message = InFolder(c.message, f);
    if (message.back() == '\n') {
        EXPECT_EQ(run.StandardError(), message);
    } else {
        EXPECT_NE(run.StandardError().find(message), std::string::npos) << run.StandardError();
    }
    // What was in the way is still there as it was.
    struct stat info {};
    if (c.setup == ToolSetup::Fifo) {
        EXPECT_TRUE(lstat((f + "/fifo").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    }
    if (c.setup == ToolSetup::Link) {
        EXPECT_TRUE(lstat((f + "/link.dat").c_str(), &info) == 0 && S_ISLNK(info.st_mode));
        EXPECT_EQ(ReadWholeFile(f + "/target.dat"), "kept");
    }
    if (fullDisk) {
        // The half-written file went again.
        EXPECT_EQ(fullDisk->Files(), std::vector<std::string>{"filler"});
    }
    struct stat device {};
    EXPECT_TRUE(lstat(DeviceIn(f).c_str(), &device) == 0 && S_ISCHR(device.st_mode));
    EXPECT_FALSE(testing_support::Exists(f + "/out.dat"));
    EXPECT_FALSE(testing_support::Exists(f + "/x.png"));
    // A range is refused before its first frame is drawn.
    EXPECT_FALSE(testing_support::Exists(f + "/x-000001.png"));
}

INSTANTIATE_TEST_SUITE_P(Sweep, BadToolRuns, ::testing::ValuesIn(kToolCases),
                         [](const ::testing::TestParamInfo<BadToolInput>& info) {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

}  // namespace
