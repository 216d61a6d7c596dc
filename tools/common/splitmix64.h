// SPDX-License-Identifier: MIT
// splitmix64: a 64-bit state stepped by a constant and mixed; the same
// sequence on every platform, for seeded arguments that must not depend on
// the C++ library's distributions.
#ifndef VELMAR_SPLITMIX64_H
#define VELMAR_SPLITMIX64_H

#include <cstdint>

namespace velmar_random {

// The mix of one state.
inline std::uint64_t mix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

struct SplitMix64 {
    std::uint64_t s;
    std::uint64_t next()
    {
        s += 0x9E3779B97F4A7C15u;
        return mix(s);
    }
    // Uniform in [0, n).
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // Uniform in [0, 1), 53 random bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

}  // namespace velmar_random

#endif
