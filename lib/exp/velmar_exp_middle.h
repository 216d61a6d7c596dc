// SPDX-License-Identifier: MIT
// The middle path of our correctly rounded e^x (velmar_exp.cpp): e^x as a
// double-double to about 2^-72, by the reduction x = (1024 E + j) L + r,
// L = ln2/1024, the 1024-entry table of 2^(j/1024) and a polynomial of
// degree 6.  Both builds: FMA = true uses std::fma, FMA = false Dekker's
// product, with the bounds stated below.  Shared by cosh and sinh and by
// velmar_exp_dd (velmar_exp_dd.cpp).  Private to the library.
#ifndef VELMAR_EXP_MIDDLE_H
#define VELMAR_EXP_MIDDLE_H

#include "exp/velmar_exp_fast.h"
#include "exp/velmar_exp_tables.h"

#include <cmath>
#include <cstdint>

namespace velmar_exp_fast {

// z * 2^e, exact while the product is a normal number (z has at most 53
// bits); e may reach 1024.
inline double scale(double z, int e)
{
    if (e > 1023)
        return (z * pow2(e - 1)) * 2.0;
    return z * pow2(e);
}

// x = k*L + r, L = ln2/1024, k the integer nearest x*INV_L (roundeven
// rounds to nearest whatever the mode; where the compiler lacks it, x*INV_L
// +- 0.5 truncated, which the mode can move only within 2^-32 of a tie;
// x*INV_L is within 2^-32 of x/L), r = s + rl.  k*L_HI is exact (|k| < 2^21, L_HI has 32
// bits) and so is t1 = x - k*L_HI (Sterbenz, or for k = +-1 near a tie both
// in the binade of L/2); s is t1 - k*L_LO rounded once and rl its rounding
// error, to 2^-53 of itself (t1 - s is within 2^-53 |k L_LO| < 2^-74 of
// exact), less k*L_LO2.  So |s| <= L/2 (1 + 2^-29.9) = 2^-11.47, |rl| <=
// 0x1.01p-64, |r - s - rl| <= 2^-74.98 (proofs/reduce_k.gappa,
// proofs/reduce_fma.gappa: where s is exact, t1 - s = k L_LO needs up to
// 74 bits and its rounding stays in rl).
struct Reduced {
    std::int64_t k;
    double s, rl;
};

template <bool FMA>
inline __attribute__((always_inline)) Reduced reduce(double x)
{
    double kd;
#if defined(__has_builtin) && __has_builtin(__builtin_roundeven)
    if (FMA) {
        kd = __builtin_roundeven(x * INV_L);
    } else
#endif
    {
        double t = x * INV_L;
        kd = static_cast<double>(static_cast<std::int64_t>(t + std::copysign(0.5, t)));
    }
    double t1 = x - kd * L_HI;
    if (FMA) {
        double s = std::fma(-kd, L_LO, t1);
        double rl = std::fma(-kd, L_LO2, std::fma(-kd, L_LO, t1 - s));
        return {static_cast<std::int64_t>(kd), s, rl};
    }
    // kd has at most 21 bits, so Dekker's product is exact here; the
    // two-sum keeps what s = t1 - p loses (to 2^-104 of it in any mode).
    double p, pe;
    two_prod<Scalar<false>>(kd, L_LO, p, pe);
    double s = t1 - p;
    double bb = s - t1;
    double se = (t1 - (s - bb)) + (-p - bb);
    return {static_cast<std::int64_t>(kd), s, (se - pe) - kd * L_LO2};
}

// e^r - 1 - s = rl (1 + s) + s^2 P(s), P(s) = 1/2 + s/6 + s^2/24 + s^3/120
// + s^4/720 (Taylor to s^6; with the rounded coefficients within 2^-90.78
// of e^s, proofs/exp_middle.sollya), by Estrin's
// scheme; e^-r - 1 + s is the same with -s and -rl.  The products and sums
// in double err by at most 3 ulps of s^2 P < 2^-23.9 (the rounding of s^2,
// of P and of the last fma), i.e. 2^-74.4, 5 ulps (2^-73.7) without fma;
// rl s by 2^-127.
template <bool FMA>
inline __attribute__((always_inline)) double poly(double s, double rl)
{
    double z = s * s;
    double a0 = mul_add<Scalar<FMA>>(s, C3, C2);
    double a1 = mul_add<Scalar<FMA>>(s, C5, C4);
    double p = mul_add<Scalar<FMA>>(z, mul_add<Scalar<FMA>>(z, C6, a1), a0);
    return mul_add<Scalar<FMA>>(z, p, mul_add<Scalar<FMA>>(rl, s, rl));
}

// T_j (1 + s + q) as h + l with T_j = th + tl (2^(j/1024) to 2^-106).
// h = th + th s rounded once (fma); th - h is exact (Sterbenz, |s| <
// 2^-10) and fma(th, s, th - h) is the rounding error of h to 2^-53 of
// itself (2^-105), or the same by Dekker's product and a fast two-sum
// without fma (2^-103); tl s and th q are rounded once each, tl q (<
// 2^-77.9) is left out.  Error: that of q, plus 2^-77.9, plus 2^-100, relative to T_j.
// The terms without q are summed first, so that q, the last to be ready,
// meets them in one fma.
template <bool FMA>
inline __attribute__((always_inline)) void table_times(std::int64_t k, double s, double q,
                                                        double &h, double &l, int &e)
{
    int j = static_cast<int>(static_cast<std::uint64_t>(k) & (EXP_N - 1));
    e = static_cast<int>((k - j) / EXP_N);
    double th = EXP_T[j][0];
    double tl = EXP_T[j][1];
    if (FMA) {
        h = std::fma(th, s, th);
        double rest = std::fma(th, s, th - h) + std::fma(tl, s, tl);
        l = std::fma(th, q, rest);
        return;
    }
    // Without fma: th s = a + ae (Dekker), h = th + a by a fast two-sum.
    double a, ae;
    two_prod<Scalar<false>>(th, s, a, ae);
    h = th + a;
    double rest = ((th - h) + a) + (ae + (tl * s + tl));
    l = th * q + rest;
}

}  // namespace velmar_exp_fast

#endif  // VELMAR_EXP_MIDDLE_H
