#pragma once

#include <string>

namespace sys {

// A named lock held for the life of the process: an flock on a file in the user's private
// runtime folder, so the kernel releases it when the process ends, however it ends.
class InstanceLock {
  public:
    enum class Outcome { Acquired, HeldElsewhere, Failed };

    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome outcome() const { return outcome_; }
    // Why the lock failed; empty otherwise.
    const std::string& why() const { return why_; }

    // The lock's name for this run's X display, so savers on different displays do not keep
    // each other out.
    static std::string ForThisDisplay(const std::string& name);

  private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Failed;
    std::string why_;
};

}  // namespace sys
