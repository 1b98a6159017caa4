// The module under the real screen-saver hosts of Debian, configured as a user would: started
// by the host on activation, drawing into the host's window, and ended by the host on
// deactivation; previewed by the host's settings program; started by the MATE locker.

#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "tests/support/HostRuns.h"
#include "tests/support/ScreenSaverHost.h"
#include "x11/XDisplay.h"

using namespace host_test;
using testing_support::AdoptOrphans;
using testing_support::kHostCommand;
using testing_support::kHostDaemon;
using testing_support::kNobody;
using testing_support::kSetpriv;
using testing_support::MakeHostHome;
using testing_support::Process;
using testing_support::ProcessesOf;
using testing_support::TempFolder;
using testing_support::Unprivileged;
using testing_support::XClient;

namespace {

bool Exists(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

// Whether any pixel of the window has colour: the desktop of the test server and the host's
// blank window are black and white only, the intro and the clouds are not.
bool HasColour(XClient& x, Window window) {
    XWindowAttributes attributes{};
    {
        // The window may be gone already.
        x11::XErrorTrap trap;
        if (XGetWindowAttributes(x.display(), window, &attributes) == 0 || trap.Failed()) {
            return false;
        }
    }
    x11::XErrorTrap trap;
    XImage* image = XGetImage(x.display(), window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr || trap.Failed()) {
        return false;
    }
    bool colour = false;
    for (int py = 0; py < attributes.height && !colour; py += 4) {
        for (int px = 0; px < attributes.width && !colour; px += 4) {
            const unsigned long pixel = XGetPixel(image, px, py);
            const unsigned long red = (pixel >> 16) & 0xFF;
            const unsigned long green = (pixel >> 8) & 0xFF;
            const unsigned long blue = pixel & 0xFF;
            colour = red != green || green != blue;
        }
    }
    XDestroyImage(image);
    return colour;
}

bool ScreenHasColour(XClient& x) {
    return HasColour(x, DefaultRootWindow(x.display()));
}

// A variable of a live process's environment; empty when it has none or cannot be read.
std::string EnvironmentOf(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
    std::string entry;
    while (std::getline(in, entry, '\0')) {
        if (entry.rfind(name + "=", 0) == 0) {
            return entry.substr(name.size() + 1);
        }
    }
    return "";
}

// The arguments of a live process.
std::vector<std::string> ArgumentsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> arguments;
    std::string argument;
    while (std::getline(in, argument, '\0')) {
        arguments.push_back(argument);
    }
    return arguments;
}

// An installed saver and a home for the host's user, both readable by that user (nobody when
// the test runs as root).
struct HostUserSetUp {
    TempFolder folder;
    std::string prefix;
    std::string module;
    std::string home;

    std::string Prepare() {
        if (chmod(folder.path().c_str(), 0755) != 0) {
            return "chmod failed";
        }
        prefix = folder.path() + "/prefix";
        const std::string installed = InstallInto(prefix);
        if (!installed.empty()) {
            return installed;
        }
        module = prefix + "/libexec/xscreensaver/ondrelle-xss";
        home = folder.path() + "/home";
        return mkdir(home.c_str(), 0755) == 0 ? "" : "mkdir failed";
    }

    // Hands the home to the host's user once its files are written.
    bool GiveHomeAway() const {
        return geteuid() != 0 || std::system(("chown -R " + std::to_string(kNobody) + ":" +
                                              std::to_string(kNobody) + " '" + home + "'")
                                                 .c_str()) == 0;
    }
};

// Puts a copy of a file, or a link to it, into a system folder for the life of the test when
// nothing is there yet, and takes it away again; a file already there (an installed package's)
// is left alone.
class SystemFileForTheTest {
  public:
    enum class Kind { Copy, Link };
    SystemFileForTheTest(const std::string& source, const std::string& target,
                         Kind kind = Kind::Copy)
        : target_(target) {
        struct stat info {};
        if (lstat(target.c_str(), &info) == 0) {
            present_ = true;
            return;
        }
        placed_ = kind == Kind::Copy
                      ? std::system(("cp '" + source + "' '" + target + "'").c_str()) == 0
                      : symlink(source.c_str(), target.c_str()) == 0;
        present_ = placed_;
    }
    ~SystemFileForTheTest() {
        if (placed_) {
            unlink(target_.c_str());
        }
    }
    bool present() const { return present_; }
    bool placed() const { return placed_; }

  private:
    std::string target_;
    bool present_ = false;
    bool placed_ = false;
};

// Waits until no process of `program` is left, reaping what this process adopted.
bool AllGone(const std::vector<std::string>& programs) {
    return WaitFor([&] {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        for (const std::string& program : programs) {
            if (!ProcessesOf(program).empty()) {
                return false;
            }
        }
        return true;
    });
}

}  // namespace

TEST(RealHost, StartsTheModuleOnActivationAndEndsItOnDeactivation) {
    if (!Exists(kHostDaemon) || !Exists(kHostCommand)) {
        GTEST_SKIP() << "the screen-saver host is not installed (Debian package xscreensaver)";
    }
    if (geteuid() == 0 && !Exists(kSetpriv)) {
        GTEST_SKIP() << "running as root without setpriv to drop privileges for the host";
    }

    // An installed saver and a home of the host's user, both readable by that user.
    TempFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string prefix = folder.path() + "/prefix";
    ASSERT_EQ(InstallInto(prefix), "");
    const std::string module = prefix + "/libexec/xscreensaver/ondrelle-xss";
    const std::string home = MakeHostHome(folder.path(), module);
    ASSERT_NE(home, "");
    const std::map<std::string, std::string> environment = {{"HOME", home},
                                                            {"XSCREENSAVER_WINDOW", ""}};
    auto command = [&](const std::string& what) {
        Process run(Unprivileged({kHostCommand, what}), environment);
        return run.WaitForExit(20s);
    };

    AdoptOrphans adopt;
    XClient x;
    Process daemon(Unprivileged({kHostDaemon, "-no-splash"}), environment);
    ASSERT_TRUE(WaitFor([&] { return command("-version") == 0; }, 30s)) << daemon.StandardError();
    ASSERT_FALSE(ScreenHasColour(x));

    ASSERT_EQ(command("-activate"), 0);
    std::vector<pid_t> modules;
    ASSERT_TRUE(WaitFor([&] { return !(modules = ProcessesOf(module)).empty(); }, 30s))
        << daemon.StandardError();
    EXPECT_EQ(modules.size(), 1u);
    // What the screen shows now (the host's window with the intro or the clouds in it).
    EXPECT_TRUE(WaitFor([&] { return ScreenHasColour(x); }, 30s)) << daemon.StandardError();

    ASSERT_EQ(command("-deactivate"), 0);
    const pid_t pid = modules.front();
    int status = -1;
    bool reaped = false;
    EXPECT_TRUE(WaitFor(
        [&] {
            int raw = 0;
            if (waitpid(pid, &raw, WNOHANG) == pid) {
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                reaped = true;
                return true;
            }
            // Reaped by the host's own process instead: then it is simply gone.
            return access(("/proc/" + std::to_string(pid)).c_str(), F_OK) != 0;
        },
        20s));
    if (reaped) {
        EXPECT_EQ(status, 0) << "the module did not end cleanly on the host's signal";
    }
    EXPECT_TRUE(ProcessesOf(module).empty());
    EXPECT_FALSE(ScreenHasColour(x));

    daemon.Signal(SIGTERM);
    EXPECT_GE(daemon.WaitForExit(20s), 0);
    // The module's standard error goes to the host's: it had nothing to complain about.
    const std::string hostErrors = daemon.StandardError();
    EXPECT_EQ(hostErrors.find("ondrelle-xss:"), std::string::npos) << hostErrors;
    EXPECT_EQ(hostErrors.find("X error"), std::string::npos) << hostErrors;
    // Nothing of the host or the module is left running.
    EXPECT_TRUE(WaitFor([&] {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        return ProcessesOf(module).empty() && ProcessesOf("xscreensaver-gfx").empty() &&
               ProcessesOf(kHostDaemon).empty() && ProcessesOf("xscreensaver").empty();
    }));
}

TEST(RealHost, TheSettingsProgramPreviewsTheModule) {
    const std::string settingsProgram = "/usr/bin/xscreensaver-settings";
    const std::string configFolder = "/usr/share/xscreensaver/config";
    if (!Exists(settingsProgram) || access(configFolder.c_str(), F_OK) != 0 ||
        !Exists("/usr/bin/dbus-run-session")) {
        GTEST_SKIP()
            << "the host's settings program is not installed (Debian package xscreensaver)";
    }
    if (geteuid() == 0 && !Exists(kSetpriv)) {
        GTEST_SKIP() << "running as root without setpriv to drop privileges for the host";
    }
    // The settings program reads module entries from its own folder only.
    SystemFileForTheTest entry(
        std::string(QUINDLE_BUILD_DIR) + "/share/xscreensaver/config/ondrelle-xss.xml",
        configFolder + "/ondrelle-xss.xml");
    if (!entry.present()) {
        GTEST_SKIP() << "cannot put the module's entry into " << configFolder << " (not root)";
    }

    HostUserSetUp setUp;
    ASSERT_EQ(setUp.Prepare(), "");
    {
        std::ofstream settings(setUp.home + "/.xscreensaver");
        settings << "mode: one\n"
                    "selected: 0\n"
                    "splash: False\n"
                    "programs: \"Ondrelle\" "
                 << setUp.module << " --root \\n\n";
    }
    ASSERT_TRUE(setUp.GiveHomeAway());

    AdoptOrphans adopt;
    XClient x;
    // In a session bus of its own, which ends with it, and without the accessibility bus, so
    // nothing of the toolkit outlives the test.
    Process settings(Unprivileged({"/usr/bin/dbus-run-session", "--", settingsProgram}),
                     {{"HOME", setUp.home}, {"NO_AT_BRIDGE", "1"}, {"XSCREENSAVER_WINDOW", ""}});
    // The preview starts the module as the host's own modules are started for it.
    std::vector<pid_t> modules;
    ASSERT_TRUE(WaitFor([&] { return !(modules = ProcessesOf(setUp.module)).empty(); }, 30s))
        << settings.StandardError();
    const std::vector<std::string> arguments = ArgumentsOf(modules.front());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--root"), arguments.end());
    const std::string windowText = EnvironmentOf(modules.front(), "XSCREENSAVER_WINDOW");
    ASSERT_FALSE(windowText.empty()) << "the preview passed no window";
    const Window preview = Window(std::stoul(windowText, nullptr, 0));
    // Our pixels in the preview area.
    EXPECT_TRUE(WaitFor([&] { return HasColour(x, preview); }, 30s)) << settings.StandardError();

    // Closing the settings program ends the preview.
    for (pid_t pid : ProcessesOf(settingsProgram)) {
        kill(pid, SIGTERM);
    }
    EXPECT_GE(settings.WaitForExit(20s), 0);
    EXPECT_TRUE(AllGone({setUp.module, settingsProgram}));
    const std::string errors = settings.StandardError();
    EXPECT_EQ(errors.find("ondrelle-xss:"), std::string::npos) << errors;
}

TEST(RealHost, TheMateLockerStartsTheModuleFromItsDesktopEntry) {
    const std::string locker = "/usr/bin/mate-screensaver";
    const std::string sessionBus = "/usr/bin/dbus-run-session";
    if (!Exists(locker) || !Exists(sessionBus)) {
        GTEST_SKIP() << "the MATE locker is not installed (Debian package mate-screensaver)";
    }
    if (geteuid() != 0 || !Exists(kSetpriv)) {
        GTEST_SKIP() << "needs root and setpriv: the locker runs modules only from its own folder "
                        "and /usr/libexec/xscreensaver, where the test links the build's module";
    }
    // Installed as the package installs it, for /usr, into a folder of the test's; the
    // module's place in /usr is a link to the test's copy.
    TempFolder folder;
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    const std::string staged = folder.path() + "/staged";
    const std::string installed = testing_support::ReadCommand(
        "DESTDIR='" + staged + "' '" + QUINDLE_CMAKE_COMMAND + "' --install '" + QUINDLE_BUILD_DIR +
        "' --prefix /usr 2>&1; echo status=$?");
    ASSERT_NE(installed.find("status=0\n"), std::string::npos) << installed;
    const std::string module = "/usr/libexec/xscreensaver/ondrelle-xss";
    SystemFileForTheTest link(staged + module, module, SystemFileForTheTest::Kind::Link);
    if (!link.placed()) {
        GTEST_SKIP() << module
                     << " exists already (an installed package?); the test would not "
                        "run this build's module";
    }
    const std::string home = folder.path() + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    // The locker's settings, kept in a file instead of the desktop's settings database: our
    // theme (the desktop entry's id), no lock and no activation by idleness.
    const std::string config = home + "/.config";
    ASSERT_EQ(std::system(("mkdir -p '" + config + "/glib-2.0/settings'").c_str()), 0);
    {
        std::ofstream keyfile(config + "/glib-2.0/settings/keyfile");
        keyfile << "[org/mate/screensaver]\n"
                   "mode='single'\n"
                   "themes=['screensavers-ondrelle']\n"
                   "lock-enabled=false\n"
                   "idle-activation-enabled=false\n";
    }
    // The session: the locker, activated through its command, deactivated and ended when the
    // test leaves a file (or after two minutes, should the test be gone).
    const std::string stop = home + "/stop";
    const std::string script = home + "/session";
    {
        std::ofstream session(script);
        session << "#!/bin/sh\n"
                   "await() {\n"
                   "    i=0\n"
                   "    until [ -e \"$1\" ]; do\n"
                   "        i=$((i + 1)); [ $i -gt 1200 ] && break; sleep 0.1\n"
                   "    done\n"
                   "}\n"
                   "mate-screensaver --no-daemon &\n"
                   "i=0\n"
                   "until mate-screensaver-command --query >/dev/null 2>&1; do\n"
                   "    i=$((i + 1)); [ $i -gt 150 ] && exit 3; sleep 0.2\n"
                   "done\n"
                   "mate-screensaver-command --activate >/dev/null || exit 4\n"
                   "await '"
                << stop
                << "'\n"
                   "mate-screensaver-command --deactivate >/dev/null\n"
                   "await '"
                << stop
                << ".exit'\n"
                   "mate-screensaver-command --exit >/dev/null\n"
                   "wait\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    ASSERT_EQ(std::system(("chown -R " + std::to_string(kNobody) + ":" + std::to_string(kNobody) +
                           " '" + home + "'")
                              .c_str()),
              0);
    // Whatever happens below, the session is told to end.
    struct EndSession {
        std::string stop;
        ~EndSession() {
            std::ofstream(stop).put('\n');
            std::ofstream(stop + ".exit").put('\n');
        }
    } endSession{stop};

    AdoptOrphans adopt;
    XClient x;
    Process session(Unprivileged({sessionBus, "--", script}),
                    {{"HOME", home},
                     {"XDG_CONFIG_HOME", config},
                     {"XDG_CACHE_HOME", home + "/.cache"},
                     {"GSETTINGS_BACKEND", "keyfile"},
                     {"XDG_CURRENT_DESKTOP", "MATE"},
                     {"XDG_DATA_DIRS", staged + "/usr/share:/usr/share"},
                     {"NO_AT_BRIDGE", "1"},
                     {"XSCREENSAVER_WINDOW", ""}});
    std::vector<pid_t> modules;
    ASSERT_TRUE(WaitFor([&] { return !(modules = ProcessesOf(module)).empty(); }, 40s))
        << session.StandardError();
    EXPECT_EQ(modules.size(), 1u);
    // Started as the entry says, with the locker's window in the variable; drawing there.
    const std::vector<std::string> arguments = ArgumentsOf(modules.front());
    EXPECT_NE(std::find(arguments.begin(), arguments.end(), "--root"), arguments.end());
    const std::string windowText = EnvironmentOf(modules.front(), "XSCREENSAVER_WINDOW");
    ASSERT_FALSE(windowText.empty()) << "the locker passed no window";
    const Window window = Window(std::stoul(windowText, nullptr, 0));
    EXPECT_TRUE(WaitFor([&] { return HasColour(x, window); }, 30s)) << session.StandardError();

    std::ofstream(stop).put('\n');
    EXPECT_TRUE(AllGone({module})) << "the module outlived the locker's deactivation";
    std::ofstream(stop + ".exit").put('\n');
    EXPECT_EQ(session.WaitForExit(30s), 0) << session.StandardError();
    EXPECT_TRUE(AllGone({module, "mate-screensaver"}));
    const std::string errors = session.StandardError();
    EXPECT_EQ(errors.find("ondrelle-xss:"), std::string::npos) << errors;
}
