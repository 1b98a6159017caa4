// Where the programs find their data folder: in the build tree and in installed layouts.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell/DataFolder.h"
#include "tests/support/Process.h"
#include "tests/support/TempFolder.h"

using testing_support::TempFolder;

namespace {

void MakeFolders(const std::string& path) {
    std::string partial;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        partial = path.substr(0, slash);
        mkdir(partial.c_str(), 0755);
        if (slash == std::string::npos) {
            break;
        }
    }
}

}  // namespace

TEST(DataFolder, BesideTheProgramThenInTheSharedFolderOfThePrefix) {
    TempFolder prefix;
    const std::string p = prefix.path();
    MakeFolders(p + "/bin");
    MakeFolders(p + "/libexec/xscreensaver");
    EXPECT_EQ(FindDataFolder(p + "/bin/", "Ondrelle"), "");

    MakeFolders(p + "/share/quindle/Ondrelle");
    EXPECT_EQ(FindDataFolder(p + "/bin/", "Ondrelle"), p + "/bin/../share/quindle/Ondrelle");
    EXPECT_EQ(FindDataFolder(p + "/libexec/xscreensaver/", "Ondrelle"),
              p + "/libexec/xscreensaver/../../share/quindle/Ondrelle");

    // A folder beside the program wins: that is the build tree's layout.
    MakeFolders(p + "/bin/Ondrelle");
    EXPECT_EQ(FindDataFolder(p + "/bin/", "Ondrelle"), p + "/bin/Ondrelle");

    // A plain file of that name is no data folder.
    TempFolder other;
    MakeFolders(other.path() + "/bin");
    FILE* file = fopen((other.path() + "/bin/Ondrelle").c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_EQ(FindDataFolder(other.path() + "/bin/", "Ondrelle"), "");
}
