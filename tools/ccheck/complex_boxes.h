// SPDX-License-Identifier: MIT
// Seeded arguments in the boxes that exercise the complex functions, as
// the hyperbolic argument X + iY (a trigonometric function is called at
// Y - iX, whose i-multiple is X + iY): the same for the tests and the long
// check.
#ifndef VELMAR_COMPLEX_BOXES_H
#define VELMAR_COMPLEX_BOXES_H

#include "splitmix64.h"

#include <cmath>

namespace velmar_cx {

enum Box { BOX10, ZEROS, POLES, HUGE_Y, OVERFLOW_X, TINY, LARGE_X, BOX_COUNT };

inline const char *const BOX_NAMES[BOX_COUNT] = {"box10", "zeros", "poles", "huge_y",
                                                 "overflow_x", "tiny", "large_x"};

struct Arg {
    double x, y;
};

// +-2^u (1 + f), u uniform in [lo, hi] (subnormal where u < -1022).
inline double log_uniform(velmar_random::SplitMix64 &r, int lo, int hi)
{
    int u = lo + int(r.below(std::uint64_t(hi - lo + 1)));
    double v = std::ldexp(1.0 + r.unit(), u);
    return r.below(2) ? -v : v;
}

// The double nearest k pi/2 plus delta.
inline double near_half_pi(velmar_random::SplitMix64 &r, int kmax, int dlo, int dhi)
{
    long k = long(r.below(std::uint64_t(2 * kmax + 1))) - kmax;
    double base = double(k) * 0x1.921fb54442d18p+0;  // pi/2 to 53 bits, times k rounded
    if (r.below(4) == 0)
        return base;
    return base + log_uniform(r, dlo, dhi);
}

inline Arg box_arg(Box b, velmar_random::SplitMix64 &r)
{
    switch (b) {
    case BOX10:
        return {r.uniform(-10, 10), r.uniform(-10, 10)};
    case ZEROS:  // near the zeros of cos Y and sin Y, X moderate or small
        return {r.below(2) ? r.uniform(-10, 10) : log_uniform(r, -60, 0),
                near_half_pi(r, 40, -60, -8)};
    case POLES:  // X tiny, Y near k pi/2: the poles of tanh and coth
        return {r.below(8) == 0 ? 0.0 : log_uniform(r, -1074, -5), near_half_pi(r, 40, -60, -20)};
    case HUGE_Y:
        return {r.below(2) ? r.uniform(-10, 10) : log_uniform(r, -30, 3), log_uniform(r, 10, 1023)};
    case OVERFLOW_X:  // cosh and sinh overflow, the component may not
        return {(r.below(2) ? -1 : 1) * r.uniform(700, 1500), log_uniform(r, -1074, 2)};
    case TINY:
        return {log_uniform(r, -1074, -20), log_uniform(r, -1074, -20)};
    case LARGE_X:
        return {(r.below(2) ? -1 : 1) * r.uniform(10, 750), r.uniform(-10, 10)};
    default:
        return {0, 0};
    }
}

}  // namespace velmar_cx

#endif
