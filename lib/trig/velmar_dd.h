// SPDX-License-Identifier: MIT
// Double-double arithmetic: a value as the unevaluated sum h + l of two
// doubles.  Every operation runs in the caller's rounding mode and never
// changes it.  The products come in the two builds of lib/: FMA = true
// forms the error of a product by std::fma, exact in every mode; FMA =
// false by Dekker's product on halves split on the bit pattern, exact in
// every mode too (no overflow, no underflow), so that both builds give the
// same bits: every other step is a plain operation, the same in both.  u =
// 2^-53 below.
//
// Error bounds.  To nearest two_sum and fast_two_sum are exact (s + e = a
// + b; fast_two_sum needs a = 0 or the exponent of a at least that of b);
// in a directed mode fast_two_sum with |b| <= 2^-47 |a| errs by at most
// 2^-102.9 |a + b| (proofs/trig_dd.gappa); two_sum in a directed mode is
// not machine-checked.  add is the accurate sum of Joldes, Muller and
// Popescu (2017), whose proof to nearest gives 3u^2 + 13u^3; mul_d, mul,
// div and recip are their algorithms without fused steps (DWTimesFP2,
// DWTimesDW1, DWDivDW2), whose bounds are not restated here.  Largest
// relative errors found, in units of u^2 (tests/trig_test.cpp, random
// normalised operands, sums near cancellation among them; sampled, so
// lower estimates): to nearest add 1.7, mul 3.2, mul_d 2.3, div 5.6, recip
// 3.4; in a directed mode, both builds, add 1.7, mul 7.6, mul_d 6.1, div
// 11.3, recip 8.1.  The test holds them to 6, 12, 8, 16 and 12.  Private
// to the library.
#ifndef VELMAR_DD_H
#define VELMAR_DD_H

#include "exp/velmar_exp_fast.h"

#include <cmath>
#include <cstdint>

namespace velmar_dd {

struct dd {
    double h, l;
};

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

// The two halves of a, a = hi + lo, each of at most 26 significant bits:
// hi is a rounded to 26 bits on its bit pattern (half of the 27 low bits'
// unit added, then those bits cleared), which no rounding mode touches,
// and lo = a - hi, 26 bits with its sign, is exact.  For |a| < 2^1024 (1 -
// 2^-27), where hi does not reach the infinity's pattern.
inline __attribute__((always_inline)) void split(double a, double &hi, double &lo)
{
    std::uint64_t u = __builtin_bit_cast(std::uint64_t, a);
    u = (u + (std::uint64_t(1) << 26)) & ~((std::uint64_t(1) << 27) - 1);
    hi = __builtin_bit_cast(double, u);
    lo = a - hi;
}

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
