#pragma once

#include <unistd.h>

#include <string>

namespace platform {

// Owns an open file descriptor and closes it.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that a failing close can be seen.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

  private:
    int fd_;
};

// The folder part of a path: everything before its last '/'.
std::string FolderOf(const std::string& path);

// Replaces the file at `path` by `text` so that, whenever the process or the machine stops, the
// file holds either all of the old or all of the new text. False when the file could not be
// replaced, with the system's reason in `why`; the old file is then unchanged.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& why);

}  // namespace platform
