#include "system/OpenUrl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

namespace {

using testing_support::Exists;
using testing_support::ReadWholeFile;
using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// A descriptor number that no shell uses for itself.
constexpr int kInheritableFd = 57;

// Waits for a file that a detached process writes in one step; gives up after a generous bound
// so that a broken opener fails the test instead of hanging it.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 1000 && !Exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Exists(path);
}

TEST(OpenUrlTest, AddressReachesTheOpenerAsOneArgumentAndNoShellRunsIt) {
    TempFolder folder;
    const std::string record = folder.path() + "/arguments";
    const std::string pwned = folder.path() + "/pwned";
    // The fake opener writes its argument count, each argument in brackets and its open
    // descriptors, then moves the record into place so that it appears complete.
    const std::string opener = folder.path() + "/xdg-open";
    WriteWholeFile(opener,
                   "#!/bin/sh\n"
                   "{ echo \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done;\n"
                   "  ls /proc/$$/fd | tr '\\n' ' '; } > '" +
                       record +
                       ".part'\n"
                       "mv '" +
                       record + ".part' '" + record + "'\n");
    chmod(opener.c_str(), 0755);
    const char* path = std::getenv("PATH");
    ScopedEnv firstInPath("PATH", folder.path() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));

    // A descriptor without close-on-exec must still not reach the opener.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(dup2(pipeEnds[0], kInheritableFd), kInheritableFd);

    const std::string address = "https://x.example/a;touch " + pwned + "&b=$(id)`id` 'q' \"w\"\n|x";
    sys::OpenUrl(address);

    // The middle process has been reaped already; the opener is not our child.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    ASSERT_TRUE(WaitForFile(record));
    const std::string text = ReadWholeFile(record);
    const std::string expected = "1\n[" + address + "]\n";
    ASSERT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ((" " + text.substr(expected.size())).find(" " + std::to_string(kInheritableFd) + " "),
              std::string::npos)
        << "open descriptors: " << text.substr(expected.size());
    EXPECT_FALSE(Exists(pwned));

    close(kInheritableFd);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST(OpenUrlTest, MissingOpenerIsIgnored) {
    TempFolder folder;
    ScopedEnv emptyPath("PATH", folder.path());
    sys::OpenUrl("https://quindle.example.org/");
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
