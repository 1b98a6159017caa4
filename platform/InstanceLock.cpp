/*
 * Takes a non-blocking exclusive flock on a file named after the lock and keeps the descriptor
 * open until the destructor. The outcome starts as Failed, so an open that fails or an unexpected
 * flock error needs no assignment.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

std::string InstanceLock::Folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return runtime;
    }
    // A per-user folder, created private; another user's folder of that name is not ours.
    std::string folder = "/tmp/quindle-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    return folder;
}

InstanceLock::InstanceLock(const std::string& name) {
    std::string path = Folder() + "/" + name + ".lock";
    // With O_CLOEXEC a program started through exec does not inherit the descriptor, which would
    // keep the lock alive after this process ends.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        return;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        outcome_ = Outcome::Acquired;
    } else if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::HeldElsewhere;
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

}  // namespace platform
