/*
 * Maps rand() output to thousandths centred near zero.
 */
#include "math/RandomHalf.h"

#include <cstdlib>

double RandomHalfFrom(int r) {
    // For example, r = 1234 leaves 234 and gives -0.266.
    return (r % 1000) * 0.001 - 0.5;
}

double RandomHalf() {
    return RandomHalfFrom(std::rand());
}
