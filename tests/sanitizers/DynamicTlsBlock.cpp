// A library's thread-local variable that glibc keeps in a block it allocates with malloc on first
// use: the dynamic TLS of a library loaded with dlopen, as Mesa's driver libraries are.
extern "C" __attribute__((visibility("default"))) int* ThreadLocalCounter() {
    static thread_local int counter = 0;
    return &counter;
}
