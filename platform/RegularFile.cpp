/*
 * Reads a whole regular file into memory under a size limit, and resolves symbolic links in a path
 * by hand. The reader opens first and asks questions afterwards: type and size come from the open
 * descriptor, so they describe the very file that is then read. Each failure is thrown through one
 * local helper, which gives it the same message and a cause of its own.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/ErrorWithCause.h"

namespace platform {

namespace {

// The text completes the sentence "it is ..., not a regular file" in the error's cause.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// Closes the descriptor on each way out of ReadRegularFile, including its throws.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::vector<uint8_t> ReadRegularFile(const std::string& path, uint64_t maxBytes) {
    const std::string message = "Cannot open file " + path;
    auto fail = [&](const std::string& why) { return ErrorWithCause(message, path + ": " + why); };

    // O_NONBLOCK lets the open of a FIFO return at once, and O_NOCTTY keeps a terminal device from
    // becoming the controlling terminal; both can be opened here before the type check refuses
    // them.
    Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        throw fail(std::strerror(errno));
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0) {
        throw fail(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw fail(std::string("it is ") + KindOf(info.st_mode) + ", not a regular file");
    }
    if (uint64_t(info.st_size) > maxBytes) {
        throw fail("it is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // A regular file never blocks; reading stops at the size it had, plus one byte to notice
    // a file that grows meanwhile.
    std::vector<uint8_t> bytes(size_t(info.st_size) + 1);
    size_t done = 0;
    // A read may return less than was asked for, so the loop goes on until the buffer is full or
    // the file ends.
    while (done < bytes.size()) {
        const ssize_t count = read(file.get(), bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            throw fail(std::strerror(errno));
        }
        if (count == 0) {
            break;
        }
        done += size_t(count);
    }
    // For a file of 100 bytes the buffer holds 101; a 101st byte can only come from growth after
    // fstat.
    if (done > uint64_t(info.st_size)) {
        throw fail("it grew while it was read");
    }
    // Drops the spare byte, and more if the file shrank meanwhile.
    bytes.resize(done);
    return bytes;
}

std::string FollowFileLinks(const std::string& path) {
    std::string current = path;
    // As many steps as the system itself follows before it gives up.
    for (int step = 0; step < 40; ++step) {
        char target[PATH_MAX];
        // readlink adds no terminating zero, so the target is built from the returned size.
        const ssize_t size = readlink(current.c_str(), target, sizeof target - 1);
        // This is the normal end: readlink fails on a path that is not a link, and also on one
        // that does not exist, so a dangling link yields its missing target.
        if (size < 0) {
            return current;
        }
        const std::string next(target, size_t(size));
        if (!next.empty() && next[0] == '/') {
            current = next;
        } else {
            // From "/a/b.conf" a target "../c.conf" gives "/a/../c.conf"; without a slash in the
            // path the target stands alone.
            const size_t slash = current.rfind('/');
            current =
                (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
    }
    return current;
}

}  // namespace platform
