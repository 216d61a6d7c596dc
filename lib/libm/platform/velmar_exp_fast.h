// SPDX-License-Identifier: MIT
// The short fast path of our correctly rounded e^x (velmar_platform.cpp),
// shared with _cchshl (velmar_subrl.cpp), which inlines it: the reduction
// x = k ln2/4096 + s + c, the two 64-entry tables, the polynomial and the
// rounding test in the current mode.  Both builds: FMA = true uses
// std::fma, FMA = false the same steps without it (Dekker's product),
// with the same bounds.  Private to the library.
#ifndef VELMAR_EXP_FAST_H
#define VELMAR_EXP_FAST_H

#include "velmar_exp_tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmar_exp_fast {

using namespace velmar_exp_tables;

// The error bound of the fast path of e^x at the unit scale of its result
// (see exp_fast).
static constexpr double EPS_FAST_EXP = 0x1p-62;   // 2.168404344971009e-19

// The fast path of e^x serves 2^-12 <= |x| <= 708.25 (FAST_MAX_BITS also
// bounds those of cosh and sinh), tested on the bits of |x|.
static constexpr std::uint64_t FAST_EXP_MIN_BITS = 0x3f30000000000000u;  // 2^-12
static constexpr std::uint64_t FAST_MAX_BITS = 0x4086220000000000u;  // 708.25

// The bits of |x|.
inline std::uint64_t abs_bits(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u & ~(std::uint64_t(1) << 63);
}

// The rounding test: the double both ends of [h + l - err, h + l + err]
// round to in the current mode, or false.
inline bool round_test(double h, double l, double err, double &y)
{
    double up = h + (l + err);
    double down = h + (l - err);
    y = up;
    return up == down;
}

// The upper 26 bits of a's significand (the rest cleared by masking, in
// any rounding mode), a - hi26(a) has at most 27.
inline double hi26(double a)
{
    std::uint64_t u;
    std::memcpy(&u, &a, sizeof u);
    u &= ~((std::uint64_t(1) << 27) - 1);
    std::memcpy(&a, &u, sizeof a);
    return a;
}

// a*b = p + e: e exactly by fma, or by Dekker's product on the halves,
// whose partial products are exact but for the last (27 x 27 bits, within
// 2^-105 |ab|) and whose sums err by at most 2^-104 |ab| in any mode.
template <bool FMA>
inline __attribute__((always_inline)) void two_prod(double a, double b, double &p, double &e)
{
    p = a * b;
    if (FMA) {
        e = std::fma(a, b, -p);
    } else {
        double a1 = hi26(a), a2 = a - a1, b1 = hi26(b), b2 = b - b1;
        e = (((a1 * b1 - p) + a1 * b2) + a2 * b1) + a2 * b2;
    }
}

// a*b + c rounded once (fma), or twice.
template <bool FMA>
inline __attribute__((always_inline)) double mul_add(double a, double b, double c)
{
    return FMA ? std::fma(a, b, c) : a * b + c;
}

// ---- The short fast paths ---------------------------------------------

// x = k L12 + r, L12 = ln2/4096, for 2^-12 <= |x| <= 746, r = s + c.  k is
// x FAST_INV_L rounded to an integer by adding FAST_SHIFT, in the current
// mode: the nearest integer, or in a directed mode the one below or above,
// so |r| < L12 (1 + 2^-28); kd has at most 23 bits.  With fma, s = x - kd
// FAST_L_NEAR is exact (x and kd FAST_L_NEAR are multiples of 2^-65, |s| <
// 2^-12) and c = -kd FAST_L_NEAR_LO rounded, |c| < 2^-45, within 2^-97 of
// r - s.  Without, kd FAST_L_HI (30 bits) is exact, and so is t1 = x - kd
// FAST_L_HI (a multiple of 2^-64 below 2^-12); s is t1 - kd FAST_L_LO
// rounded and c its rounding error by a two-sum, |c| <= 2^-65, within 2^-73
// of r - s.  In both |s| <= 0x1.63p-13 (proofs/exp_reduce.gappa).
//
// k comes twice: as an integer, and as the bits of x FAST_INV_L +
// FAST_SHIFT, whose low 12 bits are those of k (FAST_SHIFT has none there),
// ready before the conversion, for the table indexes.
struct FastReduced {
    std::int64_t k;
    std::uint64_t kbits;
    double s, c;
};

template <bool FMA>
inline __attribute__((always_inline)) FastReduced fast_reduce(double x)
{
    double t = FMA ? std::fma(x, FAST_INV_L, FAST_SHIFT) : x * FAST_INV_L + FAST_SHIFT;
    std::uint64_t kbits;
    std::memcpy(&kbits, &t, sizeof kbits);
    double kd = t - FAST_SHIFT;
    std::int64_t k = static_cast<std::int64_t>(kd);
    if (FMA)
        return {k, kbits, std::fma(-kd, FAST_L_NEAR, x), -kd * FAST_L_NEAR_LO};
    double t1 = x - kd * FAST_L_HI;
    double p, pe;
    two_prod<false>(kd, FAST_L_LO, p, pe);
    double s = t1 - p;
    double bb = s - t1;
    double se = (t1 - (s - bb)) + (-p - bb);
    return {k, kbits, s, se - pe};
}

// 2^(k/4096) = 2^E (th + tl): k = 4096 E + 64 i + j, th + tl the product of
// 2^(i/64) and 2^(j/4096) from EXP_FAST_T (double-doubles to 2^-106
// each), its error by fma or Dekker's product, the cross terms rounded
// once, the product of the low parts (< 2^-106) left out: 1 <= th < 2,
// |tl| <= 2^-51, within 2^-102 of 2^(64 i + j)/4096
// (proofs/exp_fast.gappa).
// 2^E for k = 4096 E + 64 i + j from the bits of x FAST_INV_L + FAST_SHIFT:
// their upper 52 bits are E plus a multiple of 2^12 (from FAST_SHIFT),
// which the shift into the exponent field drops, as it does the borrow of
// a negative E (unsigned arithmetic, modulo 2^64).  -1022 <= E <= 1023.
inline double scale_of(std::uint64_t kbits)
{
    std::uint64_t u = ((kbits >> 12) + 1023) << 52;
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// u holds k modulo 4096 in its low 12 bits.
template <bool FMA>
inline __attribute__((always_inline)) void table_product(std::int64_t k, std::uint64_t u,
                                                         double &th, double &tl, int &E)
{
    int i = static_cast<int>((u >> 6) & 63);
    int j = static_cast<int>(u & 63);
    E = static_cast<int>((k - static_cast<std::int64_t>(u & 4095)) / 4096);
    double ah = EXP_FAST_T[0][i], al = EXP_FAST_T[1][i];
    double bh = EXP_FAST_T[2][j], bl = EXP_FAST_T[3][j];
    double te;
    two_prod<FMA>(ah, bh, th, te);
    tl = te + mul_add<FMA>(ah, bl, al * bh);
}

// e^x for 2^-12 <= |x| <= 708.25, or false where the rounding test cannot
// decide.  e^x = 2^E T e^s e^c with T = th + tl (table_product), e^s = 1 +
// p, p = s + s^2 (C2 + s C3 + s^2 C4), the Taylor polynomial of degree 4,
// within 2^-69.4 of e^s - 1 for |s| <= 0x1.63p-13
// (proofs/exp_fast_poly.sollya), and e^c = 1 + c.  T e^r = th + (th p + (th
// c + tl)(1 + s)), the last term formed while p is, the rest (tl p - tl s,
// th c p - th c s, c^2) below 2^-75: within EPS_FAST_EXP = 2^-62 of th + l,
// absolutely (T e^r < 2.0004), the rounding of l +- EPS_FAST_EXP included
// (proofs/exp_fast.gappa).  y 2^E is normal for |x| <= 708.25, so the
// scaling is exact.
template <bool FMA>
inline __attribute__((always_inline)) bool exp_fast(double x, double &y)
{
    FastReduced r = fast_reduce<FMA>(x);
    double th, tl;
    int E;
    table_product<FMA>(r.k, r.kbits, th, tl, E);
    double z = r.s * r.s;
    double Q = mul_add<FMA>(r.s, mul_add<FMA>(r.s, C4, C3), C2);
    double p = mul_add<FMA>(z, Q, r.s);
    double u = mul_add<FMA>(th, r.c, tl);
    double l = mul_add<FMA>(th, p, mul_add<FMA>(u, r.s, u));
    if (!round_test(th, l, EPS_FAST_EXP, y))
        return false;
    y *= scale_of(r.kbits);
    return true;
}

}  // namespace velmar_exp_fast

#endif  // VELMAR_EXP_FAST_H
