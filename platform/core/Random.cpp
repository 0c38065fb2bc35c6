#include "platform/core/Random.h"

#include <cstdint>

namespace {
// Unsigned 32-bit arithmetic gives the modulo-2^32 wrap for free.
uint32_t s_state = 1;
} // namespace

void RandSeed(unsigned seed) {
    s_state = static_cast<uint32_t>(seed);
}

int Rand() {
    s_state = s_state * 214013u + 2531011u;
    return static_cast<int>((s_state >> 16) & 0x7FFFu);
}
