// SPDX-License-Identifier: MIT
// The complex hyperbolic functions ccosh, csinh, ctanh, ccoth and cexp in
// double-double arithmetic with one final rounding per component, and the
// trigonometric ones through them: ccos z = ccosh(iz), csin z = -i
// csinh(iz), ctan z = -i ctanh(iz), ccot z = i ccoth(iz).
//
// Method.  For z = x + iy the functions are computed on |x| and |y| (on x
// itself for cexp) and the signs fixed at the end, which makes the
// symmetries exact.  sin y and cos y come from velmar_sincos_dd (reduction
// by pi/2 accurate for every double), cosh x and sinh x from one
// double-double e^x (velmar_exp_dd; e^-x is its reciprocal), or from their
// series for |x| < 2^-4.  Every factor is held as a scaled double-double
// (h + l) 2^e with 1 <= |h| < 2, so that nothing overflows or underflows
// inside; the exponent goes into the final rounding, which rounds h + l
// once at the component's own exponent (subnormal components too).  The
// components are products, quotients and sums of positive terms of these
// factors (no cancellation):
//   ccosh:  cosh x cos y + i sinh x sin y
//   csinh:  sinh x cos y + i cosh x sin y
//   cexp:   e^x cos y + i e^x sin y
//   ctanh:  (sinh x cosh x + i sin y cos y) / (sinh^2 x + cos^2 y)
//   ccoth:  (sinh x cosh x - i sin y cos y) / (sinh^2 x + sin^2 y)
// and for |x| > 32 the real part of ctanh and ccoth is 1 - d, d = 2 e^-2x
// (cos 2y + e^-2x) (ccoth: (e^-2x - cos 2y)), rounded as 1 - d so that the
// directed modes see its sign.  Error bounds: docs/complex.md.
//
// Every step is one binary64 operation in the current rounding mode, the
// products' errors exact by std::fma in every build (so the bits do not
// depend on the build or the processor); comparisons are made on bit
// patterns or after the NaN tests.  Nothing here reads or changes the
// floating-point environment; errno is set to ERANGE only after the final
// rounding of a component that overflowed or underflowed.

#include <velmar/velmar_complex.h>

#include "internal/math_config.h"
#include "internal/velmar_internal.h"
#include "trig/velmar_dd.h"
#include "trig/velmar_trig.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>

namespace {

using velmar_dd::dd;

constexpr bool FMA = true;  // std::fma: exact products in every build


inline bool is_finite(double x) { return abs_bits(x) < INF_BITS; }
inline bool is_nan(double x) { return abs_bits(x) > INF_BITS; }
inline bool sign_of(double x) { return bits_of(x) >> 63; }

// A value (h + l) 2^e.  After normalisation 1 <= |h| < 2 (or h = 0), and
// |l| is 0 or at least 2^-900 |h| (a smaller l is replaced by +-2^-900 |h|:
// the value moves by less than 2^-899 relative, its side of h is kept, and no
// product of the parts can underflow).
struct sdd {
    double h, l;
    int e;
};

constexpr double L_FLOOR = 0x1p-900;  // 1.1873345328755e-271

// h + l made canonical, |l| <= ulp(h)/2, in every mode: a double-double
// near +-1 from a directed mode can come as 1 - 2^-53 plus a low part
// near 2^-53, and a product with an exact factor then blurs its last
// 2^-106.  Where |l| <= 2 ulp(h), h moves by one ulp and l the other way,
// both exact; a larger l (e^x's pair) goes through a fast two-sum, exact
// to nearest, within 2^-105 |h| in the directed modes.
inline void canonical(double &h, double &l)
{
    std::uint64_t eb = bits_of(h) & INF_BITS;
    if (eb < (std::uint64_t(53) << 52))
        return;  // zero, subnormal or tiny h: left as it is
    double u = of_bits(eb - (std::uint64_t(52) << 52));  // ulp(h)
    double al = std::fabs(l);
    if (al <= 0.5 * u)
        return;
    if (al <= 2.0 * u) {
        double d = std::copysign(u, l);
        h += d;
        l -= d;
        return;
    }
    velmar_dd::fast_two_sum(h, l, h, l);
}

// (h + l) 2^e normalised; h normal or zero, |l| < |h|.
inline sdd normalise(double h, double l, int e)
{
    canonical(h, l);
    std::uint64_t u = abs_bits(h);
    if (u == 0)
        return {h, 0.0, 0};
    int k = int(u >> 52) - 1023;
    double s = pow2(-k);
    h *= s;
    if (l != 0.0) {
        // scaled down (k > 0) only from |h| >= 2, where an l below 2^-900
        // is floored before it could underflow
        // (the operand is chosen before the product, so that a compiler
        // that evaluates both arms raises nothing)
        bool floor = k > 0 && std::fabs(l) < L_FLOOR;
        double ls = (floor ? 0.0 : l) * s;
        l = floor ? std::copysign(L_FLOOR, l) : ls;
        if (std::fabs(l) < L_FLOOR)
            l = std::copysign(L_FLOOR, l);
    }
    return {h, l, e + k};
}

inline sdd normalise(dd v, int e) { return normalise(v.h, v.l, e); }

inline dd pair(const sdd &a) { return {a.h, a.l}; }

inline sdd mul(const sdd &a, const sdd &b)
{
    dd p = velmar_dd::mul<FMA>(pair(a), pair(b));
    return normalise(p, a.e + b.e);
}

inline sdd div(const sdd &a, const sdd &b)
{
    dd q = velmar_dd::div<FMA>(pair(a), pair(b));
    return normalise(q, a.e - b.e);
}

inline sdd sqr(const sdd &a) { return mul(a, a); }

// a + b for a, b >= 0 (no cancellation).  A term more than 2^-100 below
// the other is dropped (relative change below 2^-148).
inline sdd add_positive(const sdd &a, const sdd &b)
{
    if (a.h == 0.0)
        return b;
    if (b.h == 0.0)
        return a;
    int d = a.e - b.e;
    if (d > 100)
        return a;
    if (d < -100)
        return b;
    if (d >= 0) {
        double s = pow2(-d);
        dd r = velmar_dd::add(pair(a), {b.h * s, b.l * s});
        return normalise(r, a.e);
    }
    double s = pow2(d);
    dd r = velmar_dd::add({a.h * s, a.l * s}, pair(b));
    return normalise(r, b.e);
}

// Raises underflow and inexact, as a tiny inexact result does.
inline void raise_underflow()
{
    volatile double tiny = 0x1p-1022;
    volatile double r = tiny * 0x1p-60;
    (void)r;
}

// (h + l) 2^e rounded once in the current mode, |l| < |h|/2^50, with the
// flags of that rounding; errno = ERANGE on overflow or underflow.
//  - normal range: h + l is rounded to a double r and scaled exactly;
//  - overflow: r 2^1023 times a power of two >= 2, so that the mode picks
//    inf or DBL_MAX and raises overflow;
//  - subnormal range: h + l is rounded to an integer multiple of the
//    result's quantum 2^-1074 in one addition: with p the number of bits
//    the result has, H = h 2^(p-1) = I + F (I its integer part, exact),
//    and I + (F + l 2^(p-1)) is rounded to an integer as the sum with
//    +-2^52, whose ulp is 1.  F + l 2^(p-1) is itself rounded, by at most
//    2^-53 of it, which can only matter for a value within that of a
//    rounding boundary.
double round_scaled(double h, double l, int e)
{
    if (h == 0.0)
        return h;
    sdd v = normalise(h, l, e);
    h = v.h;
    l = v.l;
    e = v.e;
    double r = h + l;
    if (e >= -1022 && !(e == -1022 && std::fabs(r) < 1.0)) {
        bool over = e > 1023 || (e == 1023 && std::fabs(r) >= 2.0);
        if (e <= 1023)
            r *= pow2(e);  // exact: 1 - 2^-53 <= |r| <= 2, or overflow at 2^1024
        else
            r = r * 0x1p1023 * pow2(e - 1023 > 1023 ? 1023 : e - 1023);
        if (over)
            errno = ERANGE;
        return r;
    }
    // Subnormal or zero result.  |h + l| 2^e < 2^-1021.
    int p = e + 1075;  // bits of the result: 2^e has 2^-1074 = 2^(e - (p-1))
    if (p < -1000)
        p = -1000;
    double sc = pow2(p - 1);
    double H = h * sc, L = l * sc;
    double I = std::trunc(H);
    double rho = (H - I) + L;
    double big = std::copysign(0x1p52, h);
    double n = ((big + I) + rho) - big;
    double res = std::copysign(n * 0x1p-1074, h);
    if (std::fabs(res) < DBL_MIN) {
        raise_underflow();
        errno = ERANGE;
    }
    return res;
}

inline double round_sdd(const sdd &a) { return round_scaled(a.h, a.l, a.e); }

// ---- The factors -------------------------------------------------------

// 1/6, 1/2 as double-doubles, and the series coefficients.
constexpr dd ONE_SIXTH = {0x1.5555555555555p-3, 0x1.5555555555555p-57};  // 1/6
// 1/3, 1/6, 1/24 and 1/120 rounded to nearest, for the corrections of
// the tiny paths (written as constants: a quotient in the code would be
// rounded in the caller's mode by one compiler and folded by another).
constexpr double THIRD = 0x1.5555555555555p-2;    // 0.33333333333333331
constexpr double SIXTH = 0x1.5555555555555p-3;    // 0.16666666666666666
constexpr double C24 = 0x1.5555555555555p-5;      // 0.041666666666666664
constexpr double C120 = 0x1.1111111111111p-7;     // 0.0083333333333333332
constexpr double SINH_C5 = 0x1.1111111111111p-7;                         // 1/120
constexpr double SINH_C7 = 0x1.a01a01a01a01ap-13;                        // 1/5040
constexpr double SINH_C9 = 0x1.71de3a556c734p-19;                        // 1/362880
constexpr double SINH_C11 = 0x1.ae64567f544e4p-26;                       // 1/39916800
constexpr double COSH_C4 = 0x1.5555555555555p-5;                         // 1/24
constexpr double COSH_C6 = 0x1.6c16c16c16c17p-10;                        // 1/720
constexpr double COSH_C8 = 0x1.a01a01a01a01ap-16;                        // 1/40320
constexpr double COSH_C10 = 0x1.27e4fb7789f5cp-22;                       // 1/3628800
constexpr double COSH_C12 = 0x1.1eed8eff8d898p-29;                       // 1/479001600

constexpr double TINY_ARG = 0x1p-30;   // 9.313225746154785e-10: two terms suffice below
constexpr double SERIES_ARG = 0x1p-4;  // 0.0625: the series of cosh and sinh below
constexpr double EXP_DD_MAX = 745.0;   // velmar_exp_dd's range (to 746)
constexpr double EXP_CAP = 1500.0;     // e^1500 2^-1074 > 2^1024: every product overflows
constexpr double TANH_ONE_ARG = 32.0;  // Re tanh, coth = 1 - d above
constexpr double NEAR_ONE = 0x1.ffffffffffff8p-1;  // 1 - 2^-50: 0.99999999999999911
constexpr double NEAR_MULTIPLE = 0x1p-50;  // 8.881784197001252e-16: y - q pi/2 below it
constexpr double NEAR_MULTIPLE_X = 0x1p-40;  // 9.094947017729282e-13: and x below it

// The odd and even pair of a tiny t > 0, t < 2^-30: t (1 + sg t^2/6) and
// 1 + sg t^2/2 (sg = +1: sinh, cosh; -1: sin, cos), within 2^-120
// relative.  t^2 is taken as 2^-900 when smaller (the value then moves by
// less than 2^-899 relative, keeping its side of the first term).
struct pair_sdd {
    sdd odd, even;
};

inline pair_sdd tiny_pair(double t, double sg)
{
    sdd T = normalise(t < DBL_MIN ? t * 0x1p600 : t, 0.0, t < DBL_MIN ? -600 : 0);
    int e2 = 2 * T.e;
    double t2 = e2 >= -900 ? T.h * T.h * pow2(e2) : L_FLOOR;
    pair_sdd r;
    r.odd = {T.h, sg * T.h * (t2 * SIXTH), T.e};
    r.even = {1.0, sg * 0.5 * t2, 0};
    return r;
}

inline sdd negate(sdd a)
{
    a.h = -a.h;
    a.l = -a.l;
    return a;
}

// sin y and cos y for finite y >= 0.
inline pair_sdd sin_cos(double y)
{
    if (y == 0.0)
        return {{0.0, 0.0, 0}, {1.0, 0.0, 0}};
    if (y < TINY_ARG)
        return tiny_pair(y, -1.0);
    // Inline, in this file's own build (its products exact by std::fma,
    // the same bits as the build without fma in every mode).
    velmar_sincos_t sc = velmar_trig::sincos_dd<FMA>(y);
    if (std::fabs(sc.sh) < NEAR_ONE && std::fabs(sc.ch) < NEAR_ONE)
        return {normalise(sc.sh, sc.sl, 0), normalise(sc.ch, sc.cl, 0)};
    // y within about 2^-26 of a multiple of pi/2: the one near +-1 is
    // 1 - r^2/2 for the reduced r, whose distance from 1 sin_cos's 2^-100
    // would blur (and with it the directed rounding of a product with an
    // exact factor); both from r = h + l, |r| < 2^-24: sin r = r - r^3/6 +
    // r^5/120, cos r = 1 - r^2/2 + r^4/24 (within 2^-120).
    velmar_rem_pio2_t rr = velmar_trig::rem_pio2<FMA>(y);
    double h = rr.h, l = rr.l;
    double h2 = h * h;
    sdd sr = normalise(h, l + h * h2 * (-SIXTH + h2 * C120), 0);
    sdd cr = normalise(1.0, h2 * (-0.5 + h2 * C24) - h * l, 0);
    switch (rr.q & 3) {
    case 0: return {sr, cr};
    case 1: return {cr, negate(sr)};
    case 2: return {negate(sr), negate(cr)};
    default: return {negate(cr), sr};
    }
}

// e^x for finite x: through e^(x/2) squared beyond velmar_exp_dd's range,
// with |x| capped at 1500, where e^x times any nonzero factor overflows
// (e^-x: underflows).
// velmar_exp_dd's pair (|l| up to 2^-23.9 h), made canonical by normalise.
inline sdd exp_part(double x)
{
    velmar_dd_exp E = velmar_exp_dd(x);
    return normalise(E.h, E.l, E.e);
}

inline sdd exp_sdd(double x)
{
    if (std::fabs(x) <= EXP_DD_MAX)
        return exp_part(x);
    double h = x > 0 ? (x > EXP_CAP ? EXP_CAP : x) : (x < -EXP_CAP ? -EXP_CAP : x);
    return sqr(exp_part(0.5 * h));
}

// sinh x (odd) and cosh x (even) for finite x > 0; for the large
// arguments also the reciprocal r of e^x's scaled part (e^-x = r 2^-e,
// rounded to a double) and e.
struct hyp_sdd {
    sdd odd, even;
    double r;  // e^-x = r 2^-e, for |x| > SERIES_ARG
    int e;
};

inline hyp_sdd sinh_cosh(double x)
{
    if (x < TINY_ARG) {
        pair_sdd p = tiny_pair(x, 1.0);
        return {p.odd, p.even, 1.0, 0};
    }
    if (x < SERIES_ARG) {
        // sinh x = x + x (x^2/6 + x^4 P(x^2)), cosh x = 1 + x^2/2 + x^4 Q(x^2),
        // the Taylor series to x^11 and x^12: remainders below 2^-80.
        double p, q;
        velmar_dd::two_prod<FMA>(x, x, p, q);
        dd x2 = {p, q};
        double x4 = p * p;
        double P = SINH_C5 + p * (SINH_C7 + p * (SINH_C9 + p * SINH_C11));
        double Q = COSH_C4 + p * (COSH_C6 + p * (COSH_C8 + p * (COSH_C10 + p * COSH_C12)));
        dd t = velmar_dd::mul<FMA>(x2, ONE_SIXTH);
        t = velmar_dd::add(t, {x4 * P, 0.0});
        dd xt = velmar_dd::mul_d<FMA>(t, x);
        dd s = velmar_dd::add({x, 0.0}, xt);
        dd c = velmar_dd::add({1.0, 0.0}, {0.5 * p, 0.5 * q});
        c = velmar_dd::add(c, {x4 * Q, 0.0});
        return {normalise(s, 0), normalise(c, 0), 1.0, 0};
    }
    sdd E = exp_sdd(x);
    hyp_sdd r;
    r.e = E.e;
    if (E.e <= 60) {
        dd R = velmar_dd::recip<FMA>(pair(E));
        double s = pow2(-2 * E.e);
        dd Rs = {R.h * s, R.l * s};  // e^-x 2^-e
        dd c = velmar_dd::add(pair(E), Rs);
        dd d = velmar_dd::sub(pair(E), Rs);
        r.odd = normalise(0.5 * d.h, 0.5 * d.l, E.e);
        r.even = normalise(0.5 * c.h, 0.5 * c.l, E.e);
        r.r = R.h;
    } else {
        r.odd = r.even = normalise(0.5 * E.h, 0.5 * E.l, E.e);
        r.r = 1.0 / E.h;
    }
    return r;
}

// ---- Both parts tiny ----------------------------------------------------
//
// For 0 < x, y < 2^-30 each component is m (1 + a x^2 + b y^2) within
// 2^-120 relative, m a product of x, y and 1 (or x / (x^2 + y^2) for
// ccoth).  The correction decides the rounding in the directed modes where
// m is exact, and may lie far below the range of a double's low part, so
// it is formed from x and y scaled alike (x = xs 2^-k, y = ys 2^-k, the
// larger in [1, 2)) and added to m's low part as m_h a (xs^2 + b/a ys^2)
// 2^-2k, or as m_h times +-2^-900 (its sign) where 2^-2k is out of range:
// a low part of m's own, at least 2^-110 m_h, then outweighs it as it
// should.  a x^2 + b y^2 is rounded in double: its sign can come out wrong
// only where |a| x^2 and |b| y^2 agree to 2^-52.

constexpr double CORR_FLOOR = 0x1p-900;  // 1.1873345328755e-271

// x (or y) scaled by 2^k, exact; subnormals too.
inline double scale_up(double t, int k)
{
    int k1 = k > 1000 ? 1000 : k;
    return t * pow2(k1) * pow2(k - k1);
}

struct tiny_scale {
    double xs2, ys2;  // (x 2^k)^2, (y 2^k)^2, 0 below 2^-800
    int k2;           // 2k
};

inline tiny_scale scale_pair(double x, double y)
{
    double m = x > y ? x : y;
    int em = m < DBL_MIN ? int((bits_of(m * 0x1p600) >> 52) - 1023) - 600
                         : int((bits_of(m) >> 52) - 1023);
    int k = -em;
    double xs = scale_up(x, k), ys = scale_up(y, k);
    // Squares of the parts not below 2^-400 only: the operands are chosen
    // first, so that no arm a compiler may evaluate ahead can underflow.
    double xc = xs < 0x1p-400 ? 0.0 : xs, yc = ys < 0x1p-400 ? 0.0 : ys;
    return {xc * xc, yc * yc, 2 * k};
}

// m (1 + c 2^-k2), c a correction of at most 8 in magnitude.
inline sdd with_corr(sdd m, double c, int k2)
{
    if (c == 0.0)
        return m;
    bool near = k2 <= 900;
    double f = c * pow2(near ? -k2 : 0);
    double add = m.h * (near ? f : std::copysign(CORR_FLOOR, c));
    m.l += add;
    return m;
}

// t > 0 (subnormal too) as (T, 0) 2^e, 1 <= T < 2.
inline sdd scaled(double t)
{
    return t < DBL_MIN ? normalise(t * 0x1p600, 0.0, -600) : normalise(t, 0.0, 0);
}

inline double corr(const tiny_scale &t, double a, double b) { return a * t.xs2 + b * t.ys2; }

struct parts {
    double re, im;
};

inline velmar_complex make(double re, double im) { return velmar_complex(re, im); }

// ---- Special values ----------------------------------------------------

// The signs of cos y and sin y for finite y >= 0 (for inf cis(y), 0 cis(y)).
inline parts unit_cis(double y)
{
    pair_sdd p = sin_cos(y);
    return {p.even.h, p.odd.h};
}

// ccosh (odd = false) or csinh (odd = true) on x, y >= 0 (or NaN) where
// one of them is not finite.
parts hyp_special(double x, double y, bool odd)
{
    if (is_finite(x)) {
        // y is inf or NaN: at x = 0 the part of the odd function of x is 0
        // (ccosh: NaN + i0, csinh: 0 + iNaN), else NaN + iNaN; y - y
        // raises invalid for y = inf.
        double n = y - y;
        return odd ? parts{x == 0.0 ? x : n, n} : parts{n, x == 0.0 ? 0.0 : n};
    }
    if (is_nan(x))
        return {x + x, y == 0.0 ? 0.0 : x + y};  // y >= 0 here
    // x = inf
    if (y == 0.0)
        return {x, y};
    if (is_finite(y)) {
        parts u = unit_cis(y);
        return {std::copysign(x, u.re), std::copysign(x, u.im)};
    }
    return {x, y - y};  // inf + iNaN; invalid for y = inf
}

parts ccosh_special(double x, double y) { return hyp_special(x, y, false); }
parts csinh_special(double x, double y) { return hyp_special(x, y, true); }

// ctanh (coth = false) and ccoth (coth = true).
parts ctanh_special(double x, double y, bool coth)
{
    double z0 = coth ? -0.0 : 0.0;
    if (is_finite(x)) {
        double n = y - y;
        return {n, n};
    }
    if (is_nan(x))
        return {x + x, y == 0.0 ? (coth ? -y : y) : x + y};
    // x = inf: 1 + i0 sin 2y (ccoth: 1 - i0 sin 2y)
    if (is_finite(y) && y != 0.0) {
        parts u = unit_cis(y);
        bool neg = sign_of(u.re) != sign_of(u.im);
        return {1.0, neg != coth ? -0.0 : 0.0};
    }
    return {1.0, z0};
}

parts cexp_special(double x, double y)
{
    if (is_finite(x)) {
        double n = y - y;
        return {n, n};
    }
    if (is_nan(x))
        return {x + x, y == 0.0 ? 0.0 : x + y};  // y >= 0 here
    if (!sign_of(x)) {
        if (y == 0.0)
            return {x, y};
        if (is_finite(y)) {
            parts u = unit_cis(y);
            return {std::copysign(x, u.re), std::copysign(x, u.im)};
        }
        return {x, y - y};
    }
    // x = -inf: +0 cis(y), and +-0 +- i0 for y = inf or NaN
    if (is_finite(y) && y != 0.0) {
        parts u = unit_cis(y);
        return {std::copysign(0.0, u.re), std::copysign(0.0, u.im)};
    }
    return {0.0, 0.0};
}

// ---- The functions on |x|, |y| -----------------------------------------
//
// Each takes the signs its components get (neg.re, neg.im) and applies
// them before the final rounding, so that a directed mode rounds the
// signed value; exact components are negated after.

struct signs {
    bool re, im;
};

inline double flip(double v, bool neg) { return neg ? -v : v; }

inline parts flip(parts p, signs n) { return {flip(p.re, n.re), flip(p.im, n.im)}; }

// v with the sign, rounded once.
inline double fin(sdd v, bool neg) { return round_sdd(neg ? negate(v) : v); }

parts ccosh_abs(double x, double y, signs n)
{
    if (!is_finite(x) || !is_finite(y))
        return flip(ccosh_special(x, y), n);
    if (x < TINY_ARG && y < TINY_ARG && x != 0.0 && y != 0.0) {
        tiny_scale t = scale_pair(x, y);
        sdd one = {1.0, 0.0, 0};
        return {fin(with_corr(one, corr(t, 0.5, -0.5), t.k2), n.re),
                fin(with_corr(mul(scaled(x), scaled(y)), corr(t, SIXTH, -SIXTH), t.k2), n.im)};
    }
    pair_sdd sc = sin_cos(y);
    if (x == 0.0)
        return {fin(sc.even, n.re), flip(std::copysign(0.0, sc.odd.h), n.im)};
    hyp_sdd hc = sinh_cosh(x);
    if (y == 0.0)  // the zero exact, its sign that of the product
        return {fin(hc.even, n.re), flip(0.0, n.im)};
    return {fin(mul(hc.even, sc.even), n.re), fin(mul(hc.odd, sc.odd), n.im)};
}

parts csinh_abs(double x, double y, signs n)
{
    if (!is_finite(x) || !is_finite(y))
        return flip(csinh_special(x, y), n);
    if (x < TINY_ARG && y < TINY_ARG && x != 0.0 && y != 0.0) {
        tiny_scale t = scale_pair(x, y);
        return {fin(with_corr(scaled(x), corr(t, SIXTH, -0.5), t.k2), n.re),
                fin(with_corr(scaled(y), corr(t, 0.5, -SIXTH), t.k2), n.im)};
    }
    pair_sdd sc = sin_cos(y);
    if (x == 0.0)
        return {flip(std::copysign(0.0, sc.even.h), n.re), fin(sc.odd, n.im)};
    hyp_sdd hc = sinh_cosh(x);
    if (y == 0.0)
        return {fin(hc.odd, n.re), flip(0.0, n.im)};
    return {fin(mul(hc.odd, sc.even), n.re), fin(mul(hc.even, sc.odd), n.im)};
}

// ctanh, ccoth for 0 < x < 2^-30, 0 <= y < 2^-30 (Y: y as a scaled
// double-double): tanh z = z - z^3/3, coth z = 1/z + z/3 (to 2^-120
// relative); y = 0 included: the correction of tanh x = x (1 - x^2/3) has
// a sign of its own.
parts ctanh_tiny(double x, double y, sdd Y, bool coth, bool nre, bool nim)
{
    tiny_scale t = scale_pair(x, y);
    if (!coth)
        return {fin(with_corr(scaled(x), corr(t, -THIRD, 1.0), t.k2), nre),
                fin(with_corr(Y, corr(t, -1.0, THIRD), t.k2), nim)};
    sdd X = scaled(x);
    sdd D = add_positive(sqr(X), sqr(Y));
    double c = corr(t, THIRD, THIRD);
    // Re 1/z + z/3 = x/|z|^2 (1 + |z|^2/3), Im = -y/|z|^2 (1 - |z|^2/3)
    return {fin(with_corr(div(X, D), c, t.k2), nre), fin(with_corr(div(Y, D), -c, t.k2), nim)};
}

// ctanh (coth = false) and ccoth (coth = true) on x, y >= 0:
//   Re = sinh x cosh x / D, Im = +-sin y cos y / D,
//   D = sinh^2 x + cos^2 y (tanh), sinh^2 x + sin^2 y (coth).
parts ctanh_abs(double x, double y, bool coth, signs n)
{
    if (!is_finite(x) || !is_finite(y))
        return flip(ctanh_special(x, y, coth), n);
    // ccoth's imaginary part is -sin y cos y / D
    bool nim = coth ? !n.im : n.im;
    if (x < TINY_ARG && y < TINY_ARG && x != 0.0)
        return ctanh_tiny(x, y, y == 0.0 ? sdd{0.0, 0.0, 0} : scaled(y), coth, n.re, nim);
    pair_sdd sc = sin_cos(y);
    if (x < NEAR_MULTIPLE_X && x != 0.0 &&
        ((sc.even.e == 0 && std::fabs(sc.even.h) == 1.0) ||
         (sc.odd.e == 0 && std::fabs(sc.odd.h) == 1.0))) {
        // y near a multiple q of pi/2, cos y or sin y = +-1 - ...: with
        // tanh(w + i pi) = tanh w and tanh(w + i pi/2) = coth w, z is
        // x + i d, d = y - q pi/2 tiny (the reduction's double-double),
        // in tanh or coth as q is even or odd; taken for |d| < 2^-50 and
        // x < 2^-40, where 1 - |cos d| < 2^-100 beside x^2 < 2^-80 is what
        // the directed modes must see
        velmar_rem_pio2_t rr = velmar_trig::rem_pio2<FMA>(y);
        if (std::fabs(rr.h) < NEAR_MULTIPLE) {
            bool neg = rr.h < 0, odd = rr.q & 1;
            double dh = std::fabs(rr.h), dl = neg ? -rr.l : rr.l;
            // ccoth's imaginary part is that of tanh w or coth w as it is
            bool nw = n.im != (coth != odd);
            return ctanh_tiny(x, dh, normalise(dh, dl, 0), coth != odd, n.re, nw != neg);
        }
    }
    const sdd &p = coth ? sc.odd : sc.even;  // the term of D
    if (x == 0.0) {
        if (coth && y == 0.0)
            return {flip(1.0 / x, n.re), flip(0.0, nim)};  // the pole: inf, divide-by-zero
        // tanh iy = i tan y, coth iy = -i cot y
        sdd q = coth ? div(sc.even, sc.odd) : div(sc.odd, sc.even);
        return {flip(0.0, n.re), fin(q, nim)};
    }
    hyp_sdd hc = sinh_cosh(x);
    sdd D = add_positive(sqr(hc.odd), sqr(p));
    double im = y == 0.0 ? flip(0.0, nim) : fin(div(mul(sc.odd, sc.even), D), nim);
    double re;
    if (x > TANH_ONE_ARG) {
        // 1 - d, d = 2 e^-2x (cos 2y +- e^-2x): |d| < 2^-90, its sign decides
        // the rounding in the directed modes.  e^-2x is taken as 2^-700
        // where it is below 2^-600 (only the sign of d matters then).
        double e2 = hc.e <= 300 ? hc.r * hc.r * pow2(-2 * hc.e) : 0x1p-700;
        // cos 2y = (cos y - sin y)(cos y + sin y), the difference of the
        // double-doubles without cancellation error; 1 for tiny y.
        double cos2y = 1.0;
        if (y >= TINY_ARG) {
            double ch = sc.even.h * pow2(sc.even.e), sh = sc.odd.h * pow2(sc.odd.e);
            double cl = sc.even.l * pow2(sc.even.e), sl = sc.odd.l * pow2(sc.odd.e);
            cos2y = ((ch - sh) + (cl - sl)) * (ch + sh);
        }
        double d = 2.0 * e2 * (coth ? e2 - cos2y : cos2y + e2);
        re = n.re ? d - 1.0 : 1.0 - d;
    } else {
        re = fin(div(mul(hc.odd, hc.even), D), n.re);
    }
    return {re, im};
}

parts cexp_val(double x, double y, signs n)
{
    if (!is_finite(x) || !is_finite(y))
        return flip(cexp_special(x, y), n);
    if (std::fabs(x) < TINY_ARG && y < TINY_ARG && x != 0.0 && y != 0.0) {
        // e^x cos y = 1 + x + x^2/2 - y^2/2 and e^x sin y = y (1 + x +
        // x^2/2 - y^2/6), to terms below 2^-89 (x^3/6, x y^2/2); squares
        // below 2^-1000 left out (no underflow).
        double cr, ci;
        double xc = std::fabs(x) >= 0x1p-500 ? x : 0.0;
        double x2 = xc * xc;
        if (y >= 0x1p-500) {
            double y2 = y * y;
            cr = x + 0.5 * (x2 - y2);
            ci = x + (0.5 * x2 - y2 * SIXTH);
        } else if (std::fabs(x) >= CORR_FLOOR) {
            cr = ci = x + 0.5 * x2;
        } else {  // only the signs: both scaled by 2^1000
            double xs = x * pow2(1000), ys = y * pow2(500);
            double yc = ys < 0x1p-400 ? 0.0 : ys;
            double ys2 = yc * yc;
            cr = std::copysign(CORR_FLOOR, xs - 0.5 * ys2);
            ci = std::copysign(CORR_FLOOR, xs - ys2 * SIXTH);
        }
        auto apply = [](sdd m, double c) {
            m.l += m.h * (std::fabs(c) >= CORR_FLOOR ? c : std::copysign(CORR_FLOOR, c));
            return m;
        };
        return {fin(apply({1.0, 0.0, 0}, cr), n.re), fin(apply(scaled(y), ci), n.im)};
    }
    pair_sdd sc = sin_cos(y);
    if (x == 0.0)
        return {fin(sc.even, n.re), fin(sc.odd, n.im)};
    sdd E = exp_sdd(x);
    if (y == 0.0)
        return {fin(E, n.re), flip(0.0, n.im)};
    return {fin(mul(E, sc.even), n.re), fin(mul(E, sc.odd), n.im)};
}

// ---- The entry points' bodies --------------------------------------------
//
// Each hyperbolic function on x + iy with extra negations of its
// components (for the trigonometric ones), rounded with them.

inline velmar_complex ccosh_of(double x, double y, signs extra)
{
    parts r = ccosh_abs(std::fabs(x), std::fabs(y), {extra.re, (sign_of(x) != sign_of(y)) != extra.im});
    return make(r.re, r.im);
}

inline velmar_complex csinh_of(double x, double y, signs extra)
{
    parts r = csinh_abs(std::fabs(x), std::fabs(y), {sign_of(x) != extra.re, sign_of(y) != extra.im});
    return make(r.re, r.im);
}

inline velmar_complex ctanh_of(double x, double y, bool coth, signs extra)
{
    parts r = ctanh_abs(std::fabs(x), std::fabs(y), coth,
                        {sign_of(x) != extra.re, sign_of(y) != extra.im});
    return make(r.re, r.im);
}

inline velmar_complex cexp_of(double x, double y)
{
    parts r = cexp_val(x, std::fabs(y), {false, sign_of(y)});
    return make(r.re, r.im);
}

constexpr signs KEEP = {false, false};

// ccos z = ccosh(iz), csin z = -i csinh(iz), ctan z = -i ctanh(iz),
// ccot z = i ccoth(iz), iz = -y + ix: -i (a + ib) = b - ia, i (a + ib) = -b + ia.
inline velmar_complex body_ccosh(velmar_complex z) { return ccosh_of(z.real(), z.imag(), KEEP); }
inline velmar_complex body_csinh(velmar_complex z) { return csinh_of(z.real(), z.imag(), KEEP); }
inline velmar_complex body_ctanh(velmar_complex z)
{
    return ctanh_of(z.real(), z.imag(), false, KEEP);
}
inline velmar_complex body_ccoth(velmar_complex z)
{
    return ctanh_of(z.real(), z.imag(), true, KEEP);
}
inline velmar_complex body_cexp(velmar_complex z) { return cexp_of(z.real(), z.imag()); }
inline velmar_complex body_ccos(velmar_complex z) { return ccosh_of(-z.imag(), z.real(), KEEP); }
inline velmar_complex body_csin(velmar_complex z)
{
    velmar_complex w = csinh_of(-z.imag(), z.real(), {true, false});
    return make(w.imag(), w.real());
}
inline velmar_complex body_ctan(velmar_complex z)
{
    velmar_complex w = ctanh_of(-z.imag(), z.real(), false, {true, false});
    return make(w.imag(), w.real());
}
inline velmar_complex body_ccot(velmar_complex z)
{
    velmar_complex w = ctanh_of(-z.imag(), z.real(), true, {false, true});
    return make(w.imag(), w.real());
}

}  // namespace

// The entry points.  With VELMAR_FMA_DISPATCH each is compiled a second
// time for processors with the fused multiply-add instruction (flattened:
// std::fma is then the instruction), and the loader binds the build the
// processor runs.  Both give the same bits: a fused multiply-add has one
// correctly rounded result however it is computed.
#if defined(VELMAR_FMA_DISPATCH)

#define VELMAR_COMPLEX_ENTRY(name)                                                            \
    __attribute__((target("fma"), flatten)) static velmar_complex name##_fma(velmar_complex z) \
    {                                                                                         \
        return body_##name(z);                                                                \
    }                                                                                         \
    static velmar_complex name##_generic(velmar_complex z) { return body_##name(z); }         \
    extern "C" {                                                                              \
    typedef velmar_complex name##_fn(velmar_complex);                                         \
    __attribute__((visibility("hidden"), no_sanitize("address", "thread")))                   \
    name##_fn *velmar_pick_##name(void)                                                       \
    {                                                                                         \
        __builtin_cpu_init();                                                                 \
        return __builtin_cpu_supports("fma") ? name##_fma : name##_generic;                   \
    }                                                                                         \
    velmar_complex velmar_##name(velmar_complex z) __attribute__((ifunc("velmar_pick_" #name))); \
    }

#else

#define VELMAR_COMPLEX_ENTRY(name) \
    extern "C" velmar_complex velmar_##name(velmar_complex z) { return body_##name(z); }

#endif

VELMAR_COMPLEX_ENTRY(ccos)
VELMAR_COMPLEX_ENTRY(csin)
VELMAR_COMPLEX_ENTRY(ctan)
VELMAR_COMPLEX_ENTRY(ccot)
VELMAR_COMPLEX_ENTRY(ccosh)
VELMAR_COMPLEX_ENTRY(csinh)
VELMAR_COMPLEX_ENTRY(ctanh)
VELMAR_COMPLEX_ENTRY(ccoth)
VELMAR_COMPLEX_ENTRY(cexp)
