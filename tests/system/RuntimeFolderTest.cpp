// The runtime folder that holds the locks and the display-mode record: only a folder that no one
// else can plant files in is used, and each X display has its own lock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "system/InstanceLock.h"
#include "system/RuntimeFolder.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"
#include "x11/ModeRecord.h"

namespace {

using sys::InstanceLock;
using ::testing::HasSubstr;
using testing_support::ScopedEnv;
using testing_support::TempFolder;

constexpr uid_t kNobody = 65534;

// Holds the lock of `name` in `folder`, as another process's saver would.
class HeldLock {
  public:
    HeldLock(const std::string& folder, const std::string& name)
        : fd_(open((folder + "/" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { close(fd_); }

  private:
    int fd_;
};

struct FolderCase {
    const char* what;
    mode_t mode;
    uid_t owner;
    bool link;
    const char* why;  // empty: private
};

const FolderCase kFolders[] = {
    {"own, 0700", 0700, 0, false, ""},
    {"own, 0755", 0755, 0, false, ""},
    {"own, writable by all", 0777, 0, false, "may be written by other users"},
    {"own, writable by the group", 0770, 0, false, "may be written by other users"},
    {"another user's", 0700, kNobody, false, "belongs to user 65534"},
    {"a link to an own folder", 0700, 0, true, "is not a folder"},
};

TEST(RuntimeFolder, OnlyAFolderOfOurOwnThatOthersCannotWriteIsPrivate) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    for (const FolderCase& c : kFolders) {
        TempFolder base;
        const std::string folder = base.path() + "/run";
        mkdir(folder.c_str(), 0700);
        chmod(folder.c_str(), c.mode);
        ASSERT_EQ(chown(folder.c_str(), c.owner, c.owner), 0);
        const std::string checked = c.link ? base.path() + "/link" : folder;
        if (c.link) {
            ASSERT_EQ(symlink(folder.c_str(), checked.c_str()), 0);
        }
        std::string why;
        EXPECT_EQ(sys::IsPrivateFolder(checked, 0, why), std::string(c.why).empty()) << c.what;
        EXPECT_THAT(why, HasSubstr(c.why)) << c.what;
    }
}

// Someone else's folder with a lock held in it must not keep our run from starting: the lock
// fails, which lets start-up go on, instead of counting as another instance.
TEST(InstanceLock, APlantedFolderFailsTheLockInsteadOfEndingTheRun) {
    TempFolder planted;
    chmod(planted.path().c_str(), 0777);
    ScopedEnv runtime("XDG_RUNTIME_DIR", planted.path());
    ScopedEnv display("DISPLAY", ":5");
    HeldLock other(planted.path(), InstanceLock::ForThisDisplay("QUINDLE_OTHER_MUTEX"));
    InstanceLock lock(InstanceLock::ForThisDisplay("QUINDLE_OTHER_MUTEX"));
    EXPECT_EQ(lock.outcome(), InstanceLock::Outcome::Failed);
    EXPECT_THAT(lock.why(), HasSubstr("may be written by other users"));

    // The same lock in a private folder is another instance.
    chmod(planted.path().c_str(), 0700);
    InstanceLock again(InstanceLock::ForThisDisplay("QUINDLE_OTHER_MUTEX"));
    EXPECT_EQ(again.outcome(), InstanceLock::Outcome::HeldElsewhere);
}

std::unique_ptr<InstanceLock> LockOnDisplay(const char* display) {
    ScopedEnv env("DISPLAY", display);
    return std::make_unique<InstanceLock>(InstanceLock::ForThisDisplay("QUINDLE_OTHER_MUTEX"));
}

TEST(InstanceLock, EachDisplayHasItsOwnLock) {
    TempFolder runtime;
    ScopedEnv folder("XDG_RUNTIME_DIR", runtime.path());
    auto first = LockOnDisplay(":1");
    ASSERT_EQ(first->outcome(), InstanceLock::Outcome::Acquired);
    EXPECT_EQ(LockOnDisplay(":2")->outcome(), InstanceLock::Outcome::Acquired);
    EXPECT_EQ(LockOnDisplay("localhost:1")->outcome(), InstanceLock::Outcome::Acquired);
    // Display 1 under its other names.
    for (const char* name : {":1.0", "unix:1", "localhost/unix:1"}) {
        EXPECT_EQ(LockOnDisplay(name)->outcome(), InstanceLock::Outcome::HeldElsewhere) << name;
    }
}

// Every name of one display gives one key, and the key is safe in a file name.
TEST(RuntimeFolder, EachDisplayHasOneKeyWhateverItsName) {
    struct Name {
        const char* display;
        const char* key;
    };
    // clang-format off
    const Name kNames[] = {
        {":0", ":0"},
        {":0.1", ":0"},
        // The local display 41 through its socket, however it is written.
        {":41", ":41"},
        {":41.0", ":41"},
        {":041", ":41"},
        {"unix:41", ":41"},
        {"UNIX:41.2", ":41"},
        {"localhost/unix:41", ":41"},
        {"unix/myhost:41", ":41"},
        {"local/myhost:41", ":41"},
        // Over the network: a display of its own, whichever protocol names it.
        {"localhost:41", "localhost:41"},
        {"LocalHost:41.0", "localhost:41"},
        {"tcp/localhost:41", "localhost:41"},
        {"host.example.org:3", "host.example.org:3"},
        {"myhost:41", "myhost:41"},
        // A socket's path, and names that are not a display name, are only made safe.
        {"/tmp/launch-x/org.x:0", "_tmp_launch-x_org.x:0"},
        {"../..:0", "..:0"},
        {"x/../../etc:0", "etc:0"},
        {"nocolon/here", "nocolon_here"},
        {":1x", ":1x"},
        {":1.x/y", ":1.x_y"},
        {"", ""},
    };
    // clang-format on
    for (const Name& name : kNames) {
        EXPECT_EQ(sys::DisplayKey(name.display), name.key) << name.display;
    }
    ScopedEnv env("DISPLAY", "unix:7.0");
    EXPECT_EQ(sys::DisplayFileKey(), ":7");
}

TEST(ModeRecord, RoundTripsAndRefusesDamagedText) {
    x11::ModeRecord record;
    record.crtc = 63;
    record.x = -10;
    record.y = 20;
    record.originalMode = 0x4a;
    record.rotation = 2;
    record.outputs = {65, 66};
    record.screenWidth = 1280;
    record.screenHeight = 1024;
    record.screenWidthMm = 339;
    record.screenHeightMm = 271;
    record.setMode = 0x51;
    record.setTime = 4294967295u;
    const std::string text = x11::FormatModeRecord(record);
    ASSERT_TRUE(x11::ParseModeRecord(text) == record);

    // The first version's records, without the time, read as records that do not say when
    // their switch was.
    const std::optional<x11::ModeRecord> first = x11::ParseModeRecord(
        "quindle-display-mode-1 63 -10 20 74 2 1280 1024 339 271 81 2 "
        "65 66 end\n");
    ASSERT_TRUE(first.has_value());
    x11::ModeRecord undated = record;
    undated.setTime = 0;
    EXPECT_TRUE(*first == undated) << x11::FormatModeRecord(*first);

    TempFolder folder;
    const std::string path = folder.path() + "/mode.record";
    std::string why;
    ASSERT_TRUE(x11::WriteModeRecord(path, record, why)) << why;
    EXPECT_TRUE(x11::ReadModeRecord(path) == record);

    for (const std::string& damaged : {std::string(), text.substr(0, text.size() / 2),
                                       "x" + text.substr(1), text.substr(0, text.find(" end")),
                                       std::string("quindle-display-mode-1 1 2 3 4 5 6 7 8 9 "
                                                   "10 99999 1 end"),
                                       std::string("quindle-display-mode-2 1 2 3 4 5 6 7 8 9 "
                                                   "10 11 1 end"),
                                       std::string("quindle-display-mode-3 1 2 3 4 5 6 7 8 9 "
                                                   "10 11 0 end")}) {
        EXPECT_FALSE(x11::ParseModeRecord(damaged).has_value()) << damaged;
    }
}

}  // namespace
