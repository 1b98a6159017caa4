#pragma once

#include <string>

namespace platform {

// A named lock held for the life of the process: an flock on a file in the user's runtime
// folder, so the kernel releases it when the process ends, however it ends.
class InstanceLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Failed };

    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome outcome() const { return outcome_; }

    // The folder the lock files live in: $XDG_RUNTIME_DIR, or a private folder in /tmp.
    static std::string Folder();

private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Failed;
};

}  // namespace platform
