// The installed layout, moved as a whole to another prefix, still runs.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "shell/AppIcon.h"
#include "shell/HostOptions.h"
#include "tests/support/HostRuns.h"

using namespace host_test;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

bool IsFile(const std::string& path, bool executable = false) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (!executable || (info.st_mode & S_IXOTH) != 0);
}

// The value of `key` in a desktop entry's text; empty when it has none.
std::string EntryValue(const std::string& entry, const std::string& key) {
    for (const std::string& line : Lines(entry)) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

// What desktop-file-validate finds wrong in an entry: its errors and warnings. Hints are left
// out: the lockers' category "Screensaver" is not one of the menus' main categories, by design.
std::string ValidationProblems(const std::string& path) {
    return testing_support::ReadCommand("desktop-file-validate '" + path +
                                        "' 2>&1 | grep -v ': hint: ' || true");
}

}  // namespace

TEST(Install, ARelocatedPrefixRunsTheModuleWithItsIntro) {
    TempFolder folder;
    const std::string first = folder.path() + "/first";
    const std::string moved = folder.path() + "/elsewhere/prefix";
    ASSERT_EQ(InstallInto(first), "");
    ASSERT_EQ(std::system(("mkdir -p '" + folder.path() + "/elsewhere' && mv '" + first + "' '" +
                           moved + "'")
                              .c_str()),
              0);

    EXPECT_TRUE(IsFile(moved + "/bin/ondrelle", true));
    EXPECT_TRUE(IsFile(moved + "/bin/ondrelle-wl", true));
    EXPECT_TRUE(IsFile(moved + "/libexec/xscreensaver/ondrelle-xss", true));
    EXPECT_TRUE(IsFile(moved + "/share/quindle/Ondrelle/logo.dat"));
    EXPECT_TRUE(IsFile(moved + "/share/applications/quindle-settings.desktop"));
    EXPECT_TRUE(IsFile(moved + "/share/man/man1/ondrelle.1"));
    EXPECT_TRUE(IsFile(moved + "/share/man/man6/ondrelle-xss.6"));
    EXPECT_TRUE(IsFile(moved + "/share/man/man6/ondrelle-wl.6"));
    EXPECT_TRUE(IsFile(moved + "/share/xscreensaver/config/ondrelle-xss.xml"));
    EXPECT_TRUE(IsFile(moved + "/share/applications/screensavers/ondrelle.desktop"));
    for (int size : kAppIconSizes) {
        const std::string icon = moved + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/quindle.png";
        EXPECT_TRUE(IsFile(icon)) << icon;
        // A PNG of the size its folder says.
        EXPECT_EQ(testing_support::ReadCommand("identify -format '%m %wx%h' '" + icon + "'"),
                  "PNG " + std::to_string(size) + "x" + std::to_string(size))
            << icon;
    }

    XClient x;
    Window host = x.CreateWindow(320, 240, kHostBackground);
    auto run =
        StartHost({"-window-id", Hex(host)}, {}, moved + "/libexec/xscreensaver/ondrelle-xss");
    EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, host); })) << run->StandardError();
    run->Signal(SIGTERM);
    EXPECT_EQ(run->WaitForExit(10s), 0);
    // The intro found logo.dat through the moved prefix: no complaint about it.
    EXPECT_EQ(run->StandardError(), "");
}

TEST(Install, UninstallRemovesEveryInstalledFileAndOurDataFolder) {
    TempFolder prefix;
    ASSERT_EQ(InstallInto(prefix.path()), "");
    const std::string uninstall = std::string("'") + QUINDLE_CMAKE_COMMAND + "' --build '" +
                                  QUINDLE_BUILD_DIR + "' --target uninstall 2>&1; echo status=$?";
    const std::string output = testing_support::ReadCommand(uninstall);
    ASSERT_NE(output.find("status=0\n"), std::string::npos) << output;

    EXPECT_EQ(testing_support::ReadCommand("find '" + prefix.path() + "' ! -type d"), "");
    struct stat info {};
    EXPECT_NE(stat((prefix.path() + "/share/quindle").c_str(), &info), 0);
}

TEST(Install, TheDesktopEntryOpensTheSettingsWindowFromTheInstalledPrograms) {
    TempFolder prefix;
    TempFolder settings;
    TempFolder runtime;
    ASSERT_EQ(InstallInto(prefix.path()), "");
    const std::string file = prefix.path() + "/share/applications/quindle-settings.desktop";
    const std::string entry = testing_support::ReadCommand("cat '" + file + "'");
    ASSERT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        EXPECT_EQ(ValidationProblems(file), "");
    }
    // It says what it sets, and shows our icon.
    EXPECT_NE(EntryValue(entry, "Comment").find("resolution of the full-screen"), std::string::npos)
        << entry;
    EXPECT_EQ(EntryValue(entry, "Icon"), "quindle");
    std::string exec;
    for (const std::string& line : Lines(entry)) {
        if (line.rfind("Exec=", 0) == 0) {
            exec = line.substr(5);
        }
    }
    ASSERT_FALSE(exec.empty()) << entry;

    // As a desktop runs it: through the shell, with the prefix's bin/ on the search path.
    XClient x;
    const char* path = std::getenv("PATH");
    testing_support::Process run(
        {"/bin/sh", "-c", "exec " + exec},
        {{"PATH", prefix.path() + "/bin:" + (path ? path : "/usr/bin:/bin")},
         {"QUINDLE_SETTINGS_DIR", settings.path()},
         {"XDG_RUNTIME_DIR", runtime.path()}});
    EXPECT_NE(x.WaitForWindow("Ondrelle Screensaver Settings", 20s), 0u) << run.StandardError();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(10s), 0);
}

TEST(Install, TheLockersEntryStartsTheModuleIntoTheLockersWindow) {
    TempFolder prefix;
    ASSERT_EQ(InstallInto(prefix.path()), "");
    const std::string path = prefix.path() + "/share/applications/screensavers/ondrelle.desktop";
    const std::string entry = testing_support::ReadCommand("cat '" + path + "'");
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        EXPECT_EQ(ValidationProblems(path), "");
    }
    // The lockers list entries of this category and start the module by its full path.
    EXPECT_EQ(EntryValue(entry, "Categories"), "Screensaver;");
    const std::string module = prefix.path() + "/libexec/xscreensaver/ondrelle-xss";
    EXPECT_EQ(EntryValue(entry, "TryExec"), module);
    const std::string exec = EntryValue(entry, "Exec");
    EXPECT_EQ(exec.rfind(module + " ", 0), 0u) << exec;

    // Run as the lockers run it: through the shell, their window in XSCREENSAVER_WINDOW.
    XClient x;
    Window locker = x.CreateWindow(320, 240, kHostBackground);
    testing_support::Process run({"/bin/sh", "-c", "exec " + exec},
                                 HostEnvironment({{"XSCREENSAVER_WINDOW", Hex(locker)}}));
    EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, locker); })) << run.StandardError();
    // Nothing of ours went to the desktop.
    EXPECT_EQ(x.FindWindow("Ondrelle"), 0u);
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(10s), 0);
    EXPECT_EQ(run.StandardError(), "");
}

TEST(Install, TheHostsConfigurationEntryIsWellFormed) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    }
    const std::string config =
        std::string(QUINDLE_BUILD_DIR) + "/share/xscreensaver/config/ondrelle-xss.xml";
    EXPECT_EQ(testing_support::ReadCommand("xmllint --noout '" + config + "' 2>&1"), "");
    // The host's settings program finds the entry by the program's name, and runs it in a GL
    // visual.
    auto query = [&](const std::string& xpath) {
        std::string value =
            testing_support::ReadCommand("xmllint --xpath '" + xpath + "' '" + config + "'");
        if (!value.empty() && value.back() == '\n') {
            value.pop_back();
        }
        return value;
    };
    EXPECT_EQ(query("string(/screensaver/@name)"), "ondrelle-xss");
    EXPECT_EQ(query("string(/screensaver/@gl)"), "yes");
    // The speed slider sets the delay; at its default it is left off the command line, so its
    // default must be the program's.
    EXPECT_EQ(query("string(//number[@id=\"delay\"]/@arg)"), "--delay %");
    EXPECT_EQ(query("string(//number[@id=\"delay\"]/@default)"),
              std::to_string(kDefaultFrameDelayMicroseconds));
    EXPECT_EQ(ParseHostArguments({}, nullptr).frameDelayMicroseconds,
              kDefaultFrameDelayMicroseconds);
}
