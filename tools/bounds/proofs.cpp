// SPDX-License-Identifier: MIT
// The proven bounds: each kernel's error analysis (docs/accuracy.md#how-the-bounds-are-proven)
// with the maxima over a region computed rigorously.  Interval arithmetic
// (MPFI) encloses every real quantity over a box of arguments; a bound is
// the largest enclosure over a subdivision of the region.  The reduction's
// distances to multiples of pi come from the continued fraction of the
// three constants' sum, in exact rational arithmetic (GMP).

#include "proofs.h"

#include <gmp.h>
#include <mpfi.h>
#include <mpfr.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace velmar_proofs {

using velmar_accuracy::Region;
using velmar_accuracy::Row;

namespace {

constexpr mpfr_prec_t PREC = 160;
constexpr double U = 0x1p-53;  // the unit roundoff, 1.1102230246251565e-16

// The reduction's constants, as in the kernels' source.
constexpr double DP1 = 0x1.921fb54442d18p+1;    // 3.141592653589793
constexpr double DP2 = 0x1.898cc51701b84p-63;   // 1.6667485837041758e-19
constexpr double DP3 = 0x1.48127044533e6p-129;  // 1.883041077660785e-39
// pi - (DP1 + DP2 + DP3), rounded up: 1.2229800505636490e-16.
constexpr double SHORTFALL = 0x1.1ap-53;  // 1.222980050563649e-16
// The largest |x| whose multiple of pi is 0, and pi/2 + a margin above the
// largest |r| the reduction leaves below 2^52 pi.
// 2^52 and 2^53 times DP1: where the quotient by DP1 reaches them.
constexpr double QUOTIENT_2P52 = 0x1.921fb54442d18p+53;  // 14148475504056880
constexpr double QUOTIENT_2P53 = 0x1.921fb54442d18p+54;  // 28296951008113760
constexpr double MULTIPLE_ZERO_MAX = 0x1.921fb54442d16p+0;  // 1.5707963267948963
// Where the powers of (2 Im z)^2 may overflow (2|Im z| above 65) and
// where the kernel returns cosh(2 Im z) outright (2|Im z| above 66).
constexpr double Y_OVERFLOW_FROM = 65.0;
constexpr double Y_SERIES_MAX = 66.0;
// Terms the series adds at most: pass 43 adds the 85th and stops.
constexpr int TERMS = 85;
// The stopping test's bound on |t/d|.
constexpr double SERIES_EPS = 0x1.df1e193d51e95p-127;  // 1.1e-38

// An interval of reals.
struct I {
    mpfi_t v;
    I() { mpfi_init2(v, PREC); }
    I(double a) : I() { mpfi_set_d(v, a); }
    I(double a, double b) : I() { mpfi_interv_d(v, a, b); }
    I(const I &o) : I() { mpfi_set(v, o.v); }
    I &operator=(const I &o)
    {
        mpfi_set(v, o.v);
        return *this;
    }
    ~I() { mpfi_clear(v); }

    // The ends as doubles, rounded outwards.
    double lo() const
    {
        mpfr_t m;
        mpfr_init2(m, PREC);
        mpfi_get_left(m, v);
        double d = mpfr_get_d(m, MPFR_RNDD);
        mpfr_clear(m);
        return d;
    }
    double hi() const
    {
        mpfr_t m;
        mpfr_init2(m, PREC);
        mpfi_get_right(m, v);
        double d = mpfr_get_d(m, MPFR_RNDU);
        mpfr_clear(m);
        return d;
    }
    // The binary exponent of an end: 2^(e-1) <= end < 2^e (ends > 0).
    long exp_lo() const { return end_exp(true); }
    long exp_hi() const { return end_exp(false); }

private:
    long end_exp(bool left) const
    {
        mpfr_t m;
        mpfr_init2(m, PREC);
        if (left)
            mpfi_get_left(m, v);
        else
            mpfi_get_right(m, v);
        long e = mpfr_zero_p(m) ? -2000 : static_cast<long>(mpfr_get_exp(m));
        mpfr_clear(m);
        return e;
    }
};

I operator+(const I &a, const I &b)
{
    I r;
    mpfi_add(r.v, a.v, b.v);
    return r;
}
I operator-(const I &a, const I &b)
{
    I r;
    mpfi_sub(r.v, a.v, b.v);
    return r;
}
I operator*(const I &a, const I &b)
{
    I r;
    mpfi_mul(r.v, a.v, b.v);
    return r;
}
I operator/(const I &a, const I &b)
{
    I r;
    mpfi_div(r.v, a.v, b.v);
    return r;
}
// f(a) for one of MPFI's functions of one interval.
I apply(int (*f)(mpfi_ptr, mpfi_srcptr), const I &a)
{
    I r;
    f(r.v, a.v);
    return r;
}
I iexp(const I &a) { return apply(mpfi_exp, a); }
I icosh(const I &a) { return apply(mpfi_cosh, a); }
I isinh(const I &a) { return apply(mpfi_sinh, a); }
I icos(const I &a) { return apply(mpfi_cos, a); }
I isin(const I &a) { return apply(mpfi_sin, a); }
I iabs(const I &a) { return apply(mpfi_abs, a); }
I ipow(const I &a, int k)
{
    I r(1.0);
    for (int i = 0; i < k; ++i)
        r = r * a;
    return r;
}
// (2k)! exactly (it has at most 1000 bits; the interval is thin).
I factorial2(int k)
{
    I r(1.0);
    for (int i = 2; i <= 2 * k; ++i)
        r = r * I(static_cast<double>(i));
    return r;
}

// The spacing of binary64 numbers at a magnitude with binary exponent e
// (2^(e-1) <= v < 2^e): 2^(e-53), and 2^-1074 at least.
double ulp_at(long e) { return std::ldexp(1.0, static_cast<int>(std::max(e - 53, -1074L))); }

// Largest real that rounds to a finite double: 2^1024 (1 - 2^-54).
bool overflows(const I &v)
{
    mpfr_t m, t;
    mpfr_init2(m, PREC);
    mpfr_init2(t, PREC);
    mpfi_get_right(m, v.v);
    mpfr_set_ui_2exp(t, 1, 1024, MPFR_RNDN);
    mpfr_mul_d(t, t, 1.0 - 0x1p-54, MPFR_RNDN);
    bool r = mpfr_cmp(m, t) >= 0;
    mpfr_clear(m);
    mpfr_clear(t);
    return r;
}

// Whether every value of v rounds to +inf.
bool surely_overflows(const I &v)
{
    mpfr_t m, t;
    mpfr_init2(m, PREC);
    mpfr_init2(t, PREC);
    mpfi_get_left(m, v.v);
    mpfr_set_ui_2exp(t, 1, 1024, MPFR_RNDN);
    mpfr_mul_d(t, t, 1.0 - 0x1p-54, MPFR_RNDN);
    bool r = mpfr_cmp(m, t) >= 0;
    mpfr_clear(m);
    mpfr_clear(t);
    return r;
}

// The rounding lemma: S > 0 exact, w its approximation with |w - S| <= A
// (A >= 0), all over a box; RN(w) is within A + ulp(S)/2 of S when A is at
// most ulp(S), within A + ulp(S + A)/2 otherwise.  In ulps of S.
double rounded_ulps(const I &S, const I &A)
{
    double u_s = ulp_at(S.exp_lo());
    double a = (A / I(u_s)).hi();
    if (a <= 1.0)
        return a + 0.5;
    I top = S + A;
    return a + 0.5 * ulp_at(top.exp_hi()) / u_s;
}

// ---------------------------------------------------------------- _cchshl

struct BoxBound {
    double ulps;
    bool straddle;  // an end of some quantity lies in another binade
    bool overflow;  // a step may overflow in the box
};

// cosh or |sinh| over the box [xl, xh] by one exponential e = RN(e^x):
// w = e/2 +- RN(0.5/e), rounded once by the fused step.  |e - E| <=
// ulp(E)/2; the quotient is off by at most half its ulp and by what the
// error of e makes of 0.5/e.  `mended`: above 709.78, h = RN(e^(x/2)) and
// w = h^2/2, next to which cosh x and sinh x lie within 1/(2 e^x).
BoxBound cchshl_box(double xl, double xh, bool sinh_row, bool mended)
{
    I x(xl, xh);
    I S = sinh_row ? iabs(isinh(x)) : icosh(x);
    I A;
    bool straddle = false, overflow = false;
    if (!mended) {
        I E = iexp(x);
        // Half ulps are intervals: below 2^-1021 they are not doubles.
        I de = I(ulp_at(E.exp_hi())) * I(0.5);
        I e = E + I(-1.0, 1.0) * de;
        I V = I(0.5) / e;
        I di1 = I(ulp_at(V.exp_hi())) * I(0.5);
        I di2 = I(0.5) * de / (e * E);
        A = de * I(0.5) + di1 + di2;
        straddle = E.exp_lo() != E.exp_hi() || V.exp_lo() != V.exp_hi();
        overflow = overflows(V + di1);
    } else {
        I H = iexp(x * I(0.5));
        double dh = 0.5 * ulp_at(H.exp_hi());
        I err = I(dh) * (I(2.0) * H + I(dh)) * I(0.5) + I(0.5) / (H * H);
        A = I(0.0, err.hi());
        straddle = H.exp_lo() != H.exp_hi();
    }
    I top = S + A;
    straddle = straddle || S.exp_lo() != top.exp_hi();
    overflow = overflow || overflows(top);
    return {rounded_ulps(S, A), straddle, overflow};
}

// The largest box bound over [xl, xh]: a uniform grid, and boxes over
// which a binade changes halved down to a width of 2^-48 of the grid's.
void cchshl_scan(double xl, double xh, bool sinh_row, bool mended, int depth, double &worst,
                 bool &overflow)
{
    BoxBound b = cchshl_box(xl, xh, sinh_row, mended);
    double m = xl + (xh - xl) / 2;
    if (b.straddle && depth < 48 && m > xl && m < xh) {
        cchshl_scan(xl, m, sinh_row, mended, depth + 1, worst, overflow);
        cchshl_scan(m, xh, sinh_row, mended, depth + 1, worst, overflow);
        return;
    }
    worst = std::max(worst, b.ulps);
    overflow = overflow || b.overflow;
}

Proof prove_cchshl(const Row &row)
{
    const Region &r = *row.region;
    bool sinh_row = std::strcmp(row.quantity, "sinh") == 0;
    if (r.hi <= 0.5)
        return {0.5, "the library's correctly rounded cosh and sinh"};
    if (r.lo >= 0x1.633ce8fb9f87dp+9) {
        // From the first double above lo, h^2/2 with h = RN(e^(x/2)) is
        // beyond the overflow threshold (it grows with x); below -lo e^x
        // rounds to at most 2^-1025 and 0.5/e to +inf.
        I H = iexp(I(std::nextafter(r.lo, INFINITY)) * I(0.5));
        I h = H - I(ulp_at(H.exp_hi())) * I(0.5);
        if (!surely_overflows(I(h.lo()) * I(h.lo()) * I(0.5)))
            return {INFINITY, "h^2/2 may stay below the overflow threshold"};
        I E = iexp(I(-std::nextafter(r.lo, INFINITY)));
        if (!(E.hi() < 0x1p-1025))
            return {INFINITY, "e^x may round above 2^-1025"};
        return {0.0, "cosh x and sinh x overflow, and so does the kernel"};
    }
    bool negative = std::strcmp(r.sign, "-") == 0;
    if (!negative && r.lo >= 20 && r.hi <= 0x1.62e42fefa39efp+9) {
        // The result is e/2 itself: 0.5 ulp + 1/(2 e^x) at x = lo.
        I x(r.lo);
        I S = sinh_row ? isinh(x) : icosh(x);
        I extra = I(0.5) / iexp(x) / I(ulp_at(S.exp_lo()));
        return {three_digits_up(0.5 + extra.hi()), "e/2 with 1/(2e^x) below its last place"};
    }
    bool mended = !negative && r.lo >= 0x1.62e42fefa39efp+9;
    double lo = negative ? -r.hi : r.lo, hi = negative ? -r.lo : r.hi;
    constexpr int GRID = 4096;
    double worst = 0;
    bool overflow = false;
    for (int k = 0; k < GRID; ++k) {
        double a = lo + (hi - lo) * k / GRID, b = k + 1 == GRID ? hi : lo + (hi - lo) * (k + 1) / GRID;
        cchshl_scan(a, b, sinh_row, mended, 0, worst, overflow);
    }
    if (overflow)
        return {INFINITY, "a step may overflow"};
    return {three_digits_up(worst), mended ? "h^2/2 with h = e^(x/2)" : "e/2 +- 0.5/e, one rounding"};
}

// ---------------------------------------------------------------- _redupil

// A lower bound on |x - n(DP1 + DP2 + DP3)| over the doubles x of the
// binade [2^e, 2^(e+1)) and the integers 1 <= n <= nmax: with
// x = M 2^(e-52) it is 2^(e-52) |M - n a|, a = P 2^(52-e), and no n below
// the next convergent denominator of a comes closer to an integer than the
// last convergent q_k <= nmax does.  Into `out` (exact).
void min_distance(long e, const mpz_t nmax, mpq_t out)
{
    mpq_t p, a, x, f;
    mpq_inits(p, a, x, f, nullptr);
    mpq_t t;
    mpq_init(t);
    mpq_set_d(p, DP1);
    mpq_set_d(t, DP2);
    mpq_add(p, p, t);
    mpq_set_d(t, DP3);
    mpq_add(p, p, t);
    mpq_set(a, p);
    if (52 - e >= 0)
        mpq_mul_2exp(a, a, static_cast<unsigned long>(52 - e));
    else
        mpq_div_2exp(a, a, static_cast<unsigned long>(e - 52));
    mpz_t p1, p2, q1, q2, c, pn, qn, qk;
    mpz_inits(p1, p2, q1, q2, c, pn, qn, qk, nullptr);
    mpz_set_ui(p1, 1);
    mpz_set_ui(p2, 0);
    mpz_set_ui(q1, 0);
    mpz_set_ui(q2, 1);
    mpz_set_ui(qk, 1);
    mpq_set(x, a);
    for (;;) {
        mpz_fdiv_q(c, mpq_numref(x), mpq_denref(x));
        mpz_mul(pn, c, p1);
        mpz_add(pn, pn, p2);
        mpz_mul(qn, c, q1);
        mpz_add(qn, qn, q2);
        if (mpz_cmp(qn, nmax) > 0)
            break;
        if (mpz_sgn(qn) > 0)
            mpz_set(qk, qn);
        mpz_set(p2, p1);
        mpz_set(p1, pn);
        mpz_set(q2, q1);
        mpz_set(q1, qn);
        mpq_set_z(f, c);
        mpq_sub(f, x, f);
        if (mpq_sgn(f) == 0)
            break;
        mpq_inv(x, f);
    }
    // ||qk a||: the distance of qk a to its nearest integer.
    mpq_set_z(t, qk);
    mpq_mul(t, t, a);
    mpz_fdiv_q(c, mpq_numref(t), mpq_denref(t));
    mpq_set_z(f, c);
    mpq_sub(f, t, f);  // fractional part in [0, 1)
    mpq_set_ui(x, 1, 1);
    mpq_sub(x, x, f);
    if (mpq_cmp(x, f) < 0)
        mpq_set(f, x);
    if (e - 52 >= 0)
        mpq_mul_2exp(out, f, static_cast<unsigned long>(e - 52));
    else
        mpq_div_2exp(out, f, static_cast<unsigned long>(52 - e));
    mpz_clears(p1, p2, q1, q2, c, pn, qn, qk, nullptr);
    mpq_clears(p, a, x, f, t, nullptr);
}

// Over the binades of (lo, hi]: the largest rho = n DP3 / ulp(R) and the
// largest n DP3 / |R|, R = x - n(DP1 + DP2 + DP3), from the binade's
// least |R| and largest n.
struct Closeness {
    double rho = 0;
    double c_over_r = 0;
};

Closeness closeness(double lo, double hi)
{
    Closeness out;
    mpq_t d;
    mpq_init(d);
    mpz_t nmax;
    mpz_init(nmax);
    mpfr_t m, c;
    mpfr_init2(m, PREC);
    mpfr_init2(c, PREC);
    for (long e = std::ilogb(lo); e <= std::ilogb(hi); ++e) {
        // n <= 2^(e+1)/DP1 + 2.
        mpfr_set_ui_2exp(m, 1, e + 1, MPFR_RNDU);
        mpfr_div_d(m, m, DP1, MPFR_RNDU);
        mpfr_add_ui(m, m, 2, MPFR_RNDU);
        mpfr_get_z(nmax, m, MPFR_RNDU);
        min_distance(e, nmax, d);
        mpfr_set_q(m, d, MPFR_RNDD);  // least |R|
        mpfr_set_z(c, nmax, MPFR_RNDU);
        mpfr_mul_d(c, c, DP3, MPFR_RNDU);  // largest n DP3
        double ulp_r = ulp_at(static_cast<long>(mpfr_get_exp(m)));
        mpfr_t q;
        mpfr_init2(q, PREC);
        mpfr_div_d(q, c, ulp_r, MPFR_RNDU);
        out.rho = std::max(out.rho, mpfr_get_d(q, MPFR_RNDU));
        mpfr_div(q, c, m, MPFR_RNDU);
        out.c_over_r = std::max(out.c_over_r, mpfr_get_d(q, MPFR_RNDU));
        mpfr_clear(q);
    }
    mpfr_clear(m);
    mpfr_clear(c);
    mpz_clear(nmax);
    mpq_clear(d);
    return out;
}

// The bound against x - n(DP1 + DP2 + DP3) on [lo, hi].
Proof redupil_definition(double lo, double hi)
{
    if (hi <= QUOTIENT_2P52) {
        Closeness c = closeness(lo, hi);
        if (c.rho <= 0.125)
            return {three_digits_up(0.5 + c.rho),
                    "first step exact, the last two steps give RN(R + n DP3): 0.5 + rho"};
    }
    // Between 2^52 and 2^53 times DP1 odd quotients get one more and the
    // first step may round, by 2^-51, at |R| >= 3.99: with the middle
    // step's half ulp, below 2 ulps of R (ulp 2^-51 at least) and n DP3.
    bool first_rounds = lo >= QUOTIENT_2P52 && hi <= QUOTIENT_2P53;
    if (first_rounds)
        return {three_digits_up(2.0 + 0x1p+54 * DP3 / 0x1p-51),
                "the first step may round too: 2 + n DP3/ulp(R)"};
    return {1.5, "the middle step exact or within ulp(R): 1.5"};
}

Proof prove_redupil(const Row &row)
{
    const Region &r = *row.region;
    if (r.hi <= MULTIPLE_ZERO_MAX)
        return {0.0, "multiple 0: x itself"};
    if (std::strcmp(row.against, "true") == 0)
        return {INFINITY, "x - n pi may be near 0 while the result is off by n 1.22e-16"};
    return redupil_definition(r.lo, r.hi);
}

// The bound of _redupil on the reductions that _ctansl makes of 2|Re z|.
double redupil_bound(double x_hi)
{
    double b = 0;
    for (const Row &row : velmar_accuracy::rows()) {
        const Region &r = *row.region;
        if (std::strcmp(r.kernel, "_redupil") == 0 && std::strcmp(row.against, "definition") == 0 &&
            r.lo < x_hi)
            b = std::max(b, prove_redupil(row).ulps);
    }
    return b;
}

// ---------------------------------------------------------------- _ctansl

// Roundings in the k-th term (y2 -+ x2)/f against (Y^k -+ X^k)/(2k)!:
// 2k - 1 in each power (X = RN(r^2) raised to k, k - 1 products), one in
// the numerator, one in the quotient (none for k = 1, a division by 2), and
// those of the factorial beyond 22!, the last one exact in binary64.
int roundings(int k)
{
    if (k == 1)
        return 2;
    return 2 * k + 1 + std::max(0, 2 * k - 22);
}

// gamma_n / u = n / (1 - n u), rounded up.
double gamma_u(int n) { return (I(static_cast<double>(n)) / (I(1.0) - I(n * U))).hi(); }

// The weight of A_k = (Y^k + X^k)/(2k)! in the bound, in units of u: the
// term's own roundings, and (k - 2)^+ from the partial sums it is part of.
double weight(int k) { return gamma_u(roundings(k)) + std::max(0, k - 2); }

// What a box of one variable v (Y = (2 Im z)^2, or X = r^2) gives, each
// over the box's Q = Y g(Y) = cosh y - 1 or X h(X) = 1 - cos r: the
// weighted sum F, the terms a_k = v^(k-1)/((2k)! q) for k = 2..85, and
// the tail of the terms beyond the 85th, all upper bounds.
struct Part {
    double F;
    std::vector<double> a;  // a[k], k = 2..TERMS
    double tail;
};

// q_lo: a lower bound of Q/v over the box; v_hi its largest v.
Part part_of(const I &v_hi, const I &q_lo)
{
    Part p;
    p.a.assign(TERMS + 1, 0.0);
    I sum(0.0);
    I pw(1.0);  // v^(k-1)
    I fact(1.0);
    for (int k = 1; k <= TERMS; ++k) {
        fact = fact * I(2.0 * k - 1) * I(2.0 * k);
        I term = pw / fact;
        sum = sum + I(weight(k)) * term;
        if (k >= 2)
            p.a[k] = (term / q_lo).hi();
        pw = pw * v_hi;
    }
    p.F = (sum / q_lo).hi();
    // sum over k >= 86 of v^(k-1)/(2k)! <= v^85/172! / (1 - v/(173*174)).
    fact = fact * I(171.0) * I(172.0);
    I ratio = I(1.0) - v_hi / I(173.0 * 174.0);
    p.tail = (pw / fact / ratio / q_lo).hi();
    return p;
}

// g(Y) = (cosh sqrt(Y) - 1)/Y = sum Y^(k-1)/(2k)!, increasing: a lower
// bound at the box's least Y from partial sums (all terms positive).
I g_lower(double y_lo)
{
    I Y = I(y_lo) * I(y_lo);
    I sum(0.0), pw(1.0), fact(1.0);
    for (int k = 1; k <= 120; ++k) {
        fact = fact * I(2.0 * k - 1) * I(2.0 * k);
        sum = sum + pw / fact;
        pw = pw * Y;
    }
    return I(sum.lo());
}

// h(X) = (1 - cos r)/r^2 = (sin(r/2)/(r/2))^2 / 2, decreasing for
// 0 <= r < 2 pi: a lower bound at the box's largest r.
I h_lower(double r_hi)
{
    if (r_hi <= 0x1p-10) {
        I X = I(r_hi) * I(r_hi);
        return I((I(0.5) - X / I(24.0)).lo());
    }
    I r(r_hi);
    return I(((I(1.0) - icos(r)) / (r * r)).lo());
}

// The stopping test ends the series after pass p only when the first term
// of the pass is at most SERIES_EPS |d|, |d| <= 2D <= 4 cosh sqrt(v),
// v = max(X, Y).  Where that can hold, every later ratio
// A_(j+1)/A_j <= v/((2j+1)(2j+2)) is at most 1/2, so the terms not added
// sum to at most SERIES_EPS 2.02 D.  Checked here for m = 2p - 1 <= 84
// and v up to v_max: v^m/(2m)! > 4.5e-38 cosh sqrt(v) wherever
// (2m+1)(2m+2) < 2v.
bool stopping_is_late(double v_max)
{
    for (int m = 1; m <= 84; ++m) {
        double v_lo = (2.0 * m + 1) * (2.0 * m + 2) / 2;
        if (v_lo >= v_max)
            continue;
        constexpr int STEPS = 2048;
        I fact = factorial2(m);
        for (int s = 0; s < STEPS; ++s) {
            double a = v_lo + (v_max - v_lo) * s / STEPS;
            double b = s + 1 == STEPS ? v_max : v_lo + (v_max - v_lo) * (s + 1) / STEPS;
            I v(a, b);
            I lhs = ipow(I(a), m) / fact;
            I sq;
            mpfi_sqrt(sq.v, v.v);
            I rhs = I(4.5e-38) * icosh(sq);
            if (!(lhs.lo() > rhs.hi()))
                return false;
        }
    }
    return true;
}

struct CtanslRegion {
    double r_max;       // largest |r|
    double y_lo, y_hi;  // 2|Im z|
    bool truth;         // against the true denominator
    double n_max;       // largest multiple removed
    double r_n1;        // least |r| of a reduction with n >= 1
    double red_ulps;    // the reduction's own bound (definition)
};

// The series' bound over [0, r_max] x [y_lo, y_hi] (y_hi <= 66).
double series_bound(const CtanslRegion &c, double &extra_worst)
{
    constexpr int RB = 128, YB = 256;
    std::vector<Part> ys, rs;
    std::vector<double> yl(YB), yh(YB), rl(RB), rh(RB);
    for (int j = 0; j < YB; ++j) {
        yl[j] = c.y_lo + (c.y_hi - c.y_lo) * j / YB;
        yh[j] = j + 1 == YB ? c.y_hi : c.y_lo + (c.y_hi - c.y_lo) * (j + 1) / YB;
        ys.push_back(part_of(I(yh[j]) * I(yh[j]), g_lower(yl[j])));
    }
    for (int i = 0; i < RB; ++i) {
        rl[i] = c.r_max * i / RB;
        rh[i] = i + 1 == RB ? c.r_max : c.r_max * (i + 1) / RB;
        rs.push_back(part_of(I(rh[i]) * I(rh[i]), h_lower(rh[i])));
    }
    std::vector<double> gk(TERMS + 1);
    for (int k = 2; k <= TERMS; ++k)
        gk[k] = (1 + gamma_u(roundings(k)) * U) / U;
    // Terms left out after a stop: 2.02 SERIES_EPS D; all else second order.
    const double stop_tail = 2.02 * SERIES_EPS / U * 1.01;
    double worst = 0;
    extra_worst = 0;
    for (int j = 0; j < YB; ++j) {
        // cosh y - 1 at the box's least y, for the true denominator.
        I qy = icosh(I(yl[j])) - I(1.0);
        for (int i = 0; i < RB; ++i) {
            const Part &py = ys[j], &pr = rs[i];
            double b = std::max(py.F, pr.F);
            double sum = 0;
            for (int k = 2; k <= TERMS; ++k)
                sum += std::min(1.0, std::max(py.a[k], pr.a[k]) * gk[k]);
            b += sum * (1 + 0x1p-40);
            b += std::max(py.tail, pr.tail) / U * (1 + TERMS * U) + stop_tail;
            b *= 1 + 0x1p-40;
            if (c.truth && rh[i] >= c.r_n1) {
                // cos r against cos of the true reduction: |dr| <=
                // n 1.22e-16 + the reduction's ulps of |r|.
                double dr = (I(c.n_max) * I(SHORTFALL) +
                             I(c.red_ulps) * I(ulp_at(std::ilogb(rh[i] * (1 + 0x1p-30)) + 1)))
                                .hi();
                I ri(rl[i], rh[i]);
                double sn = std::min(1.0, iabs(isin(ri)).hi());
                double dcos = std::min(2.0, (I(dr) * (I(sn) + I(dr) * I(0.5))).hi());
                I rt(std::max(0.0, rl[i] - dr), rh[i] + dr);
                I d_true = qy + (I(1.0) - icos(rt));
                double dlo = d_true.lo();
                double extra = dlo > 0 ? (I(dcos) / I(dlo) / I(U)).hi() : INFINITY;
                extra_worst = std::max(extra_worst, extra);
                b = (I(b) * (I(1.0) + I(extra) * I(U)) + I(extra)).hi();
            }
            worst = std::max(worst, b);
        }
    }
    return worst;
}

Proof prove_ctansl(const Row &row)
{
    const Region &r = *row.region;
    if (r.lo >= QUOTIENT_2P52)
        return {INFINITY, "the reduced value leaves [-3pi/2, 3pi/2]"};
    bool truth = std::strcmp(row.against, "true") == 0;
    if (r.im_lo >= 0x1.633ce8fb9f87dp+8)
        return {0.0, "cosh(2 Im z) overflows, and so does the kernel"};
    if (truth && r.lo >= 1 && r.im_lo == 0)
        return {INFINITY, "the poles k pi/2, k != 0"};
    CtanslRegion c;
    double x_hi = 2 * r.hi;
    // |x/DP1 - t| <= 0.5 + 2^-42 up to x = 2^12, 0.75 below 2^52 DP1,
    // 1.5 up to 2^53 DP1; t(DP2 + DP3) <= 0.0016 moves r a little more.
    c.r_max = x_hi <= 0x1p+12 ? DP1 * (0.5 + 0x1p-42) + 0x1p-30 : 1.5 * DP1 + 0.0016;
    c.y_lo = 2 * r.im_lo;
    c.y_hi = 2 * r.im_hi;
    c.truth = truth;
    c.n_max = std::floor(x_hi / DP1 + (x_hi <= QUOTIENT_2P52 ? 0.75 : 1.5) + 1e-9);
    c.r_n1 = r.lo >= 1 ? 0.0 : (DP1 - 2.0) * (1 - 0x1p-30);
    c.red_ulps = redupil_bound(x_hi);
    double b = 0;
    std::string how;
    if (c.y_lo < Y_SERIES_MAX) {
        CtanslRegion s = c;
        s.y_hi = std::min(c.y_hi, Y_SERIES_MAX);
        double v_max = std::max(s.y_hi * s.y_hi, c.r_max * c.r_max);
        if (!stopping_is_late(v_max))
            return {INFINITY, "the stopping test could end the series early"};
        double extra = 0;
        b = series_bound(s, extra);
        // Arguments with D below 2^-962: the single first term, within 3 ulps.
        b = std::max(b, 3.01);
        how = "series: sum of weighted |terms| over D";
        if (truth)
            how += ", + up to " + std::to_string(extra) + " ulps from cos of the true reduction";
    }
    if (c.y_hi > Y_OVERFLOW_FROM) {
        // cosh(2 Im z) correctly rounded, off D by |cos| <= 1.
        double y = std::max(c.y_lo, Y_OVERFLOW_FROM);
        I D = icosh(I(y)) - I(1.0);
        double f = 0.5 + 1.0 / ulp_at(D.exp_lo());
        if (f > b)
            how = "cosh(2 Im z), correctly rounded, off by |cos| <= 1";
        b = std::max(b, f);
    }
    return {three_digits_up(b), how};
}

}  // namespace

double three_digits_up(double v)
{
    if (!(v > 0) || std::isinf(v))
        return v;
    double step = std::pow(10.0, std::floor(std::log10(v)) - 2);
    double b = std::ceil(v / step * (1 - 0x1p-50)) * step;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", b);
    double shown = std::strtod(buf, nullptr);
    return shown < v ? shown + step : shown;
}

Proof prove(const Row &row)
{
    const char *k = row.region->kernel;
    if (std::strcmp(k, "_cchshl") == 0)
        return prove_cchshl(row);
    if (std::strcmp(k, "_redupil") == 0)
        return prove_redupil(row);
    return prove_ctansl(row);
}

}  // namespace velmar_proofs
