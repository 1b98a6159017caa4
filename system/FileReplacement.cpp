#include "system/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sys {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whenever the process or the machine stops, the file holds either all of the old or all of the
// new bytes: the new bytes go to a temporary file in the same folder, are flushed to disk and
// then renamed over the old file.
FileReplacement::FileReplacement(const std::string& path) : path_(path) {
    const size_t slash = path.rfind('/');
    const std::string folderPart = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(folderPart.size());
    const std::string temporaryStem =
        folderPart + "." + name + "." + std::to_string(getpid()) + ".";
    // A file left behind by a killed save of an earlier process with the same id is skipped.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporaryStem + std::to_string(attempt) + ".tmp";
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            Fail(std::strerror(errno));
            return;
        }
    }
    if (fd_ < 0) {
        Fail("no free name for a temporary file");
        return;
    }
    struct stat old;
    if (stat(path.c_str(), &old) == 0 && fchmod(fd_, old.st_mode & 07777) != 0) {
        Fail(std::strerror(errno));
    }
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!committed_ && !temporary_.empty()) {
        unlink(temporary_.c_str());
    }
}

bool FileReplacement::Fail(const std::string& why) {
    if (why_.empty()) {
        why_ = why;
    }
    return false;
}

bool FileReplacement::Write(const void* data, size_t size) {
    if (!ok() || fd_ < 0) {
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t count = write(fd_, bytes + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return Fail(std::strerror(errno));
        }
        if (count == 0) {
            // Only a full disk ends a write of a regular file early without a reason.
            return Fail(std::strerror(ENOSPC));
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

bool FileReplacement::Commit() {
    if (!ok() || fd_ < 0 || committed_) {
        return false;
    }
    if (fsync(fd_) != 0) {
        return Fail(std::strerror(errno));
    }
    const int fd = fd_;
    fd_ = -1;
    // A file system may report a failed delayed write only at the close.
    if (close(fd) != 0 || rename(temporary_.c_str(), path_.c_str()) != 0) {
        return Fail(std::strerror(errno));
    }
    committed_ = true;
    // The rename itself is durable only once the folder is flushed.
    FileDescriptor folder(open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || (fsync(folder.get()) != 0 && errno != EINVAL)) {
        return Fail(std::strerror(errno));
    }
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& text, std::string& why) {
    FileReplacement file(path);
    if (!file.Write(text.data(), text.size()) || !file.Commit()) {
        why = file.why();
        return false;
    }
    return true;
}

}  // namespace sys
