// SPDX-License-Identifier: MIT
// The kernels under the directed rounding modes.  They run in whatever mode
// the caller set and never change it, so under FE_UPWARD, FE_DOWNWARD and
// FE_TOWARDZERO each must return (the series loop has a bound of its own,
// since 172! rounds to DBL_MAX instead of +inf under two of them), raise no
// invalid flag for quiet NaNs, leave the mode as it was, and stay within a
// few ulps of its round-to-nearest result on ordinary arguments.
//
// Built with -frounding-math, and every argument is made at run time, so
// that nothing is folded at compile time in the default mode.

#include <velmar/velmar_subrl.h>
#include "rounding_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using velmar_modes::Mode;
using velmar_modes::DIRECTED;

// The largest distance in ulps from a directed-mode result to the
// round-to-nearest one that the test allows, for each kernel on the
// ordinary arguments below.  Measured over 10^6 such arguments per kernel
// and mode: cchshl 3 (the platform's cosh and sinh for |x| <= 0.5, its
// exponential above), redupil 2, ctansl 61.  The series adds up to 86
// terms, and under a directed mode every rounding errs the same way, so
// its distance grows with the number of terms: about 24 ulps for
// |Im z| <= 1, 61 for |Im z| <= 10, 100 for |Im z| <= 30.
constexpr std::int64_t CCHSHL_ULPS = 4;
constexpr std::int64_t REDUPIL_ULPS = 3;
constexpr std::int64_t CTANSL_ULPS = 80;

// Distance in units of the last place between two finite doubles, counted
// through zero when the signs differ.
std::int64_t ulps(double a, double b)
{
    auto ordered = [](double v) {
        std::int64_t u;
        std::memcpy(&u, &v, sizeof u);
        return u < 0 ? std::numeric_limits<std::int64_t>::min() - u : u;
    };
    std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Ordinary arguments: |x| <= 700 for cchshl, |x| <= 1e9 for redupil,
// |Re z| <= 100 and |Im z| <= 10 for ctansl, and for the reduction away
// from the quotients within 1e-9 of a half, where a different rounding of
// x/pi may choose the neighbouring multiple and change the result by pi.
bool near_half_quotient(double x)
{
    double q = std::fabs(x) / 3.141592653589793;
    return std::fabs(q - std::floor(q) - 0.5) < 1e-9;
}

struct Args {
    std::vector<double> x;        // _cchshl
    std::vector<double> xr;       // _redupil
    std::vector<double> re, im;   // _ctansl
};

Args ordinary_args()
{
    Args a;
    std::mt19937_64 g(5);
    std::uniform_real_distribution<double> half(-0.5, 0.5), exp_range(-700.0, 700.0),
        wide(-1e9, 1e9), re(-100.0, 100.0), im(-10.0, 10.0);
    for (int i = 0; i < 20000; ++i) {
        a.x.push_back(i % 2 ? half(g) : exp_range(g));
        double x = wide(g);
        if (!near_half_quotient(x))
            a.xr.push_back(x);
        double r = re(g);
        if (!near_half_quotient(r + r)) {
            a.re.push_back(r);
            a.im.push_back(im(g));
        }
    }
    return a;
}

struct Worst {
    std::int64_t cchshl = 0, redupil = 0, ctansl = 0;
};

// Every kernel on every argument in the current mode, against the
// round-to-nearest results.
Worst worst_distance(const Args &a, int mode)
{
    Worst w;
    for (double x : a.x) {
        double c0, s0, c, s;
        _cchshl(x, &c0, &s0);
        std::fesetround(mode);
        _cchshl(x, &c, &s);
        std::fesetround(FE_TONEAREST);
        w.cchshl = std::max({w.cchshl, ulps(c, c0), ulps(s, s0)});
    }
    for (double x : a.xr) {
        double r0 = _redupil(x);
        std::fesetround(mode);
        double r = _redupil(x);
        std::fesetround(FE_TONEAREST);
        w.redupil = std::max(w.redupil, ulps(r, r0));
    }
    for (std::size_t i = 0; i < a.re.size(); ++i) {
        velmar_complex z{a.re[i], a.im[i]};
        double d0 = _ctansl(z);
        std::fesetround(mode);
        double d = _ctansl(z);
        std::fesetround(FE_TONEAREST);
        w.ctansl = std::max(w.ctansl, ulps(d, d0));
    }
    return w;
}

TEST(RoundingModes, WithinBoundOfRoundToNearest)
{
    const Args a = ordinary_args();
    for (const Mode &m : DIRECTED) {
        Worst w = worst_distance(a, m.mode);
        std::printf("%-13s  cchshl %lld ulp  redupil %lld ulp  ctansl %lld ulp\n", m.name,
                    static_cast<long long>(w.cchshl), static_cast<long long>(w.redupil),
                    static_cast<long long>(w.ctansl));
        EXPECT_LE(w.cchshl, CCHSHL_ULPS) << m.name;
        EXPECT_LE(w.redupil, REDUPIL_ULPS) << m.name;
        EXPECT_LE(w.ctansl, CTANSL_ULPS) << m.name;
    }
}

// The arguments that keep the series loop longest or end it by overflow:
// 30i runs all 43 passes, the factorial overflows in the last pass from
// about 30.98i, the powers overflow before it from about 34.18i, and the
// huge real parts reduce to large values whose powers overflow.  Each call
// must return, and the mode must be as it was.
TEST(RoundingModes, LongestSeriesReturnsAndModeIsKept)
{
    volatile double opaque[][2] = {
        {0.0, 30.0},   {0.0, 30.984791863258614}, {0.0, 32.0},  {0.0, 34.18373410606087},
        {0.0, 100.0},  {1.0, 355.2},              {0.0, 400.0}, {0.0, 1e300},
        {0.0, INFINITY}, {1e17, 0.0},             {3e19, 1.0},  {1e300, 1e300},
    };
    for (const Mode &m : DIRECTED) {
        std::fesetround(m.mode);
        for (auto &z : opaque) {
            double d = _ctansl(velmar_complex{z[0], z[1]});
            double c, s;
            _cchshl(z[1], &c, &s);
            double r = _redupil(z[0]);
            EXPECT_EQ(std::fegetround(), m.mode) << m.name << " at " << z[0] << " + " << z[1]
                                                 << "i (results " << d << ", " << c << ", " << s
                                                 << ", " << r << ")";
        }
        std::fesetround(FE_TONEAREST);
    }
}

// Once the powers of (2 Im z)^2 overflow the result is cosh(2 Im z).
// Rounding down or toward zero they stop at DBL_MAX instead of +inf, and
// the sum of such terms would be far too small: the result must still be
// cosh, within the platform's few ulps, and where that overflows the
// overflow value of the mode (+inf, or DBL_MAX down and toward zero).
TEST(RoundingModes, LargeImaginaryPartFollowsCosh)
{
    volatile double ims[] = {40.0, 100.0, 300.0, 355.2};
    volatile double beyond = 400.0;
    for (const Mode &m : DIRECTED) {
        for (double im : ims) {
            double d0 = _ctansl(velmar_complex{0.5, im});
            std::fesetround(m.mode);
            double d = _ctansl(velmar_complex{0.5, im});
            std::fesetround(FE_TONEAREST);
            EXPECT_LE(ulps(d, d0), CCHSHL_ULPS) << m.name << " at " << im << "i: " << d << " vs " << d0;
        }
        std::fesetround(m.mode);
        double d = _ctansl(velmar_complex{0.5, beyond});
        std::fesetround(FE_TONEAREST);
        double want = m.mode == FE_UPWARD ? INFINITY : std::numeric_limits<double>::max();
        EXPECT_EQ(d, want) << m.name;
    }
}

TEST(RoundingModes, QuietNaNRaisesNoInvalid)
{
    volatile double nan = NAN;
    volatile double one = 1.0;
    for (const Mode &m : DIRECTED) {
        std::fesetround(m.mode);
        std::feclearexcept(FE_ALL_EXCEPT);
        double c, s;
        _cchshl(nan, &c, &s);
        double r = _redupil(nan);
        double d1 = _ctansl(velmar_complex{nan, one});
        double d2 = _ctansl(velmar_complex{one, nan});
        double d3 = _ctansl(velmar_complex{nan, nan});
        bool invalid = std::fetestexcept(FE_INVALID) != 0;
        std::fesetround(FE_TONEAREST);
        EXPECT_FALSE(invalid) << m.name;
        EXPECT_TRUE(std::isnan(c) && std::isnan(s) && std::isnan(r) && std::isnan(d1) &&
                    std::isnan(d2) && std::isnan(d3))
            << m.name;
    }
}

}  // namespace
