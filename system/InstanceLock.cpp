#include "system/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/RuntimeFolder.h"

namespace sys {

std::string InstanceLock::ForThisDisplay(const std::string& name) {
    const std::string display = DisplayFileKey();
    return display.empty() ? name : name + "@" + display;
}

InstanceLock::InstanceLock(const std::string& name) {
    // A lock in a folder that someone else can write to could be planted by them, and would
    // then keep this user's runs out; such a lock counts as failed.
    const std::string folder = PrivateRuntimeFolder(why_);
    if (folder.empty()) {
        return;
    }
    const std::string path = folder + "/" + name + ".lock";
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        why_ = path + ": " + std::strerror(errno);
        return;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        outcome_ = Outcome::Acquired;
    } else if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::HeldElsewhere;
    } else {
        why_ = path + ": " + std::strerror(errno);
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

}  // namespace sys
