// SPDX-License-Identifier: MIT
// _cchshl: cosh x and sinh x from one exponential.

#include "internal/math_config.h"
#include "internal/velmar_dispatch.h"
#include "internal/velmar_internal.h"
#include "kernels/velmar_kernels.h"
#if defined(VELMAR_OWN_EXP)
#include "exp/velmar_exp_fast.h"
#endif

#include <cmath>
#include <cstdint>

// e = _expl(x) and ei = 0.5/e, each rounded once: from our own
// exponential directly (velmar_exp_half_recip, in the caller's build)
// where it is built, else from _expl.
template <bool FMA>
static inline void exp_and_half_recip(double x, double &e, double &ei)
{
#if defined(VELMAR_OWN_EXP) && defined(VELMAR_FMA_DISPATCH)
    velmar_exp_pair p = FMA ? velmar_exp_half_recip_fma(x) : velmar_exp_half_recip_generic(x);
    e = p.e;
    ei = p.ei;
#elif defined(VELMAR_OWN_EXP)
    velmar_exp_pair p = velmar_exp_half_recip(x);
    e = p.e;
    ei = p.ei;
#else
    e = _expl(x);
    ei = 0.5 / e;
#endif
}

// cosh x into *c and sinh x into *s, sinh stored first (so that c == s
// holds cosh x above 0.5).  |x| <= 0.5: _coshl and _sinhl.  Otherwise one
// exponential e and ei = 0.5/e give (e^x +- e^-x)/2 as fma(e, 0.5, +-ei);
// for EXP_MAX_ARG < x < inf, where e^x overflows but cosh and sinh do not
// up to COSH_MAX_ARG, both are (h*0.5)*h with h = e^(x/2).  Error bounds:
// the _cchshl rows of tests/accuracy_bounds.csv.  NaN fails the first test
// and goes through the exponential; +-inf give +inf and +-inf.
template <bool FMA>
__attribute__((noinline)) static void cchshl_cases(double x, double *c, double *s)
{
    if (abs_at_most(x, 0.5)) {
        *c = _coshl(x);
        *s = _sinhl(x);
    } else if (!std::signbit(x) && abs_greater(x, EXP_MAX_ARG) && abs_less(x, INFINITY)) {
        double h = _expl(x * 0.5);
        double e = (h * 0.5) * h;
        *s = e;
        *c = e;
    } else {
        double e, ei;
        exp_and_half_recip<FMA>(x, e, ei);
        *s = std::fma(e, 0.5, -ei);
        *c = std::fma(e, 0.5, ei);
    }
}

// cchshl_cases with the fast path of our own e^x (velmar_exp_fast.h)
// inlined first for 0.5 < |x| <= FAST_EXP_MAX: the same e, the same
// steps, so the same bits.
template <bool FMA>
static inline void cchshl(double x, double *c, double *s)
{
#if defined(VELMAR_OWN_EXP)
    // 0.5 < |x| <= the end of the fast path's domain, on the bits of |x|.
    static constexpr std::uint64_t ABOVE_HALF = bits_of(0.5) + 1;  // 0.50000000000000011
    double e;
    if (abs_bits(x) - ABOVE_HALF <= velmar_exp_fast::FAST_EXP_MAX_BITS - ABOVE_HALF &&
        velmar_exp_fast::exp_fast<FMA>(x, e)) {
        double ei = 0.5 / e;
        *s = std::fma(e, 0.5, -ei);
        *c = std::fma(e, 0.5, ei);
        return;
    }
#endif
    cchshl_cases<FMA>(x, c, s);
}

// The entry point, in two builds as VELMAR_KERNEL makes them
// (velmar_kernels.h), here of the template over the fast path's build.
#if defined(VELMAR_FMA_DISPATCH)

VELMAR_TARGET_FMA __attribute__((flatten)) static void cchshl_fma(double x, double *c, double *s)
{
    cchshl<true>(x, c, s);
}

static void cchshl_generic(double x, double *c, double *s)
{
    cchshl<false>(x, c, s);
}

VELMAR_FMA_IFUNC(_cchshl, cchshl_fma, cchshl_generic);

// The build the loader bound (the resolvers of _redupil and _ctansl test
// the same feature).
extern "C" const char *velmar_kernels_build(void)
{
    return fma_build_name(_cchshl_resolver() == cchshl_fma);
}

#else

extern "C" void _cchshl(double x, double *c, double *s)
{
    cchshl<TARGET_HAS_FMA>(x, c, s);
}

extern "C" const char *velmar_kernels_build(void)
{
    return fma_build_name(TARGET_HAS_FMA);
}

#endif
