#include "tools/datpack/DatWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "platform/ErrorWithCause.h"
#include "platform/RegularFile.h"

namespace {

constexpr size_t kNameSize = 64;

}  // namespace

void AppendInt32(std::vector<uint8_t>& bytes, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
}

void AppendFloat(std::vector<uint8_t>& bytes, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(bytes, bits);
}

DatEntry ImageEntry(const std::string& name, const std::vector<uint8_t>& jpeg) {
    DatEntry entry{name, {}};
    AppendInt32(entry.payload, static_cast<int32_t>(jpeg.size()));
    entry.payload.insert(entry.payload.end(), jpeg.begin(), jpeg.end());
    return entry;
}

DatEntry MeshEntry(const std::string& name, const std::vector<Vector3>& vertices,
                   const std::vector<std::array<int32_t, 3>>& faces) {
    DatEntry entry{name, {}};
    AppendInt32(entry.payload, static_cast<int32_t>(vertices.size()));
    AppendInt32(entry.payload, static_cast<int32_t>(faces.size()));
    for (const Vector3& v : vertices) {
        AppendFloat(entry.payload, v.x);
        AppendFloat(entry.payload, v.y);
        AppendFloat(entry.payload, v.z);
    }
    for (const auto& face : faces) {
        for (int32_t index : face) {
            AppendInt32(entry.payload, index);
        }
    }
    return entry;
}

DatEntry EmptyEntry(const std::string& name) {
    return DatEntry{name, {}};
}

std::vector<uint8_t> EncodeDatFile(const std::vector<DatEntry>& entries) {
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, static_cast<int32_t>(entries.size()));
    for (const DatEntry& entry : entries) {
        if (entry.name.size() > kNameSize) {
            throw std::runtime_error("Entry name longer than 64 bytes: " + entry.name);
        }
        if (entry.name.find('\0') != std::string::npos) {
            throw std::runtime_error("Entry name holds a zero byte");
        }
        bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
        bytes.insert(bytes.end(), kNameSize - entry.name.size(), 0);
    }
    for (const DatEntry& entry : entries) {
        bytes.insert(bytes.end(), entry.payload.begin(), entry.payload.end());
    }
    return bytes;
}

void WriteDatFile(const std::string& path, const std::vector<DatEntry>& entries) {
    WriteFileBytes(path, EncodeDatFile(entries));
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    // An entry's length is a 32-bit signed number; a FIFO or a device is never read at all.
    return platform::ReadRegularFile(path, uint64_t(INT32_MAX));
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        // Renaming over a link would cut it, over a device would take its name.
        throw std::runtime_error("Will not replace " + path + ": it is not a regular file");
    }
    const std::string partial = path + ".partial";
    unlink(partial.c_str());  // a leftover of an interrupted run, or a link someone put there
    const int fd =
        open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw platform::ErrorWithCause("Cannot write file " + path,
                                       partial + ": " + std::strerror(errno));
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        done += size_t(count);
    }
    const int writeError = done == bytes.size() ? 0 : (errno != 0 ? errno : ENOSPC);
    if (close(fd) != 0 || writeError != 0 || rename(partial.c_str(), path.c_str()) != 0) {
        const int error = writeError != 0 ? writeError : errno;
        unlink(partial.c_str());
        throw platform::ErrorWithCause("Cannot write file " + path,
                                       path + ": " + std::strerror(error));
    }
}
