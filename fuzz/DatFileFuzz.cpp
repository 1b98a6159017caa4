// Data containers as they come from disk: any bytes must load or be refused with a message,
// never read outside the file, never store outside the 100 slots.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "FuzzCheck.h"
#include "assets/DatFile.h"

namespace {

// The reader takes a file name, so every input goes through one scratch file of this process.
std::string scratchFile;

void RemoveScratchFile() {
    unlink(scratchFile.c_str());
}

void WriteScratchFile(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(scratchFile.c_str(), "wb");
    Check(file != nullptr, "the scratch file opens");
    Check(size == 0 || std::fwrite(data, 1, size, file) == size, "the scratch file is written");
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/quindle-fuzz-dat-XXXXXX";
    int fd = mkstemp(pattern);
    Check(fd >= 0, "a scratch file can be made");
    close(fd);
    scratchFile = pattern;
    std::atexit(RemoveScratchFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteScratchFile(data, size);
    try {
        DatFile container(scratchFile);
        Check(container.names().size() <= size_t(DatFile::kMaxEntries), "at most 100 entries");
        for (const std::string& name : container.names()) {
            Check(name.size() <= 64, "names fit their 64-byte field");
            if (const Bitmap* bitmap = container.GetBitmap(name)) {
                Check(bitmap->width > 0 && bitmap->height > 0, "a decoded picture has pixels");
                Check(bitmap->rgb.size() == size_t(bitmap->width) * size_t(bitmap->height) * 3,
                      "a picture holds three bytes per pixel");
            }
        }
    } catch (const std::exception& error) {
        Check(error.what()[0] != '\0', "a refusal carries a message");
    }
    return 0;
}
