/*
 * Reads and writes whole files while refusing folders, devices, FIFOs and the like. Reading opens
 * the path, checks kind and size on the open descriptor, then hands out bytes until a read returns
 * 0. Writing checks what stands at the path, passes the bytes to a replacement file and puts it in
 * place with Commit. Failures in both directions leave as exceptions.
 */
#include "system/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "system/ErrorWithCause.h"

namespace sys {

namespace {

ErrorWithCause CannotOpen(const std::string& path, const std::string& why) {
    return ErrorWithCause("Cannot open file " + path, path + ": " + why);
}

}  // namespace

std::string KindOfFile(mode_t mode) {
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
    // Comes up only for a mode from lstat; the reader's fstat sees the file a link led to.
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    return "not a regular file";
}

// O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, so the check below gets to
// refuse it.
RegularFileReader::RegularFileReader(const std::string& path, uint64_t maxBytes)
    : path_(path), file_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    if (file_.get() < 0) {
        throw CannotOpen(path, std::strerror(errno));
    }
    struct stat info {};
    if (fstat(file_.get(), &info) != 0) {
        throw CannotOpen(path, std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw CannotOpen(path,
                         std::string("it is ") + KindOfFile(info.st_mode) + ", not a regular file");
    }
    if (uint64_t(info.st_size) > maxBytes) {
        throw CannotOpen(path, "it is larger than " + std::to_string(maxBytes) + " bytes");
    }
    size_ = uint64_t(info.st_size);
}

// With a size of 10, a large buffer asks for 11 bytes: 10 are accepted, 11 throw. A file that
// shrank just ends early.
size_t RegularFileReader::Read(void* buffer, size_t capacity) {
    // A regular file never blocks; reading goes one byte past the size it had, to notice a
    // file that grows meanwhile.
    const size_t wanted = size_t(std::min<uint64_t>(capacity, size_ + 1 - done_));
    ssize_t count;
    do {
        count = read(file_.get(), buffer, wanted);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        throw CannotOpen(path_, std::strerror(errno));
    }
    done_ += uint64_t(count);
    if (done_ > size_) {
        throw CannotOpen(path_, "it grew while it was read");
    }
    return size_t(count);
}

std::vector<uint8_t> ReadRegularFile(const std::string& path, uint64_t maxBytes) {
    RegularFileReader file(path, maxBytes);
    // The spare byte leaves room for the read that finds the end; a full buffer would ask for 0
    // bytes and miss growth.
    std::vector<uint8_t> bytes(size_t(file.size()) + 1);
    size_t done = 0;
    while (size_t count = file.Read(bytes.data() + done, bytes.size() - done)) {
        done += count;
    }
    bytes.resize(done);
    return bytes;
}

// A missing file passes. lstat looks at the link itself, so a symbolic link is refused, even one
// to a regular file.
void CheckReplaceable(const std::string& path) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        throw std::runtime_error("Will not replace " + path + ": it is " +
                                 KindOfFile(existing.st_mode) + ", not a regular file");
    }
}

// The comma runs the check before file_ is constructed.
RegularFileWriter::RegularFileWriter(const std::string& path)
    : path_(path), file_((CheckReplaceable(path), path)) {
    if (!file_.ok()) {
        Fail();
    }
}

void RegularFileWriter::Fail() {
    throw std::runtime_error("Cannot write " + path_ + ": " + file_.why());
}

void RegularFileWriter::Write(const void* data, size_t size) {
    if (!file_.Write(data, size)) {
        Fail();
    }
}

void RegularFileWriter::Commit() {
    if (!file_.Commit()) {
        Fail();
    }
}

void WriteRegularFile(const std::string& path, const void* data, size_t size) {
    RegularFileWriter file(path);
    file.Write(data, size);
    file.Commit();
}

// A relative target counts from the link's folder: "/a/link" to "b/c" gives "/a/b/c". A dangling
// link yields its missing target.
std::string FollowFileLinks(const std::string& path) {
    std::string current = path;
    // As many steps as the system itself follows before it gives up.
    for (int step = 0; step < 40; ++step) {
        char target[PATH_MAX];
        const ssize_t size = readlink(current.c_str(), target, sizeof target - 1);
        // Not a link, or not readable as one: the walk ends here.
        if (size < 0) {
            return current;
        }
        const std::string next(target, size_t(size));
        if (!next.empty() && next[0] == '/') {
            current = next;
        } else {
            const size_t slash = current.rfind('/');
            current =
                (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + next;
        }
    }
    return current;
}

}  // namespace sys
