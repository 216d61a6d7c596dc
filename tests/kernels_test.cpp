// SPDX-License-Identifier: MIT
// Unit tests of the complex kernels: tables of argument bits and result
// bits where the results are defined to the bit, MPFR where the mended
// paths are defined by the mathematical value, and the side conditions
// (store order, flags, errno).

#include "double_bits.h"
#include "rounding_modes.h"
#include <velmar/velmar_subrl.h>

#include <gtest/gtest.h>
#ifdef VELMAR_HAVE_MPFR
#include "velmar_oracle.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace {

using velmar_bits::bits;
using velmar_bits::from_bits;
using velmar_bits::hex;

// Equal bit patterns, or both NaN.
::testing::AssertionResult same_bits(double got, double want)
{
    if (velmar_bits::same(got, want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << hex(got) << " (" << got << "), want " << hex(want) << " (" << want << ")";
}

constexpr std::uint64_t QNAN = 0x7FF8000000000000;
constexpr std::uint64_t PINF = 0x7FF0000000000000;
constexpr std::uint64_t NINF = 0xFFF0000000000000;
constexpr std::uint64_t ONE = 0x3FF0000000000000;
constexpr std::uint64_t NEG_ZERO = 0x8000000000000000;

using velmar_modes::Mode;
const auto &MODES = velmar_modes::ALL;

double ctansl(double re, double im)
{
    return _ctansl(velmar_complex{re, im});
}

// ---- _cchshl -------------------------------------------------------------

// The bits of cosh x and sinh x in each rounding mode, in the order of
// velmar_modes::ALL: to nearest, upward, downward, toward zero.
struct CchshlCase {
    std::uint64_t x, c[4], s[4];
};

TEST(Cchshl, ResultBits)
{
    const CchshlCase cases[] = {
        {0x3FF0000000000000,  // 1
         {0x3FF8B07551D9F550, 0x3FF8B07551D9F551, 0x3FF8B07551D9F550, 0x3FF8B07551D9F550},
         {0x3FF2CD9FC44EB982, 0x3FF2CD9FC44EB983, 0x3FF2CD9FC44EB982, 0x3FF2CD9FC44EB982}},
        {0xBFF0000000000000,  // -1
         {0x3FF8B07551D9F550, 0x3FF8B07551D9F551, 0x3FF8B07551D9F550, 0x3FF8B07551D9F550},
         {0xBFF2CD9FC44EB982, 0xBFF2CD9FC44EB983, 0xBFF2CD9FC44EB984, 0xBFF2CD9FC44EB983}},
        {0x4000000000000000,  // 2
         {0x400E18FA0DF2D9BC, 0x400E18FA0DF2D9BD, 0x400E18FA0DF2D9BB, 0x400E18FA0DF2D9BB},
         {0x400D03CF63B6E1A0, 0x400D03CF63B6E1A0, 0x400D03CF63B6E19E, 0x400D03CF63B6E19E}},
        // -2 is computed from e^-2 itself: one ulp smaller than for +2.
        {0xC000000000000000,
         {0x400E18FA0DF2D9BB, 0x400E18FA0DF2D9BD, 0x400E18FA0DF2D9BC, 0x400E18FA0DF2D9BC},
         {0xC00D03CF63B6E19F, 0xC00D03CF63B6E19F, 0xC00D03CF63B6E1A0, 0xC00D03CF63B6E19F}},
        // +-0.5 and the doubles inside are on the cosh/sinh side of the
        // branch, the next doubles outside are not.  At -0.5 the exponential
        // formula would give other sinh bits rounding upward, downward and
        // toward zero (BFE0ACD00FE63B97, ...B99, ...B98).
        {0x3FDFFFFFFFFFFFFF,  // 0.49999999999999994
         {0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D1, 0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D0},
         {0x3FE0ACD00FE63B96, 0x3FE0ACD00FE63B97, 0x3FE0ACD00FE63B96, 0x3FE0ACD00FE63B96}},
        {0x3FE0000000000000,  // 0.5
         {0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D1, 0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D0},
         {0x3FE0ACD00FE63B97, 0x3FE0ACD00FE63B97, 0x3FE0ACD00FE63B96, 0x3FE0ACD00FE63B96}},
        {0x3FE0000000000001,  // 0.5000000000000001
         {0x3FF20AC1862AE8D1, 0x3FF20AC1862AE8D1, 0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D0},
         {0x3FE0ACD00FE63B98, 0x3FE0ACD00FE63B98, 0x3FE0ACD00FE63B97, 0x3FE0ACD00FE63B97}},
        {0xBFDFFFFFFFFFFFFF,  // -0.49999999999999994
         {0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D1, 0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D0},
         {0xBFE0ACD00FE63B96, 0xBFE0ACD00FE63B96, 0xBFE0ACD00FE63B97, 0xBFE0ACD00FE63B96}},
        {0xBFE0000000000000,  // -0.5
         {0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D1, 0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D0},
         {0xBFE0ACD00FE63B97, 0xBFE0ACD00FE63B96, 0xBFE0ACD00FE63B97, 0xBFE0ACD00FE63B96}},
        {0xBFE0000000000001,  // -0.5000000000000001
         {0x3FF20AC1862AE8D1, 0x3FF20AC1862AE8D1, 0x3FF20AC1862AE8D0, 0x3FF20AC1862AE8D0},
         {0xBFE0ACD00FE63B98, 0xBFE0ACD00FE63B97, 0xBFE0ACD00FE63B99, 0xBFE0ACD00FE63B98}},
        {0x8000000000000000, {ONE, ONE, ONE, ONE}, {NEG_ZERO, NEG_ZERO, NEG_ZERO, NEG_ZERO}},  // -0
        // e^-710 is subnormal, 0.5/e^-710 stays finite.
        {0xC086300000000000,  // -710
         {0x7FE3E21A464507FA, 0x7FE3E21A464507F5, 0x7FE3E21A464507F9, 0x7FE3E21A464507F9},
         {0xFFE3E21A464507FA, 0xFFE3E21A464507F3, 0xFFE3E21A464507F9, 0xFFE3E21A464507F8}},
        {PINF, {PINF, PINF, PINF, PINF}, {PINF, PINF, PINF, PINF}},
        {NINF, {PINF, PINF, PINF, PINF}, {NINF, NINF, NINF, NINF}},
        {QNAN, {QNAN, QNAN, QNAN, QNAN}, {QNAN, QNAN, QNAN, QNAN}},
    };
    for (const Mode &m : MODES) {
        for (const CchshlCase &k : cases) {
            volatile double x = from_bits(k.x);
            double c = 0, s = 0;
            std::fesetround(m.mode);
            _cchshl(x, &c, &s);
            std::fesetround(FE_TONEAREST);
            std::size_t i = &m - MODES;
            EXPECT_TRUE(same_bits(c, from_bits(k.c[i]))) << m.name << " cosh " << hex(x);
            EXPECT_TRUE(same_bits(s, from_bits(k.s[i]))) << m.name << " sinh " << hex(x);
        }
    }
}

TEST(Cchshl, NoOverflowSignalledWhereResultIsFinite)
{
    volatile double x = 710.0;
    double c, s;
    errno = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    _cchshl(x, &c, &s);
    EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW));
    EXPECT_EQ(errno, 0);
    EXPECT_TRUE(std::isfinite(c));
}

// The results for -x come from e^-x itself, not by symmetry: the figures
// of docs/accuracy.md (about 27% of arguments differ for |x| <= 20, by up
// to 2 ulp for cosh and 3 for sinh, and up to 10 ulp where e^x is
// subnormal), with a little room for another platform exponential.
TEST(Cchshl, NegativeArgumentsAreNoMirror)
{
    struct Band {
        double lo, hi, min_share, max_share;
        std::int64_t cosh_ulps, sinh_ulps;
    };
    const Band bands[] = {{0.5, 20.0, 0.22, 0.32, 2, 3}, {708.4, 710.4758600739439, 0.5, 0.9, 10, 10}};
    std::mt19937_64 gen(5);
    for (const Band &b : bands) {
        std::uniform_real_distribution<double> dist(b.lo, b.hi);
        int differ = 0;
        std::int64_t worst_c = 0, worst_s = 0;
        const int n = 400000;
        for (int i = 0; i < n; ++i) {
            double x = dist(gen), c, s, cm, sm;
            _cchshl(x, &c, &s);
            _cchshl(-x, &cm, &sm);
            std::int64_t dc = std::llabs(static_cast<std::int64_t>(bits(c) - bits(cm)));
            std::int64_t ds = std::llabs(static_cast<std::int64_t>(bits(s) - bits(-sm)));
            differ += dc != 0 || ds != 0;
            worst_c = std::max(worst_c, dc);
            worst_s = std::max(worst_s, ds);
        }
        double share = static_cast<double>(differ) / n;
        EXPECT_GE(share, b.min_share) << b.lo;
        EXPECT_LE(share, b.max_share) << b.lo;
        EXPECT_LE(worst_c, b.cosh_ulps) << b.lo;
        EXPECT_LE(worst_s, b.sinh_ulps) << b.lo;
    }
}

// With c and s the same object the last store wins: cosh then sinh for
// |x| <= 0.5, sinh then cosh above.  X and the bits it leaves there.
TEST(Cchshl, AliasedResultsFollowStoreOrder)
{
    const std::uint64_t cases[][2] = {
        {0x3FD0000000000000, 0x3FD02ACCD9D08102},  // 0.25: sinh
        {0x3FE0000000000000, 0x3FE0ACD00FE63B97},  // 0.5: sinh
        {0xBFE0000000000000, 0xBFE0ACD00FE63B97},  // -0.5: sinh
        {0x3FE0000000000001, 0x3FF20AC1862AE8D1},  // the next doubles outside: cosh
        {0xBFE0000000000001, 0x3FF20AC1862AE8D1},
        {0x3FF0000000000000, 0x3FF8B07551D9F550},  // 1: cosh
        {0xBFF0000000000000, 0x3FF8B07551D9F550},  // -1: cosh
    };
    for (const auto &k : cases) {
        double v;
        _cchshl(from_bits(k[0]), &v, &v);
        EXPECT_TRUE(same_bits(v, from_bits(k[1]))) << hex(from_bits(k[0]));
    }
}

// ---- _redupil ------------------------------------------------------------

struct RedupilCase {
    std::uint64_t x, r;
};

TEST(Redupil, ResultBits)
{
    const RedupilCase cases[] = {
        {0x0000000000000000, 0x0000000000000000},  // +0
        {0x8000000000000000, 0x8000000000000000},  // -0
        {0x4008000000000000, 0xBFC21FB54442D180},  // 3, multiple 1
        {0xC008000000000000, 0x3FC21FB54442D180},  // -3, multiple -1
        // Quotient exactly 0.5 and 2.5: rounded away from zero.
        {0x3FF921FB54442D18, 0xBFF921FB54442D18},
        {0xBFF921FB54442D18, 0x3FF921FB54442D18},
        {0x401F6A7A2955385E, 0xBFF921FB54442D18},
        // Quotient 0.49999999999999994: 0.5 added makes a tie that rounds to 1.
        {0x3FF921FB54442D17, 0xBFF921FB54442D19},
        // DP1 itself leaves -DP2; the DP3 step is lost in rounding.
        {0x400921FB54442D18, 0xBC0898CC51701B84},
        // 1e6 and 1e15: the fused steps keep x - n*DP1 exact.
        {0x412E848000000000, 0xBFD6E254D0EC003C},
        {0x430C6BF526340000, 0xBFEFC6605D86E565},
        // Odd quotient 2^52 + 1: the tie rounds to the even multiple above.
        {0x434921FB54442D1A, 0xC0024580354D7132},
        {0x434921FB54442D1B, 0xBFD22C01AA6B898E},
        {PINF, PINF},
        {NINF, NINF},
        {QNAN, QNAN},
    };
    for (const RedupilCase &k : cases)
        EXPECT_TRUE(same_bits(_redupil(from_bits(k.x)), from_bits(k.r))) << "x = " << hex(from_bits(k.x));
}

TEST(Redupil, QuietNaNAndInfinitiesRaiseNothing)
{
    for (std::uint64_t u : {QNAN, PINF, NINF, std::uint64_t{0xFFF8000000000001}}) {
        volatile double x = from_bits(u);
        std::feclearexcept(FE_ALL_EXCEPT);
        double r = _redupil(x);
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << hex(x);
        EXPECT_TRUE(same_bits(r, x) || (std::isnan(r) && std::isnan(x))) << hex(x);
    }
}

// ---- _ctansl -------------------------------------------------------------

struct CtanslCase {
    std::uint64_t re, im, d;
};

TEST(Ctansl, ResultBits)
{
    const CtanslCase cases[] = {
        {0x3FE8000000000000, 0, 0x3FEDBC85560740CC},                   // 0.75
        {0x3FF8000000000000, 0x3FB999999999999A, 0x3F9ECBC95BBEECE3},  // 1.5 + 0.1i
        {0xBFF8000000000000, 0xBFB999999999999A, 0x3F9ECBC95BBEECE3},  // -1.5 - 0.1i
        // pi/2: 2 Re z is DP1, reduced to -DP2, the first term its square / 2.
        {0x3FF921FB54442D18, 0, 0x3812E80C14466170},
        {0x3FF0000000000000, 0x3FF0000000000000, 0x400AC4B543086B7B},  // 1 + i
        {0, 0x4014000000000000, 0x40C5821DD053712C},                   // 5i
        {0, 0x403E000000000000, 0x45479DBC9DC53C67},                   // 30i, 43 passes
        {0, 0x403EFC1B51CE1009, 0x457528BF5CA34A0A},                   // 30.98479186325861i
        {0, 0, 0},                                                     // cot pole: +0
        {QNAN, 0, QNAN},
        {0, QNAN, QNAN},
        {0, PINF, PINF},
        {0x3FF0000000000000, NINF, PINF},
        {PINF, 0, QNAN},
        {NINF, PINF, QNAN},
    };
    for (const CtanslCase &k : cases)
        EXPECT_TRUE(same_bits(ctansl(from_bits(k.re), from_bits(k.im)), from_bits(k.d)))
            << hex(from_bits(k.re)) << " + " << hex(from_bits(k.im)) << "i";
}

TEST(Ctansl, DependsOnlyOnMagnitudes)
{
    const double zs[][2] = {{0.3, 0.2}, {1.5, 0.1}, {2.0, 7.0}, {0.0, 33.0}, {1e6, 0.5}, {-0.0, 1e-300}};
    for (const auto &z : zs) {
        double d = ctansl(z[0], z[1]);
        EXPECT_TRUE(same_bits(ctansl(-z[0], z[1]), d));
        EXPECT_TRUE(same_bits(ctansl(z[0], -z[1]), d));
        EXPECT_TRUE(same_bits(ctansl(-z[0], -z[1]), d));
    }
}

// The series as the loop was first written: it stops when the second term
// of a pass is negligible, and has no guard on the factorial or the sum.
double ctansl_plain_series(double re, double im)
{
    double x = _redupil(std::fabs(re + re));
    double y = std::fabs(im + im);
    x = x * x;
    y = y * y;
    double x2 = 1, y2 = 1, f = 1, rn = 0, d = 0, t;
    do {
        rn = rn + 1; f = f * rn; rn = rn + 1; f = f * rn;
        x2 = x2 * x; y2 = y2 * y;
        t = (y2 + x2) / f; d = d + t;
        rn = rn + 1; f = f * rn; rn = rn + 1; f = f * rn;
        x2 = x2 * x; y2 = y2 * y;
        t = (y2 - x2) / f; d = d + t;
    } while (std::isgreater(std::fabs(t / d), 1.1e-38));
    return d;
}

// Away from the diagonal and below the overflow band the plain series is
// right, and the kernel gives exactly its bits.
TEST(Ctansl, MatchesPlainSeriesWhereThatIsRight)
{
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> re_dist(-20.0, 20.0), im_dist(-30.9, 30.9), small(-1.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        double re = i % 2 ? re_dist(gen) : small(gen);
        double im = i % 3 ? im_dist(gen) : small(gen);
        double x = _redupil(std::fabs(re + re));
        double y = std::fabs(im + im);
        if (std::fabs(x * x - y * y) <= 1e-6 * (x * x + y * y))
            continue;
        ASSERT_TRUE(same_bits(ctansl(re, im), ctansl_plain_series(re, im)))
            << hex(re) << " + " << hex(im) << "i";
    }
}

TEST(Ctansl, QuietNaNRaisesNoInvalid)
{
    volatile double nan = from_bits(QNAN);
    std::feclearexcept(FE_ALL_EXCEPT);
    double a = ctansl(nan, 1.0);
    double b = ctansl(1.0, nan);
    double c = ctansl(nan, nan);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    EXPECT_TRUE(std::isnan(a) && std::isnan(b) && std::isnan(c));

    double cs, sn;
    std::feclearexcept(FE_ALL_EXCEPT);
    _cchshl(nan, &cs, &sn);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
}

TEST(Kernels, ErrnoUntouchedByReductionAndSeries)
{
    const double xs[] = {0.0, 3.0, 1e300, -DBL_MAX, INFINITY, from_bits(QNAN), 4.9e-324};
    const double zs[][2] = {{0, 0}, {1, 1}, {0, 32}, {0, 100}, {0, 400}, {INFINITY, 0},
                            {0, INFINITY}, {from_bits(QNAN), 0}, {1e17, 1}, {5e-324, 5e-324}};
    errno = 12345;
    for (double x : xs)
        (void)_redupil(x);
    for (const auto &z : zs)
        (void)ctansl(z[0], z[1]);
    EXPECT_EQ(errno, 12345);
}

// ---- Against MPFR --------------------------------------------------------
//
// Where a result is defined by its mathematical value rather than its bits.
// Built where MPFR is (not in the cross builds: their targets have none).

#ifdef VELMAR_HAVE_MPFR

using velmar_oracle::Exact;

// cosh(2|im|) - cos(_redupil(2|re|)): what the series sums, exactly.
void ctansl_exact(Exact &e, double re, double im)
{
    velmar_oracle::series_definition_exact(e, im, _redupil(std::fabs(re + re)));
}

TEST(Cchshl, BranchEdgeUsesPlatformFunctionsUpToHalf)
{
    // Both sides of |x| = 0.5 agree with cosh and sinh within an ulp, and
    // exactly 0.5 is the platform's own value.
    for (double x : {0.5, -0.5}) {
        double c, s;
        _cchshl(x, &c, &s);
        EXPECT_TRUE(same_bits(c, std::cosh(x)));
        EXPECT_TRUE(same_bits(s, std::sinh(x)));
    }
    for (double x : {std::nextafter(0.5, 1.0), std::nextafter(-0.5, -1.0)}) {
        Exact ec, es;
        double c, s;
        _cchshl(x, &c, &s);
        velmar_oracle::cosh_exact(ec, x);
        velmar_oracle::sinh_exact(es, x);
        EXPECT_LE(ec.ulps(c), 1.0);
        EXPECT_LE(es.ulps(s), 1.0);
    }
}

// The exponential the kernels call, the platform's or the forward to exp.
extern "C" double _expl(double);

// Above 709.78 e^x overflows but cosh x and sinh x do not until 710.4759:
// within 2 ulp there, and +inf from exactly where the true values overflow.
// The 2 ulp hold for an exponential within half an ulp.  Each ulp that
// e^(x/2) as _expl gives it is further off adds up to 4 ulp to its square
// (twice the relative error, and an ulp is 2^-53 to 2^-52 of a value), so
// the bound grows by that much over the worst _expl seen here (i386 glibc's
// exp is about 0.6 ulp off).
TEST(Cchshl, FiniteWhereExponentialOverflows)
{
    const double lo = 0x1.62e42fefa39efp+9;    // 709.782712893384, largest finite e^x
    const double last = 0x1.633ce8fb9f87dp+9;  // 710.4758600739439, largest finite cosh x
    std::mt19937_64 gen(20261222);
    std::uniform_real_distribution<double> dist(lo, last);
    double worst = 0;
    double exp_worst = 0;
    for (int i = 0; i < 20000; ++i) {
        double x = i == 0 ? std::nextafter(lo, 800.0) : i == 1 ? 710.0 : i == 2 ? last : dist(gen);
        double c, s;
        _cchshl(x, &c, &s);
        Exact ec, es, eh;
        velmar_oracle::cosh_exact(ec, x);
        velmar_oracle::sinh_exact(es, x);
        ASSERT_TRUE(std::isfinite(c)) << "x = " << hex(x);
        worst = std::fmax(worst, std::fmax(ec.ulps(c), es.ulps(s)));
        mpfr_set_d(eh.v, x * 0.5, MPFR_RNDN);
        mpfr_exp(eh.v, eh.v, MPFR_RNDN);
        exp_worst = std::fmax(exp_worst, eh.ulps(_expl(x * 0.5)));
    }
    EXPECT_LE(worst, 2.0 + 4.0 * std::fmax(0.0, exp_worst - 0.5)) << "_expl up to " << exp_worst << " ulp";

    for (double x : {std::nextafter(last, 800.0), 711.0, DBL_MAX}) {
        double c, s;
        _cchshl(x, &c, &s);
        EXPECT_TRUE(same_bits(c, from_bits(PINF))) << hex(x);
        EXPECT_TRUE(same_bits(s, from_bits(PINF))) << hex(x);
    }
}

// Quotients that a 64-bit integer cannot hold are whole numbers already:
// the result is x less that multiple of DP1 + DP2 + DP3, and no invalid
// flag is raised on the way.
TEST(Redupil, QuotientsBeyondInt64)
{
    const std::uint64_t cases[] = {
        0x43F921FB54442D17,  // the largest x whose multiple fits
        0x43F921FB54442D18,  // 2^63 * DP1
        0xC3F921FB54442D18,  // -2^63 * DP1, still fits
        0xC3F921FB54442D19,
        0x4415AF1D78B58C40,  // 1e20
        0x7E37E43C8800759C,  // 1e300
        0x7FEFFFFFFFFFFFFF,  // DBL_MAX
        0xFFEFFFFFFFFFFFFF,
    };
    const double dp1 = 0x1.921fb54442d18p+1;  // the double nearest pi
    for (std::uint64_t u : cases) {
        volatile double x = from_bits(u);
        std::feclearexcept(FE_ALL_EXCEPT);
        double r = _redupil(x);
        EXPECT_FALSE(std::fetestexcept(FE_INVALID)) << hex(x);
        ASSERT_TRUE(std::isfinite(r)) << hex(x);

        double t = x / dp1;  // whole: the multiple as the division rounded it
        Exact exact;
        velmar_oracle::reduced_by_constants_exact(exact, x, t);
        // Three roundings, each of at most half an ulp of its partial result.
        EXPECT_LE(exact.ulps(r), 2.0) << hex(x) << " -> " << hex(r);
    }
}

// Where the squares of the reduced real part and the imaginary part are
// equal, every second term is zero; the sum must still run to convergence.
TEST(Ctansl, DiagonalSumsToConvergence)
{
    const double zs[][2] = {
        {0.1, 0.1}, {0.7, 0.7}, {-0.25, 0.25}, {0.5, -0.5}, {1e-3, 1e-3},
        {0.7, 0.7000000000000001},  // one ulp apart: the powers meet after rounding
    };
    for (const auto &z : zs) {
        Exact exact;
        ctansl_exact(exact, z[0], z[1]);
        EXPECT_LE(exact.ulps(ctansl(z[0], z[1])), 2.0) << z[0] << " + " << z[1] << "i";
    }
    EXPECT_TRUE(same_bits(ctansl(0.1, 0.1), from_bits(0x3FA47AE73EC7ABF9)));
}

// 172! overflows in pass 43; for |Im z| from 30.98 to 34.18 the powers
// overflow there too.  The overflowed term is left out, the sum is finite,
// and as accurate as the series is at its neighbours: some 86 rounded
// running products put it within about 25 ulp for |Im z| from 20 to 31.
TEST(Ctansl, LastPassFactorialOverflow)
{
    const std::uint64_t ims[] = {
        0x403EFC1B51CE100A,  // 30.984791863258614
        0x4040000000000000,  // 32
        0x4040F5C28F5C28F6,  // 33.92
        0x404117849964587A,  // 34.18373410606087
    };
    for (std::uint64_t u : ims) {
        double im = from_bits(u);
        double d = ctansl(0.0, im);
        Exact exact;
        ctansl_exact(exact, 0.0, im);
        EXPECT_LE(exact.ulps(d), 32.0) << hex(im) << " -> " << hex(d);
    }
}

// Once the powers of (2 Im z)^2 overflow, cos r is far below the rounding
// of cosh(2 Im z), which is the result, up to its own overflow; the
// platform's cosh is within about an ulp.
TEST(Ctansl, LargeImaginaryPart)
{
    const double ims[] = {34.183734106060875, 40.0, 100.0, 300.0, 355.2};
    for (double im : ims) {
        for (double re : {0.0, 0.75, 1e6}) {
            double d = ctansl(re, im);
            Exact exact;
            ctansl_exact(exact, re, im);
            EXPECT_LE(exact.ulps(d), 2.0) << re << " + " << im << "i -> " << hex(d);
        }
    }
    EXPECT_TRUE(same_bits(ctansl(0.0, 355.3), from_bits(PINF)));
    EXPECT_TRUE(same_bits(ctansl(0.0, DBL_MAX), from_bits(PINF)));
}

#endif  // VELMAR_HAVE_MPFR

}  // namespace
