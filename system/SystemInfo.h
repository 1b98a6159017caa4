#pragma once

#include <cstdint>
#include <string>

namespace sys {

// Total physical memory in bytes, as the kernel reports it.
uint64_t TotalPhysicalMemory();

// Raises the process's scheduling priority as far as an unprivileged user may. Best effort.
void RaiseProcessPriority();

// The folder of the running executable, with its trailing separator.
std::string ExecutableFolder();

// Makes the folder the current one; false when that fails.
bool SetCurrentFolder(const std::string& folder);

}  // namespace sys
