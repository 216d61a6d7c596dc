// SPDX-License-Identifier: MIT
// The short fast paths of our correctly rounded e^x, cosh x and sinh x on
// one lane (velmar_exp_fast.inc, written once over the lane type): the
// scalar lane types of the two builds, Scalar<true> with std::fma and
// Scalar<false> with Dekker's product instead, and e^x's fast path with
// its rounding test for velmar_exp.cpp and _cchshl (velmar_cchshl.cpp),
// which inlines it.  Private to the library.
#ifndef VELMAR_EXP_FAST_H
#define VELMAR_EXP_FAST_H

#include "exp/velmar_exp_constants.h"
#include "exp/velmar_exp_tables.h"
#include "internal/math_config.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The lane operations and the fast paths on them are inlined into every
// caller.
#define VELMAR_LANE __attribute__((always_inline)) static inline

namespace velmar_exp_fast {

using namespace velmar_exp_tables;

// One lane: a double, a bool for a mask, the bits as an unsigned integer
// (modulo 2^64).  FUSED: fma as one rounding (std::fma, which the build
// with fma makes one instruction); otherwise mul_add and two_prod take the
// steps without it.
template <bool FUSED>
struct Scalar {
    using D = double;
    using M = bool;
    using I = std::uint64_t;
    static constexpr bool FMA = FUSED;
    static constexpr int W = 1;

    VELMAR_LANE D set1(double v) { return v; }
    VELMAR_LANE D add(D a, D b) { return a + b; }
    VELMAR_LANE D sub(D a, D b) { return a - b; }
    VELMAR_LANE D mul(D a, D b) { return a * b; }
    VELMAR_LANE D fma(D a, D b, D c) { return std::fma(a, b, c); }
    VELMAR_LANE D neg(D a) { return -a; }
    VELMAR_LANE D abs(D a) { return std::fabs(a); }
    VELMAR_LANE D select(M m, D a, D b) { return m ? a : b; }
    VELMAR_LANE M eq(D a, D b) { return a == b; }
    VELMAR_LANE M sign(D a) { return std::signbit(a); }

    VELMAR_LANE I as_int(D a)
    {
        I u;
        std::memcpy(&u, &a, sizeof u);
        return u;
    }
    VELMAR_LANE D as_double(I u)
    {
        D a;
        std::memcpy(&a, &u, sizeof a);
        return a;
    }
    VELMAR_LANE I iset1(std::int64_t v) { return static_cast<I>(v); }
    VELMAR_LANE I iadd(I a, I b) { return a + b; }
    VELMAR_LANE I isub(I a, I b) { return a - b; }
    VELMAR_LANE I iand(I a, I b) { return a & b; }
    VELMAR_LANE I shl(I a, int n) { return a << n; }
    VELMAR_LANE I shr(I a, int n) { return a >> n; }
    VELMAR_LANE void tables(I k, D &ah, D &al, D &bh, D &bl)
    {
        int i = static_cast<int>((k >> 6) & 63);
        int j = static_cast<int>(k & 63);
        ah = EXP_FAST_T[0][i];
        al = EXP_FAST_T[1][i];
        bh = EXP_FAST_T[2][j];
        bl = EXP_FAST_T[3][j];
    }
};

#include "exp/velmar_exp_fast.inc"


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

// hi26 on one double, for the double-double arithmetic of lib/trig.
inline double hi26(double a) { return hi26<Scalar<false>>(a); }

// The rounding test of a double-double h + l at unit scale: the double
// both ends of [h + l - err, h + l + err] round to in the current mode, or
// false.
inline bool round_test(double h, double l, double err, double &y)
{
    return round_test<Scalar<true>>({h, l, err, 0}, y);
}

// The result of a fast path on one lane, rounded and scaled, or false
// where its rounding test cannot decide.
template <class S>
inline __attribute__((always_inline)) bool rounded(const FastDD<S> &r, double &y)
{
    if (!round_test<S>(r, y))
        return false;
    y = scale<S>(y, r.es);
    return true;
}

// e^x for 2^-12 <= |x| < 708.2505 (in_exp_fast_range) by its fast path
// (exp_fast_dd), or false where the rounding test cannot decide.
template <bool FMA>
inline __attribute__((always_inline)) bool exp_fast(double x, double &y)
{
    using S = Scalar<FMA>;
    return rounded<S>(exp_fast_dd<S>(x), y);
}

}  // namespace velmar_exp_fast

#endif  // VELMAR_EXP_FAST_H
