#pragma once

// A value in [-0.5, 0.499] in steps of 0.001, from the C library's rand().
// Seeding is the caller's business (srand of the time in seconds).
double RandomHalf();

// The mapping itself, for any non-negative generator output.
double RandomHalfFrom(int r);
