/*
 * Rewrites the environment variable in place, so SettingsRootFolder later reads an absolute path:
 * "conf" in /home/u becomes /home/u/conf.
 */
#include "settings/SettingsFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace settings {

void AnchorSettingsFolder() {
    const char* folder = std::getenv("QUINDLE_SETTINGS_DIR");
    if (folder == nullptr || folder[0] == '\0' || folder[0] == '/') {
        return;
    }
    // Given a null buffer, getcwd allocates the result, hence the free.
    char* here = getcwd(nullptr, 0);
    if (here == nullptr) {
        return;
    }
    const std::string absolute = std::string(here) + "/" + folder;
    std::free(here);
    setenv("QUINDLE_SETTINGS_DIR", absolute.c_str(), 1);
}

}  // namespace settings
