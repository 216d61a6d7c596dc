// SPDX-License-Identifier: MIT
// _expl (and _coshl, _sinhl in velmar_hyp.cpp): binary64 e^x, cosh x and
// sinh x, correctly rounded in whichever of the four rounding modes the
// caller has set.  The mode is
// never read: each result is decided by a rounding test made in it.
//
// Method (Ziv), in three levels.  A short fast path (velmar_exp_fast.inc:
// exp_fast_dd for e^x, hyp_fast_dd, hyp_far_dd and the polynomials for
// cosh and sinh, 2^-60.5 to 2^-66) gives y ~ h + l with a bound err on |y
// - (h + l)|.  If h + (l +
// err) and h + (l - err) round to the same double in the current mode,
// that double is y rounded, since rounding is monotone and err is padded
// by the rounding of those inner sums.  Otherwise the middle path, a full
// double-double evaluation (2^-70, 2^-69; velmar_exp_middle.h here,
// hyp_middle in velmar_hyp.cpp), with the same test.  Otherwise the
// accurate path in 128-bit fixed-point integer arithmetic
// (velmar_exp_accurate.cpp), to a relative 2^-124.
// e^x for 2^-54 <= |x| < 2^-26, whose hard cases come closer, has an exact
// path of its own (exp_tiny).
//
// Every floating-point step is binary64 in the current mode.  The fast
// paths come in two builds, which give the same bits: with std::fma for
// the products and their errors where the processor has the instruction,
// and without it (FMA = false) by Dekker's product on halves split by
// masking the significand, since std::fma in software is a long call;
// the rare paths use std::fma in both.  The files are compiled
// with -frounding-math, so that no step is folded at compile time in the
// default mode.  Flags and errno follow C99 Annex F: overflow raises
// FE_OVERFLOW and sets ERANGE; an inexact result that is tiny before
// rounding (below 2^-1022 in magnitude) raises FE_UNDERFLOW and sets
// ERANGE, also where it rounds to +-2^-1022 (sinh(+-0x0.fffffffffffffp-1022)
// upward and downward); nothing raises invalid (bar a signalling
// NaN argument) or division by zero.  No state, no run-time tables.
#include "internal/math_config.h"
#include "internal/velmar_dispatch.h"
#include "internal/velmar_internal.h"

#include "exp/velmar_exp_accurate.h"
#include "exp/velmar_exp_constants.h"
#include "exp/velmar_exp_fast.h"
#include "exp/velmar_exp_middle.h"
#include "exp/velmar_exp_range_errors.h"
#include "exp/velmar_exp_tables.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace velmar_exp_tables;
using namespace velmar_exp_fast;

namespace {

// e^x for 2^-54 <= |x| < 2^-26, where its hard cases lie closest to the
// rounding boundaries (e^x - 1 - x = x^2/2 + ... against the low bits of
// x).  x = xa + xb, xa the bits of x down to the spacing of the doubles
// next to 1 on its side (2^-52 above, 2^-53 below), cleared by integer
// masking: H = 1 + xa is exact and so is xb.  The rest, xb + x^2/2 +
// x^3/6 + x^4/24 (the next term below 2^-137), is a double-double (x^2/2
// exact by fma) within 2^-155 of its value, rounded to odd at 53 bits
// (sticky last bit), so that the one addition H + rho rounds in the
// current mode as the exact value would.
double exp_tiny(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    int lsb = static_cast<int>((u >> 52) & 0x7ff) - 1075;
    int n = (x > 0 ? -52 : -53) - lsb;  // low bits to clear, >= 26
    double xa = 0.0;
    if (n < 53) {
        std::uint64_t ua = u & ~((std::uint64_t(1) << n) - 1);
        std::memcpy(&xa, &ua, sizeof xa);
    }
    double xb = x - xa;
    double big = 1.0 + xa;
    double x2 = x * x;
    double x2e = std::fma(x, x, -x2);
    double c = 0.5 * x2;
    double ph = xb + c;
    double v = ph - xb;
    double pl = ((xb - (ph - v)) + (c - v)) + (0.5 * x2e + (x * x2) * (C3 + x * C4));
    double rh = ph + pl;
    double rl = (ph - rh) + pl;
    if (rl != 0) {
        if (rh == 0) {
            rh = rl;
        } else {
            std::uint64_t b;
            std::memcpy(&b, &rh, sizeof b);
            if ((rh < 0) != (rl < 0))
                --b;
            b |= 1;
            std::memcpy(&rh, &b, sizeof rh);
        }
    }
    return big + rh;
}

// e^x, the middle path.  x = (1024 E + j) L + r, e^x = 2^E T_j e^r with T_j =
// 2^(j/1024) and e^r as above; the error is below 2^-74.4 + 2^-77.9 +
// 2^-100 < 2^-74.2 of T_j, at most 2^-73.2 absolute for T_j e^r < 2:
// EPS_EXP allows 2^-70 (proofs/exp_middle.gappa, proofs/exp_middle.sollya).
// The result is normal for x > EXP_NORMAL_ARG; below, and
// where the test fails, the accurate path.
template <bool FMA>
inline __attribute__((always_inline)) double exp_middle(double x)
{
    Reduced r = reduce<FMA>(x);
    double h, l, y;
    int E;
    table_times<FMA>(r.k, r.s, poly<FMA>(r.s, r.rl), h, l, E);
    if (round_test(h, l, EPS_EXP, y))
        return scale(y, E);
    return exp_accurate(x);
}

// e^x: the short fast path (exp_fast) for 2^-12 <= |x| < 708.2505, where it
// fails the middle one (exp_middle), then the accurate one; the special
// cases and the rest of the range as below.
template <bool FMA>
inline __attribute__((always_inline)) double exp_impl(double x)
{
    if (in_exp_fast_range(x)) {
        double y;
        if (__builtin_expect(exp_fast<FMA>(x, y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return exp_middle<FMA>(x);
    }
    if (x != x)
        return x + x;
    double a = std::fabs(x);
    if (a >= HYP_TINY && x <= EXP_MAX_ARG && x >= EXP_NORMAL_ARG)
        return exp_middle<FMA>(x);
    if (a < EXP_TINY)
        return 1.0 + x;
    if (a < HYP_TINY)
        return exp_tiny(x);
    if (x > EXP_MAX_ARG)
        return a == INFINITY ? x : overflow(1.0);
    if (x < EXP_MIN_ARG) {
        if (a == INFINITY)
            return 0.0;
        volatile double tiny = 0x1p-1022;  // 2.2250738585072014e-308
        errno = ERANGE;
        return tiny * tiny;
    }
    return exp_accurate(x);
}

// e^x and 0.5 / e^x for _cchshl (internal/velmar_internal.h).
template <bool FMA>
inline __attribute__((always_inline)) velmar_exp_pair exp_half_recip(double x)
{
    double e = exp_impl<FMA>(x);
    return {e, 0.5 / e};
}

}  // namespace

// It stands in for the platform's own function, so the shared library
// exports it beside the kernels (VELMAR_API in the public header).  With
// VELMAR_FMA_DISPATCH the fast paths are built a second time for
// processors with the fused multiply-add instruction and the loader binds
// each name to the build the processor can run; both give the same bits.
// Without it, the one build uses std::fma as the target makes it
// (TARGET_HAS_FMA).
#if defined(VELMAR_FMA_DISPATCH)

VELMAR_TARGET_FMA velmar_exp_pair velmar_exp_half_recip_fma(double x)
{
    return exp_half_recip<true>(x);
}
velmar_exp_pair velmar_exp_half_recip_generic(double x) { return exp_half_recip<false>(x); }

namespace {
VELMAR_TARGET_FMA double exp_fma(double x) { return exp_impl<true>(x); }
double exp_generic(double x) { return exp_impl<false>(x); }
}  // namespace

VELMAR_FMA_IFUNC(_expl, exp_fma, exp_generic);

// The build the resolvers of _expl, _coshl and _sinhl bind (all three test
// the same feature).
extern "C" const char *velmar_exp_build(void)
{
    return fma_build_name(_expl_resolver() == exp_fma);
}

#else

velmar_exp_pair velmar_exp_half_recip(double x) { return exp_half_recip<TARGET_HAS_FMA>(x); }

extern "C" double _expl(double x) { return exp_impl<TARGET_HAS_FMA>(x); }
extern "C" const char *velmar_exp_build(void) { return fma_build_name(TARGET_HAS_FMA); }

#endif

// The build without fma under a name of its own, for the tests on every
// processor.
extern "C" double velmar_exp_nofma(double x) { return exp_impl<false>(x); }
