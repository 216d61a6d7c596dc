// SPDX-License-Identifier: MIT
// Double-double arithmetic: a value as the unevaluated sum h + l of two
// doubles.  Every operation runs in the caller's rounding mode and never
// changes it.  The products come in the two builds of the rest of lib/:
// FMA = true forms the error of a product exactly by std::fma, FMA = false
// by Dekker's product on halves split by masking (two_prod of
// exp/velmar_exp_fast.h).  u = 2^-53 below.
//
// Error bounds.  To nearest, two_sum and fast_two_sum are exact (s + e =
// a + b; fast_two_sum needs a = 0 or the exponent of a at least that of
// b), and two_prod is exact with fma and within 3 2^-104 |ab| without
// (proofs/dekker.gappa; exact where a or b has at most 26 significant
// bits).  In a directed mode two_prod by fma is still exact, and the two
// sums leave an error of at most 2^-104 |s| (proofs/trig_dd.gappa proves
// the cases the reduction and sin/cos use).  The double-double operations
// below are the algorithms of Joldes, Muller and Popescu (2017), whose
// relative error bounds to nearest are: add 3u^2 (plus 13u^3), mul_d 2u^2,
// mul 5u^2 (4u^2 with fma... 5u^2 taken for both), div and recip 10u^2;
// in a directed mode each rounding can err by 2u instead of u, and the
// bounds here are taken as four times those figures (not machine-checked).
// Private to the library.
#ifndef VELMAR_DD_H
#define VELMAR_DD_H

#include "exp/velmar_exp_fast.h"

#include <cmath>

namespace velmar_dd {

struct dd {
    double h, l;
};

// 2^27 + 1, Veltkamp's splitting constant.
static constexpr double SPLITTER = 0x1.0000002p+27;  // 134217729

// s + e = a + b (Knuth's two-sum; any order of |a|, |b|).
inline __attribute__((always_inline)) void two_sum(double a, double b, double &s, double &e)
{
    s = a + b;
    double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// s + e = a + b where a = 0 or the exponent of a is at least that of b
// (Dekker's fast two-sum).
inline __attribute__((always_inline)) void fast_two_sum(double a, double b, double &s, double &e)
{
    s = a + b;
    e = b - (s - a);
}

// The two halves of a by Veltkamp's splitting, each of at most 26
// significant bits, a = hi + lo; to nearest, for |a| < 2^995.
inline __attribute__((always_inline)) void split(double a, double &hi, double &lo)
{
    double c = SPLITTER * a;
    hi = c - (c - a);
    lo = a - hi;
}

// a*b = p + e: with fma exactly in every mode; without, by Dekker's
// product on Veltkamp's halves, exact to nearest (where no partial
// product underflows), so that the two builds give the same bits there.
template <bool FMA>
inline __attribute__((always_inline)) void two_prod(double a, double b, double &p, double &e)
{
    p = a * b;
    if (FMA) {
        e = std::fma(a, b, -p);
    } else {
        double ah, al, bh, bl;
        split(a, ah, al);
        split(b, bh, bl);
        e = (((ah * bh - p) + ah * bl) + al * bh) + al * bl;
    }
}

// a*b = p + e where a has at most 26 significant bits: exactly in every
// mode and both builds (where ab - p does not underflow).  Without fma, b
// = b1 + b2 with b1 = hi26(b): a b1 (52 bits) and a b2 (53) are exact, a
// b1 - p is a multiple of ulp(a) ulp(b1) below 2^29 of them, and the last
// sum, ab - p, is a double.
template <bool FMA>
inline __attribute__((always_inline)) void two_prod_short(double a, double b, double &p,
                                                          double &e)
{
    p = a * b;
    if (FMA) {
        e = std::fma(a, b, -p);
    } else {
        double b1 = velmar_exp_fast::hi26(b);
        e = (a * b1 - p) + a * (b - b1);
    }
}

// a + b.
inline __attribute__((always_inline)) dd add(dd a, dd b)
{
    double s, e, t, f;
    two_sum(a.h, b.h, s, e);
    two_sum(a.l, b.l, t, f);
    e += t;
    fast_two_sum(s, e, s, e);
    e += f;
    fast_two_sum(s, e, s, e);
    return {s, e};
}

// -a, exact.
inline __attribute__((always_inline)) dd neg(dd a) { return {-a.h, -a.l}; }

// a - b.
inline __attribute__((always_inline)) dd sub(dd a, dd b) { return add(a, neg(b)); }

// a * b for a double b.
template <bool FMA>
inline __attribute__((always_inline)) dd mul_d(dd a, double b)
{
    double p, e;
    two_prod<FMA>(a.h, b, p, e);
    e += a.l * b;
    fast_two_sum(p, e, p, e);
    return {p, e};
}

// a * b.
template <bool FMA>
inline __attribute__((always_inline)) dd mul(dd a, dd b)
{
    double p, e;
    two_prod<FMA>(a.h, b.h, p, e);
    e += a.h * b.l + a.l * b.h;
    fast_two_sum(p, e, p, e);
    return {p, e};
}

// a / b.
template <bool FMA>
inline __attribute__((always_inline)) dd div(dd a, dd b)
{
    double th = a.h / b.h;
    dd r = mul_d<FMA>(b, th);
    double ph = a.h - r.h;
    double dl = a.l - r.l;
    double d = ph + dl;
    double tl = d / b.h;
    fast_two_sum(th, tl, th, tl);
    return {th, tl};
}

// 1 / b.
template <bool FMA>
inline __attribute__((always_inline)) dd recip(dd b)
{
    return div<FMA>({1.0, 0.0}, b);
}

}  // namespace velmar_dd

#endif  // VELMAR_DD_H
