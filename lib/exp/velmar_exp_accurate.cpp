// SPDX-License-Identifier: MIT
// The accurate path of our e^x, cosh x and sinh x: 128-bit fixed-point
// integer arithmetic gives y to a relative 2^-124, and its 128-bit
// significand is rounded through one floating-point addition of its upper
// 53 bits and the next 52 bits with a sticky bit (round_fixed).  y is
// never a rounding boundary (e^x, cosh x and sinh x are transcendental for
// every double x != 0), and the hard cases of the tests, the published
// worst cases of exp, cosh and sinh among them, lie farther than 2^-124
// from one.
#include "exp/velmar_exp_accurate.h"

#include "exp/velmar_exp_constants.h"
#include "exp/velmar_exp_middle.h"
#include "exp/velmar_exp_range_errors.h"
#include "exp/velmar_exp_tables.h"
#include "exp/velmar_u128.h"
#include "internal/math_config.h"

#include <cerrno>
#include <cmath>
#include <cstdint>

#if defined(VELMAR_COUNT_ACCURATE)
thread_local unsigned long velmar_accurate_calls = 0;
thread_local unsigned long velmar_middle_calls = 0;
#endif

namespace velmar_exp_fast {

namespace {

// e^x as m*2^e with 2^127 <= m < 2^128, to a relative 2^-124, for
// 2^-54 <= |x| <= 746.  x = k*L + r with 0 <= r < L: x - k*L_HI is exact in
// double and then taken to 2^-135 exactly, k*(L - L_HI) comes from a
// 128-bit constant at 2^-169 (error below 2^-150).  e^r is its Taylor
// polynomial to r^11 (the rest is below r^12/12! < 2^-154) by Horner in
// Q1.127, each product and coefficient truncated (2^-127 each, damped by
// r < 2^-10 at every step: 2^-125.9 in all); the table value and the last
// product add 2^-126 more.
void exp_fixed(double x, U128 &m, int &e)
{
    double t = x * INV_L;
    std::int64_t k = static_cast<std::int64_t>(t < 0 ? t - 0.5 : t + 0.5);
    double kd = static_cast<double>(k);
    double t1 = x - kd * L_HI;
    U128 r = {0, 0};
    if (t1 != 0) {
        std::uint64_t tm;
        int tq;
        decompose(std::fabs(t1), tm, tq);
        r = tq + 135 >= 0 ? shl({0, tm}, tq + 135) : shr({0, tm}, -(tq + 135));
        if (t1 < 0)
            r = sub({0, 0}, r);
    }
    std::uint64_t ak = static_cast<std::uint64_t>(k < 0 ? -k : k);
    U128 lr = u128(LR_FIX169);
    U128 plo = mul64(lr.lo, ak), phi = mul64(lr.hi, ak);
    U128 p12 = add({0, plo.hi}, {phi.hi, phi.lo});  // bits 64..191 of the product
    U128 p = {(p12.hi << 30) | (p12.lo >> 34), (p12.lo << 30) | (plo.lo >> 34)};
    r = k >= 0 ? sub(r, p) : add(r, p);
    const U128 l = u128(L_FIX135);
    while (negative(r)) {
        r = add(r, l);
        --k;
    }
    while (!less(r, l)) {
        r = sub(r, l);
        ++k;
    }
    U128 rq = shr(r, 8);
    U128 poly = u128(INV_FACT_FIX[11]);
    for (int n = 10; n >= 0; --n)
        poly = add(u128(INV_FACT_FIX[n]), mulq(poly, rq));
    int j = static_cast<int>(static_cast<std::uint64_t>(k) & (EXP_N - 1));
    m = mulq(u128(EXP_T_FIX[j]), poly);
    e = static_cast<int>((k - j) / EXP_N) - 127;
}

// cosh x (odd = false) or sinh x / x (odd = true) for 2^-26 <= |x| < 1/2:
// the series in z = x^2 to z^14, the rest below 2^-137, by Horner in
// Q1.127 (2^-125.5 in all).
U128 hyp_series(double x, bool odd)
{
    std::uint64_t mx;
    int q;
    decompose(std::fabs(x), mx, q);
    U128 sq = mul64(mx, mx);
    int sh = 2 * q + 127;
    U128 z = sh >= 0 ? shl(sq, sh) : shr(sq, -sh);
    int first = odd ? 1 : 0;
    U128 poly = u128(INV_FACT_FIX[28 + first]);
    for (int n = 13; n >= 0; --n)
        poly = add(u128(INV_FACT_FIX[2 * n + first]), mulq(poly, z));
    return poly;
}

// y = m*2^e (2^127 <= m < 2^128, y not a rounding boundary), negated with
// neg, rounded in the current mode.  Normal results: the upper 53 bits H
// and the next 52 with a sticky 1 below, both exact doubles at unit scale,
// are added once and the sum scaled by a power of two.  Subnormal results:
// the same with the integer part of y*2^1074 added to 2^52, where the
// doubles are the integers, so the one addition rounds at 2^-1074.
double round_fixed(U128 m, int e, bool neg)
{
    int eb = e + 127;
    double sign = neg ? -1.0 : 1.0;
    if (eb >= -1022) {
        std::uint64_t hi53 = m.hi >> 11;
        std::uint64_t next52 = ((m.hi & 0x7ff) << 41) | (m.lo >> 23);
        double h = sign * (static_cast<double>(hi53) * 0x1p-52);
        double l = sign * (static_cast<double>((next52 << 1) | 1) * 0x1p-105);
        double z = h + l;
        if (eb == 1023 && std::fabs(z) == 2.0)
            errno = ERANGE;
        return scale(z, eb);
    }
    int sh = -(e + 1074);
    U128 vi = shr(m, sh);
    std::uint64_t f52 = shr(m, sh - 52).lo & ((std::uint64_t(1) << 52) - 1);
    double b = sign * (0x1p52 + static_cast<double>(vi.lo));
    double f = sign * (static_cast<double>((f52 << 1) | 1) * 0x1p-53);
    double z = b + f;
    raise_underflow();
    return std::copysign((z - sign * 0x1p52) * 0x1p-1074, sign);
}

}  // namespace

// e^x from exp_fixed, rounded once in the current mode.
double exp_accurate(double x)
{
    VELMAR_COUNT();
    U128 m;
    int e;
    exp_fixed(x, m, e);
    return round_fixed(m, e, false);
}

// cosh or sinh of a = |x| >= 1/2 from e^a and e^-a in fixed point,
// aligned and added or subtracted (truncation 2^-127 of the larger, and a
// difference at least 0.63 e^a); the sign is that of x for sinh.
double hyp_accurate(double x, bool odd)
{
    VELMAR_COUNT();
    double a = std::fabs(x);
    bool neg = odd && x < 0;
    if (a < HYP_SERIES) {
        U128 s = hyp_series(x, odd);
        if (!odd)
            return round_fixed(s, -127, false);
        std::uint64_t mx;
        int q;
        decompose(a, mx, q);
        U256 p = mul_full(shl({0, mx}, 75), s);  // x * 2^(75-q) * S * 2^127
        if (p.w[0] >> 63)
            return round_fixed({p.w[0], p.w[1]}, q - 74, neg);
        U128 mq = {(p.w[0] << 1) | (p.w[1] >> 63), (p.w[1] << 1) | (p.w[2] >> 63)};
        return round_fixed(mq, q - 75, neg);
    }
    U128 m1, m2;
    int e1, e2;
    exp_fixed(a, m1, e1);
    if (a > HYP_ONE_SIDED)
        return round_fixed(m1, e1 - 1, neg);
    exp_fixed(-a, m2, e2);
    U128 m2s = shr(m2, e1 - e2);
    if (!odd) {
        U128 s = add(m1, m2s);
        if (less(s, m1)) {  // carry out of bit 127
            s = shr(s, 1);
            s.hi |= std::uint64_t(1) << 63;
            ++e1;
        }
        return round_fixed(s, e1 - 1, false);
    }
    U128 s = sub(m1, m2s);
    while (!(s.hi >> 63)) {
        s = shl(s, 1);
        --e1;
    }
    return round_fixed(s, e1 - 1, neg);
}

}  // namespace velmar_exp_fast
