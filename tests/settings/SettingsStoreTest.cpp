/*
 * Checks the settings store against real files in a temporary folder: how key names become paths,
 * how values become text and back, and when a key may be read, written or saved. A key is opened,
 * values are changed in memory, and Commit puts them into the key's file; reads and writes act on
 * the key opened last. Many tests write a file by hand and look at the value or error that comes
 * back. Those about permissions run their steps through RunAsOrdinaryUser, since root passes over
 * permission bits.
 */
#include "settings/SettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "settings/SettingsFolder.h"
#include "system/ErrorWithCause.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

namespace {

using settings::KeyFilePath;
using settings::SettingsStore;
using settings::StoredValue;
using settings::ValueType;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing_support::ErrorOf;
using testing_support::Exists;
using testing_support::ReadWholeFile;
using testing_support::RunAsOrdinaryUser;
using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// Backslashes separate the parts: the first two become folders and the last becomes the file, with
// .conf added.
const char kKey[] = "SOFTWARE\\morvanta\\Ondrelle";

// The bytes of a literal, zero bytes inside it included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    // N counts the zero that ends the literal, so N - 1 bytes are the ones written out. Giving the
    // length keeps zeros in the middle, where a plain conversion would stop.
    return std::string(literal, N - 1);
}

// The message and the cause of what `action` throws, as "message / cause".
template <typename Action>
std::string ErrorAndCauseOf(Action action) {
    // Returns an empty string when nothing is thrown, so a non-empty expectation also proves the
    // throw.
    try {
        action();
    } catch (const std::exception& error) {
        return std::string(error.what()) + " / " + sys::CauseOf(error);
    }
    return "";
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    // readdir promises no order, so the names are sorted for comparison with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Member order matters: the folder must exist before the environment variable can name it, and the
// variable must be set before the store is built. They are torn down in reverse.
class SettingsStoreTest : public ::testing::Test {
  protected:
    // The key's file, with its folders made.
    std::string KeyFile() {
        // Only the folders are made, never the file. Calling this again is harmless, since mkdir
        // just fails on a folder that exists and the result is not looked at.
        std::string path = KeyFilePath(folder_.path(), kKey);
        mkdir((folder_.path() + "/SOFTWARE").c_str(), 0755);
        mkdir((folder_.path() + "/SOFTWARE/morvanta").c_str(), 0755);
        return path;
    }
    std::string KeyFolder() { return folder_.path() + "/SOFTWARE/morvanta"; }

    // The key holding exactly these value lines.
    void WriteKey(const std::string& valueLines) {
        WriteWholeFile(KeyFile(), "quindle-settings 1\n" + valueLines);
    }

    TempFolder folder_;
    ScopedEnv settingsDir_{"QUINDLE_SETTINGS_DIR", folder_.path()};
    SettingsStore store_;
};

TEST_F(SettingsStoreTest, RootFolderComesFromTheEnvironment) {
    EXPECT_EQ(store_.RootFolder(), folder_.path());
    {
        ScopedEnv unset("QUINDLE_SETTINGS_DIR", std::nullopt);
        ScopedEnv config("XDG_CONFIG_HOME", std::string("/cfg"));
        // Next in line after the program's own variable is XDG_CONFIG_HOME, with the program's
        // folder added below it.
        EXPECT_EQ(settings::SettingsRootFolder(), "/cfg/quindle");
    }
    {
        ScopedEnv unset("QUINDLE_SETTINGS_DIR", std::string(""));
        ScopedEnv relative("XDG_CONFIG_HOME", std::string("relative"));  // not absolute: ignored
        ScopedEnv home("HOME", std::string("/home/someone"));
        // An empty variable counts as unset, and a relative XDG_CONFIG_HOME is passed over, so the
        // choice falls back to .config below HOME.
        EXPECT_EQ(settings::SettingsRootFolder(), "/home/someone/.config/quindle");
    }
}

TEST_F(SettingsStoreTest, KeyPathsStayBelowTheRoot) {
    EXPECT_EQ(KeyFilePath("/r", "SOFTWARE\\morvanta\\Ondrelle"),
              "/r/SOFTWARE/morvanta/Ondrelle.conf");
    // A dot inside a part is fine; only parts that are exactly "." or ".." are refused.
    EXPECT_EQ(KeyFilePath("/r", "a.b\\c"), "/r/a.b/c.conf");
    // Covers empty keys and parts, dot parts, forward slashes and a zero byte. The last string
    // needs its length, or it would end at the zero and be the valid key "a".
    const std::string unsafe[] = {
        "",        "..",        "SOFTWARE\\..\\..\\etc", ".", "a\\.\\b", "a\\\\b", "\\a", "a\\",
        "/etc\\x", "a/../../b", std::string("a\0b", 3)};
    for (const std::string& key : unsafe) {
        EXPECT_THAT(ErrorOf([&] { KeyFilePath("/r", key); }), StartsWith("Invalid settings key '"))
            << ::testing::PrintToString(key);
    }
}

TEST_F(SettingsStoreTest, CommittedValuesReadBackInAnotherStore) {
    std::string everyByte;
    // Starts at 1 because ReadString ends a string at its first zero byte, so a zero could not
    // read back.
    for (int code = 1; code < 256; ++code) {
        everyByte += static_cast<char>(code);
    }
    ASSERT_TRUE(store_.OpenKey(kKey, true));
    // Negative numbers are stored as unsigned 32-bit values: -1 becomes 4294967295, which is 2^32
    // - 1.
    store_.WriteInteger("resolution", -1);
    store_.WriteInteger("min", INT32_MIN);
    store_.WriteInteger("max", INT32_MAX);
    store_.WriteString("bytes", everyByte);
    store_.WriteString("empty", "");
    store_.Commit();
    store_.CloseKey();

    // The file is text a person can read and edit, one value per line.
    std::string text = ReadWholeFile(KeyFile());
    EXPECT_THAT(text, StartsWith("quindle-settings 1\nresolution = dword:4294967295\n"));
    // One header and five values. The string "bytes" itself contains a line feed, so the count
    // holds only if that byte is escaped.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);

    // A second store has nothing in memory from the first, so its values can only come from the
    // file.
    SettingsStore reader(folder_.path());
    ASSERT_TRUE(reader.KeyExists(kKey));
    ASSERT_TRUE(reader.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reader.ReadInteger("resolution"), -1);
    EXPECT_EQ(reader.ReadInteger("MIN"), INT32_MIN);  // names compare without regard to case
    EXPECT_EQ(reader.ReadInteger("max"), INT32_MAX);
    EXPECT_EQ(reader.ReadString("bytes"), everyByte);
    EXPECT_EQ(reader.ReadString("empty"), "");
    // The empty string is one zero byte in storage, and ReadString leaves that byte out of its
    // result.
    EXPECT_EQ(reader.Value("empty")->data, std::string(1, '\0'));  // kept with its zero byte
}

TEST_F(SettingsStoreTest, TextFormRoundTripsEveryType) {
    // "s0" has no bytes at all, not even the closing zero of an ordinary string, and "s" has a
    // zero in its middle. Both must come back byte for byte, so the text form may not add or drop
    // a zero.
    const std::vector<StoredValue> values = {
        {"d", ValueType::Dword, Bytes("\x01\x02\x03\x04")},
        {"q", ValueType::Qword, std::string(8, '\xff')},
        {"b", ValueType::Binary, Bytes("\x00\x7f\x80\xff")},
        {"b0", ValueType::Binary, ""},
        {"s", ValueType::Sz, Bytes("line\r\n\"x\"\\\x00tail\x00")},
        {"s0", ValueType::Sz, ""},
        {"e", ValueType::ExpandSz, Bytes("%HOME%\x00")},
    };
    std::vector<StoredValue> back = settings::ParseKeyFile(settings::FormatKeyFile(values), "f");
    ASSERT_EQ(back.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(back[i].name, values[i].name);
        EXPECT_EQ(back[i].type, values[i].type) << values[i].name;
        EXPECT_EQ(back[i].data, values[i].data) << values[i].name;
    }
}

TEST_F(SettingsStoreTest, HandWrittenFilesMayUseHexCommentsAndBlankLines) {
    // Mixes both line endings, a comment and a blank line before the header, spaces and tabs
    // around the parts, and a last line with no line end. The commented-out value must not count
    // as a duplicate of the real one.
    WriteWholeFile(KeyFile(),
                   "# written by hand\r\n\r\n  quindle-settings 1  \r\n"
                   "resolution=dword:0x0000000C\r\n"
                   "\t sound   =   dword:0XfFfFfFfF  \r\n"
                   "# customize = sz:\"off\"\n"
                   "customize = expand_sz:\"a\\tb\"");
    ASSERT_TRUE(store_.OpenKeyReadOnly(kKey));
    EXPECT_EQ(store_.ReadInteger("resolution"), 12);
    // Eight hex digits of F fill all 32 bits, which reads as -1 when signed.
    EXPECT_EQ(store_.ReadInteger("sound"), -1);
    EXPECT_EQ(store_.ReadString("customize"), "a\tb");
}

TEST_F(SettingsStoreTest, DamagedFileIsAnErrorNamingTheFileAndIsNeverOverwritten) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The numbers sit just past the limits: 4294967296 is 2^32 and 18446744073709551616 is 2^64.
    // Blank lines count towards the line number, an escaped quote does not close a string, and
    // names that differ only in case are duplicates.
    const Case cases[] = {
        {"", "the line 'quindle-settings 1' is missing"},
        {"resolution = dword:1\n", "line 1: expected 'quindle-settings 1'"},
        {"quindle-settings 2\n", "line 1: expected 'quindle-settings 1'"},
        {"quindle-settings 1\nresolution dword:1\n", "line 2: expected 'name = type:data'"},
        {"quindle-settings 1\n\nres olution = dword:1\n", "line 3: expected 'name = type:data'"},
        {"quindle-settings 1\nresolution = word:1\n", "line 2: unknown value type 'word'"},
        {"quindle-settings 1\nresolution = dword:4294967296\n",
         "line 2: the number does not fit its type"},
        {"quindle-settings 1\nq = qword:18446744073709551616\n",
         "line 2: the number does not fit its type"},
        {"quindle-settings 1\nresolution = dword:-1\n", "line 2: expected a number"},
        {"quindle-settings 1\nresolution = dword:12ab\n", "line 2: unexpected text after the data"},
        {"quindle-settings 1\nb = binary:abc\n", "line 2: binary data needs two hex digits"},
        {"quindle-settings 1\ns = sz:\"open\n", "line 2: the string has no closing quote"},
        {"quindle-settings 1\ns = sz:\"ends in \\\"\n", "line 2: the string has no closing quote"},
        {"quindle-settings 1\ns = sz:unquoted\n", "line 2: expected a string in double quotes"},
        {"quindle-settings 1\ns = sz:\"\\q\"\n", "line 2: unknown escape '\\q'"},
        {"quindle-settings 1\ns = sz:\"\\x4\"\n", "line 2: \\x needs two hex digits"},
        {"quindle-settings 1\ns = sz:\"a\" b\n", "line 2: unexpected text after the data"},
        {"quindle-settings 1\nsound = dword:1\nSOUND = dword:0\n",
         "line 3: value 'SOUND' is there twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteWholeFile(KeyFile(), c.text);
        std::string message = ErrorOf([&] { store_.OpenKeyReadOnly(kKey); });
        EXPECT_THAT(message, StartsWith("Damaged settings file '" + KeyFile() + "'"));
        EXPECT_THAT(message, HasSubstr(c.reason));
        // The message must stay on one line, even though the bad text holds line ends.
        EXPECT_EQ(message.find('\n'), std::string::npos);

        // Saving over it is refused too, so a person can still repair the file.
        EXPECT_FALSE(store_.OpenKey(kKey, true));
        EXPECT_EQ(ErrorOf([&] { store_.WriteInteger("resolution", 1); }),
                  "Failed to set data for 'resolution'");
        EXPECT_EQ(ReadWholeFile(KeyFile()), c.text);
    }
}

TEST_F(SettingsStoreTest, IntegersMustBeDwordsOfAtMostFourBytes) {
    struct Case {
        std::string line;
        std::string error;
    };
    // Size is judged before type. A missing value or one of more than 4 bytes fails to be read at
    // all; one of up to 4 bytes that is not a dword has an invalid type. The string "1" takes 2
    // bytes with its closing zero, so it falls in the second group.
    const Case cases[] = {
        {"", "Failed to get data for 'resolution'"},
        {"resolution = qword:1", "Failed to get data for 'resolution'"},
        {"resolution = binary:0102030405", "Failed to get data for 'resolution'"},
        {"resolution = sz:\"1234\"", "Failed to get data for 'resolution'"},  // 5 bytes
        {"resolution = sz:\"1\"", "Invalid data type for 'resolution'"},
        {"resolution = expand_sz:", "Invalid data type for 'resolution'"},
        {"resolution = binary:01020304", "Invalid data type for 'resolution'"},
        {"resolution = binary:", "Invalid data type for 'resolution'"},
        {"resolution = dword:7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteKey(c.line + "\n");
        ASSERT_TRUE(store_.OpenKeyReadOnly(kKey));
        EXPECT_EQ(ErrorOf([&] { store_.ReadInteger("resolution"); }), c.error);
    }
    // The key from the last case is still open, so its dword can be read here.
    EXPECT_EQ(store_.ReadInteger("resolution"), 7);
}

TEST_F(SettingsStoreTest, StringsAreSzOrExpandSzAndEndAtTheirFirstZeroByte) {
    struct Case {
        std::string line;
        std::string text;  // or the error
    };
    // Unlike an integer, a missing string is no error and reads as empty. The type matters only
    // once the value has bytes: "binary:" gives an empty string, "binary:61" an error.
    const Case cases[] = {
        {"", ""},
        {"customize = sz:", ""},
        {"customize = binary:", ""},  // size 0 wins over the type
        {"customize = sz:\"a,b\"", "a,b"},
        {"customize = expand_sz:\"%x%\"", "%x%"},
        {"customize = sz:\"a\\x00b\"", "a"},
        {"customize = dword:0", "Invalid data type for 'customize'"},
        {"customize = binary:61", "Invalid data type for 'customize'"},
        {"customize = qword:0", "Invalid data type for 'customize'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteKey(c.line + "\n");
        ASSERT_TRUE(store_.OpenKeyReadOnly(kKey));
        std::string text;
        std::string error = ErrorOf([&] { text = store_.ReadString("customize"); });
        // Text and error share one column: an error is compared when there is one, the text
        // otherwise.
        EXPECT_EQ(error.empty() ? text : error, c.text);
    }
}

TEST_F(SettingsStoreTest, OnlyAKeyThatCanBeChangedExists) {
    EXPECT_FALSE(store_.KeyExists(kKey));
    EXPECT_FALSE(store_.OpenKeyReadOnly(kKey));
    EXPECT_FALSE(store_.OpenKey(kKey, false));
    // Neither a look nor an open without permission to create may leave folders behind.
    EXPECT_EQ(FolderEntries(folder_.path()), std::vector<std::string>());  // nothing was made

    mkdir((folder_.path() + "/SOFTWARE").c_str(), 0755);
    mkdir((folder_.path() + "/SOFTWARE/morvanta").c_str(), 0755);
    mkdir(KeyFile().c_str(), 0755);  // a folder where the file belongs
    EXPECT_FALSE(store_.KeyExists(kKey));
    EXPECT_FALSE(store_.OpenKeyReadOnly(kKey));
    rmdir(KeyFile().c_str());

    WriteKey("resolution = dword:3\n");
    EXPECT_TRUE(store_.KeyExists(kKey));

    // Both paths are worked out before the permissions change, because KeyFile also tries to make
    // folders.
    const std::string file = KeyFile();
    const std::string keyFolder = KeyFolder();
    // Sums up in one line what a store may do with the key. The write is tried before the
    // read-only open, which would replace the writable key, and nothing is committed, so the file
    // must still hold 3 at the end.
    auto probe = [&] {
        SettingsStore store(folder_.path());
        std::string exists = store.KeyExists(kKey) ? "exists" : "absent";
        std::string openForWriting = store.OpenKey(kKey, true) ? "writable" : "locked";
        std::string write = ErrorOf([&] { store.WriteInteger("resolution", 4); });
        std::string readable = store.OpenKeyReadOnly(kKey) ? "readable" : "unreadable";
        return exists + " " + openForWriting + " " + readable + " " + write;
    };

    // A file that can be read but not written counts as absent for KeyExists, yet still opens for
    // reading.
    chmod(file.c_str(), 0444);
    EXPECT_EQ(RunAsOrdinaryUser(folder_.path(), probe),
              "absent locked readable Failed to set data for 'resolution'");

    chmod(file.c_str(), 0644);
    chmod(keyFolder.c_str(), 0555);  // the file could not be replaced
    EXPECT_EQ(RunAsOrdinaryUser(folder_.path(), probe),
              "absent locked readable Failed to set data for 'resolution'");

    chmod(keyFolder.c_str(), 0755);
    // The trailing space stands before an empty error: the write went through.
    EXPECT_EQ(RunAsOrdinaryUser(folder_.path(), probe), "exists writable readable ");
    EXPECT_EQ(ReadWholeFile(file), "quindle-settings 1\nresolution = dword:3\n");
}

TEST_F(SettingsStoreTest, SavingKeepsValuesTheProgramDoesNotKnow) {
    // The first value is spelt "Resolution" here and written as "resolution" below. Names match
    // without regard to case, so it keeps its place and takes the new spelling instead of
    // appearing twice. The comment line is not kept.
    WriteKey("# a note\nother = binary:0102\nResolution = dword:5\nplace = expand_sz:\"%HOME%\"\n");
    chmod(KeyFile().c_str(), 0640);
    ASSERT_TRUE(store_.OpenKey(kKey, true));
    store_.WriteInteger("resolution", 7);
    store_.WriteString("customize", "x");
    store_.Commit();
    store_.CloseKey();

    EXPECT_EQ(ReadWholeFile(KeyFile()),
              "quindle-settings 1\n"
              "other = binary:0102\n"
              "resolution = dword:7\n"
              "place = expand_sz:\"%HOME%\"\n"
              "customize = sz:\"x\"\n");
    struct stat info;
    ASSERT_EQ(stat(KeyFile().c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions. A newly made file would not have
    // 0640 by itself, so saving must carry the mode over.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // No temporary file may remain beside the key after a save.
    EXPECT_EQ(FolderEntries(KeyFolder()), std::vector<std::string>({"Ondrelle.conf"}));
}

TEST_F(SettingsStoreTest, WritesReachTheFileOnlyWithCommit) {
    WriteKey("resolution = dword:5\n");
    const std::string before = ReadWholeFile(KeyFile());
    ASSERT_TRUE(store_.OpenKey(kKey, true));
    store_.WriteInteger("resolution", 6);
    // The open key shows its own pending change, while the file keeps the old bytes.
    EXPECT_EQ(store_.ReadInteger("resolution"), 6);
    EXPECT_EQ(ReadWholeFile(KeyFile()), before);
    // Closing without Commit drops the pending change.
    store_.CloseKey();
    EXPECT_EQ(ReadWholeFile(KeyFile()), before);

    // No key open, a key open for reading only, or a name the file cannot hold.
    EXPECT_EQ(ErrorOf([&] { store_.WriteInteger("resolution", 1); }),
              "Failed to set data for 'resolution'");
    ASSERT_TRUE(store_.OpenKeyReadOnly(kKey));
    EXPECT_EQ(ErrorOf([&] { store_.WriteString("customize", ""); }),
              "Failed to set data for 'customize'");
    // This key is open for writing, so the failures below come from the values: a name with a
    // space would not parse when read back, and a qword needs 8 bytes, not 4.
    ASSERT_TRUE(store_.OpenKey(kKey, false));
    EXPECT_EQ(ErrorOf([&] { store_.WriteInteger("two words", 1); }),
              "Failed to set data for 'two words'");
    EXPECT_EQ(ErrorOf([&] {
                  store_.WriteValue({"q", ValueType::Qword, "1234"});
              }),
              "Failed to set data for 'q'");
}

TEST_F(SettingsStoreTest, FailedCommitNamesTheFirstValueAndLeavesTheOldFile) {
    WriteKey("resolution = dword:5\nsound = dword:1\n");
    const std::string before = ReadWholeFile(KeyFile());
    const std::string keyFolder = KeyFolder();
    const std::string root = folder_.path();

    // A file size limit makes the write of the new file fail, whoever runs the test.
    std::string message = RunAsOrdinaryUser(root, [&] {
        // Going over the limit raises this signal, which ends the process by default. Once
        // ignored, the write returns an error instead, and that error is what the test wants to
        // see.
        signal(SIGXFSZ, SIG_IGN);
        // Eight bytes is less than the header line alone, so the new file cannot be completed
        // whatever values it holds.
        rlimit limit = {8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        SettingsStore store(root);
        if (!store.OpenKey(kKey, true)) {
            return std::string("not opened");
        }
        // Three values are pending, and the message is expected to name the one written first.
        store.WriteInteger("resolution", 9);
        store.WriteInteger("sound", 0);
        store.WriteString("customize", std::string(100, 'x'));
        return ErrorAndCauseOf([&] { store.Commit(); });
    });
    // The box keeps its designed text; the system's reason comes with it for standard error.
    EXPECT_EQ(message, "Failed to set data for 'resolution' / cannot write " + KeyFile() +
                           ": File too large");
    EXPECT_EQ(ReadWholeFile(KeyFile()), before);
    // The half-written new file must be gone too, not just the old one kept.
    EXPECT_EQ(FolderEntries(keyFolder), std::vector<std::string>({"Ondrelle.conf"}));
}

TEST_F(SettingsStoreTest, ASaveIntoAFolderThatRefusesFilesSaysWhy) {
    WriteKey("resolution = dword:5\nsound = dword:1\n");
    const std::string keyFolder = KeyFolder();
    const std::string root = folder_.path();
    std::string message = RunAsOrdinaryUser(root, [&] {
        chmod(keyFolder.c_str(), 0555);
        SettingsStore store(root);
        store.OpenKey(kKey, true);
        // The refusal shows at the first write, before any Commit, and the cause names the folder,
        // since saving has to create a file in it.
        return ErrorAndCauseOf([&] { store.WriteInteger("resolution", 1); });
    });
    EXPECT_EQ(message, "Failed to set data for 'resolution' / cannot create files in " + keyFolder +
                           ": Permission denied");
}

// Hand-edited files: an editor's byte-order mark, and a key file that a dotfile manager made a
// link into its own folder.
TEST_F(SettingsStoreTest, AByteOrderMarkBeforeTheHeaderIsSkipped) {
    WriteWholeFile(KeyFile(), "\xEF\xBB\xBFquindle-settings 1\nresolution = dword:3\n");
    ASSERT_TRUE(store_.OpenKeyReadOnly(kKey));
    EXPECT_EQ(store_.ReadInteger("resolution"), 3);
    // Only at the very start: elsewhere the bytes are not white space.
    WriteWholeFile(KeyFile(), "quindle-settings 1\n\xEF\xBB\xBFresolution = dword:3\n");
    EXPECT_THAT(ErrorOf([&] { store_.OpenKeyReadOnly(kKey); }), HasSubstr("line 2"));
}

TEST_F(SettingsStoreTest, AKeyFileThatIsALinkIsReplacedAtItsTarget) {
    // This folder stands beside SOFTWARE, so the link, two folders down, climbs two levels to
    // reach it.
    const std::string dotfiles = folder_.path() + "/dotfiles";
    mkdir(dotfiles.c_str(), 0755);
    WriteWholeFile(dotfiles + "/Ondrelle.conf", "quindle-settings 1\nresolution = dword:3\n");
    // A relative link counts from the link's own folder.
    ASSERT_EQ(symlink("../../dotfiles/Ondrelle.conf", KeyFile().c_str()), 0);

    ASSERT_TRUE(store_.OpenKey(kKey, false));
    store_.WriteInteger("resolution", 7);
    store_.Commit();

    struct stat info {};
    // lstat describes the link itself, where stat would follow it and report a regular file either
    // way.
    ASSERT_EQ(lstat(KeyFile().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a plain file";
    EXPECT_THAT(ReadWholeFile(dotfiles + "/Ondrelle.conf"), HasSubstr("resolution = dword:7"));
    // Nothing but the file may be left in the target's folder, so any helper file made there has
    // to be gone.
    EXPECT_EQ(FolderEntries(dotfiles), std::vector<std::string>({"Ondrelle.conf"}));
}

// A FIFO in the key file's place would block an ordinary open until someone writes to it.
TEST_F(SettingsStoreTest, AFifoInPlaceOfTheKeyFileCountsAsAnUnreadableKey) {
    ASSERT_EQ(mkfifo(KeyFile().c_str(), 0644), 0);
    EXPECT_FALSE(store_.KeyExists(kKey));
    EXPECT_FALSE(store_.OpenKeyReadOnly(kKey));
    // Even with permission to create, the store neither replaces the FIFO nor waits on it.
    EXPECT_FALSE(store_.OpenKey(kKey, true));
    // The short message stays the same as for other failed writes; the cause carries the reason.
    EXPECT_EQ(ErrorAndCauseOf([&] { store_.WriteInteger("resolution", 1); }),
              "Failed to set data for 'resolution' / " + KeyFile() + " is not a regular file");
}

// What stands in the key file's place, as loading sees it before it looks at the key: "" when
// that is no fault, else what the check says after the file's path.
TEST_F(SettingsStoreTest, AnythingButARegularFileInTheKeysPlaceIsNamed) {
    const std::string file = KeyFile();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string fault;
    };
    // An empty fault means the check must not throw. A link is judged by what it leads to, and one
    // that leads nowhere passes just as a missing file does.
    const Case cases[] = {
        {"nothing", [] {}, ""},
        {"a key", [&] { WriteKey("sound = dword:1\n"); }, ""},
        {"a link to a key",
         [&] {
             WriteWholeFile(folder_.path() + "/kept.conf", "quindle-settings 1\n");
             symlink((folder_.path() + "/kept.conf").c_str(), file.c_str());
         },
         ""},
        {"a link to nothing yet", [&] { symlink("absent.conf", file.c_str()); }, ""},
        {"a FIFO", [&] { mkfifo(file.c_str(), 0644); }, " is a FIFO, not a regular file"},
        {"a folder", [&] { mkdir(file.c_str(), 0755); }, " is a folder, not a regular file"},
        {"a link to /dev/zero", [&] { symlink("/dev/zero", file.c_str()); },
         " is a link to /dev/zero, a device, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(ErrorOf([&] { store_.CheckKeyFileKind(kKey); }),
                  c.fault.empty() ? "" : "Settings file '" + file + "'" + c.fault);
        // Clears the place for the next case. remove_all deletes a link without following it, so
        // /dev/zero and kept.conf are left alone, and it removes the folder as well.
        std::filesystem::remove_all(file);
    }
}

TEST(SettingsFolder, ARelativeFolderCountsFromTheFolderTheProgramStartedIn) {
    TempFolder start;
    // With a null buffer glibc allocates the result itself, which is why it is released with free
    // below.
    char* before = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(start.path().c_str()), 0);
    // A relative path is joined to the starting folder as it stands, with ".." left in place, and
    // an absolute one is unchanged.
    for (auto [given, anchored] :
         {std::pair<std::string, std::string>{"conf", start.path() + "/conf"},
          {"../x/conf", start.path() + "/../x/conf"},
          {"/abs/conf", "/abs/conf"}}) {
        ScopedEnv folder("QUINDLE_SETTINGS_DIR", given);
        // The result goes back into the environment variable, so later lookups no longer depend on
        // the current folder.
        settings::AnchorSettingsFolder();
        EXPECT_EQ(std::string(std::getenv("QUINDLE_SETTINGS_DIR")), anchored);
    }
    // The current folder belongs to the whole process, so it is put back for the tests that follow
    // and before the temporary one goes away.
    ASSERT_EQ(chdir(before), 0);
    free(before);
}

}  // namespace
