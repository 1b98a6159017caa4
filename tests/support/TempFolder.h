#pragma once

// A temporary folder for a test, removed with everything in it at the end, and one that is also
// the current folder for its life, as the saver's data folder is during a run.

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

class TempFolder {
  public:
    TempFolder() {
        char pattern[] = "/tmp/quindle-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        // Folders a test made read-only must be opened up before their files can go.
        nftw(path_.c_str(), OpenUp, 16, FTW_PHYS);
        nftw(path_.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    static int OpenUp(const char* path, const struct stat*, int type, struct FTW*) {
        if (type == FTW_D || type == FTW_DNR) {
            chmod(path, 0700);
        }
        return 0;
    }
    static int Remove(const char* path, const struct stat*, int, struct FTW*) {
        remove(path);
        return 0;
    }

    std::string path_;
};

class CurrentTempFolder {
  public:
    CurrentTempFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder_.path());
    }
    ~CurrentTempFolder() { std::filesystem::current_path(previous_); }
    CurrentTempFolder(const CurrentTempFolder&) = delete;
    CurrentTempFolder& operator=(const CurrentTempFolder&) = delete;

    std::filesystem::path path() const { return folder_.path(); }

  private:
    TempFolder folder_;
    std::filesystem::path previous_;
};

}  // namespace testing_support
