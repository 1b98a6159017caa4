#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

namespace sys {

// Owns an open file (or process) descriptor and closes it.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Reset(-1); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes the one held and holds `fd` instead.
    void Reset(int fd) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
    }
    // Hands the descriptor over to the caller, who closes it.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now, so that a failing close can be seen.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_ = -1;
};

// The folder part of a path: everything before its last '/'; "." for a bare name, "/" for a
// name in the root folder.
std::string FolderOf(const std::string& path);

// A file being replaced, written piece by piece: the new bytes go to a temporary file in the
// same folder, which Commit flushes to disk and renames over `path`. Until then the old file is
// untouched; dropped without a Commit, the temporary file goes again. Every step that fails
// leaves the system's reason in why() and makes the later steps fail too.
class FileReplacement {
  public:
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }

    bool Write(const void* data, size_t size);
    bool Commit();

  private:
    bool Fail(const std::string& why);

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
    std::string why_;
};

// Replaces the file at `path` by `text` so that, whenever the process or the machine stops, the
// file holds either all of the old or all of the new text. False when the file could not be
// replaced, with the system's reason in `why`; the old file is then unchanged.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& why);

}  // namespace sys
