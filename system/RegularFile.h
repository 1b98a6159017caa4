#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "system/FileReplacement.h"

namespace sys {

// What stands at a path that is not a regular file, for a message: "a FIFO", "a folder",
// "a device", "a socket", "a symbolic link".
std::string KindOfFile(mode_t mode);

// Reads a whole file that must be a regular file. The open never blocks (a FIFO in the file's
// place would wait for a writer forever) and the type is checked before a byte is read, so a
// FIFO, a device or a folder is refused like a file that cannot be read. Throws
// "Cannot open file <path>" with the reason as the error's cause, also for a file larger than
// `maxBytes`.
std::vector<uint8_t> ReadRegularFile(const std::string& path, uint64_t maxBytes);

// The same file read piece by piece, for files too large to hold at once. The constructor
// checks as ReadRegularFile does and throws the same errors.
class RegularFileReader {
  public:
    RegularFileReader(const std::string& path, uint64_t maxBytes);
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    // The size when the file was opened.
    uint64_t size() const { return size_; }
    // Up to `capacity` bytes into `buffer`; 0 at the end. Throws with the reason, also for a
    // file that grows while it is read.
    size_t Read(void* buffer, size_t capacity);

  private:
    std::string path_;
    FileDescriptor file_;
    uint64_t size_ = 0;
    uint64_t done_ = 0;
};

// A tool's output file, written piece by piece and replaced as a whole on Commit (see
// FileReplacement). A path that is there and is not a regular file is refused before anything
// is written: a FIFO would block the writer, a device or a folder would lose its name and a
// link would be cut. Throws "Cannot write <path>: <the system's reason>".
class RegularFileWriter {
  public:
    explicit RegularFileWriter(const std::string& path);

    void Write(const void* data, size_t size);
    void Commit();

  private:
    [[noreturn]] void Fail();

    std::string path_;
    FileReplacement file_;
};

// Throws "Will not replace <path>: it is a FIFO, not a regular file" (or a device, a folder, a
// symbolic link...) when `path` is there and is not a regular file.
void CheckReplaceable(const std::string& path);

// The whole file at once, through a RegularFileWriter.
void WriteRegularFile(const std::string& path, const void* data, size_t size);

// The path with symbolic links in its last component followed, so a file replaced by rename
// lands at the link's target and the link stays. Relative targets count from the link's
// folder; a path that is not a link comes back unchanged.
std::string FollowFileLinks(const std::string& path);

}  // namespace sys
