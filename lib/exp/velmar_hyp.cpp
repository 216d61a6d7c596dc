// SPDX-License-Identifier: MIT
// _coshl, _sinhl: binary64 cosh x and sinh x, correctly rounded in
// whichever of the four rounding modes the caller has set, by the method
// of _expl (velmar_exp.cpp): a short fast path with its rounding test, the
// middle path (a full double-double evaluation from e^|x| and e^-|x|,
// hyp_middle) with the same test, then the accurate path
// (velmar_exp_accurate.cpp).  Flags and errno as for _expl.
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

using namespace velmar_exp_tables;
using namespace velmar_exp_fast;

namespace {

// The rounding test (round_test) for h + m + l, where m is ready before l: the padding goes
// into m, so that l, the last to be ready, meets it in one addition.
inline bool round_test3(double h, double m, double l, double err, double &y)
{
    double up = h + ((m + err) + l);
    double down = h + ((m - err) + l);
    y = up;
    return up == down;
}

// 2^-2E / (h + l) as bh (1 + u), for the h + l of table_times (|l| <
// 2^-23.93 |h|: th q, |q| < 2^-23.94 (1 + 2^-11), and the rest below 2^-51
// of th; h + l within [1/2, 4)) and E <= 60.  y0 = 1/h is within an ulp
// of 1/h, and needs only h, which is ready long before l, so the division
// overlaps the polynomial.  res = 1 - (h + l) y0, |res| < 2^-23.92, is 1 -
// h y0 (exact to 2^-105) less l y0, and 1/(h + l) = y0 / (1 - res) = y0 (1
// + u), u = res + res^2, the rest below res^3 (1 + 2^-23) < 2^-71.7.  res
// and u are each rounded to within an ulp of 2^-23.9, 2^-76, twice that
// without fma, where res is (1 - p) - pe - l y0 by Dekker's product (1 - p
// exact by Sterbenz) and the fma are two roundings: with the rest, below
// 2^-71.4 of the result with fma, 2^-71.3 without.  bh = 2^-2E y0 is
// exact.
template <bool FMA>
inline __attribute__((always_inline)) void recip(double h, double l, int E, double &bh,
                                                  double &u)
{
    double y0 = 1.0 / h;
    double res;
    if (FMA) {
        res = std::fma(-l, y0, std::fma(-h, y0, 1.0));
    } else {
        double p, pe;
        two_prod<Scalar<false>>(h, y0, p, pe);
        res = ((1.0 - p) - pe) - l * y0;
    }
    u = mul_add<Scalar<FMA>>(res, res, res);
    bh = pow2(-2 * E) * y0;
}

// cosh x (odd = false) or sinh x (odd = true) for HYP_TINY <= |x| <=
// COSH_MAX_ARG.  With a = |x| = (1024 E + j) L + r, e^a = 2^E X, X = T_j
// e^r, comes as h + l within 2^-74.2 of T_j with fma, 2^-73.6 without (see
// poly and table_times), so within 2^-73.2 (2^-72.6) absolute; e^-a = 2^E
// B, B = 2^-2E / X <= 1 for a >= 0.  For cosh, B is the reciprocal of h + l
// (recip): the relative error of h + l carries over to B (2^-74.1,
// 2^-73.5), to which recip adds 2^-71.4 (2^-71.3).  S = X + B is h + bh
// by a fast two-sum (its error within 2^-100) and l + bh u by one fma (two
// roundings without), below 2^-21 and so rounded within 2^-74; the
// rounding test adds one more such rounding: 2^-70.5 (2^-70.2) in all.  For
// sinh, B = 2^(E' - E) T_j' e^-r from the same reduction with -s and -rl,
// a second table lookup and polynomial, within 2^-73.2 (2^-72.6) as X is,
// and S = X - B with the low parts' three roundings within 2^-71.3
// (2^-70.9), whatever the cancellation.  Both are inside EPS_HYP = 2^-69
// (proofs/cosh_middle.gappa, proofs/sinh_middle.gappa).
// Of the two, the reciprocal is the faster for cosh and the second lookup
// for sinh (make bench).
// For sinh, S is left as the pair (sum, error): the rounding test needs no
// normalised pair, only |l| small (|l| < 2^-21 at this scale, its
// roundings counted above).  Below 2^-5, sinh x = x + x c, c = x^2/6 + x^4/120
// + ... to x^10 (the rest below 2^-92), with x^2/6 as a double-double: the
// error is below 2^-78 of x, EPS_SINH_SMALL allows 2^-74
// (proofs/sinh_small.sollya, proofs/sinh_small.gappa).
template <bool FMA>
inline __attribute__((always_inline)) double hyp_middle(double x, bool odd)
{
    double a = std::fabs(x);
    double h, l, y;
    if (odd && a < SINH_SMALL) {
        double x2, x2e, ch, che, xh, xe;
        two_prod<Scalar<FMA>>(x, x, x2, x2e);
        two_prod<Scalar<FMA>>(x2, C3, ch, che);
        double cl = che + (x2e * C3 + x2 * C3_LO) +
                    (x2 * x2) * (C5 + x2 * (C7 + x2 * (C9 + x2 * C11)));
        two_prod<Scalar<FMA>>(x, ch, xh, xe);
        h = x + xh;
        l = ((x - h) + xh) + (xe + x * cl);
        if (round_test(h, l, std::fabs(h) * EPS_SINH_SMALL, y))
            return y;
        return hyp_accurate(x, odd);
    }
    Reduced r = reduce<FMA>(a);
    int E;
    table_times<FMA>(r.k, r.s, poly<FMA>(r.s, r.rl), h, l, E);
    if (a <= HYP_FAST_ONE_SIDED) {
        double bh, bl;
        if (odd) {
            int E2;
            table_times<FMA>(-r.k, -r.s, poly<FMA>(-r.s, -r.rl), bh, bl, E2);
            double f = pow2(E2 - E);
            bh *= f;
            bl *= f;
        } else {
            double u;
            recip<FMA>(h, l, E, bh, u);
            double sh = h + bh;
            double se = (h - sh) + bh;
            if (round_test3(sh, se, mul_add<Scalar<FMA>>(bh, u, l), EPS_HYP, y))
                return scale(y, E - 1);
            return hyp_accurate(x, odd);
        }
        double sh = h - bh;
        double v = sh - h;
        l = ((h - (sh - v)) + (-bh - v)) + (l - bl);
        h = sh;
    }
    if (odd && x < 0) {
        h = -h;
        l = -l;
    }
    if (round_test(h, l, EPS_HYP, y))
        return scale(y, E - 1);
    return hyp_accurate(x, odd);
}

// cosh x (ODD false) or sinh x (ODD true): the polynomials (cosh_poly_dd,
// sinh_poly_dd) for 2^-26 <= |x| < 0.5, the short fast path (hyp_fast_dd)
// for 0.5 <= |x| <= 40, e^|x|/2 from that of e^x (hyp_far_dd) for 40 < |x|
// <= 708.25, where they fail the middle path (hyp_middle).  Below
// HYP_TINY: cosh x is 1 at 0 and 1 + x^2/2 rounded from 1 + 2^-60, which
// lies on the same side of every boundary; sinh x is x + x^3/6 rounded
// from x + x 2^-60, which does too (for 2^-1022 <= |x| < 2^-962 computed
// at 2^200 times the scale so that x 2^-60 is normal; below 2^-1022 the
// product itself underflows as the result does).  Beyond COSH_MAX_ARG
// (SINH_MAX_ARG) the result overflows.
template <bool FMA, bool ODD>
inline __attribute__((always_inline)) double hyp_impl(double x)
{
    using S = Scalar<FMA>;
    std::uint64_t ab = abs_bits(x);
    bool neg = ODD && std::signbit(x);
    double y;
    if (ab - HYP_TINY_BITS < FAST_HYP_MIN_BITS - HYP_TINY_BITS) {
        if (__builtin_expect(round_test<S>(ODD ? sinh_poly_dd<S>(x) : cosh_poly_dd<S>(x), y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, ODD);
    }
    if (ab - FAST_HYP_MIN_BITS <= FAST_ONE_SIDED_BITS - FAST_HYP_MIN_BITS) {
        if (__builtin_expect(rounded<S>(hyp_fast_dd<S, ODD>(std::fabs(x), neg), y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, ODD);
    }
    if (ab - FAST_ONE_SIDED_BITS <= FAST_MAX_BITS - FAST_ONE_SIDED_BITS) {
        if (__builtin_expect(rounded<S>(hyp_far_dd<S, ODD>(std::fabs(x), neg), y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, ODD);
    }
    if (x != x)
        return x + x;
    double a = std::fabs(x);
    if (a < HYP_TINY) {
        if constexpr (ODD) {
            if (a >= 0x1p-962)
                return x + x * 0x1p-60;
            if (a >= 0x1p-1022) {
                double xs = x * 0x1p200;
                return (xs + xs * 0x1p-60) * 0x1p-200;
            }
            if (a != 0)
                errno = ERANGE;
            return x + x * 0x1p-60;
        } else {
            if (a == 0)
                return 1.0;
            // Read at run time, so that no compiler forms the inexact sum
            // ahead of the test for zero.
            volatile double d = 0x1p-60;  // 8.6736173798840355e-19
            return 1.0 + d;
        }
    }
    if (a > (ODD ? SINH_MAX_ARG : COSH_MAX_ARG))
        return a == INFINITY ? (ODD ? x : a) : overflow(ODD ? x : 1.0);
    return hyp_middle<FMA>(x, ODD);
}

}  // namespace

// They stand in for the platform's own functions (VELMAR_API in the public
// header), in the two builds as _expl.
#if defined(VELMAR_FMA_DISPATCH)

namespace {
VELMAR_TARGET_FMA double cosh_fma(double x) { return hyp_impl<true, false>(x); }
VELMAR_TARGET_FMA double sinh_fma(double x) { return hyp_impl<true, true>(x); }
double cosh_generic(double x) { return hyp_impl<false, false>(x); }
double sinh_generic(double x) { return hyp_impl<false, true>(x); }
}  // namespace

VELMAR_FMA_IFUNC(_coshl, cosh_fma, cosh_generic);
VELMAR_FMA_IFUNC(_sinhl, sinh_fma, sinh_generic);

#else

extern "C" double _coshl(double x) { return hyp_impl<TARGET_HAS_FMA, false>(x); }
extern "C" double _sinhl(double x) { return hyp_impl<TARGET_HAS_FMA, true>(x); }

#endif

// The build without fma under names of its own, for the tests on every
// processor.
extern "C" double velmar_cosh_nofma(double x) { return hyp_impl<false, false>(x); }
extern "C" double velmar_sinh_nofma(double x) { return hyp_impl<false, true>(x); }
