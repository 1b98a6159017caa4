// A module other than this build's gets manual pages, a host entry and desktop entries of its own
// from its registration alone: made from the same templates as Ondrelle's, with its names and
// the words every module shares, and nothing of Ondrelle's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace {

// Checks the generated text files of the test module in three passes: that chosen lines appear in
// them exactly, that words belonging to Ondrelle's module do not, and that the standard tools for
// each format accept them. The build supplies both folders as macros; files are read below the
// first, while the second only completes the program paths expected in the screen-saver desktop
// entry. The passes share the path lists and change nothing, so they can run in any order.
const std::string kShare = QUINDLE_TEST_MODULE_SHARE_DIR;
const std::string kBin = QUINDLE_TEST_MODULE_BIN_DIR;

// Paths here and in the next two constants are relative to kShare; Read and the tool commands put
// the folder in front.
const std::vector<std::string> kPages = {"man/man1/testmodule.1", "man/man6/testmodule-xss.6",
                                         "man/man6/testmodule-wl.6"};
const std::string kHostEntry = "xscreensaver/config/testmodule-xss.xml";
const std::vector<std::string> kDesktopEntries = {"applications/testmodule-settings.desktop",
                                                  "applications/screensavers/testmodule.desktop"};

// A path added to one of the lists joins the forbidden-word check through here without further
// edits.
std::vector<std::string> EveryFile() {
    std::vector<std::string> files = kPages;
    files.push_back(kHostEntry);
    files.insert(files.end(), kDesktopEntries.begin(), kDesktopEntries.end());
    return files;
}

// A file that cannot be opened yields an empty string rather than an error, so callers must treat
// empty text as a failure.
std::string Read(const std::string& file) {
    std::ifstream in(kShare + "/" + file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares whole lines, so "Name=Testmodule" is not satisfied by "Name=Testmodule Screensaver
// Settings", and a trailing blank also counts as a difference.
bool HasLine(const std::string& text, const std::string& wanted) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

// The name goes into the shell command unquoted, so pass plain program names only.
bool Installed(const std::string& command) {
    return std::system(("command -v " + command + " >/dev/null 2>&1").c_str()) == 0;
}

struct NamedLine {
    std::string file;
    std::string line;
};

}  // namespace

TEST(ModuleFiles, EachNamesTheModuleAndItsProgramsWhereOndrellesNameTheirs) {
    // Raw strings keep the backslashes of the manual pages as written. QUINDLE_VERSION must be a
    // string literal, since it is joined to its neighbours at compile time: "1.2" would give
    // "Quindle 1.2" inside the .TH line.
    const NamedLine rows[] = {
        {"man/man1/testmodule.1",
         R"(.TH TESTMODULE 1 "2026" "Quindle )" QUINDLE_VERSION R"(" "User Commands")"},
        {"man/man1/testmodule.1", R"(testmodule \- full-screen OpenGL screen saver)"},
        {"man/man1/testmodule.1", R"(.BR "Testmodule Screensaver Settings" .)"},
        {"man/man1/testmodule.1", R"(.I <prefix>/share/quindle/Testmodule/logo.dat)"},
        {"man/man1/testmodule.1", R"(.BR testmodule\-xss (6),)"},
        {"man/man6/testmodule-xss.6",
         R"(.TH TESTMODULE\-XSS 6 "2026" "Quindle )" QUINDLE_VERSION R"(" "Screen Savers")"},
        {"man/man6/testmodule-xss.6", R"("Testmodule"  testmodule\-xss \-\-root \en\e)"},
        {"man/man6/testmodule-xss.6",
         R"(.I <prefix>/share/applications/screensavers/testmodule.desktop)"},
        {"man/man6/testmodule-wl.6",
         R"(.TH TESTMODULE\-WL 6 "2026" "Quindle )" QUINDLE_VERSION R"(" "Screen Savers")"},
        {"man/man6/testmodule-wl.6",
         R"(testmodule\-wl \- the Testmodule screen saver in Wayland sessions)"},
        {"man/man6/testmodule-wl.6",
         R"(.I $XDG_RUNTIME_DIR/testmodule\-wl@socket\-DEVICE\-INODE.pid)"},
        {kHostEntry, R"(<screensaver name="testmodule-xss" _label="Testmodule" gl="yes">)"},
        {"applications/testmodule-settings.desktop", "Name=Testmodule Screensaver Settings"},
        {"applications/testmodule-settings.desktop", "Exec=testmodule /c"},
        {"applications/testmodule-settings.desktop", "StartupWMClass=Testmodule"},
        {"applications/screensavers/testmodule.desktop", "Name=Testmodule"},
        {"applications/screensavers/testmodule.desktop", "TryExec=" + kBin + "/testmodule-xss"},
        {"applications/screensavers/testmodule.desktop", "Exec=" + kBin + "/testmodule-xss --root"},
    };
    for (const NamedLine& row : rows) {
        EXPECT_TRUE(HasLine(Read(row.file), row.line)) << row.file << " lacks: " << row.line;
    }
}

TEST(ModuleFiles, NoneSaysAWordOfOndrelle) {
    for (const std::string& file : EveryFile()) {
        const std::string text = Read(file);
        // Without this, a missing file would pass, because empty text contains none of the words.
        ASSERT_FALSE(text.empty()) << file;
        std::string lower = text;
        for (char& c : lower) {
            // std::tolower is undefined for negative values other than EOF, which bytes above 127
            // become where char is signed.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Keep these in lower case, as the text is lowered first; they match inside longer words
        // too, so "Clouds" fails.
        for (const char* word : {"ondrelle", "cloud", "quad"}) {
            EXPECT_EQ(lower.find(word), std::string::npos) << file << " says " << word;
        }
    }
}

TEST(ModuleFiles, EachIsWellFormed) {
    if (!Installed("groff") || !Installed("xmllint") || !Installed("desktop-file-validate")) {
        GTEST_SKIP() << "groff (groff-base), xmllint (libxml2-utils) or desktop-file-validate "
                        "(desktop-file-utils) is not installed";
    }
    for (const std::string& page : kPages) {
        // -z suppresses the formatted page and -ww turns on all warnings, leaving only complaints
        // in the output.
        EXPECT_EQ(
            testing_support::ReadCommand("groff -man -ww -z '" + kShare + "/" + page + "' 2>&1"),
            "")
            << page;
    }
    EXPECT_EQ(
        testing_support::ReadCommand("xmllint --noout '" + kShare + "/" + kHostEntry + "' 2>&1"),
        "");
    // Hints are left out: the lockers' category "Screensaver" is not one of the menus' main
    // categories, by design.
    for (const std::string& entry : kDesktopEntries) {
        // grep exits with 1 when it passes no line on, which is the good case here; "|| true"
        // keeps that from counting as a failed command.
        EXPECT_EQ(testing_support::ReadCommand("desktop-file-validate '" + kShare + "/" + entry +
                                               "' 2>&1 | grep -v ': hint: ' || true"),
                  "")
            << entry;
    }
}
