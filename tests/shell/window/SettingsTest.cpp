/*
 * Checks that settings values survive a trip through the key file, using the real store on a
 * temporary folder. A test either writes raw value lines with WriteKey and loads them, or saves
 * values and reads the stored form back through a second store. The load and save functions get
 * the store, the module that names the key and, for loading, the length of the resolution list.
 * The last test forks a child that saves in a loop, kills it at a random moment and loads what is
 * left.
 */
#include "shell/window/Settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "saver/ondrelle/Ondrelle.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

// Comparison and printing of the control values, for the checks below.
static bool operator==(const SettingsValues& a, const SettingsValues& b) {
    // A field added to SettingsValues has to be compared here too, or the round-trip checks will
    // not notice that it is lost.
    return a.resolutionIndex == b.resolutionIndex && a.soundChecked == b.soundChecked &&
           a.customLines == b.customLines;
}

// GoogleTest calls this for failure messages, but the read-only key test also compares its text
// instead of the values, so a field left out here goes unchecked there.
static void PrintTo(const SettingsValues& values, std::ostream* out) {
    *out << "{" << values.resolutionIndex << ", " << values.soundChecked << ", "
         << ::testing::PrintToString(values.customLines) << "}";
}

namespace {

using settings::SettingsStore;
using ::testing::StartsWith;
using testing_support::ErrorOf;
using testing_support::ReadWholeFile;
using testing_support::RunAsOrdinaryUser;
using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// Valid indexes are therefore 0 to 11, and 12 is the first one past the list.
constexpr int kItems = 12;  // "desktop resolution" and eleven display modes

// The module whose settings these are.
Ondrelle ondrelle;

class SettingsTest : public ::testing::Test {
  protected:
    // This path has to agree with SettingsKey: the key's backslashes become folders under the
    // store's root, and its last part names the file.
    std::string KeyFile() const { return folder_.path() + "/SOFTWARE/morvanta/Ondrelle.conf"; }

    // The key holding exactly these value lines.
    void WriteKey(const std::string& valueLines) {
        // The results are ignored because tests call WriteKey in a loop, and from the second call
        // on the folders already exist.
        mkdir((folder_.path() + "/SOFTWARE").c_str(), 0755);
        mkdir((folder_.path() + "/SOFTWARE/morvanta").c_str(), 0755);
        WriteWholeFile(KeyFile(), "quindle-settings 1\n" + valueLines);
    }

    SettingsValues Load() { return LoadSettings(store_, ondrelle, kItems); }

    // A stored value as a fresh store reads it.
    int32_t StoredInteger(const std::string& name) {
        // A second store on the same folder shows what reached the file, independent of anything
        // store_ may hold in memory.
        SettingsStore reader(folder_.path());
        EXPECT_TRUE(reader.OpenKeyReadOnly(SettingsKey(ondrelle)));
        return reader.ReadInteger(name);
    }
    std::string StoredString(const std::string& name) {
        SettingsStore reader(folder_.path());
        EXPECT_TRUE(reader.OpenKeyReadOnly(SettingsKey(ondrelle)));
        return reader.ReadString(name);
    }

    // The order of these members matters. The folder must exist before the variable can name it,
    // and store_, which is given no path, finds the folder through that variable.
    TempFolder folder_;
    ScopedEnv settingsDir_{"QUINDLE_SETTINGS_DIR", folder_.path()};
    SettingsStore store_;
};

TEST_F(SettingsTest, KeyIsNamedAfterTheModule) {
    EXPECT_EQ(SettingsKey(ondrelle), "SOFTWARE\\morvanta\\Ondrelle");
}

TEST_F(SettingsTest, FirstRunSelectsTheDesktopAndKeepsTheDesignedControls) {
    EXPECT_EQ(Load(), (SettingsValues{0, true, {}}));
    EXPECT_FALSE(testing_support::Exists(folder_.path() + "/SOFTWARE"));  // loading writes nothing
}

TEST_F(SettingsTest, SavedValuesLoadBack) {
    const SettingsValues saved{11, false, {"a b", "c,d", "say \"hi\"", "", "//x", "\t"}};
    SaveSettings(store_, ondrelle, saved);
    EXPECT_EQ(Load(), saved);

    EXPECT_EQ(StoredInteger("resolution"), 11);
    EXPECT_EQ(StoredInteger("sound"), 0);
    // A line with a space, comma, quote or tab is quoted and its inner quotes are doubled, so say
    // "hi" becomes "say ""hi""". The empty line in the middle is just two adjoining commas, and
    // //x needs no quotes.
    EXPECT_EQ(StoredString("customize"), "\"a b\",\"c,d\",\"say \"\"hi\"\"\",,//x,\"\t\"");
    SettingsStore reader(folder_.path());
    ASSERT_TRUE(reader.OpenKeyReadOnly(SettingsKey(ondrelle)));
    EXPECT_EQ(reader.Value("customize")->type, settings::ValueType::Sz);
    EXPECT_EQ(reader.Value("customize")->data.back(), '\0');
}

TEST_F(SettingsTest, IndexBeyondTheListSelectsNothingAndSavesAsMinusOne) {
    for (int stored : {99, kItems, -2, -1}) {
        // The cast writes negative numbers as the unsigned value with the same 32 bits, so -1 goes
        // into the file as 4294967295 and must come back as -1.
        WriteKey("resolution = dword:" + std::to_string(static_cast<uint32_t>(stored)) +
                 "\nsound = dword:1\n");
        SettingsValues values = Load();
        EXPECT_EQ(values.resolutionIndex, -1) << stored;
        SaveSettings(store_, ondrelle, values);
        EXPECT_EQ(StoredInteger("resolution"), -1) << stored;
    }
    WriteKey("resolution = dword:11\nsound = dword:1\n");
    EXPECT_EQ(Load().resolutionIndex, 11);
}

TEST_F(SettingsTest, AnyNonZeroSoundIsCheckedAndSavesAsOne) {
    WriteKey("resolution = dword:0\nsound = dword:2\n");
    SettingsValues values = Load();
    EXPECT_TRUE(values.soundChecked);
    SaveSettings(store_, ondrelle, values);
    EXPECT_EQ(StoredInteger("sound"), 1);
}

TEST_F(SettingsTest, CustomisationLinesComeFromTheCommaText) {
    struct Case {
        std::string line;
        StringList lines;
    };
    // An empty piece between two commas is kept, but one after the last comma is dropped: "a,,b"
    // gives three lines and "a," only one.
    const Case cases[] = {
        {"customize = sz:\"a,,b\"", {"a", "", "b"}},
        {"customize = sz:\"a,\"", {"a"}},
        {"customize = sz:\"a b\"", {"a", "b"}},  // unquoted, so the space splits it
        {"customize = expand_sz:\"\\\"a b\\\",c\"", {"a b", "c"}},
        // Empty or missing lines fall back to the module's defaults, which are none here.
        {"customize = sz:\"\"", {}},
        {"customize = sz:", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        WriteKey("resolution = dword:0\nsound = dword:1\n" + c.line + "\n");
        EXPECT_EQ(Load().customLines, c.lines) << c.line;
    }
}

TEST_F(SettingsTest, TrailingEmptyLineIsLostOnTheWayThrough) {
    SaveSettings(store_, ondrelle, {0, true, {"x", ""}});
    // Saving does write the comma for the empty last line. It is the load that takes "x," as the
    // single line x.
    EXPECT_EQ(StoredString("customize"), "x,");
    EXPECT_EQ(Load().customLines, StringList({"x"}));
}

TEST_F(SettingsTest, UnreadableValuesStopTheLoad) {
    struct Case {
        std::string lines;
        std::string error;
    };
    // A qword gives the same error as a missing value, while a string or a four-byte binary is
    // refused for its type. A missing customize is no error, unlike a missing resolution or sound.
    const Case cases[] = {
        {"sound = dword:1\n", "Failed to get data for 'resolution'"},
        {"resolution = dword:0\n", "Failed to get data for 'sound'"},
        {"resolution = qword:1\nsound = dword:1\n", "Failed to get data for 'resolution'"},
        {"resolution = sz:\"1\"\nsound = dword:1\n", "Invalid data type for 'resolution'"},
        {"resolution = dword:0\nsound = binary:01000000\n", "Invalid data type for 'sound'"},
        {"resolution = dword:0\nsound = dword:1\ncustomize = dword:0\n",
         "Invalid data type for 'customize'"},
    };
    for (const Case& c : cases) {
        WriteKey(c.lines);
        EXPECT_EQ(ErrorOf([&] { Load(); }), c.error) << c.lines;
    }
}

TEST_F(SettingsTest, DamagedKeyFileStopsTheLoadAndIsNotReplaced) {
    WriteKey("resolution = dword:0\nsound = dword:1\ncustomize = sz:\"unfinished\n");
    const std::string damaged = ReadWholeFile(KeyFile());
    EXPECT_THAT(ErrorOf([&] { Load(); }), StartsWith("Damaged settings file '" + KeyFile() + "'"));
    // The save has to fail at its first value, since going on would replace a file whose contents
    // could not be understood.
    EXPECT_EQ(ErrorOf([&] {
                  SaveSettings(store_, ondrelle, {1, true, {}});
              }),
              "Failed to set data for 'resolution'");
    EXPECT_EQ(ReadWholeFile(KeyFile()), damaged);
}

TEST_F(SettingsTest, KeyThatCannotBeChangedLoadsAsAbsentAndRefusesTheSave) {
    WriteKey("resolution = dword:5\nsound = dword:0\ncustomize = sz:\"a\"\n");
    const std::string before = ReadWholeFile(KeyFile());
    // Run as an ordinary user because root is not held back by permission bits. Both outcomes are
    // joined into one string: the values loaded, then the error of the save.
    auto loadAndSave = [this] {
        SettingsStore store(folder_.path());
        SettingsValues loaded = LoadSettings(store, ondrelle, kItems);
        std::string result = ::testing::PrintToString(loaded);
        return result + " " + ErrorOf([&] { SaveSettings(store, ondrelle, {3, false, {"b"}}); });
    };
    const std::string defaultsAndRefusal = ::testing::PrintToString(SettingsValues{0, true, {}}) +
                                           " Failed to set data for 'resolution'";

    chmod(KeyFile().c_str(), 0444);
    EXPECT_EQ(RunAsOrdinaryUser(folder_.path(), loadAndSave), defaultsAndRefusal);
    chmod(KeyFile().c_str(), 0644);
    // Now the file itself is writable again but its folder is not, and that alone must give the
    // same defaults and the same refusal.
    chmod((folder_.path() + "/SOFTWARE/morvanta").c_str(), 0555);
    EXPECT_EQ(RunAsOrdinaryUser(folder_.path(), loadAndSave), defaultsAndRefusal);
    EXPECT_EQ(ReadWholeFile(KeyFile()), before);
}

TEST_F(SettingsTest, SavingKeepsOtherValuesOfTheKey) {
    // The value named future stands for one that SettingsValues has no field for; a save must
    // leave it in place.
    WriteKey("resolution = dword:5\nsound = dword:0\nfuture = sz:\"keep me\"\n");
    SaveSettings(store_, ondrelle, {2, true, {"a"}});
    EXPECT_EQ(StoredString("future"), "keep me");
    EXPECT_EQ(Load(), (SettingsValues{2, true, {"a"}}));
}

// A save killed at any moment leaves the file holding one of the two complete value sets.
void KillWhileSaving(const std::string& root, int rounds) {
    // The two sets differ in every field, so a mixture of them equals neither. The 20000
    // characters make the second file much longer than the first.
    const SettingsValues first{1, true, {"alpha", "a b"}};
    const SettingsValues second{7, false, {"beta, with comma", "\"q\"", std::string(20000, 'z')}};
    SettingsStore store(root);
    // Kill moments spread over a few saves, however fast saves are on this machine; the clock
    // only picks the moments, nothing depends on it.
    auto start = std::chrono::steady_clock::now();
    // Besides being timed, these saves leave a complete set in the file before the first child
    // starts.
    SaveSettings(store, ondrelle, second);
    SaveSettings(store, ondrelle, first);
    auto pairOfSaves = std::chrono::steady_clock::now() - start;
    const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(2 * pairOfSaves);

    std::random_device seed;
    std::mt19937 random(seed());
    // If the two saves took 300 microseconds, the delay is drawn from 0 to 600, about four saves
    // long. The floor of 100 keeps a usable range when saves are very fast.
    std::uniform_int_distribution<int64_t> delayMicroseconds(
        0, std::max<int64_t>(spread.count(), 100));
    for (int round = 0; round < rounds; ++round) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            // The child loops without end, so the kernel is asked to kill it if the test program
            // dies first.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(started[0]);
            try {
                SettingsStore childStore(root);
                SaveSettings(childStore, ondrelle, second);
                // The byte is sent after one whole save, so the parent's delay starts when the
                // child is about to enter its loop.
                if (write(started[1], "s", 1) != 1) {
                    // _exit leaves without running the exit handlers and static destructors that
                    // the child copied from the test program.
                    _exit(1);
                }
                while (true) {
                    SaveSettings(childStore, ondrelle, first);
                    SaveSettings(childStore, ondrelle, second);
                }
            } catch (...) {
                _exit(2);  // the parent sees a child that was not killed
            }
        }
        // With the parent's copy of the write end closed, a child that ends early makes the read
        // return 0 instead of blocking forever.
        close(started[1]);
        char byte;
        ASSERT_EQ(read(started[0], &byte, 1), 1);
        close(started[0]);
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        kill(saver, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        // This fails if the child left through _exit, which means a save threw or the pipe write
        // failed.
        ASSERT_TRUE(WIFSIGNALED(status));

        SettingsValues loaded;
        // A half-written file would show up here as a load error, and a mixture of old and new
        // values in the comparison below.
        ASSERT_EQ(ErrorOf([&] { loaded = LoadSettings(store, ondrelle, kItems); }), "")
            << "round " << round;
        EXPECT_TRUE(loaded == first || loaded == second)
            << "round " << round << ": " << ::testing::PrintToString(loaded);
    }
}

TEST_F(SettingsTest, SaveKilledAtAnyMomentLeavesOneCompleteSet) {
    KillWhileSaving(folder_.path(), 100);
}

}  // namespace
