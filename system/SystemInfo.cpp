#include "system/SystemInfo.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace sys {

uint64_t TotalPhysicalMemory() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        return 0;
    }
    return uint64_t(info.totalram) * info.mem_unit;
}

void RaiseProcessPriority() {
    // An unprivileged process may not go below its current nice value; root may go up to -10,
    // which mirrors a "high" class without starving the desktop.
    int current = getpriority(PRIO_PROCESS, 0);
    for (int nice = -10; nice < current; ++nice) {
        if (setpriority(PRIO_PROCESS, 0, nice) == 0) {
            return;
        }
    }
}

std::string ExecutableFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return "";
    }
    std::string path(buffer.data(), size_t(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

bool SetCurrentFolder(const std::string& folder) {
    return chdir(folder.c_str()) == 0;
}

}  // namespace sys
