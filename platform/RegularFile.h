#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads a whole file that must be a regular file. The open never blocks (a FIFO in the file's
// place would wait for a writer forever) and the type is checked before a byte is read, so a
// FIFO, a device or a folder is refused like a file that cannot be read. Throws
// "Cannot open file <path>" with the reason as the error's cause, also for a file larger than
// `maxBytes`.
std::vector<uint8_t> ReadRegularFile(const std::string& path, uint64_t maxBytes);

// The path with symbolic links in its last component followed, so a file replaced by rename
// lands at the link's target and the link stays. Relative targets count from the link's
// folder; a path that is not a link comes back unchanged.
std::string FollowFileLinks(const std::string& path);

}  // namespace platform
