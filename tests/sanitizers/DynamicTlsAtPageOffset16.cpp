// Ends a process whose dynamic TLS block starts 16 bytes into a page, with the leak check on.
//
// The __tls_get_addr interceptor of the sanitizer runtime up to GCC 13 and LLVM 16 takes such a
// block for one of glibc 2.19 to 2.24, which kept the block's start and size in the 16 bytes
// before it, and reads them from there. Since glibc 2.25 those bytes are the allocator's own
// chunk header, so the leak checker scans a made-up range at exit and its thread tracer dies
// ("Tracer caught signal 11"). A block lands there by chance once in a few hundred runs of any
// GL program (Mesa's driver libraries use dynamic TLS); this program puts it there every time.
// It passes only under ASAN_OPTIONS=intercept_tls_get_addr=0, the workaround ./dev test uses.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Freed blocks are handed out again at once, so the next allocation can be placed.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using Counter = int* (*)();
    auto counter = reinterpret_cast<Counter>(dlsym(library, "ThreadLocalCounter"));
    if (counter == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    // glibc allocates the library's block, an int, with malloc(sizeof(int)) on the first call.
    // Blocks of that size that start 16 bytes into a page are given back last, so the block and
    // the few allocations glibc makes before it take them.
    std::vector<void*> kept;
    std::vector<void*> placed;
    kept.reserve(1 << 16);
    while (placed.size() < 4 && kept.size() < kept.capacity()) {
        void* block = std::malloc(sizeof(int));
        (reinterpret_cast<uintptr_t>(block) % 4096 == 16 ? placed : kept).push_back(block);
    }
    for (void* block : placed) {
        std::free(block);
    }
    const uintptr_t offset = reinterpret_cast<uintptr_t>(counter()) % 4096;
    for (void* block : kept) {
        std::free(block);
    }
    if (offset != 16) {
        std::fprintf(stderr, "the TLS block starts %zu bytes into its page, not 16\n",
                     size_t(offset));
        return 1;
    }
    return 0;
}
