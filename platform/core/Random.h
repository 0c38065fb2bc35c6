#pragma once
// The one pseudo-random generator of the program: a linear congruential
// generator with a 15-bit output. Every random draw in the system comes from
// here (never std::rand), so a seeded run reproduces exactly on every
// platform. Plain static state: used from the UI thread only.

constexpr int RAND_RANGE_MAX = 32767;

// Restarts the stream. Before any call the stream is the one for seed 1.
void RandSeed(unsigned seed);

// The next value of the stream, 0 to RAND_RANGE_MAX.
int Rand();
