#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property is a finding like a crash: say which one, then abort so that libFuzzer
// keeps the input that broke it.
inline void Check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}
