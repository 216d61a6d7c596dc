// SPDX-License-Identifier: MIT
// The kernels' accuracy against MPFR, region by region: each row of the
// `velmar accuracy` table stays within the bound measured for it (the
// largest error over 1.2 million seeded arguments, rounded up).

#include "accuracy.h"
#include "velmar_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>

// The platform functions the kernels call (or the forwards to exp, cosh
// and sinh).
extern "C" double _expl(double);
extern "C" double _coshl(double);
extern "C" double _sinhl(double);

namespace {

constexpr long SAMPLES = 50000;
constexpr std::uint64_t SEED = 20261222;
constexpr double NOT_CHECKED = std::numeric_limits<double>::infinity();

struct Bound {
    const char *id;
    double ulps;  // largest error in ulps of the exact value
    double abs;   // largest absolute error, where the ulps say little
};

// Against x - n*pi the reduction is short by about n*1.22e-16, so for n >= 1
// its bound is absolute; a result near zero makes any ulp count possible.
// Near the tan pole the same shortfall in r leaves no correct bit of the
// tiny true denominator: the bound there says only that much.
const Bound BOUNDS[] = {
    {"cosh.small", 1, NOT_CHECKED},
    {"sinh.small", 2, NOT_CHECKED},
    {"cosh.mid", 2, NOT_CHECKED},
    {"sinh.mid", 2.5, NOT_CHECKED},
    {"cosh.large", 4, NOT_CHECKED},
    {"sinh.large", 4, NOT_CHECKED},
    {"cosh.mended", 2, NOT_CHECKED},
    {"sinh.mended", 2, NOT_CHECKED},
    {"cosh.negative", 10, NOT_CHECKED},
    {"sinh.negative", 10, NOT_CHECKED},
    {"redupil.n0.pi", 0, 0},
    {"redupil.n10.pi", NOT_CHECKED, 1.3e-15},
    {"redupil.n1e3.pi", NOT_CHECKED, 1.3e-13},
    {"redupil.n1e6.pi", NOT_CHECKED, 1.3e-10},
    {"redupil.n2p52.pi", NOT_CHECKED, 0.6},
    {"redupil.n0.dp", 0, 0},
    {"redupil.n10.dp", 0.6, NOT_CHECKED},
    {"redupil.n1e3.dp", 0.6, NOT_CHECKED},
    {"redupil.n1e6.dp", 0.6, NOT_CHECKED},
    {"redupil.n2p52.dp", 0.6, NOT_CHECKED},
    {"ctansl.cot_pole.def", 2.5, NOT_CHECKED},
    {"ctansl.cot_pole.true", 2.5, NOT_CHECKED},
    {"ctansl.tan_pole.def", 2.5, NOT_CHECKED},
    {"ctansl.tan_pole.true", 1e16, NOT_CHECKED},
    {"ctansl.square.def", 5, NOT_CHECKED},
    {"ctansl.square.true", 6, NOT_CHECKED},
    {"ctansl.diagonal.def", 6, NOT_CHECKED},
    {"ctansl.diagonal.true", 6, NOT_CHECKED},
    {"ctansl.im34.def", 40, NOT_CHECKED},
    {"ctansl.im34.true", 40, NOT_CHECKED},
    {"ctansl.im355.def", 2, NOT_CHECKED},
    {"ctansl.im355.true", 2, NOT_CHECKED},
};

// The worst error, in ulps, of the platform function f against MPFR's
// exact value over 20000 seeded arguments in [lo, hi].
template <typename F, typename Exact>
double platform_ulps(F f, Exact exact, double lo, double hi)
{
    std::mt19937_64 g(SEED);
    std::uniform_real_distribution<double> dist(lo, hi);
    double w = 0;
    for (int i = 0; i < 20000; ++i) {
        double x = dist(g);
        velmar_oracle::Exact e;
        exact(e, x);
        w = std::fmax(w, e.ulps(f(x)));
    }
    return w;
}

void exp_exact(velmar_oracle::Exact &e, double x)
{
    mpfr_set_d(e.v, x, MPFR_RNDN);
    mpfr_exp(e.v, e.v, MPFR_RNDN);
}

// A row's bound for the platform functions linked.  The bounds were
// measured with an exponential within half an ulp; each ulp the linked one
// is further off (over |x| <= 710) adds 5 ulp to the rows of _cchshl that
// rest on it: they pass on a relative error of e^x at most about 2.2 times
// (sinh just above 0.5, where e^x - e^-x cancels a bit), and an ulp is
// 2^-53 to 2^-52 of a value.  Where a kernel returns the platform's cosh or
// sinh itself (|x| <= 0.5, and _ctansl for large |Im z|), the bound is at
// least that function's own error there.  i386 glibc's exp is about 0.6 ulp
// off, for example; x86-64 glibc's cosh about 1.35 ulp for large x.
double bound_for_platform(const Bound &b)
{
    static const double exp_ulps = platform_ulps(_expl, exp_exact, -710.0, 710.0);
    static const double small_ulps =
        std::fmax(platform_ulps(_coshl, velmar_oracle::cosh_exact, -0.5, 0.5),
                  platform_ulps(_sinhl, velmar_oracle::sinh_exact, -0.5, 0.5));
    static const double large_cosh_ulps = platform_ulps(_coshl, velmar_oracle::cosh_exact, 60.0, 710.0);
    const std::string id = b.id;
    auto starts = [&id](const char *p) { return id.rfind(p, 0) == 0; };
    if (starts("cosh.small") || starts("sinh.small"))
        return std::fmax(b.ulps, small_ulps);
    if (starts("cosh.") || starts("sinh."))
        return b.ulps + 5.0 * std::fmax(0.0, exp_ulps - 0.5);
    if (starts("ctansl.im"))
        return std::fmax(b.ulps, large_cosh_ulps);
    return b.ulps;
}

class AccuracyBound : public ::testing::TestWithParam<Bound> {};

TEST_P(AccuracyBound, StaysWithinMeasuredBound)
{
    const Bound &b = GetParam();
    velmar_accuracy::Result r = velmar_accuracy::measure(b.id, SAMPLES, SEED);
    EXPECT_LE(r.max_ulps, bound_for_platform(b))
        << r.region << " against " << r.against << ": worst at " << std::hexfloat << r.worst_re
        << " + " << r.worst_im << "i";
    if (b.abs != NOT_CHECKED) {
        EXPECT_LE(r.max_abs, b.abs) << r.region << " against " << r.against;
    }
}

// Shown by its row id in test names and failures.
void PrintTo(const Bound &b, std::ostream *os) { *os << b.id; }

std::string test_name(const ::testing::TestParamInfo<Bound> &info)
{
    std::string s = info.param.id;
    for (char &ch : s)
        if (ch == '.')
            ch = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Rows, AccuracyBound, ::testing::ValuesIn(BOUNDS), test_name);

TEST(AccuracyBounds, EveryRowOfTheTableHasABound)
{
    std::set<std::string> bounded;
    for (const Bound &b : BOUNDS)
        bounded.insert(b.id);
    for (const std::string &id : velmar_accuracy::row_ids())
        EXPECT_EQ(bounded.count(id), 1u) << id;
    EXPECT_EQ(bounded.size(), velmar_accuracy::row_ids().size());
}

// The error measure itself: ulps of the exact value at both sides of a
// power of two, subnormals, and results that are infinite or NaN.
TEST(OracleUlps, CountsInUnitsOfTheExactValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double exact;
        bool beyond;  // exact is 2^1024 * 1.5, past the largest double
        double computed;
        double ulps;
    } cases[] = {
        {1.0, false, 1.0, 0},
        {1.0, false, std::nextafter(1.0, 2.0), 1},
        {1.0, false, std::nextafter(1.0, 0.0), 0.5},
        {0x1.fffffffffffffp-1, false, 1.0, 1},
        {3 * 0x1p-1074, false, 4 * 0x1p-1074, 1},
        {0.0, false, 0.0, 0},
        {0.0, false, 0x1p-1074, inf},
        {1.0, false, inf, inf},
        {1.0, false, std::nan(""), inf},
        {0, true, inf, 0},
        {0, true, -inf, inf},
        {0, true, 0x1.fffffffffffffp+1023, 0x1p+52 + 1},
    };
    for (const Case &c : cases) {
        velmar_oracle::Exact e;
        mpfr_set_d(e.v, c.exact, MPFR_RNDN);
        if (c.beyond) {
            mpfr_set_d(e.v, 1.5, MPFR_RNDN);
            mpfr_mul_2si(e.v, e.v, 1024, MPFR_RNDN);
        }
        EXPECT_EQ(e.ulps(c.computed), c.ulps)
            << std::hexfloat << c.exact << (c.beyond ? " (beyond)" : "") << " vs " << c.computed;
    }
}

}  // namespace
