// SPDX-License-Identifier: MIT
// The reduction by pi/2 and the double-double sin and cos (lib/trig)
// against MPFR, in both builds (the one the processor runs and the one
// without fma) and all four rounding modes: seeded random arguments in
// boxes up to DBL_MAX, the doubles closest to multiples of pi/2 in every
// binade (from the continued fractions of 2^E 2/pi), the doubles nearest
// k pi/2, tiny and subnormal arguments; relative error of each
// double-double against its bound, and no flag but inexact.
//
// Built with -frounding-math, and every argument is made at run time, so
// that nothing is folded at compile time in the default mode.

#include "internal/velmar_internal.h"
#include "trig/velmar_dd.h"
#include "double_bits.h"
#include "rounding_modes.h"
#include "splitmix64.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <gmp.h>
#include <mpfr.h>

namespace {

// The relative error bound of the reduction and of sin and cos.
constexpr double BOUND = 0x1p-100;
// x 2/pi exactly enough for every double: 1024 bits above the point,
// 376 below.
constexpr mpfr_prec_t PREC = 1400;

struct Mp {
    explicit Mp(mpfr_prec_t p = PREC) { mpfr_init2(v, p); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp &) = delete;
    Mp &operator=(const Mp &) = delete;
    mpfr_t v;
};

struct Build {
    const char *name;
    velmar_rem_pio2_t (*rem_pio2)(double);
    velmar_sincos_t (*sincos)(double);
};
const Build BUILDS[] = {{"dispatched", velmar_rem_pio2, velmar_sincos_dd},
                        {"nofma", velmar_rem_pio2_nofma, velmar_sincos_dd_nofma}};

// |h + l - e| / |e|; an exact zero must come as h = l = 0.
double rel_error(double h, double l, const mpfr_t e)
{
    if (mpfr_zero_p(e))
        return h == 0 && l == 0 ? 0.0 : INFINITY;
    Mp d(2200);
    mpfr_set_d(d.v, h, MPFR_RNDN);
    mpfr_add_d(d.v, d.v, l, MPFR_RNDN);
    mpfr_sub(d.v, d.v, e, MPFR_RNDN);
    mpfr_div(d.v, d.v, e, MPFR_RNDN);
    return std::fabs(mpfr_get_d(d.v, MPFR_RNDU));
}

// What one call gave, in one mode, with the flags it raised.
struct Seen {
    double rem_err, sin_err, cos_err;
    bool q_ok, r_small;
    int flags;
};

Seen check(const Build &b, double x, int mode)
{
    volatile double vx = x;
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(mode);
    velmar_rem_pio2_t r = b.rem_pio2(vx);
    velmar_sincos_t s = b.sincos(vx);
    std::fesetround(FE_TONEAREST);
    int flags = std::fetestexcept(FE_ALL_EXCEPT) & ~FE_INEXACT;

    Seen out{};
    out.flags = flags;
    // x 2/pi = N + f; q may name N or, where f is near +-1/2, N +- 1.
    Mp y, n, pio2;
    mpfr_const_pi(pio2.v, MPFR_RNDN);
    mpfr_div_2ui(pio2.v, pio2.v, 1, MPFR_RNDN);
    mpfr_set_d(y.v, x, MPFR_RNDN);
    mpfr_div(y.v, y.v, pio2.v, MPFR_RNDN);
    mpfr_rint(n.v, y.v, MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpfr_get_z(z, n.v, MPFR_RNDN);
    long d = static_cast<long>(((r.q - static_cast<long>(mpz_fdiv_ui(z, 4))) % 4 + 4) % 4);
    mpz_clear(z);
    out.q_ok = d == 0 || d == 1 || d == 3;
    mpfr_add_si(n.v, n.v, d == 3 ? -1 : d, MPFR_RNDN);
    Mp rr;
    mpfr_sub(rr.v, y.v, n.v, MPFR_RNDN);
    mpfr_mul(rr.v, rr.v, pio2.v, MPFR_RNDN);
    out.r_small = mpfr_cmp_d(rr.v, 0x1.921fb54442d18p-1 * (1 + 0x1p-30)) <= 0 &&
                  mpfr_cmp_d(rr.v, -0x1.921fb54442d18p-1 * (1 + 0x1p-30)) >= 0;
    out.rem_err = rel_error(r.h, r.l, rr.v);

    Mp sn(400), cs(400), xm(400);
    mpfr_set_d(xm.v, x, MPFR_RNDN);
    mpfr_sin_cos(sn.v, cs.v, xm.v, MPFR_RNDN);
    out.sin_err = rel_error(s.sh, s.sl, sn.v);
    out.cos_err = rel_error(s.ch, s.cl, cs.v);
    return out;
}

// The largest errors over a set of arguments, one build and mode; the
// first few failures are reported.
void check_all(const Build &b, const std::vector<double> &xs, int mode, const char *what)
{
    double worst[3] = {0, 0, 0};
    int shown = 0;
    for (double x : xs) {
        Seen s = check(b, x, mode);
        worst[0] = std::fmax(worst[0], s.rem_err);
        worst[1] = std::fmax(worst[1], s.sin_err);
        worst[2] = std::fmax(worst[2], s.cos_err);
        bool ok = s.q_ok && s.r_small && s.rem_err <= BOUND && s.sin_err <= BOUND &&
                  s.cos_err <= BOUND && s.flags == 0;
        if (!ok && shown++ < 5)
            ADD_FAILURE() << what << ", " << b.name << ", mode " << mode << ": x = "
                          << velmar_bits::hex(x) << " q ok " << s.q_ok << " |r| ok " << s.r_small
                          << " errors 2^" << std::log2(s.rem_err) << " 2^" << std::log2(s.sin_err)
                          << " 2^" << std::log2(s.cos_err) << " flags " << s.flags;
    }
    std::printf("%-28s %-10s mode %d: largest relative errors r 2^%.2f sin 2^%.2f cos 2^%.2f\n",
                what, b.name, mode, std::log2(worst[0]), std::log2(worst[1]),
                std::log2(worst[2]));
}

void check_every_way(const std::vector<double> &xs, const char *what)
{
    for (const Build &b : BUILDS)
        for (const auto &m : velmar_modes::ALL)
            check_all(b, xs, m.mode, what);
}

// n seeded arguments, uniform in |x| <= hi and of both signs.
std::vector<double> box(double hi, int n, std::uint64_t seed)
{
    velmar_random::SplitMix64 g{seed};
    std::vector<double> xs;
    for (int i = 0; i < n; ++i)
        xs.push_back(g.uniform(-hi, hi));
    return xs;
}

TEST(Trig, RandomBoxes)
{
    check_every_way(box(1.0, 4000, 1), "|x| <= 1");
    check_every_way(box(10.0, 4000, 2), "|x| <= 10");
    check_every_way(box(1e6, 2000, 3), "|x| <= 1e6");
    check_every_way(box(0x1p23, 1000, 4), "|x| <= 2^23");
    // Every binade up to DBL_MAX: random bit patterns of finite doubles.
    velmar_random::SplitMix64 g{5};
    std::vector<double> xs;
    while (xs.size() < 2000) {
        double x = velmar_bits::from_bits(g.next());
        if (std::isfinite(x) && std::fabs(x) >= 0x1p-30)
            xs.push_back(x);
    }
    check_every_way(xs, "all binades");
}

// The doubles closest to a multiple of pi/2: for x = m 2^E (m < 2^53),
// x 2/pi = m alpha modulo 1 with alpha = 2^E 2/pi modulo 1, and no m below
// 2^53 comes closer to an integer than the denominator qk of the last
// convergent of alpha below 2^53 (best approximation).  So min_m |x - k
// pi/2| = pi/2 |qk alpha - pk| in the binade, and qk 2^E is the double
// that attains it.
struct Closest {
    double x;
    double r;  // |x - k pi/2|
};

Closest closest_in(int E)
{
    Mp alpha(2000), t(2000), pi(2000);
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_ui_div(alpha.v, 2, pi.v, MPFR_RNDN);
    mpfr_mul_2si(alpha.v, alpha.v, E, MPFR_RNDN);
    mpfr_frac(alpha.v, alpha.v, MPFR_RNDN);
    // Convergents p/q of alpha, q < 2^53.
    std::uint64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    mpfr_set(t.v, alpha.v, MPFR_RNDN);
    const std::uint64_t limit = std::uint64_t(1) << 53;
    std::uint64_t best_q = 1;
    for (int i = 0; i < 200; ++i) {
        Mp a(2000);
        mpfr_floor(a.v, t.v);
        std::uint64_t ai = mpfr_get_uj(a.v, MPFR_RNDZ);
        if (ai != 0 && q1 != 0 && ai > (limit - q0) / q1)
            break;
        std::uint64_t p2 = ai * p1 + p0, q2 = ai * q1 + q0;
        if (q2 >= limit)
            break;
        p0 = p1, q0 = q1, p1 = p2, q1 = q2;
        if (q1 != 0)
            best_q = q1;
        mpfr_sub(t.v, t.v, a.v, MPFR_RNDN);
        if (mpfr_zero_p(t.v))
            break;
        mpfr_ui_div(t.v, 1, t.v, MPFR_RNDN);
    }
    // |q alpha - round(q alpha)| pi/2.
    mpfr_mul_ui(t.v, alpha.v, static_cast<unsigned long>(best_q >> 32), MPFR_RNDN);
    mpfr_mul_2ui(t.v, t.v, 32, MPFR_RNDN);
    Mp lo(2000);
    mpfr_mul_ui(lo.v, alpha.v, static_cast<unsigned long>(best_q & 0xffffffffu), MPFR_RNDN);
    mpfr_add(t.v, t.v, lo.v, MPFR_RNDN);
    mpfr_rint(lo.v, t.v, MPFR_RNDN);
    mpfr_sub(t.v, t.v, lo.v, MPFR_RNDN);
    mpfr_abs(t.v, t.v, MPFR_RNDN);
    mpfr_mul(t.v, t.v, pi.v, MPFR_RNDN);
    mpfr_div_2ui(t.v, t.v, 1, MPFR_RNDN);
    return {std::ldexp(static_cast<double>(best_q), E), mpfr_get_d(t.v, MPFR_RNDD)};
}

TEST(Trig, ClosestToMultiplesOfPiOver2)
{
    // Every binade from [1, 2) (E = -52) to the last.
    std::vector<double> xs;
    double least = INFINITY, least_small = INFINITY;
    double at = 0;
    for (int E = -52; E <= 971; ++E) {
        Closest c = closest_in(E);
        if (c.x > 0x1.921fb54442d18p-1) {
            xs.push_back(c.x);
            xs.push_back(-c.x);
            xs.push_back(std::nextafter(c.x, INFINITY));
        }
        if (c.r < least)
            least = c.r, at = c.x;
        if (E + 53 <= 22)
            least_small = std::fmin(least_small, c.r);
    }
    std::printf("closest to a multiple of pi/2: |r| = 2^%.2f at x = %a; below 2^22: 2^%.2f\n",
                std::log2(least), at, std::log2(least_small));
    // The reduction's error bounds take |r| >= 2^-62 (velmar_trig.cpp:
    // the fraction's 2^-192 against |f| >= 2^-62.7).
    EXPECT_GE(least, 0x1p-62);
    check_every_way(xs, "closest to k pi/2");
}

TEST(Trig, NearestToKPiOver2)
{
    // The doubles nearest k pi/2 and their neighbours, k small and k 2^n.
    std::vector<double> xs;
    Mp t, pio2;
    mpfr_const_pi(pio2.v, MPFR_RNDN);
    mpfr_div_2ui(pio2.v, pio2.v, 1, MPFR_RNDN);
    auto add = [&](double k) {
        mpfr_mul_d(t.v, pio2.v, k, MPFR_RNDN);
        double x = mpfr_get_d(t.v, MPFR_RNDN);
        for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, INFINITY)})
            xs.push_back(y), xs.push_back(-y);
    };
    for (int k = 1; k <= 400; ++k)
        add(k);
    for (int n = 9; n <= 1020; n += 7)
        add(std::ldexp(1.0, n) + 1.0);
    check_every_way(xs, "nearest k pi/2");
}

// The products of both builds are exact in every mode and every other
// step is the same operation: the same bits, in each of the four modes.
TEST(Trig, BuildsAgreeInEveryMode)
{
    for (const velmar_modes::Mode &m : velmar_modes::ALL) {
        velmar_random::SplitMix64 g{6};
        int differ = 0;
        std::fesetround(m.mode);
        for (int i = 0; i < 100000; ++i) {
            double x = i % 2 ? g.uniform(-20.0, 20.0) : velmar_bits::from_bits(g.next());
            if (!std::isfinite(x))
                continue;
            velmar_sincos_t a = velmar_sincos_dd(x), b = velmar_sincos_dd_nofma(x);
            velmar_rem_pio2_t r = velmar_rem_pio2(x), s = velmar_rem_pio2_nofma(x);
            bool same = velmar_bits::same(a.sh, b.sh) && velmar_bits::same(a.sl, b.sl) &&
                        velmar_bits::same(a.ch, b.ch) && velmar_bits::same(a.cl, b.cl) &&
                        velmar_bits::same(r.h, s.h) && velmar_bits::same(r.l, s.l) && r.q == s.q;
            if (!same && differ++ < 5)
                ADD_FAILURE() << "the builds differ at x = " << velmar_bits::hex(x) << ", " << m.name;
        }
        std::fesetround(FE_TONEAREST);
    }
}

TEST(Trig, TinyAndSubnormal)
{
    std::vector<double> xs = {0x1.fffffffffffffp-27, 0x1p-26, 0x1p-27, 1e-10,
                              0x1p-300, 0x1.fffffffffffffp-301, 0x1p-500,
                              0x1.fffffffffffffp-501, 0x1p-600, 0x1p-900,
                              0x1.fffffffffffffp-901, DBL_MIN, 0x1p-1050, 0x1p-1074,
                              0x0.fffffffffffffp-1022, 0x1.234p-1060};
    std::size_t n = xs.size();
    for (std::size_t i = 0; i < n; ++i)
        xs.push_back(-xs[i]);
    check_every_way(xs, "tiny and subnormal");
    // sin(+-0) = +-0 and cos(+-0) = 1 exactly; no flag at all.
    for (const Build &b : BUILDS)
        for (double x : {0.0, -0.0}) {
            std::feclearexcept(FE_ALL_EXCEPT);
            volatile double vx = x;
            velmar_sincos_t s = b.sincos(vx);
            EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
            EXPECT_TRUE(velmar_bits::same(s.sh, x) && s.sl == 0 && s.ch == 1 && s.cl == 0)
                << b.name << " x = " << x;
        }
}

// The double-double operations on random normalised operands (sums near
// cancellation among them), both builds, four modes, against MPFR: the
// relative error in units of u^2 = 2^-106 within the figures of
// velmar_dd.h.
template <bool FMA>
void check_dd_operations(int mode)
{
    using namespace velmar_dd;
    velmar_random::SplitMix64 g{7};
    auto any = [&]() {
        double h = std::ldexp(1.0 + g.unit(), static_cast<int>(g.below(41)) - 20);
        h = g.below(2) ? -h : h;
        dd a;
        fast_two_sum(h, h * 0x1p-53 * g.uniform(-1.0, 1.0), a.h, a.l);
        return a;
    };
    // add, mul, mul_d, div, recip.
    const double bound[5] = {6, 12, 8, 16, 12};
    double worst[5] = {0, 0, 0, 0, 0};
    Mp a(300), b(300), e(300);
    auto err = [&](int i, dd r) {
        double x = rel_error(r.h, r.l, e.v) * 0x1p106;
        worst[i] = std::fmax(worst[i], x);
    };
    for (int i = 0; i < 8000; ++i) {
        dd x = any(), y = any();
        if (i % 3 == 0)
            y = {-x.h * (1 + g.uniform(-1.0, 1.0) * 0x1p-20), x.l * g.uniform(-1.0, 1.0)};
        double d = any().h;
        std::fesetround(mode);
        dd s = add(x, y), m = mul<FMA>(x, y), md = mul_d<FMA>(x, d), q = div<FMA>(x, y),
           rc = recip<FMA>(y);
        std::fesetround(FE_TONEAREST);
        mpfr_set_d(a.v, x.h, MPFR_RNDN);
        mpfr_add_d(a.v, a.v, x.l, MPFR_RNDN);
        mpfr_set_d(b.v, y.h, MPFR_RNDN);
        mpfr_add_d(b.v, b.v, y.l, MPFR_RNDN);
        mpfr_add(e.v, a.v, b.v, MPFR_RNDN);
        if (!mpfr_zero_p(e.v))
            err(0, s);
        mpfr_mul(e.v, a.v, b.v, MPFR_RNDN);
        err(1, m);
        mpfr_mul_d(e.v, a.v, d, MPFR_RNDN);
        err(2, md);
        mpfr_div(e.v, a.v, b.v, MPFR_RNDN);
        err(3, q);
        mpfr_ui_div(e.v, 1, b.v, MPFR_RNDN);
        err(4, rc);
    }
    const char *names[5] = {"add", "mul", "mul_d", "div", "recip"};
    for (int i = 0; i < 5; ++i)
        EXPECT_LE(worst[i], bound[i]) << names[i] << (FMA ? " (fma)" : " (no fma)") << ", mode "
                                      << mode;
    std::printf("dd %-8s mode %4d: add %.2f mul %.2f mul_d %.2f div %.2f recip %.2f u^2\n",
                FMA ? "fma" : "no fma", mode, worst[0], worst[1], worst[2], worst[3], worst[4]);
}

TEST(DoubleDouble, Operations)
{
    for (const auto &m : velmar_modes::ALL) {
        check_dd_operations<true>(m.mode);
        check_dd_operations<false>(m.mode);
    }
}

}  // namespace
