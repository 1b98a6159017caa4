#pragma once

#include <signal.h>

#include <memory>
#include <string>

#include "Process.h"

namespace testing_support {

// A private Xvfb for one test, stopped at the end. The server picks a free display number
// itself and says which once it takes connections, so tests that start servers at the same
// moment never race for one number.
class PrivateXServer {
  public:
    struct Options {
        std::string screen = "1024x768x24";
        // Without it the server offers no GLX at all, as some remote and minimal servers do.
        bool glx = true;
    };

    PrivateXServer() : PrivateXServer(Options{}) {}
    explicit PrivateXServer(const Options& options);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N"; empty when the server did not start.
    const std::string& name() const { return name_; }
    bool Up() const { return !name_.empty() && server_->Running(); }
    // What the server wrote on standard error, to explain a server that did not start.
    std::string Log() const { return server_->StandardError(); }
    // Stops the server and returns its status; -1 when it did not end in time.
    int Stop();

    // Halts the server as SIGSTOP does: it keeps taking connections, which the kernel queues,
    // and answers none. Stop ends a halted server too.
    void Halt() { server_->Signal(SIGSTOP); }

  private:
    std::unique_ptr<Process> server_;
    std::string name_;
};

}  // namespace testing_support
