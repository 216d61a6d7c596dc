// SPDX-License-Identifier: MIT
// _expl, _coshl, _sinhl: binary64 e^x, cosh x and sinh x, correctly rounded
// in whichever of the four rounding modes the caller has set.  The mode is
// never read: each result is decided by a rounding test made in it.
//
// Method (Ziv), in three levels.  A short fast path (velmar_exp_fast.h for
// e^x, hyp_fast and the polynomials below for cosh and sinh, 2^-60.5 to
// 2^-66) gives y ~ h + l with a bound err on |y - (h + l)|.  If h + (l +
// err) and h + (l - err) round to the same double in the current mode,
// that double is y rounded, since rounding is monotone and err is padded
// by the rounding of those inner sums.  Otherwise the middle path, a full
// double-double evaluation (2^-70, 2^-69), with the same test.  Otherwise
// an accurate path in 128-bit
// fixed-point integer arithmetic gives y to a relative 2^-124, and its
// 128-bit significand is rounded through one floating-point addition of
// its upper 53 bits and the next 52 bits with a sticky bit: y is never a
// rounding boundary (e^x, cosh x and sinh x are transcendental for every
// double x != 0), and the hard cases of the tests, the published worst
// cases of exp, cosh and sinh among them, lie farther than 2^-124 from one.
// e^x for 2^-54 <= |x| < 2^-26, whose hard cases come closer, has an exact
// path of its own (exp_tiny).
//
// Every floating-point step is binary64 in the current mode.  The fast
// paths come in two builds, which give the same bits: with std::fma for
// the products and their errors where the processor has the instruction,
// and without it (FMA = false) by Dekker's product on halves split by
// masking the significand, since std::fma in software costs hundreds of
// ns; the rare paths use std::fma in both.  The file is compiled
// with -frounding-math, so that no step is folded at compile time in the
// default mode.  Flags and errno follow C99 Annex F: overflow raises
// FE_OVERFLOW and sets ERANGE; an inexact result that is tiny before
// rounding (below 2^-1022 in magnitude) raises FE_UNDERFLOW and sets
// ERANGE, also where it rounds to +-2^-1022 (sinh(+-0x0.fffffffffffffp-1022)
// upward and downward); nothing raises invalid (bar a signalling
// NaN argument) or division by zero.  No state, no run-time tables.
#include "internal/math_config.h"
#include "internal/velmar_dispatch.h"
#include "internal/velmar_internal.h"


#include "exp/velmar_exp_constants.h"
#include "exp/velmar_exp_fast.h"
#include "exp/velmar_exp_middle.h"
#include "exp/velmar_exp_tables.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace velmar_exp_tables;
using namespace velmar_exp_fast;

namespace {

// ---- Double-double pieces ------------------------------------------------

// Overflow in the current mode (+-inf, or +-DBL_MAX towards zero), with
// FE_OVERFLOW, FE_INEXACT and ERANGE.
double overflow(double sign)
{
    volatile double big = std::copysign(0x1p+1023, sign);  // 8.9884656743115795e307
    errno = ERANGE;
    return big * 0x1p+1023;
}

// FE_UNDERFLOW and FE_INEXACT, as the result that needs them was formed
// exactly.
void raise_underflow()
{
    volatile double tiny = 0x1p-1022;  // 2.2250738585072014e-308
    volatile double u = tiny * tiny;
    (void)u;
    errno = ERANGE;
}

// The same for h + m + l, where m is ready before l: the padding goes
// into m, so that l, the last to be ready, meets it in one addition.
inline bool round_test3(double h, double m, double l, double err, double &y)
{
    double up = h + ((m + err) + l);
    double down = h + ((m - err) + l);
    y = up;
    return up == down;
}

// cosh x (odd = false) or sinh x (odd = true) for 0.5 <= |x| <= 40, or
// false where the rounding test cannot decide.  a = |x| = k L12 + s + c:
// e^a = 2^E X, X = T e^s e^c, as for exp, and e^-a = 2^E Y, Y = 2^(E2 - E)
// U e^-s e^-c with U = 2^(-k/4096 - E2) from the same tables at the
// negated index (vh + vte + vh urho, the factor 2^(E2 - E) >= 2^-117
// exact).  e^s and e^-s share the even and odd parts of the polynomial,
// e^+-s = 1 +- po + ev, po = s + s^3 C3, ev = s^2 (C2 + s^2 C4)
// (proofs/exp_fast.sollya).  So X +- Y = (th +- vh) + (th +- vh) ev + (th
// -+ vh) po + ux (1 + s) +- uy (1 - s), ux = th (rho + c) + te, uy = vh
// (urho - c) + vte: the leading sum by a fast two-sum (vh <= 0.37 th, as
// e^-2a <= e^-1), the other terms rounded, the rest in l.  Within
// EPS_FAST_HYP = 2^-60.5 of X +- Y absolutely, the rounding of l +-
// EPS_FAST_HYP included (proofs/hyp_fast.gappa).  The result is y
// 2^(E-1), exact.
template <bool FMA>
inline __attribute__((always_inline)) bool hyp_fast(double x, bool odd, double &y)
{
    double a = std::fabs(x);
    FastReduced r = fast_reduce<FMA>(a);
    double th, te, rho, uh, ute, urho;
    table_product<FMA>(r.kbits, th, te, rho);
    table_product<FMA>(-r.kbits, uh, ute, urho);
    // k = 4096 E + m and -k = 4096 E2 + m2: E2 = -E, or -E - 1 where m != 0.
    int E = static_cast<int>(static_cast<std::int64_t>(r.kbits >> 12) -
                             static_cast<std::int64_t>(FAST_SHIFT_BITS >> 12));
    double f = pow2(-2 * E - ((r.kbits & 4095) != 0 ? 1 : 0));
    double vh = uh * f, vte = ute * f;
    double s = r.s;
    double z = s * s;
    double po = mul_add<FMA>(z * s, C3, s);
    double ev = z * mul_add<FMA>(z, C4, C2);
    double ux = mul_add<FMA>(th, plus_c<FMA>(r, rho), te);
    double uy = mul_add<FMA>(vh, minus_c<FMA>(r, urho), vte);
    double sh, l;
    if (odd) {
        sh = th - vh;
        double rest = ((th - sh) - vh) + mul_add<FMA>(ux + uy, s, ux - uy);
        l = mul_add<FMA>(th + vh, po, mul_add<FMA>(sh, ev, rest));
        if (std::signbit(x)) {
            sh = -sh;
            l = -l;
        }
    } else {
        sh = th + vh;
        double rest = ((th - sh) + vh) + mul_add<FMA>(ux - uy, s, ux + uy);
        l = mul_add<FMA>(th - vh, po, mul_add<FMA>(sh, ev, rest));
    }
    if (!round_test(sh, l, EPS_FAST_HYP, y))
        return false;
    y *= 0.5 * scale_of(r.kbits);
    return true;
}

// cosh x for 2^-26 <= |x| < 0.5, or false where the rounding test cannot
// decide.  cosh x = 1 + z/2 + z^2/24 + z^3 R(z), z = x^2, R the Taylor
// polynomial C6 + z C8 + ... + z^6 C18 by Estrin's scheme in z and z^2
// (with the rounded coefficients within 2^-68 of cosh x, the Taylor rest
// below 2^-81, proofs/cosh_poly.sollya).  The two leading terms
// are exact or nearly: x^2 = z + ze and z^2 = p + pe by fma or Dekker's
// product, p C4 = qh + qe the same, the rest of 1/24 (C4_LO) and of z^2
// (pe + 2 z ze) in the low part; hz = z/2 and qh meet in a fast two-sum, 1
// and their sum in an exact one.  The low part l, below 2^-15.3, carries
// the rest: within EPS_COSH_POLY = 2^-64 of cosh x absolutely, the
// rounding of l +- EPS_COSH_POLY included (proofs/cosh_poly.gappa).
template <bool FMA>
inline __attribute__((always_inline)) bool cosh_poly(double x, double &y)
{
    double z, ze, p, pe, qh, qe;
    two_prod<FMA>(x, x, z, ze);
    two_prod<FMA>(z, z, p, pe);
    two_prod<FMA>(p, C4, qh, qe);
    double a0 = mul_add<FMA>(z, C8, C6);
    double a1 = mul_add<FMA>(z, C12, C10);
    double a2 = mul_add<FMA>(z, C16, C14);
    double R = mul_add<FMA>(p, mul_add<FMA>(p, mul_add<FMA>(p, C18, a2), a1), a0);
    double hz = 0.5 * z;
    double uh = hz + qh;
    double ue = (hz - uh) + qh;
    double h = 1.0 + uh;
    double e = (1.0 - h) + uh;
    double w = mul_add<FMA>(z + z, ze, pe);
    double m = mul_add<FMA>(w, C4, mul_add<FMA>(p, C4_LO, qe)) + 0.5 * ze;
    double l = e + (mul_add<FMA>(z * p, R, m) + ue);
    return round_test(h, l, EPS_COSH_POLY, y);
}

// sinh x for 2^-26 <= |x| < 0.5, or false where the rounding test cannot
// decide.  sinh x = x + x c, c = z/6 + z^2/120 + z^3 R(z), z = x^2, R the
// Taylor polynomial C7 + z C9 + ... + z^6 C19 by Estrin's scheme (the rest
// below 2^-85, with the rounded coefficients within 2^-71 relative,
// proofs/sinh_poly.sollya).  As for cosh, x^2 = z +
// ze, z^2 = p + pe, z C3 = ch + che and p C5 = qh + qe exactly, the rests
// of 1/6 and 1/120 (C3_LO, C5_LO) and of the squares in the low part cl;
// ch + qh by a fast two-sum, x cH = xh + xe exactly, h = x + xh by a fast
// two-sum: within EPS_SINH_POLY |x| = 2^-66 |x| of sinh x, the rounding of
// l +- the bound included (proofs/sinh_poly.gappa).
template <bool FMA>
inline __attribute__((always_inline)) bool sinh_poly(double x, double &y)
{
    double z, ze, p, pe, ch, che, qh, qe, xh, xe;
    two_prod<FMA>(x, x, z, ze);
    two_prod<FMA>(z, z, p, pe);
    two_prod<FMA>(z, C3, ch, che);
    two_prod<FMA>(p, C5, qh, qe);
    double a0 = mul_add<FMA>(z, C9, C7);
    double a1 = mul_add<FMA>(z, C13, C11);
    double a2 = mul_add<FMA>(z, C17, C15);
    double R = mul_add<FMA>(p, mul_add<FMA>(p, mul_add<FMA>(p, C19, a2), a1), a0);
    double cH = ch + qh;
    double cE = (ch - cH) + qh;
    double w = mul_add<FMA>(z + z, ze, pe);
    double m3 = mul_add<FMA>(ze, C3, mul_add<FMA>(z, C3_LO, che));
    double m5 = mul_add<FMA>(w, C5, mul_add<FMA>(p, C5_LO, qe));
    double cl = mul_add<FMA>(z * p, R, (m3 + m5) + cE);
    two_prod<FMA>(x, cH, xh, xe);
    double h = x + xh;
    double l = ((x - h) + xh) + mul_add<FMA>(x, cl, xe);
    return round_test(h, l, std::fabs(x) * EPS_SINH_POLY, y);
}

// ---- 128-bit fixed point -----------------------------------------------

struct U128 {
    std::uint64_t hi, lo;
};

inline U128 u128(const std::uint64_t w[2]) { return {w[0], w[1]}; }

inline U128 mul64(std::uint64_t a, std::uint64_t b)
{
#if defined(__SIZEOF_INT128__)
    unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffu)};
#endif
}

inline U128 add(U128 a, U128 b)
{
    std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo), lo};
}

inline U128 sub(U128 a, U128 b)
{
    return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo};
}

inline bool less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

inline bool negative(U128 a) { return (a.hi >> 63) != 0; }

inline U128 shr(U128 a, int n)
{
    if (n == 0)
        return a;
    if (n >= 128)
        return {0, 0};
    if (n >= 64)
        return {0, a.hi >> (n - 64)};
    return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}

inline U128 shl(U128 a, int n)
{
    if (n == 0)
        return a;
    if (n >= 128)
        return {0, 0};
    if (n >= 64)
        return {a.lo << (n - 64), 0};
    return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

// a*b as four words, most significant first.
struct U256 {
    std::uint64_t w[4];
};

U256 mul_full(U128 a, U128 b)
{
    U128 ll = mul64(a.lo, b.lo), lh = mul64(a.lo, b.hi);
    U128 hl = mul64(a.hi, b.lo), hh = mul64(a.hi, b.hi);
    U128 mid = add({0, lh.lo}, {0, hl.lo});
    mid = add(mid, {0, ll.hi});
    U128 top = add(hh, {0, lh.hi});
    top = add(top, {0, hl.hi});
    top = add(top, {0, mid.hi});
    return {{top.hi, top.lo, mid.lo, ll.lo}};
}

// (a*b) >> 127, truncated: the product of two Q1.127 numbers whose product
// is below 2.
U128 mulq(U128 a, U128 b)
{
    U256 p = mul_full(a, b);
    return {(p.w[0] << 1) | (p.w[1] >> 63), (p.w[1] << 1) | (p.w[2] >> 63)};
}

// A double as m*2^q, m an integer below 2^53 (x finite, nonzero).
inline void decompose(double x, std::uint64_t &m, int &q)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    int be = static_cast<int>((u >> 52) & 0x7ff);
    m = u & ((std::uint64_t(1) << 52) - 1);
    if (be == 0) {
        q = -1074;
    } else {
        m |= std::uint64_t(1) << 52;
        q = be - 1075;
    }
}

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

// ---- Accurate paths ----------------------------------------------------

// A build for measurement only (the long check, make cr-check) counts the
// calls of the accurate paths; the library keeps no state.
#if defined(VELMAR_COUNT_ACCURATE)
}  // namespace
thread_local unsigned long velmar_accurate_calls = 0;
thread_local unsigned long velmar_middle_calls = 0;
namespace {
#define VELMAR_COUNT() (++velmar_accurate_calls)
#define VELMAR_COUNT_MIDDLE() (++velmar_middle_calls)
#else
#define VELMAR_COUNT() ((void)0)
#define VELMAR_COUNT_MIDDLE() ((void)0)
#endif

__attribute__((noinline)) double exp_accurate(double x)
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
__attribute__((noinline)) double hyp_accurate(double x, bool odd)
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

// ---- The functions -------------------------------------------------------

// e^x for 2^-54 <= |x| < 2^-26, where its hard cases lie closest to the
// rounding boundaries (e^x - 1 - x = x^2/2 + ... against the low bits of
// x).  x = xa + xb, xa the bits of x down to the spacing of the doubles
// next to 1 on its side (2^-52 above, 2^-53 below), cleared by integer
// masking: H = 1 + xa is exact and so is xb.  The rest, xb + x^2/2 +
// x^3/6 + x^4/24 (the next term below 2^-137), is a double-double (x^2/2
// exact by fma) within 2^-155 of its value, rounded to odd at 53 bits
// (sticky last bit), so that the one addition H + rho rounds in the
// current mode as the exact value would.
double exp_tiny(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    int lsb = static_cast<int>((u >> 52) & 0x7ff) - 1075;
    int n = (x > 0 ? -52 : -53) - lsb;  // low bits to clear, >= 26
    double xa = 0.0;
    if (n < 53) {
        std::uint64_t ua = u & ~((std::uint64_t(1) << n) - 1);
        std::memcpy(&xa, &ua, sizeof xa);
    }
    double xb = x - xa;
    double big = 1.0 + xa;
    double x2 = x * x;
    double x2e = std::fma(x, x, -x2);
    double c = 0.5 * x2;
    double ph = xb + c;
    double v = ph - xb;
    double pl = ((xb - (ph - v)) + (c - v)) + (0.5 * x2e + (x * x2) * (C3 + x * C4));
    double rh = ph + pl;
    double rl = (ph - rh) + pl;
    if (rl != 0) {
        if (rh == 0) {
            rh = rl;
        } else {
            std::uint64_t b;
            std::memcpy(&b, &rh, sizeof b);
            if ((rh < 0) != (rl < 0))
                --b;
            b |= 1;
            std::memcpy(&rh, &b, sizeof rh);
        }
    }
    return big + rh;
}

// e^x, the middle path.  x = (1024 E + j) L + r, e^x = 2^E T_j e^r with T_j =
// 2^(j/1024) and e^r as above; the error is below 2^-74.4 + 2^-77.9 +
// 2^-100 < 2^-74.2 of T_j, at most 2^-73.2 absolute for T_j e^r < 2:
// EPS_EXP allows 2^-70 (proofs/exp_middle.gappa, proofs/exp_middle.sollya).
// The result is normal for x > EXP_NORMAL_ARG; below, and
// where the test fails, the accurate path.
template <bool FMA>
inline __attribute__((always_inline)) double exp_middle(double x)
{
    Reduced r = reduce<FMA>(x);
    double h, l, y;
    int E;
    table_times<FMA>(r.k, r.s, poly<FMA>(r.s, r.rl), h, l, E);
    if (round_test(h, l, EPS_EXP, y))
        return scale(y, E);
    return exp_accurate(x);
}

// e^x: the short fast path (exp_fast) for 2^-12 <= |x| < 708.2505, where it
// fails the middle one (exp_middle), then the accurate one; the special
// cases and the rest of the range as below.
template <bool FMA>
inline __attribute__((always_inline)) double exp_impl(double x)
{
    if (in_exp_fast_range(x)) {
        double y;
        if (__builtin_expect(exp_fast<FMA>(x, y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return exp_middle<FMA>(x);
    }
    if (x != x)
        return x + x;
    double a = std::fabs(x);
    if (a >= HYP_TINY && x <= EXP_MAX_ARG && x >= EXP_NORMAL_ARG)
        return exp_middle<FMA>(x);
    if (a < EXP_TINY)
        return 1.0 + x;
    if (a < HYP_TINY)
        return exp_tiny(x);
    if (x > EXP_MAX_ARG)
        return a == INFINITY ? x : overflow(1.0);
    if (x < EXP_MIN_ARG) {
        if (a == INFINITY)
            return 0.0;
        volatile double tiny = 0x1p-1022;  // 2.2250738585072014e-308
        errno = ERANGE;
        return tiny * tiny;
    }
    return exp_accurate(x);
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
        two_prod<false>(h, y0, p, pe);
        res = ((1.0 - p) - pe) - l * y0;
    }
    u = mul_add<FMA>(res, res, res);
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
// The reciprocal measured faster for cosh (8.9 against 11.0 ns per call in
// make bench), the second lookup for sinh (11.1 against 11.5 ns).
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
        two_prod<FMA>(x, x, x2, x2e);
        two_prod<FMA>(x2, C3, ch, che);
        double cl = che + (x2e * C3 + x2 * C3_LO) +
                    (x2 * x2) * (C5 + x2 * (C7 + x2 * (C9 + x2 * C11)));
        two_prod<FMA>(x, ch, xh, xe);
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
            if (round_test3(sh, se, mul_add<FMA>(bh, u, l), EPS_HYP, y))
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

// cosh x: its polynomial for 2^-26 <= |x| < 0.5 and the short fast path
// for 0.5 <= |x| <= 40, e^|x|/2 from that of e^x for 40 < |x| <= 708.25,
// where they fail the middle path (hyp_middle);
// 1 at 0, 1 + x^2/2 below HYP_TINY (rounded from 1 + 2^-60, which lies on
// the same side of every boundary), +inf beyond COSH_MAX_ARG.
template <bool FMA>
inline __attribute__((always_inline)) double cosh_impl(double x)
{
    std::uint64_t ab = abs_bits(x);
    double y;
    if (ab - HYP_TINY_BITS < FAST_HYP_MIN_BITS - HYP_TINY_BITS) {
        if (__builtin_expect(cosh_poly<FMA>(x, y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, false);
    }
    if (ab - FAST_HYP_MIN_BITS <= FAST_ONE_SIDED_BITS - FAST_HYP_MIN_BITS) {
        if (__builtin_expect(hyp_fast<FMA>(x, false, y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, false);
    }
    if (ab - FAST_ONE_SIDED_BITS <= FAST_MAX_BITS - FAST_ONE_SIDED_BITS) {
        if (__builtin_expect(exp_fast<FMA>(std::fabs(x), y, false), 1))
            return 0.5 * y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, false);
    }
    if (x != x)
        return x + x;
    double a = std::fabs(x);
    if (a < HYP_TINY) {
        if (a == 0)
            return 1.0;
        // Read at run time, so that no compiler forms the inexact sum
        // ahead of the test for zero.
        volatile double d = 0x1p-60;  // 8.6736173798840355e-19
        return 1.0 + d;
    }
    if (a > COSH_MAX_ARG)
        return a == INFINITY ? a : overflow(1.0);
    return hyp_middle<FMA>(x, false);
}

// sinh x: its polynomial and the short fast path as for cosh x; x + x^3/6
// below HYP_TINY, rounded from x + x 2^-60, which lies on
// the same side of every boundary (for 2^-1022 <= |x| < 2^-962 computed at
// 2^200 times the scale so that x 2^-60 is normal; below 2^-1022 the
// product itself underflows as the result does).
template <bool FMA>
inline __attribute__((always_inline)) double sinh_impl(double x)
{
    std::uint64_t ab = abs_bits(x);
    double y;
    if (ab - HYP_TINY_BITS < FAST_HYP_MIN_BITS - HYP_TINY_BITS) {
        if (__builtin_expect(sinh_poly<FMA>(x, y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, true);
    }
    if (ab - FAST_HYP_MIN_BITS <= FAST_ONE_SIDED_BITS - FAST_HYP_MIN_BITS) {
        if (__builtin_expect(hyp_fast<FMA>(x, true, y), 1))
            return y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, true);
    }
    if (ab - FAST_ONE_SIDED_BITS <= FAST_MAX_BITS - FAST_ONE_SIDED_BITS) {
        if (__builtin_expect(exp_fast<FMA>(std::fabs(x), y, std::signbit(x)), 1))
            return 0.5 * y;
        VELMAR_COUNT_MIDDLE();
        return hyp_middle<FMA>(x, true);
    }
    if (x != x)
        return x + x;
    double a = std::fabs(x);
    if (a < HYP_TINY) {
        if (a >= 0x1p-962)
            return x + x * 0x1p-60;
        if (a >= 0x1p-1022) {
            double xs = x * 0x1p200;
            return (xs + xs * 0x1p-60) * 0x1p-200;
        }
        if (a != 0)
            errno = ERANGE;
        return x + x * 0x1p-60;
    }
    if (a > SINH_MAX_ARG)
        return a == INFINITY ? x : overflow(x);
    return hyp_middle<FMA>(x, true);
}

// e^x and 0.5 / e^x for _cchshl (internal/velmar_internal.h).
template <bool FMA>
inline __attribute__((always_inline)) velmar_exp_pair exp_half_recip(double x)
{
    double e = exp_impl<FMA>(x);
    return {e, 0.5 / e};
}

}  // namespace

// They stand in for the platform's own functions, so the shared library
// exports them beside the kernels.  With VELMAR_FMA_DISPATCH the fast
// paths are built a second time for processors with the fused
// multiply-add instruction and the loader binds each name to the build the
// processor can run; both give the same bits.  Without it, the one build
// uses std::fma as the target makes it (TARGET_HAS_FMA).
#if defined(VELMAR_FMA_DISPATCH)

VELMAR_TARGET_FMA velmar_exp_pair velmar_exp_half_recip_fma(double x)
{
    return exp_half_recip<true>(x);
}
velmar_exp_pair velmar_exp_half_recip_generic(double x) { return exp_half_recip<false>(x); }

namespace {
VELMAR_TARGET_FMA double exp_fma(double x) { return exp_impl<true>(x); }
VELMAR_TARGET_FMA double cosh_fma(double x) { return cosh_impl<true>(x); }
VELMAR_TARGET_FMA double sinh_fma(double x) { return sinh_impl<true>(x); }
double exp_generic(double x) { return exp_impl<false>(x); }
double cosh_generic(double x) { return cosh_impl<false>(x); }
double sinh_generic(double x) { return sinh_impl<false>(x); }
}  // namespace

VELMAR_FMA_IFUNC(_expl, exp_fma, exp_generic);
VELMAR_FMA_IFUNC(_coshl, cosh_fma, cosh_generic);
VELMAR_FMA_IFUNC(_sinhl, sinh_fma, sinh_generic);

// The build the resolvers bind (all three test the same feature).
extern "C" const char *velmar_exp_build(void)
{
    return fma_build_name(_expl_resolver() == exp_fma);
}

#else

velmar_exp_pair velmar_exp_half_recip(double x) { return exp_half_recip<TARGET_HAS_FMA>(x); }

extern "C" double _expl(double x) { return exp_impl<TARGET_HAS_FMA>(x); }
extern "C" double _coshl(double x) { return cosh_impl<TARGET_HAS_FMA>(x); }
extern "C" double _sinhl(double x) { return sinh_impl<TARGET_HAS_FMA>(x); }
extern "C" const char *velmar_exp_build(void) { return fma_build_name(TARGET_HAS_FMA); }

#endif

// The build without fma under names of its own, for the tests on every
// processor.
extern "C" double velmar_exp_nofma(double x) { return exp_impl<false>(x); }
extern "C" double velmar_cosh_nofma(double x) { return cosh_impl<false>(x); }
extern "C" double velmar_sinh_nofma(double x) { return sinh_impl<false>(x); }
