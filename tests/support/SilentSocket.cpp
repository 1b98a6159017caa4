#include "SilentSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace testing_support {

namespace {

// A listening Unix socket at `address` (a leading '\0' for the abstract namespace); -1 when the
// address is taken.
int Listen(const std::string& address) {
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    if (address.size() >= sizeof where.sun_path) {
        return -1;
    }
    std::memcpy(where.sun_path, address.data(), address.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + address.size());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&where), length) != 0 ||
        listen(fd, 16) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return -1;
    }
    return fd;
}

}  // namespace

SilentSocket SilentSocket::XDisplay() {
    SilentSocket silent;
    // Spread by process, so that tests side by side rarely try the same numbers.
    for (int n = 0; n < 1000 && silent.fd_ < 0; ++n) {
        const int number = 5000 + (int(getpid()) * 7 + n) % 20000;
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        // A server that listens only on the file, or has its lock, owns the number.
        if (access(path.c_str(), F_OK) == 0 ||
            access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) {
            continue;
        }
        silent.fd_ = Listen(std::string(1, '\0') + path);
        if (silent.fd_ >= 0) {
            silent.name_ = ":" + std::to_string(number);
        }
    }
    return silent;
}

SilentSocket::SilentSocket(const std::string& path) : fd_(Listen(path)) {
    if (fd_ >= 0) {
        name_ = path;
        file_ = path;
    }
}

SilentSocket::SilentSocket(SilentSocket&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      file_(std::move(other.file_)),
      clients_(std::move(other.clients_)) {
    other.fd_ = -1;
    other.file_.clear();
    other.clients_.clear();
}

SilentSocket::~SilentSocket() {
    for (int client : clients_) {
        close(client);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!file_.empty()) {
        unlink(file_.c_str());
    }
}

bool SilentSocket::WaitForClient(std::chrono::milliseconds timeout) {
    pollfd waiting{fd_, POLLIN, 0};
    if (fd_ < 0 || poll(&waiting, 1, int(timeout.count())) != 1) {
        return false;
    }
    // Taken from the queue, so that the next wait sees the next client, and kept open, so that
    // this one goes on waiting for an answer.
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) {
        clients_.push_back(client);
    }
    return client >= 0;
}

}  // namespace testing_support
