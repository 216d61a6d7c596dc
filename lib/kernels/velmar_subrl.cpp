// SPDX-License-Identifier: MIT
// Binary64 kernels of the complex functions: the hyperbolic pair, the
// reduction modulo pi and the power series of the tan/cot denominator.
//
// Every step is one binary64 operation in the current rounding mode; the
// fused steps are std::fma and nothing else is fused (build with
// -ffp-contract=off).  Comparisons that may meet a NaN are quiet by
// construction: made on the bit patterns of magnitudes, or after a quiet
// NaN test, so that no ordered comparison sees a NaN whatever instruction
// a compiler picks for it.

#include "internal/math_config.h"
#include "internal/velmar_dispatch.h"
#include "internal/velmar_internal.h"
#include "kernels/velmar_subrl_constants.h"
#if defined(VELMAR_OWN_EXP)
#include "exp/velmar_exp_fast.h"
#endif

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// Largest x whose exponential is finite.
static constexpr double EXP_MAX_ARG = 0x1.62e42fefa39efp+9;  // 709.782712893384

// Largest x whose hyperbolic cosine is finite.
static constexpr double COSH_MAX_ARG = 0x1.633ce8fb9f87dp+9;  // 710.4758600739439

// DBL_MAX / 2^512 and half its ulp, for the value of an overflow.
static constexpr double SCALED_DBL_MAX = 0x1.fffffffffffffp+511;  // 1.3407807929942596e154
static constexpr double SCALED_HALF_ULP = 0x1p+458;               // 7.307508186654515e137

// |a| < |b|, |a| <= |b| and |a| > |b|, false when either is NaN.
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

// The value an overflowing positive result takes in the current rounding
// mode: +inf rounding to nearest or upward, DBL_MAX down or toward zero.
// It is read off the same rounding 2^512 lower, where nothing overflows:
// SCALED_DBL_MAX plus half its ulp is a tie between it and 2^512, which
// goes up to the even 2^512 rounding to nearest or upward, and stays
// rounding down or toward zero.  The half ulp is read through a volatile,
// so the sum is made at run time in the caller's mode: a compiler that
// does not honour -frounding-math on its target (Clang 14 on aarch64 and
// riscv64) would otherwise fold it rounding to nearest.
static inline double overflow_value()
{
    volatile double half_ulp = SCALED_HALF_ULP;
    double s = SCALED_DBL_MAX + half_ulp;
    return s == 0x1p+512 ? std::numeric_limits<double>::infinity() : DBL_MAX;
}

// p * y rounded, for p, y >= 0, without raising overflow.  Below 2^511
// times 2^512 the product is far from overflowing; otherwise it is formed
// at a scale of 2^-512, where it is rounded as the product itself would be,
// and one beyond DBL_MAX becomes overflow_value().  NaN and infinite
// factors give the product as it stands.
static inline double quiet_product(double p, double y)
{
    if (abs_bits(p) < abs_bits(0x1p+511) && abs_bits(y) <= abs_bits(0x1p+512))
        return p * y;
    double q = (p * 0x1p-512) * y;
    if (abs_bits(q) < abs_bits(0x1p+512) || abs_bits(q) >= INF_BITS)
        return q * 0x1p+512;
    return overflow_value();
}

// e = _expl(x) and ei = 0.5/e: with the library's own exponential, from
// it directly (internal/velmar_internal.h), in the build of the caller.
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

// cosh x and sinh x.  For |x| <= 0.5 the platform's cosh and sinh; above,
// one exponential e and ei = 0.5/e give (e^x -+ e^-x)/2 as fma(e, 0.5, -+ei),
// sinh stored first.  Beyond 709.78 e^x overflows while cosh and sinh do
// not until 710.4759: there both are (h*0.5)*h with h = e^(x/2).  A NaN
// fails the first test and goes through the exponential.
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

// The same, with the fast path of our own exponential inlined first for
// 0.5 < |x| < 708.2505 (velmar_exp_fast.h): the same e, the same steps.
template <bool FMA>
static inline void cchshl(double x, double *c, double *s)
{
#if defined(VELMAR_OWN_EXP)
    // 0.5 < |x| <= the end of the fast path's domain, on the bits of |x|.
    static constexpr std::uint64_t ABOVE_HALF = 0x3fe0000000000001u;  // 0.50000000000000011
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

// x - t*pi with t = x/DP1 rounded by adding 0.5 (to +-0 and positive
// quotients) or subtracting it, and truncating, taken away as
// ((x - t*DP1) - t*DP2) - t*DP3 in three fused steps.  The truncation is
// done in floating point, so no quotient goes through an integer that may
// not hold it: one of 2^52 or more is whole already and is the multiple as
// it stands, and a NaN or infinite one gets the multiple 0, so NaN and
// +-inf come back unchanged and no invalid flag is raised.  Below 1 in
// magnitude the multiple is 0 without the truncation: on targets without a
// rounding instruction (x86-64 before SSE4.1) it is an integer conversion,
// which would raise inexact for the exact result of x = +-0.  The +0 in
// place of the -0 a truncation gives for small negative x changes no
// result: the three steps leave a non-zero x as it is with either zero.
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

// Whether the term t is not negligible beside the sum d = d' + t, that
// is whether |t / d| rounded is above SERIES_EPS (a NaN quotient is not),
// decided without forming a quotient that is NaN, infinite, or raises
// anything but inexact.  A NaN t makes d NaN too, so the one NaN test is on
// d, and the ordered comparisons after it see no NaN.  t/0 and inf/d are
// above the bound; 0/d, 0/0, d/inf and inf/inf are not.  For
// |d| >= SERIES_MIN_SUM the products of |d| by the two bounds are normal,
// each within a relative 2^-52 of its exact value in any rounding mode: |t|
// above the upper product puts the exact quotient above the double after
// SERIES_EPS, so it rounds above it; |t| below the lower product puts the
// quotient below SERIES_EPS, so it cannot round above.  The quotient is
// formed only between the two products, and for a smaller sum unless |t|
// exceeds 2^1000 |d|, so it is always a normal number.
static inline bool not_negligible(double t, double d)
{
    if (std::isnan(d))
        return false;
    double a = std::fabs(t);
    double b = std::fabs(d);
    if (b == INFINITY)
        return false;
    if (std::isgreaterequal(b, SERIES_MIN_SUM)) {
        if (std::isgreater(a, b * SERIES_EPS_ABOVE))
            return true;
        if (std::isless(a, b * SERIES_EPS_BELOW))
            return false;
    } else if (a == 0.0) {
        return false;
    } else if (b == 0.0 || std::isgreater(a, b * 0x1p+1000)) {
        return true;
    }
    return std::isgreater(std::fabs(t / d), SERIES_EPS);
}

// The power series of cosh(2|Im z|) - cos r, r = redupil(2|Re z|): with
// X = r^2 and Y = (2 Im z)^2 the sum over k >= 1 of (Y^k - (-1)^k X^k)/(2k)!,
// two terms a pass, powers and factorial as running products.  The
// factorial is the one serial chain: its factors rn + 1 .. rn + 4 are exact
// small integers formed beside it, with rn advanced by 4 a pass.  The loop
// goes on while either term of the pass is above SERIES_EPS times the sum;
// the second term is looked at only when the first is negligible.
// Pass 43 is the last.  Its 171! overflows: to +inf rounding to nearest or
// upward, and its second term is not added; to DBL_MAX rounding down or
// toward zero, and the second term is added over DBL_MAX.  That pass forms
// its products with quiet_product, which gives the same values without the
// overflow flag.
// A sum that overflows with Im z finite means cosh(2 Im z) dwarfs cos r,
// and that is the result; beyond COSH_MAX_ARG it overflows too (+inf, or
// DBL_MAX when rounding down or toward zero).  Where the powers of Y are
// sure to overflow (|Im z| > SERIES_MAX_IM, r^2 small) that result is
// given without running the series, for every |Im z| whose doubling
// stays finite.  So a finite argument raises neither
// invalid nor overflow unless its real part is so large that the reduction
// leaves r far outside pi/2.
static inline double ctansl(velmar_complex z)
{
    double x = std::fabs(z.real() + z.real());
    x = redupil(x);
    x = x * x;
    if (abs_greater(z.imag(), SERIES_MAX_IM) && abs_less(z.imag(), 0x1p+1023) &&
        abs_less(x, REDUCED_SQ_MAX)) {
        if (abs_at_most(z.imag(), 0.5 * COSH_MAX_ARG))
            return _coshl(std::fabs(z.imag() + z.imag()));
        return overflow_value();
    }
    double y = std::fabs(z.imag() + z.imag());
    y = y * y;

    double x2 = 1.0;
    double y2 = 1.0;
    double f = 1.0;
    double rn = 0.0;
    double d = 0.0;
    for (int pass = 1;; ++pass) {
        bool last = pass == MAX_PASSES;
        f = f * (rn + 1.0);
        f = f * (rn + 2.0);
        x2 = x2 * x;
        y2 = last ? quiet_product(y2, y) : y2 * y;
        double t = (y2 + x2) / f;
        d = d + t;
        if (last) {
            f = quiet_product(quiet_product(f, rn + 3.0), rn + 4.0);
            if (abs_bits(f) != INF_BITS) {
                x2 = x2 * x;
                y2 = quiet_product(y2, y);
                d = d + (y2 - x2) / f;
            }
            break;
        }
        bool more = not_negligible(t, d);

        f = f * (rn + 3.0);
        f = f * (rn + 4.0);
        rn = rn + 4.0;
        x2 = x2 * x;
        y2 = y2 * y;
        t = (y2 - x2) / f;
        d = d + t;
        if (!(more || not_negligible(t, d)))
            break;
    }

    // The powers of Y overflowed: to +inf, and the sum with them, when
    // rounding to nearest or upward; rounding down or toward zero they stop
    // at DBL_MAX and the sum comes out finite but far too small.
    bool overflowed = abs_bits(d) == INF_BITS ? !std::signbit(d) : y2 == DBL_MAX;
    if (overflowed && abs_less(z.imag(), INFINITY)) {
        y = std::fabs(z.imag() + z.imag());
        if (abs_at_most(y, COSH_MAX_ARG))
            return _coshl(y);
        return abs_bits(d) == INF_BITS ? d : y2;
    }
    return d;
}

// The entry points.  With VELMAR_FMA_DISPATCH the kernels are compiled a
// second time for processors with the fused multiply-add instruction
// (flattened, so that the whole kernel, not a call to the generic one, is
// built that way), and the loader binds each name once to the build the
// processor can run; in the generic build for x86 std::fma is a call into
// the C library.  Without it, the one build uses std::fma as the target
// makes it (TARGET_HAS_FMA).  Both give the same bits: a fused
// multiply-add has exactly one correctly rounded result, however it is
// computed.
#if defined(VELMAR_FMA_DISPATCH)

VELMAR_TARGET_FMA __attribute__((flatten)) static void cchshl_fma(double x, double *c, double *s)
{
    cchshl<true>(x, c, s);
}

static void cchshl_generic(double x, double *c, double *s)
{
    cchshl<false>(x, c, s);
}

VELMAR_TARGET_FMA __attribute__((flatten)) static double redupil_fma(double x)
{
    return redupil(x);
}

VELMAR_TARGET_FMA __attribute__((flatten)) static double ctansl_fma(velmar_complex z)
{
    return ctansl(z);
}

VELMAR_FMA_IFUNC(_cchshl, cchshl_fma, cchshl_generic);
VELMAR_FMA_IFUNC(_redupil, redupil_fma, redupil);
VELMAR_FMA_IFUNC(_ctansl, ctansl_fma, ctansl);

// The build the resolvers bind (the three test the same feature).
extern "C" const char *velmar_kernels_build(void)
{
    return fma_build_name(_cchshl_resolver() == cchshl_fma);
}

#else

extern "C" void _cchshl(double x, double *c, double *s)
{
    cchshl<TARGET_HAS_FMA>(x, c, s);
}

extern "C" double _redupil(double x)
{
    return redupil(x);
}

extern "C" double _ctansl(velmar_complex z)
{
    return ctansl(z);
}

extern "C" const char *velmar_kernels_build(void)
{
    return fma_build_name(TARGET_HAS_FMA);
}

#endif
