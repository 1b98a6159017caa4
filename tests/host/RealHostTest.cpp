// The module under the real screen-saver host: configured as a user would, started by the
// host on activation, drawing into the host's window, and ended by the host on deactivation.

#include <gtest/gtest.h>

#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "HostTestSupport.h"

using namespace host_test;
using testing_support::Process;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

const std::string kHostDaemon = "/usr/bin/xscreensaver";
const std::string kHostCommand = "/usr/bin/xscreensaver-command";
const std::string kSetpriv = "/usr/bin/setpriv";
constexpr int kNobody = 65534;

bool Exists(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

// The host refuses to run as root, so a root test runs it, and its command tool, as nobody.
std::vector<std::string> Unprivileged(std::vector<std::string> argv) {
    if (geteuid() == 0) {
        argv.insert(argv.begin(), {kSetpriv, "--reuid=" + std::to_string(kNobody),
                                   "--regid=" + std::to_string(kNobody), "--clear-groups", "--"});
    }
    return argv;
}

// Live processes whose first argument is `program`; zombies have no arguments and do not count.
std::vector<pid_t> ProcessesOf(const std::string& program) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline");
        std::string first;
        std::getline(in, first, '\0');
        if (first == program) {
            found.push_back(pid);
        }
    }
    closedir(proc);
    return found;
}

// Orphans of the host's processes come to this process, so it can reap them and read how the
// module ended once the host's drawing process has gone.
class AdoptOrphans {
  public:
    AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptOrphans() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
};

// Whether any pixel of the screen has colour: the desktop of the test server and the host's
// blank window are black and white only, the intro and the clouds are not.
bool ScreenHasColour(XClient& x) {
    Window root = DefaultRootWindow(x.display());
    XWindowAttributes attributes = x.Attributes(root);
    XImage* image = XGetImage(x.display(), root, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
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
    const std::string home = folder.path() + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    {
        std::ofstream settings(home + "/.xscreensaver");
        settings << "mode: one\n"
                    "selected: 0\n"
                    "timeout: 0:30:00\n"
                    "lock: False\n"
                    "fade: False\n"
                    "unfade: False\n"
                    "splash: False\n"
                    "dpmsEnabled: False\n"
                    "programs: \"Ondrelle\" "
                 << module << " --root \\n\n";
    }
    if (geteuid() == 0) {
        ASSERT_EQ(std::system(("chown -R " + std::to_string(kNobody) + ":" +
                               std::to_string(kNobody) + " '" + home + "'")
                                  .c_str()),
                  0);
    }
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
