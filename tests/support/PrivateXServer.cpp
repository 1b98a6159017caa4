#include "PrivateXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace testing_support {

using namespace std::chrono_literals;

PrivateXServer::PrivateXServer(const Options& options) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe for the X server's display number");
    }
    // Only the server's end is passed on.
    fcntl(ends[1], F_SETFD, 0);
    server_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(ends[1]), "-screen",
                                 "0", options.screen, "-nolisten", "tcp", "-noreset",
                                 options.glx ? "+extension" : "-extension", "GLX"},
        std::map<std::string, std::string>{});
    // With the parent's copy closed, a server that dies leaves the pipe without a writer, so the
    // read below ends at once instead of waiting out the deadline.
    close(ends[1]);
    // The number arrives once the server is ready, ended by a line break; a server that fails
    // closes the pipe without one.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (;;) {
        // The time left is worked out anew for each byte, so the twenty seconds bound the whole
        // number.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{ends[0], POLLIN, 0};
        char c = 0;
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0 ||
            read(ends[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
        }
    }
    close(ends[0]);
    if (!number.empty() && server_->Running()) {
        name_ = ":" + number;
    }
}

PrivateXServer::~PrivateXServer() {
    Stop();
}

int PrivateXServer::Stop() {
    // A termination signal that comes while the server still sets itself up, after it said it
    // was ready, can go unheard: it is sent again each second.
    for (int ask = 0; ask < 10; ++ask) {
        server_->Signal(SIGTERM);
        // A halted server handles the signal once it goes on.
        server_->Signal(SIGCONT);
        const int status = server_->WaitForExit(1s);
        if (status >= 0) {
            return status;
        }
    }
    return -1;
}

}  // namespace testing_support
