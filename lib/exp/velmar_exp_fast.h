// SPDX-License-Identifier: MIT
// The short fast path of our correctly rounded e^x (velmar_exp.cpp),
// shared with _cchshl (velmar_cchshl.cpp), which inlines it: the reduction
// x = k ln2/4096 + s + c, the two 64-entry tables, the polynomial and the
// rounding test in the current mode.  Both builds: FMA = true uses
// std::fma, FMA = false the same steps without it (Dekker's product),
// with the same bounds.  Private to the library.
#ifndef VELMAR_EXP_FAST_H
#define VELMAR_EXP_FAST_H

#include "exp/velmar_exp_constants.h"
#include "internal/math_config.h"
#include "exp/velmar_exp_tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmar_exp_fast {

using namespace velmar_exp_tables;


// Whether 2^-12 <= |x| < 0x1.6220100000000p+9 (708.25 and the doubles that
// share its upper 32 bits), the domain of the fast path of e^x: one
// comparison on the upper 32 bits of |x| (NaN and infinities fall outside).
// FAST_EXP_MIN_BITS, FAST_EXP_MAX_BITS: the bits of the least and the
// largest |x| there.
inline bool in_exp_fast_range(double x)
{
    constexpr std::uint32_t lo_hi = FAST_EXP_MIN_BITS >> 32, max_hi = FAST_EXP_MAX_BITS >> 32;
    std::uint32_t hi = static_cast<std::uint32_t>(abs_bits(x) >> 32);
    return hi - lo_hi <= max_hi - lo_hi;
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
// 2^-104 |ab|) and whose sums err by at most 2^-104 |ab| in any mode: 3
// 2^-104 |ab| in all (proofs/dekker.gappa).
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
// k comes as the bits of x FAST_INV_L + FAST_SHIFT, whose low 12 bits are
// those of k (FAST_SHIFT has none there), for the table indexes, and as kd
// = k, a double.  With fma, c is
// formed where it is added (plus_c, minus_c), in one fma.
struct FastReduced {
    std::uint64_t kbits;
    double kd, s, c;
};

template <bool FMA>
inline __attribute__((always_inline)) FastReduced fast_reduce(double x)
{
    double t = FMA ? std::fma(x, FAST_INV_L, FAST_SHIFT) : x * FAST_INV_L + FAST_SHIFT;
    std::uint64_t kbits;
    std::memcpy(&kbits, &t, sizeof kbits);
    double kd = t - FAST_SHIFT;
    if (FMA)
        return {kbits, kd, std::fma(-kd, FAST_L_NEAR, x), -kd * FAST_L_NEAR_LO};
    double t1 = x - kd * FAST_L_HI;
    double p, pe;
    two_prod<false>(kd, FAST_L_LO, p, pe);
    double s = t1 - p;
    double bb = s - t1;
    double se = (t1 - (s - bb)) + (-p - bb);
    return {kbits, kd, s, se - pe};
}

// v + c and v - c, rounded once.
template <bool FMA>
inline __attribute__((always_inline)) double plus_c(const FastReduced &r, double v)
{
    return FMA ? std::fma(-r.kd, FAST_L_NEAR_LO, v) : v + r.c;
}

template <bool FMA>
inline __attribute__((always_inline)) double minus_c(const FastReduced &r, double v)
{
    return FMA ? std::fma(r.kd, FAST_L_NEAR_LO, v) : v - r.c;
}

// 2^E for k = 4096 E + 64 i + j from the bits of x FAST_INV_L + FAST_SHIFT:
// bits 12 to 23 hold E + 1023 modulo 2^12 (FAST_SHIFT puts 1023 there),
// which the shift into the exponent field keeps alone (unsigned
// arithmetic, modulo 2^64).  -1022 <= E <= 1023.
inline double scale_of(std::uint64_t kbits)
{
    std::uint64_t u = (kbits >> 12) << 52;
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// 2^((64 i + j)/4096) = th + te + th rho for k = 4096 E + 64 i + j, u
// holding k modulo 4096 in its low 12 bits: th + te the product of the nearest
// doubles to 2^(i/64) and 2^(j/4096) (EXP_FAST_T[0][i], [2][j]), exactly
// by fma or Dekker's product, and rho the sum of their relative rests
// ([1][i] + [3][j], each to 2^-106), the product of the rests (< 2^-106)
// left out: 1 <= th < 2, |te| <= 2^-52, |rho| <= 2^-52, within 2^-102 of
// 2^((64 i + j)/4096) (proofs/exp_fast.gappa).
template <bool FMA>
inline __attribute__((always_inline)) void table_product(std::uint64_t u, double &th, double &te,
                                                         double &rho)
{
    int i = static_cast<int>((u >> 6) & 63);
    int j = static_cast<int>(u & 63);
    two_prod<FMA>(EXP_FAST_T[0][i], EXP_FAST_T[2][j], th, te);
    rho = EXP_FAST_T[1][i] + EXP_FAST_T[3][j];
}

// e^x for 2^-12 <= |x| < 708.2505 (in_exp_fast_range), or false where
// the rounding test cannot
// decide.  e^x = 2^E T e^s e^c with T = th + te + th rho (table_product),
// e^s = 1 + p, p = s + s^2 (C2 + s C3 + s^2 C4), the Taylor polynomial of
// degree 4, within 2^-69.4 of e^s - 1 for |s| <= 0x1.63p-13
// (proofs/exp_fast.sollya), and e^c = 1 + c.  T e^r = th + (th p + u
// (1 + s)), u = th (c + rho) + te, formed while p is, the rest (u (p - s),
// th c^2) below 2^-75: within EPS_FAST_EXP = 0x1.04p-62 of th + l,
// absolutely (T e^r < 2.0004), the rounding of l +- EPS_FAST_EXP included
// (proofs/exp_fast.gappa, without fma proofs/exp_fast_nofma.gappa).  y 2^E is normal for |x| < 708.2505, so the
// scaling is exact.
//
// With neg, -e^x (rounded as such in the current mode).
template <bool FMA>
inline __attribute__((always_inline)) bool exp_fast(double x, double &y, bool neg = false)
{
    FastReduced r = fast_reduce<FMA>(x);
    double th, te, rho;
    table_product<FMA>(r.kbits, th, te, rho);
    double z = r.s * r.s;
    double Q = mul_add<FMA>(r.s, mul_add<FMA>(r.s, C4, C3), C2);
    double p = mul_add<FMA>(z, Q, r.s);
    double u = mul_add<FMA>(th, plus_c<FMA>(r, rho), te);
    double l = mul_add<FMA>(th, p, mul_add<FMA>(u, r.s, u));
    if (neg) {
        th = -th;
        l = -l;
    }
    if (!round_test(th, l, EPS_FAST_EXP, y))
        return false;
    y *= scale_of(r.kbits);
    return true;
}

}  // namespace velmar_exp_fast

#endif  // VELMAR_EXP_FAST_H
