#pragma once

// Helpers for tests that work on real files: reading and writing a whole file, an environment
// variable set for one test, a way to run code as a user without special rights (root ignores
// file modes), the message of what a call throws, and the lines of a text. TempFolder.h makes the
// folders.

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

class ScopedEnv {
  public:
    // Sets the variable for the life of this object, or unsets it when there is no `value`.
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {
            old_ = old;
        }
        if (value) {
            setenv(name_.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

inline bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

namespace detail {
constexpr uid_t kUnprivilegedId = 65534;
inline int HandOver(const char* path, const struct stat*, int, struct FTW*) {
    return lchown(path, kUnprivilegedId, kUnprivilegedId) == 0 ? 0 : 1;
}
}  // namespace detail

// Hands `folder` and everything in it to the user "nobody"; returns "" or what failed.
inline std::string HandToNobody(const std::string& folder) {
    return nftw(folder.c_str(), detail::HandOver, 16, FTW_PHYS) == 0
               ? ""
               : "cannot hand " + folder + " to the user nobody";
}

// The message of what `action` throws, or "" when it throws nothing.
template <typename Action>
std::string ErrorOf(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

// Runs `body` in a child process as an ordinary user: when the tests run as root, the child hands
// `folder` to the user "nobody" and becomes that user, so file modes apply to it. Returns what
// `body` returns, or "exception: " followed by the message of what it threw.
inline std::string RunAsOrdinaryUser(const std::string& folder,
                                     const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string result;
        if (geteuid() == 0 &&
            (!HandToNobody(folder).empty() || setgroups(0, nullptr) != 0 ||
             setgid(detail::kUnprivilegedId) != 0 || setuid(detail::kUnprivilegedId) != 0)) {
            result = "cannot become an ordinary user";
        } else {
            try {
                result = body();
            } catch (const std::exception& error) {
                result = std::string("exception: ") + error.what();
            }
        }
        ssize_t written = write(channel[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t count;
    while ((count = read(channel[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<size_t>(count));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "child failed";
    }
    return result;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testing_support
