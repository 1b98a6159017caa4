// The installed layout, moved as a whole to another prefix, still runs.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "HostTestSupport.h"

using namespace host_test;
using testing_support::TempFolder;
using testing_support::XClient;

namespace {

// Installs the build into temporary folders and checks the result from outside, by looking at
// files and running the installed programs. One test moves the tree before starting the module in
// an X window, one uninstalls, and one launches the settings window through the desktop entry; the
// last checks the host's configuration entry in the source tree. The tests that install begin with
// InstallInto, whose empty result means success, and stop there otherwise. IsFile accepts regular
// files only and, on request, asks for the execute bit for others.
bool IsFile(const std::string& path, bool executable = false) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (!executable || (info.st_mode & S_IXOTH) != 0);
}

}  // namespace

TEST(Install, ARelocatedPrefixRunsTheModuleWithItsIntro) {
    TempFolder folder;
    const std::string first = folder.path() + "/first";
    const std::string moved = folder.path() + "/elsewhere/prefix";
    ASSERT_EQ(InstallInto(first), "");
    // Only the parent folder is created: if the target itself existed, mv would put the tree
    // inside it instead of renaming it. After the move, a path into the first prefix leads
    // nowhere, so a program relying on one would be noticed.
    ASSERT_EQ(std::system(("mkdir -p '" + folder.path() + "/elsewhere' && mv '" + first + "' '" +
                           moved + "'")
                              .c_str()),
              0);

    EXPECT_TRUE(IsFile(moved + "/bin/ondrelle", true));
    EXPECT_TRUE(IsFile(moved + "/libexec/xscreensaver/ondrelle-xss", true));
    EXPECT_TRUE(IsFile(moved + "/share/quindle/Ondrelle/logo.dat"));
    EXPECT_TRUE(IsFile(moved + "/share/applications/quindle-settings.desktop"));
    EXPECT_TRUE(IsFile(moved + "/share/man/man1/ondrelle.1"));
    EXPECT_TRUE(IsFile(moved + "/share/man/man6/ondrelle-xss.6"));
    EXPECT_TRUE(IsFile(moved + "/share/xscreensaver/config/ondrelle-xss.xml"));

    XClient x;
    Window host = x.CreateWindow(320, 240, kHostBackground);
    auto run =
        StartHost({"-window-id", Hex(host)}, {}, moved + "/libexec/xscreensaver/ondrelle-xss");
    // The signal waits until the module has drawn, so the exit check covers a running module and
    // not one still starting.
    EXPECT_TRUE(WaitFor([&] { return DrawnOver(x, host); })) << run->StandardError();
    run->Signal(SIGTERM);
    EXPECT_EQ(run->WaitForExit(10s), 0);
    // The intro found logo.dat through the moved prefix: no complaint about it.
    EXPECT_EQ(run->StandardError(), "");
}

TEST(Install, UninstallRemovesEveryInstalledFileAndOurDataFolder) {
    TempFolder prefix;
    ASSERT_EQ(InstallInto(prefix.path()), "");
    // ReadCommand hands back the output, so the shell appends the build tool's exit status to it
    // as text. The command names the build folder but not the prefix.
    const std::string uninstall = std::string("'") + QUINDLE_CMAKE_COMMAND + "' --build '" +
                                  QUINDLE_BUILD_DIR + "' --target uninstall 2>&1; echo status=$?";
    const std::string output = testing_support::ReadCommand(uninstall);
    ASSERT_NE(output.find("status=0\n"), std::string::npos) << output;

    // Empty directories may stay behind, since a prefix can be shared; anything else, symbolic
    // links included, would be listed here. The data folder is checked separately because this
    // search skips directories.
    EXPECT_EQ(testing_support::ReadCommand("find '" + prefix.path() + "' ! -type d"), "");
    struct stat info {};
    EXPECT_NE(stat((prefix.path() + "/share/quindle").c_str(), &info), 0);
}

TEST(Install, TheDesktopEntryOpensTheSettingsWindowFromTheInstalledPrograms) {
    TempFolder prefix;
    TempFolder settings;
    TempFolder runtime;
    ASSERT_EQ(InstallInto(prefix.path()), "");
    const std::string entry = testing_support::ReadCommand(
        "cat '" + prefix.path() + "/share/applications/quindle-settings.desktop'");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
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
    // The exec makes the shell replace itself with the program, so the SIGTERM below reaches the
    // program directly and the exit status is its own. The prefix's bin/ comes first on the path,
    // ahead of a same-named program installed elsewhere.
    testing_support::Process run(
        {"/bin/sh", "-c", "exec " + exec},
        {{"PATH", prefix.path() + "/bin:" + (path ? path : "/usr/bin:/bin")},
         {"QUINDLE_SETTINGS_DIR", settings.path()},
         {"XDG_RUNTIME_DIR", runtime.path()}});
    EXPECT_NE(x.WaitForWindow("Ondrelle Screensaver Settings", 20s), 0u) << run.StandardError();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.WaitForExit(10s), 0);
}

TEST(Install, TheHostsConfigurationEntryIsWellFormed) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    }
    const std::string config = std::string(QUINDLE_SOURCE_DIR) + "/dist/ondrelle-xss.xml";
    // With --noout, xmllint prints nothing for a well-formed file; its errors go to standard
    // error, which the redirection brings into the compared text.
    EXPECT_EQ(testing_support::ReadCommand("xmllint --noout '" + config + "' 2>&1"), "");
    // The host's settings program finds the entry by the program's name.
    const std::string text = testing_support::ReadCommand("cat '" + config + "'");
    EXPECT_NE(text.find("<screensaver name=\"ondrelle-xss\""), std::string::npos);
}
