// SPDX-License-Identifier: MIT
// Binary64 kernels of the complex functions: the hyperbolic pair, the
// reduction modulo pi and the power series of the tan/cot denominator.
//
// Every step is one binary64 operation in the current rounding mode; the
// fused steps are std::fma and nothing else is fused (build with
// -ffp-contract=off).  Comparisons that may meet a NaN are the quiet ones.

#include "velmar_subrl.h"

#include "../platform/velmar_platform.h"

#include <cfloat>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<double>::is_iec559 &&
                  std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");
static_assert(FLT_EVAL_METHOD == 0,
              "expressions must be evaluated in their own type (no x87)");
static_assert(sizeof(velmar_complex) == 2 * sizeof(double),
              "a complex argument is two doubles");

// Largest x whose exponential is finite.
static constexpr double EXP_MAX_ARG = 0x1.62e42fefa39efp+9;  // 709.782712893384

// Largest x whose hyperbolic cosine is finite.
static constexpr double COSH_MAX_ARG = 0x1.633ce8fb9f87dp+9;  // 710.4758600739439

// pi in three pieces for the reduction.  DP1 is the double nearest pi; the
// sum DP1 + DP2 + DP3 falls short of pi by about 1.2229800505636490e-16.
static constexpr double DP1 = 0x1.921fb54442d18p+1;     // 3.141592653589793
static constexpr double DP2 = 0x1.898cc51701b84p-63;    // 1.6667485837041758e-19
static constexpr double DP3 = 0x1.48127044533e6p-129;   // 1.883041077660785e-39

// A term is negligible once its quotient by the sum is at most this.
static constexpr double SERIES_EPS = 0x1.df1e193d51e95p-127;  // 1.1e-38

// SERIES_EPS less and more a relative 2^-48, rounded outwards, and the
// least sum whose products by them are still normal numbers.
static constexpr double SERIES_EPS_BELOW = 0x1.df1e193d51e77p-127;  // 1.0999999999999961e-38
static constexpr double SERIES_EPS_ABOVE = 0x1.df1e193d51eb3p-127;  // 1.100000000000004e-38
static constexpr double SERIES_MIN_SUM = 0x1p-894;                  // 7.571533991467358e-270

// 172! is the first factorial beyond binary64: pass 43 reaches it.
static constexpr int MAX_PASSES = 43;

// cosh x and sinh x.  For |x| <= 0.5 the platform's cosh and sinh; above,
// one exponential e and ei = 0.5/e give (e^x -+ e^-x)/2 as fma(e, 0.5, -+ei),
// sinh stored first.  Beyond 709.78 e^x overflows while cosh and sinh do
// not until 710.4759: there both are (h*0.5)*h with h = e^(x/2).  A NaN
// fails the first test and goes through the exponential.
static inline void cchshl(double x, double *c, double *s)
{
    if (std::islessequal(std::fabs(x), 0.5)) {
        *c = _coshl(x);
        *s = _sinhl(x);
    } else if (std::isgreater(x, EXP_MAX_ARG) && std::isfinite(x)) {
        double h = _expl(x * 0.5);
        double e = (h * 0.5) * h;
        *s = e;
        *c = e;
    } else {
        double e = _expl(x);
        double ei = 0.5 / e;
        *s = std::fma(e, 0.5, -ei);
        *c = std::fma(e, 0.5, ei);
    }
}

// x - t*pi with t = x/DP1 rounded by adding or subtracting 0.5 and
// truncating, taken away as ((x - t*DP1) - t*DP2) - t*DP3 in three fused
// steps.  The truncation is done in floating point, so no quotient goes
// through an integer that may not hold it: one of 2^52 or more is whole
// already and is the multiple as it stands, and a NaN or infinite one gets
// the multiple 0, so NaN and +-inf come back unchanged and no invalid flag
// is raised.
static inline double redupil(double x)
{
    double t = x / DP1;
    if (std::isgreaterequal(t, 0.0))
        t = t + 0.5;
    else
        t = t - 0.5;
    if (std::isfinite(t))
        t = std::trunc(t);
    else
        t = 0.0;
    return std::fma(-t, DP3, std::fma(-t, DP2, std::fma(-t, DP1, x)));
}

// Whether the term t is not negligible beside the sum d, that is whether
// |t / d| rounded is above SERIES_EPS (a NaN quotient is not), mostly
// without the division.  For |d| >= SERIES_MIN_SUM the products of |d| by
// the two bounds are normal, each within a relative 2^-52 of its exact
// value in any rounding mode: |t| above the upper product puts the exact
// quotient above the double after SERIES_EPS, so it rounds above it; |t|
// below the lower product puts the quotient below SERIES_EPS, so it cannot
// round above.  The quotient is formed only between the two products, and
// for a smaller or NaN sum or an infinite term.
static inline bool not_negligible(double t, double d)
{
    double a = std::fabs(t);
    double b = std::fabs(d);
    if (std::isgreaterequal(b, SERIES_MIN_SUM)) {
        if (std::isgreater(a, b * SERIES_EPS_ABOVE))
            return true;
        if (std::isless(a, b * SERIES_EPS_BELOW))
            return false;
    }
    return std::isgreater(std::fabs(t / d), SERIES_EPS);
}

// The power series of cosh(2|Im z|) - cos r, r = redupil(2|Re z|): with
// X = r^2 and Y = (2 Im z)^2 the sum over k >= 1 of (Y^k - (-1)^k X^k)/(2k)!,
// two terms a pass, powers and factorial as running products.  The
// factorial is the one serial chain: its factors rn + 1 .. rn + 4 are exact
// small integers formed beside it, with rn advanced by 4 a pass.  The loop
// goes on while either term of the pass is above SERIES_EPS times the sum
// (a NaN quotient ends it, an infinite one does not); the second term is
// looked at only when the first is negligible.  172! overflows in
// pass 43: that term is not added and the loop ends there.  A sum that
// overflows with Im z finite means cosh(2 Im z) dwarfs cos r, and that is
// the result; beyond COSH_MAX_ARG it overflows too (+inf, or DBL_MAX when
// rounding down or toward zero), returned without a call.
static inline double ctansl(velmar_complex z)
{
    double x = std::fabs(z.real() + z.real());
    double y = std::fabs(z.imag() + z.imag());
    x = redupil(x);
    x = x * x;
    y = y * y;

    double x2 = 1.0;
    double y2 = 1.0;
    double f = 1.0;
    double rn = 0.0;
    double d = 0.0;
    for (int pass = 1;; ++pass) {
        f = f * (rn + 1.0);
        f = f * (rn + 2.0);
        x2 = x2 * x;
        y2 = y2 * y;
        double t = (y2 + x2) / f;
        d = d + t;
        bool more = not_negligible(t, d);

        f = f * (rn + 3.0);
        f = f * (rn + 4.0);
        rn = rn + 4.0;
        x2 = x2 * x;
        y2 = y2 * y;
        if (std::isinf(f))
            break;
        t = (y2 - x2) / f;
        d = d + t;
        if (!(more || not_negligible(t, d)) || pass == MAX_PASSES)
            break;
    }

    // The powers of Y overflowed: to +inf, and the sum with them, when
    // rounding to nearest or upward; rounding down or toward zero they stop
    // at DBL_MAX and the sum comes out finite but far too small.
    bool overflowed = std::isinf(d) ? !std::signbit(d) : y2 == DBL_MAX;
    if (overflowed && std::isfinite(z.imag())) {
        y = std::fabs(z.imag() + z.imag());
        if (std::islessequal(y, COSH_MAX_ARG))
            return _coshl(y);
        return std::isinf(d) ? d : y2;
    }
    return d;
}

// The entry points.  With VELMAR_FMA_DISPATCH the kernels are compiled a
// second time for processors with the fused multiply-add instruction, and
// the loader binds each name once, through its resolver, to the build the
// processor can run; in the generic build std::fma is a call into the C
// library.  Both give the same bits: a fused multiply-add has exactly one
// correctly rounded result, however it is computed.
#if defined(VELMAR_FMA_DISPATCH)

// The three kernels built for processors with fused multiply-add.
__attribute__((target("fma"))) static void cchshl_fma(double x, double *c, double *s)
{
    cchshl(x, c, s);
}

__attribute__((target("fma"))) static double redupil_fma(double x)
{
    return redupil(x);
}

__attribute__((target("fma"))) static double ctansl_fma(velmar_complex z)
{
    return ctansl(z);
}

extern "C" {

typedef void cchshl_fn(double, double *, double *);
typedef double redupil_fn(double);
typedef double ctansl_fn(velmar_complex);

// The resolvers run while the loader relocates, before any constructor:
// hence __builtin_cpu_init before the feature test, and no address or
// thread sanitizer checks, whose runtimes are not set up yet.
__attribute__((visibility("hidden"), no_sanitize("address", "thread")))
cchshl_fn *velmar_pick_cchshl(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") ? cchshl_fma : cchshl;
}

__attribute__((visibility("hidden"), no_sanitize("address", "thread")))
redupil_fn *velmar_pick_redupil(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") ? redupil_fma : redupil;
}

__attribute__((visibility("hidden"), no_sanitize("address", "thread")))
ctansl_fn *velmar_pick_ctansl(void)
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma") ? ctansl_fma : ctansl;
}

void _cchshl(double x, double *c, double *s) __attribute__((ifunc("velmar_pick_cchshl")));
double _redupil(double x) __attribute__((ifunc("velmar_pick_redupil")));
double _ctansl(velmar_complex z) __attribute__((ifunc("velmar_pick_ctansl")));

}  // extern "C"

#else

// The kernels in the generic build alone.
extern "C" void _cchshl(double x, double *c, double *s)
{
    cchshl(x, c, s);
}

extern "C" double _redupil(double x)
{
    return redupil(x);
}

extern "C" double _ctansl(velmar_complex z)
{
    return ctansl(z);
}

#endif
