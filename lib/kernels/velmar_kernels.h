// SPDX-License-Identifier: MIT
// What the three kernels (velmar_cchshl.cpp, velmar_redupil.cpp,
// velmar_ctansl.cpp) share: the limits of the exponential, the quiet
// comparisons of magnitudes and the reduction modulo pi.  Private to the
// library.
//
// Every step of the kernels is one binary64 operation in the current
// rounding mode; the fused steps are std::fma and nothing else is fused
// (build with -ffp-contract=off).  Comparisons that may meet a NaN are
// quiet by construction: made on the bit patterns of magnitudes, or after a
// quiet NaN test, so that no ordered comparison sees a NaN whatever
// instruction a compiler picks for it.
#ifndef VELMAR_KERNELS_H
#define VELMAR_KERNELS_H

#include "internal/math_config.h"
#include "internal/velmar_dispatch.h"
#include "exp/velmar_exp_tables.h"
#include "kernels/velmar_subrl_constants.h"

#include <cmath>

// The largest x whose e^x, and whose cosh x, is finite.
using velmar_exp_tables::COSH_MAX_ARG;
using velmar_exp_tables::EXP_MAX_ARG;

// |a| < |b|, |a| <= |b| and |a| > |b| on the bits of the magnitudes
// (abs_bits): false when either is NaN, and quiet.
static inline bool abs_less(double a, double b)
{
    return abs_bits(a) < abs_bits(b) && abs_bits(b) <= INF_BITS;
}

static inline bool abs_at_most(double a, double b)
{
    return abs_bits(a) <= abs_bits(b) && abs_bits(b) <= INF_BITS;
}

static inline bool abs_greater(double a, double b)
{
    return abs_bits(a) > abs_bits(b) && abs_bits(a) <= INF_BITS;
}

// x - t*pi, t the quotient x/DP1 rounded half away from zero (by adding or
// subtracting 0.5 and truncating), taken away in three fused steps as
// ((x - t*DP1) - t*DP2) - t*DP3.  Error bounds: the _redupil rows of
// tests/accuracy_bounds.csv.  The truncation is made in floating point, so
// no quotient passes through an integer that may not hold it: one of 2^52
// or more is whole already, and a NaN or infinite one gets t = 0, so NaN
// and +-inf come back unchanged without invalid.  Below 1 in magnitude
// t = 0 without the truncation, which without a rounding instruction
// (x86-64 before SSE4.1) is an integer conversion raising inexact for
// x = +-0; the +0 there in place of a truncation's -0 changes no result.
static inline double redupil(double x)
{
    double t = x / DP1;
    if (std::signbit(t) && t != 0.0)
        t = t - 0.5;
    else
        t = t + 0.5;
    if (abs_at_most(1.0, t) && abs_less(t, INFINITY))
        t = std::trunc(t);
    else
        t = 0.0;
    return std::fma(-t, DP3, std::fma(-t, DP2, std::fma(-t, DP1, x)));
}

// The exported kernel name, with parameters params, as impl args.  With
// VELMAR_FMA_DISPATCH impl is compiled a second time for processors with
// the fused multiply-add instruction (velmar_fma##name, flattened, so that
// the whole kernel, not a call to the generic one, is built that way), and
// the loader binds name to the build the processor can run; in the generic
// build for x86 std::fma is a call into the C library.  Without it, the one
// build uses std::fma as the target makes it.  Both give the same bits: a
// fused multiply-add has exactly one correctly rounded result, however it
// is computed.
#if defined(VELMAR_FMA_DISPATCH)
#define VELMAR_KERNEL(name, ret, params, args, impl)                                   \
    VELMAR_TARGET_FMA __attribute__((flatten)) static ret velmar_fma##name params \
    {                                                                                  \
        return impl args;                                                              \
    }                                                                                  \
    VELMAR_FMA_IFUNC(name, velmar_fma##name, impl)
#else
#define VELMAR_KERNEL(name, ret, params, args, impl) \
    extern "C" ret name params                       \
    {                                                \
        return impl args;                            \
    }
#endif

#endif  // VELMAR_KERNELS_H
