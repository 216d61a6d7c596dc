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
#include <set>
#include <string>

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

class AccuracyBound : public ::testing::TestWithParam<Bound> {};

TEST_P(AccuracyBound, StaysWithinMeasuredBound)
{
    const Bound &b = GetParam();
    velmar_accuracy::Result r = velmar_accuracy::measure(b.id, SAMPLES, SEED);
    EXPECT_LE(r.max_ulps, b.ulps) << r.region << " against " << r.against << ": worst at "
                                  << std::hexfloat << r.worst_re << " + " << r.worst_im << "i";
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
