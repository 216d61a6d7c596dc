// SPDX-License-Identifier: MIT
// _ctansl: the power series of the denominator of tan z and cot z.

#include "internal/math_config.h"
#include "kernels/velmar_kernels.h"

#include <cfloat>
#include <cmath>
#include <limits>

// DBL_MAX / 2^512 and half its ulp, for the value of an overflow.
static constexpr double SCALED_DBL_MAX = 0x1.fffffffffffffp+511;  // 1.3407807929942596e154
static constexpr double SCALED_HALF_ULP = 0x1p+458;               // 7.307508186654515e137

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
// two terms a pass, powers and factorial as running products (the
// factorial's factors rn + 1 .. rn + 4 exact small integers beside its one
// serial chain), while either term of a pass is above SERIES_EPS times the
// sum (the second looked at only when the first is negligible).  Error
// bounds: the _ctansl rows of tests/accuracy_bounds.csv.  Pass MAX_PASSES
// is the last: its 171! overflows (to +inf, whereupon its second term is
// not added, or to DBL_MAX rounding down or toward zero), and it forms its
// products with quiet_product, without the overflow flag.  Where the
// powers of Y overflow with Im z finite, cosh(2 Im z) dwarfs cos r and is
// the result (overflow_value beyond COSH_MAX_ARG), given without the series
// where that is sure (|Im z| > SERIES_MAX_IM, r^2 small).  So a finite
// argument raises neither invalid nor overflow unless its real part is so
// large that r falls far outside pi/2.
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

VELMAR_KERNEL(_ctansl, double, (velmar_complex z), (z), ctansl);
