/*
 * Runs ReadRegularFile and FollowFileLinks on real files, folders and links, each test in
 * temporary folders of its own. Refusals are table-driven: a row's `make` prepares the folder and
 * returns the path, and the loop checks both texts of the exception the read throws. The remaining
 * tests cover reads that succeed and paths that lead through links.
 */
#include "system/RegularFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "system/ErrorWithCause.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

namespace {

using sys::FollowFileLinks;
using sys::ReadRegularFile;
using ::testing::HasSubstr;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

struct Refusal {
    const char* what;
    std::function<std::string(const std::string& folder)> make;  // returns the path to read
    // Compared in full, after the path and ": ", so a change of wording fails the row.
    const char* cause;
};

// clang-format off
const Refusal kRefusals[] = {
    // A FIFO without a writer: an ordinary open would wait here forever.
    {"fifo", [](const std::string& f) { mkfifo((f + "/x").c_str(), 0644); return f + "/x"; },
     "it is a FIFO, not a regular file"},
    {"folder", [](const std::string& f) { return f; }, "it is a folder, not a regular file"},
    {"device", [](const std::string&) { return std::string("/dev/zero"); },
     "it is a device, not a regular file"},
    {"missing", [](const std::string& f) { return f + "/none"; }, "No such file or directory"},
    {"too large", [](const std::string& f) { WriteWholeFile(f + "/x", "12345"); return f + "/x"; },
     "it is larger than 4 bytes"},
};
// clang-format on

TEST(RegularFile, EverythingButARegularFileIsRefusedWithItsReason) {
    for (const Refusal& c : kRefusals) {
        // New for each row: "fifo" and "too large" both use the name x, and in a shared folder the
        // second would meet the first's FIFO.
        TempFolder folder;
        const std::string path = c.make(folder.path());
        try {
            ReadRegularFile(path, 4);
            // Reached only when nothing was thrown; it does not end the test, so the later rows
            // still run.
            ADD_FAILURE() << c.what << ": read";
        } catch (const sys::ErrorWithCause& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file " + path) << c.what;
            EXPECT_EQ(error.cause(), path + ": " + c.cause) << c.what;
        }
    }
}

TEST(RegularFile, ARegularFileIsReadWhole) {
    TempFolder folder;
    const std::string text(70000, 'q');
    WriteWholeFile(folder.path() + "/x", text);
    // The limit is inclusive: 70000 bytes pass with a limit of 70000, as 0 bytes do with 0 below.
    const std::vector<uint8_t> bytes = ReadRegularFile(folder.path() + "/x", text.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    WriteWholeFile(folder.path() + "/empty", "");
    EXPECT_TRUE(ReadRegularFile(folder.path() + "/empty", 0).empty());
}

TEST(RegularFile, LinksInTheLastPartAreFollowedToTheirTarget) {
    TempFolder folder;
    const std::string f = folder.path();
    mkdir((f + "/a").c_str(), 0755);
    mkdir((f + "/b").c_str(), 0755);
    ASSERT_EQ(symlink("../b/middle", (f + "/a/start").c_str()), 0);  // relative to a/
    // An absolute target replaces the whole path, so the result expected below keeps no "a/.."
    // from the relative first hop.
    ASSERT_EQ(symlink((f + "/b/end").c_str(), (f + "/b/middle").c_str()), 0);
    EXPECT_EQ(FollowFileLinks(f + "/a/start"), f + "/b/end");  // a target that does not exist yet
    WriteWholeFile(f + "/plain", "");
    EXPECT_EQ(FollowFileLinks(f + "/plain"), f + "/plain");
    ASSERT_EQ(symlink("loop", (f + "/loop").c_str()), 0);
    EXPECT_EQ(FollowFileLinks(f + "/loop"), f + "/loop");  // ends, however the links run
}

}  // namespace
