// SPDX-License-Identifier: MIT
// _expl, _coshl and _sinhl: correctly rounded in all four rounding modes
// against MPFR (seeded random arguments, the published worst cases of exp,
// cosh and sinh, our own hard cases of exp), and their special values,
// flags and errno.  Every check runs both builds: the one the loader bound
// (the fused one where the processor has fma) and the one without fma
// (velmar_exp_nofma and kin), so that each is tested on every machine.
//
// Built with -frounding-math, and every argument is made at run time, so
// that nothing is folded at compile time in the default mode.

#include "velmar_oracle.h"
#include "double_bits.h"
#include "rounding_modes.h"
#include "splitmix64.h"
#include "hard_cases.h"

#include <velmar/velmar_subrl.h>
#include "internal/velmar_internal.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>


namespace {

using velmar_oracle::Fn;

using velmar_modes::Mode;
const auto &MODES = velmar_modes::ALL;

const char *fn_name(Fn f) { return f == Fn::exp ? "exp" : f == Fn::cosh ? "cosh" : "sinh"; }

// The two builds of our functions, each as exp, cosh and sinh (by Fn).
struct Build {
    const char *name;
    double (*fn[3])(double);
};

const Build BUILDS[] = {
    {"bound", {_expl, _coshl, _sinhl}},
    {"nofma", {velmar_exp_nofma, velmar_cosh_nofma, velmar_sinh_nofma}},
};

double call(const Build &b, Fn f, double x)
{
    return b.fn[static_cast<int>(f)](x);
}

// f(x) in the mode, the mode set only around the call.
double in_mode(const Build &b, Fn f, double x, int mode)
{
    std::fesetround(mode);
    volatile double v = x;
    double y = call(b, f, v);
    std::fesetround(FE_TONEAREST);
    return y;
}

// The results of xs misrounded in the mode, in either build (MPFR asked
// once per argument), at most 5 shown.
int misrounded(Fn f, const std::vector<double> &xs, int mode)
{
    int bad = 0;
    for (double x : xs) {
        double want = velmar_oracle::correctly_rounded(f, x, mode);
        for (const Build &b : BUILDS) {
            double got = in_mode(b, f, x, mode);
            if (!velmar_bits::same(got, want) && ++bad <= 5)
                ADD_FAILURE() << fn_name(f) << "(" << velmar_bits::hex(x) << ") = " << velmar_bits::hex(got)
                              << " in the build " << b.name << ", correctly rounded "
                              << velmar_bits::hex(want);
        }
    }
    return bad;
}

using velmar_random::SplitMix64;

// n arguments: every other one uniform over [-hi, hi] ([lo, hi] for exp),
// the rest log-uniform (a uniform binary exponent from -1074 up to that of
// hi, a random significand and sign), all within [lo, hi].
std::vector<double> arguments(Fn f, int n, std::uint64_t seed)
{
    double hi = f == Fn::exp ? 710.0 : 711.0;
    double lo = f == Fn::exp ? -746.0 : -711.0;
    SplitMix64 g{seed};
    std::vector<double> xs;
    xs.reserve(n);
    while (static_cast<int>(xs.size()) < n) {
        double x;
        if (xs.size() % 2 == 0) {
            x = lo + (hi - lo) * g.unit();
        } else {
            int e = -1074 + static_cast<int>(g.next() % (1074 + 10));
            x = std::ldexp(1.0 + g.unit(), e);
            if (g.next() & 1)
                x = -x;
            if (x < lo || x > hi)
                continue;
        }
        xs.push_back(x);
    }
    return xs;
}

// ---- 10^6 seeded arguments per function and mode ----

class Random : public ::testing::TestWithParam<std::tuple<Fn, int>> {};

TEST_P(Random, NoneMisrounded)
{
    Fn f = std::get<0>(GetParam());
    const Mode &m = MODES[std::get<1>(GetParam())];
    std::vector<double> xs = arguments(f, 1000000, 0x5EED0000u + static_cast<unsigned>(f) * 16 + std::get<1>(GetParam()));
    EXPECT_EQ(misrounded(f, xs, m.mode), 0) << m.name;
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, Random,
    ::testing::Combine(::testing::Values(Fn::exp, Fn::cosh, Fn::sinh), ::testing::Range(0, 4)),
    [](const ::testing::TestParamInfo<std::tuple<Fn, int>> &i) {
        return std::string(fn_name(std::get<0>(i.param))) + "_" + MODES[std::get<1>(i.param)].name;
    });

// ---- Hard cases: each argument and its negation, all four modes ----

class HardCases : public ::testing::TestWithParam<Fn> {};

TEST_P(HardCases, AllModes)
{
    Fn f = GetParam();
    std::vector<double> xs = hard_cases(fn_name(f));
    if (xs.empty())
        GTEST_SKIP() << "the published hard cases are missing (" VELMAR_SHARED_HARD_CASES ")";
    EXPECT_GT(xs.size(), 1000u);
    for (const Mode &m : MODES)
        EXPECT_EQ(misrounded(f, xs, m.mode), 0) << m.name;
}

INSTANTIATE_TEST_SUITE_P(Tables, HardCases, ::testing::Values(Fn::exp, Fn::cosh, Fn::sinh),
                         [](const ::testing::TestParamInfo<Fn> &i) { return fn_name(i.param); });

// ---- Edges: where the paths and ranges meet, each side, all modes ----

TEST(Edges, AllModes)
{
    const double at[] = {
        0x1p-54, 0x1.fffffffffffffp-55, 0x1p-26, 0x1.fffffffffffffp-27, 0x1p-5, 0x1.fffffffffffffp-6,
        0x1p-12, 0x1.fffffffffffffp-13, 0x1p-3, 0x1.fffffffffffffp-4, 0x1p-2, 0x1.fffffffffffffp-3,
        0x1.622p+9, 0x1.6220000000001p+9,  // the ends of the short fast paths
        0.5, 0x1.0000000000001p-1, 40.0, 46.0, 0x1p-962, 0x1.fffffffffffffp-963, 0x1p-1022,
        0x1.fffffffffffffp-1023, 0x1p-1074, 0x0.fffffffffffffp-1022, 1e-300, 1.0, 2.0, 700.0,
        0x1.62e42fefa39efp+9, 0x1.62e42fefa39f0p+9,    // largest finite e^x, the next
        0x1.633ce8fb9f87dp+9, 0x1.633ce8fb9f87ep+9,    // largest finite cosh and sinh, the next
        -0x1.62p+9, -0x1.622p+9, -0x1.6232bdd7abcd2p+9, // e^x about 2^-1022
        -0x1.74910d52d3051p+9, -0x1.74910d52d3052p+9,   // e^x about 2^-1075
        -0x1.74385446d71c3p+9, -745.0, -750.0,
    };
    std::vector<double> xs;
    for (double x : at) {
        xs.push_back(x);
        xs.push_back(-x);
    }
    for (Fn f : {Fn::exp, Fn::cosh, Fn::sinh})
        for (const Mode &m : MODES)
            EXPECT_EQ(misrounded(f, xs, m.mode), 0) << fn_name(f) << " " << m.name;
}

// ---- Special values, flags and errno ----

struct Special {
    Fn f;
    double x;
    std::uint64_t want;  // bits under round to nearest
    int flags;           // exactly these of the five, under every mode
    bool erange;
};

constexpr int ALL = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
constexpr std::uint64_t ONE = 0x3ff0000000000000u, INF = 0x7ff0000000000000u;

const Special SPECIAL[] = {
    {Fn::exp, 0.0, ONE, 0, false},
    {Fn::exp, -0.0, ONE, 0, false},
    {Fn::exp, INFINITY, INF, 0, false},
    {Fn::exp, -INFINITY, 0, 0, false},
    {Fn::exp, 1.0, 0x4005bf0a8b145769u, FE_INEXACT, false},
    {Fn::exp, 1e-300, ONE, FE_INEXACT, false},
    {Fn::exp, 710.0, INF, FE_OVERFLOW | FE_INEXACT, true},
    {Fn::exp, -740.0, 0x0000000000000055u, FE_UNDERFLOW | FE_INEXACT, true},
    {Fn::exp, -750.0, 0, FE_UNDERFLOW | FE_INEXACT, true},
    {Fn::exp, -700.0, 0x00d14f2b0fb9307fu, FE_INEXACT, false},
    {Fn::cosh, 0.0, ONE, 0, false},
    {Fn::cosh, -0.0, ONE, 0, false},
    {Fn::cosh, INFINITY, INF, 0, false},
    {Fn::cosh, -INFINITY, INF, 0, false},
    {Fn::cosh, 1e-300, ONE, FE_INEXACT, false},
    {Fn::cosh, 1.0, 0x3ff8b07551d9f550u, FE_INEXACT, false},
    {Fn::cosh, 711.0, INF, FE_OVERFLOW | FE_INEXACT, true},
    {Fn::cosh, -711.0, INF, FE_OVERFLOW | FE_INEXACT, true},
    {Fn::cosh, 710.0, 0x7fe3e21a464507f9u, FE_INEXACT, false},
    {Fn::sinh, 0.0, 0, 0, false},
    {Fn::sinh, -0.0, 0x8000000000000000u, 0, false},
    {Fn::sinh, INFINITY, INF, 0, false},
    {Fn::sinh, -INFINITY, 0xfff0000000000000u, 0, false},
    {Fn::sinh, 1.0, 0x3ff2cd9fc44eb982u, FE_INEXACT, false},
    {Fn::sinh, 711.0, INF, FE_OVERFLOW | FE_INEXACT, true},
    {Fn::sinh, -711.0, 0xfff0000000000000u, FE_OVERFLOW | FE_INEXACT, true},
    {Fn::sinh, 1e-300, 0x01a56e1fc2f8f359u, FE_INEXACT, false},
    {Fn::sinh, 0x1p-1000, 0x0170000000000000u, FE_INEXACT, false},
    {Fn::sinh, 0x1p-1030, 0x0000100000000000u, FE_UNDERFLOW | FE_INEXACT, true},
    {Fn::sinh, -0x1p-1074, 0x8000000000000001u, FE_UNDERFLOW | FE_INEXACT, true},
};

TEST(Special, ValuesFlagsErrno)
{
    for (const Build &b : BUILDS)
        for (const Special &c : SPECIAL)
            for (const Mode &m : MODES) {
                std::fesetround(m.mode);
                std::feclearexcept(ALL);
                errno = 0;
                volatile double v = c.x;
                double y = call(b, c.f, v);
                int raised = std::fetestexcept(ALL);
                int err = errno;
                std::fesetround(FE_TONEAREST);
                std::string what = std::string(fn_name(c.f)) + "(" + velmar_bits::hex(c.x) + ") " +
                                   m.name + ", build " + b.name;
                EXPECT_EQ(raised, c.flags) << what;
                EXPECT_EQ(err, c.erange ? ERANGE : 0) << what;
                if (m.mode == FE_TONEAREST) {
                    EXPECT_EQ(velmar_bits::bits(y), c.want) << what << ": " << velmar_bits::hex(y);
                }
                EXPECT_TRUE(velmar_bits::same(y, velmar_oracle::correctly_rounded(c.f, c.x, m.mode)))
                    << what;
            }
}

TEST(Special, NaN)
{
    for (const Build &b : BUILDS)
        for (Fn f : {Fn::exp, Fn::cosh, Fn::sinh}) {
            std::feclearexcept(ALL);
            errno = 0;
            volatile double v = NAN;
            EXPECT_TRUE(std::isnan(call(b, f, v))) << fn_name(f) << ", build " << b.name;
            EXPECT_EQ(std::fetestexcept(ALL), 0) << fn_name(f) << ", build " << b.name;
            EXPECT_EQ(errno, 0) << fn_name(f) << ", build " << b.name;
        }
}

// ---- velmar_exp_dd: e^x unrounded, for the complex functions ----

// The relative error of (h + l) 2^e as e^x, from MPFR.
double dd_error(double x, const velmar_dd_exp &d)
{
    mpfr_t want, got;
    mpfr_inits2(256, want, got, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(want, x, MPFR_RNDN);
    mpfr_exp(want, want, MPFR_RNDN);
    mpfr_set_d(got, d.h, MPFR_RNDN);
    mpfr_add_d(got, got, d.l, MPFR_RNDN);
    mpfr_mul_2si(got, got, d.e, MPFR_RNDN);
    mpfr_sub(got, got, want, MPFR_RNDN);
    mpfr_div(got, got, want, MPFR_RNDN);
    double r = std::fabs(mpfr_get_d(got, MPFR_RNDN));
    mpfr_clears(want, got, static_cast<mpfr_ptr>(nullptr));
    return r;
}

// Within its bound (2^-72.2) over its domain, |x| <= 746, subnormals and
// zeros included, in every mode, raising inexact at most and leaving errno
// alone.
TEST(ExpDD, WithinItsBoundQuietly)
{
    std::vector<double> xs = arguments(Fn::exp, 20000, 0xDDE0u);
    SplitMix64 g{0xDDE1u};
    for (int i = 0; i < 200; ++i)
        xs.push_back(710.0 + 36.0 * g.unit());
    for (double x : {0.0, 746.0, 0x1p-54, 0x1.fffffffffffffp-55, 0x1p-1074, 0x1p-12, 1.0, 40.0})
        for (double s : {1.0, -1.0})
            xs.push_back(s * x);
    for (const Mode &m : MODES) {
        double worst = 0;
        for (double x : xs) {
            std::fesetround(m.mode);
            std::feclearexcept(ALL);
            errno = 0;
            volatile double v = x;
            velmar_dd_exp d = velmar_exp_dd(v);
            int raised = std::fetestexcept(ALL & ~FE_INEXACT);
            int err = errno;
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(raised, 0) << velmar_bits::hex(x) << " " << m.name;
            EXPECT_EQ(err, 0) << velmar_bits::hex(x) << " " << m.name;
            EXPECT_TRUE(d.h >= 0.9993 && d.h <= 2.0007) << velmar_bits::hex(x) << " " << m.name;
            worst = std::max(worst, dd_error(x, d));
        }
        EXPECT_LT(worst, std::exp2(-72.2)) << m.name;
    }
}

}  // namespace
