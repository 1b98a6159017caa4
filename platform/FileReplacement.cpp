#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Replaces the file at `path` by `text` so that, whenever the process or the machine stops, the
// file holds either all of the old or all of the new text: the new text goes to a temporary file
// in the same folder, is flushed to disk and then renamed over the old file.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& why) {
    const std::string folder = FolderOf(path);
    const std::string temporaryStem =
        folder + "/." + path.substr(folder.size() + 1) + "." + std::to_string(getpid()) + ".";
    std::string temporary;
    int fd = -1;
    // A file left behind by a killed save of an earlier process with the same id is skipped.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryStem + std::to_string(attempt) + ".tmp";
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            why = std::strerror(errno);
            return false;
        }
    }
    if (fd < 0) {
        why = "no free name for a temporary file";
        return false;
    }
    FileDescriptor file(fd);
    struct stat old;
    bool written = (stat(path.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0) &&
                   WriteAll(fd, text) && fsync(fd) == 0;
    written = file.Close() && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is flushed.
    FileDescriptor folderFile(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFile.get() < 0 || (fsync(folderFile.get()) != 0 && errno != EINVAL)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform
