#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

// A Unix socket that takes connections and never answers, as a stopped server's does (the
// kernel completes a connection into its queue whether or not the server ever reads it).
class SilentSocket {
  public:
    // For X: a private display, the abstract socket "/tmp/.X11-unix/XN" that Xlib tries first on
    // Linux (so no file is made), at a number no server uses.
    static SilentSocket XDisplay();
    // For Wayland: a socket file at `path`, removed at the end.
    explicit SilentSocket(const std::string& path);
    ~SilentSocket();
    SilentSocket(SilentSocket&& other) noexcept;
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;
    SilentSocket& operator=(SilentSocket&&) = delete;

    // What a client names it by: ":N" for the display, else the path; empty when it could not
    // be made.
    const std::string& name() const { return name_; }

    // Whether a new client has connected within the time: it then waits for an answer, until
    // the socket goes.
    bool WaitForClient(std::chrono::milliseconds timeout);

  private:
    SilentSocket() = default;

    int fd_ = -1;
    std::string name_;
    std::string file_;
    std::vector<int> clients_;
};

}  // namespace testing_support
