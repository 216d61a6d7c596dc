// SPDX-License-Identifier: MIT
// The batch kernels against the scalar kernels, element for element and
// bit for bit, on every path the library carries that this processor runs
// (and the entry points the loader bound): every n from 0 to 40 in all
// four rounding modes, misaligned arrays, outputs on their inputs, and the
// flags a batch raises against those of its elements' scalar calls.
// The golden corpus runs through them too (golden/golden_test.cpp).
//
// Built with -frounding-math, and every argument is made at run time.

#include "double_bits.h"
#include "rounding_modes.h"
#include "batch_paths_to_test.h"
#include <velmar/velmar_subrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using velmar_bits::hex;
using velmar_bits::same;

using velmar_modes::Mode;
const auto &MODES = velmar_modes::ALL;

// The entry points and every path this processor runs.
std::vector<velmar_batch_path> paths()
{
    return batch_paths_to_test();
}

const double INF = INFINITY;
const double QNAN = std::numeric_limits<double>::quiet_NaN();

// Arguments that take every path of the kernels, so that a vector meets
// them in every lane position: the branches of _cchshl (and in its
// exponential branch an e just above 2^-1022, where e*0.5 alone would
// underflow), the specials of the reduction, and for _ctansl non-finite
// parts, the cosh fallback above |Im z| = 33, huge real parts, zero and
// tiny sums (the rare exit tests), the last pass (30i) and the NaN band,
// between ordinary arguments.
const double REAL_SPECIALS[] = {
    0.0, -0.0, 0.5, 0x1.0000000000001p-1, -0.5, 1.0, -2.0, 709.0, 709.9, 710.0, 711.0,
    -710.0, -746.0, -0x1.6231eb851eb85p+9, INF, -INF, QNAN, 0x1p-1074, 0x1p-1022, 3.0,
    7.853981633974483, 0x1.921fb54442d18p+0, 1.4148475504056884e16, 1e300, -DBL_MAX, 1e6,
};

const velmar_complex COMPLEX_SPECIALS[] = {
    {0.0, 0.0},     {0.1, 0.1},     {0.75, 0.0},   {1.0, 1.0},        {0.0, 5.0},
    {0.0, 30.0},    {0.0, 32.0},    {0.5, 33.0},   {0.5, 0x1.0800000000001p+5},
    {0.0, 100.0},   {0.5, 355.2},   {0.0, 400.0},  {0.0, 1e300},      {1.0, INF},
    {INF, 1.0},     {QNAN, 1.0},    {1.0, QNAN},   {1e17, 0.0},       {3e19, 1.0},
    {0x1p-1074, 0.0}, {0.0, 0x1p-600}, {0x1p-500, 0x1p-500}, {1e-140, 1e-140},
    {0x1.921fb54442d18p+0, 0.0}, {1.5, 0.1}, {-1.5, -0.1}, {2.0, 4.0}, {1e-5, 3.0},
};

// n elements: specials and ordinary arguments in a fixed mixed order.
std::vector<double> reals(std::size_t n, unsigned seed)
{
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(-25.0, 25.0);
    std::vector<double> v(n);
    std::size_t k = 0;
    for (double &x : v)
        x = g() % 3 == 0 ? REAL_SPECIALS[k++ % std::size(REAL_SPECIALS)] : u(g);
    return v;
}

// n arguments of _cchshl's exponential branch alone, 1 <= |x| < 25.
std::vector<double> exponential_branch_reals(std::size_t n, unsigned seed)
{
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(1.0, 25.0);
    std::vector<double> v(n);
    for (double &x : v)
        x = g() % 2 ? u(g) : -u(g);
    return v;
}

std::vector<velmar_complex> complexes(std::size_t n, unsigned seed)
{
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    std::vector<velmar_complex> v(n);
    std::size_t k = 0;
    for (velmar_complex &z : v) {
        double re = u(g);
        double im = u(g);
        z = g() % 3 == 0 ? COMPLEX_SPECIALS[k++ % std::size(COMPLEX_SPECIALS)]
                         : velmar_complex(re, im);
    }
    return v;
}

// Expects out[0..n) to be the scalar results and out[n..] untouched.
void expect_same(const double *got, const std::vector<double> &want, std::size_t n,
                 const std::string &where)
{
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE(same(got[i], want[i]))
            << where << ", element " << i << ": " << hex(got[i]) << " for " << hex(want[i]);
}

// What the three kernels give on one set of inputs, through a path, with
// the arrays placed at the given element offsets in 64-byte aligned
// buffers; results past n must stay untouched.
struct Run {
    std::size_t n, in_off, out_off;
};

void check_cchshl(const velmar_batch_path &p, const std::vector<double> &x, Run r,
                  const std::string &where)
{
    std::vector<double> c0(r.n), s0(r.n);
    for (std::size_t i = 0; i < r.n; ++i)
        _cchshl(x[i], &c0[i], &s0[i]);
    alignas(64) double in[64 + 8], c[64 + 8], s[64 + 8];
    std::memcpy(in + r.in_off, x.data(), r.n * sizeof(double));
    for (double &v : c)
        v = -1234.5;
    for (double &v : s)
        v = -1234.5;
    p.cchshl_n(r.n, in + r.in_off, c + r.out_off, s + r.out_off);
    expect_same(c + r.out_off, c0, r.n, where + " cosh");
    expect_same(s + r.out_off, s0, r.n, where + " sinh");
    EXPECT_EQ(c[r.out_off + r.n], -1234.5) << where;
    EXPECT_EQ(s[r.out_off + r.n], -1234.5) << where;
}

void check_redupil(const velmar_batch_path &p, const std::vector<double> &x, Run r,
                   const std::string &where)
{
    std::vector<double> r0(r.n);
    for (std::size_t i = 0; i < r.n; ++i)
        r0[i] = _redupil(x[i]);
    alignas(64) double in[64 + 8], out[64 + 8];
    std::memcpy(in + r.in_off, x.data(), r.n * sizeof(double));
    for (double &v : out)
        v = -1234.5;
    p.redupil_n(r.n, in + r.in_off, out + r.out_off);
    expect_same(out + r.out_off, r0, r.n, where);
    EXPECT_EQ(out[r.out_off + r.n], -1234.5) << where;
}

void check_ctansl(const velmar_batch_path &p, const std::vector<velmar_complex> &z, Run r,
                  const std::string &where)
{
    std::vector<double> d0(r.n);
    for (std::size_t i = 0; i < r.n; ++i)
        d0[i] = _ctansl(z[i]);
    alignas(64) velmar_complex in[64 + 8];
    alignas(64) double out[64 + 8];
    std::copy(z.begin(), z.begin() + r.n, in + r.in_off);
    for (double &v : out)
        v = -1234.5;
    p.ctansl_n(r.n, in + r.in_off, out + r.out_off);
    expect_same(out + r.out_off, d0, r.n, where);
    EXPECT_EQ(out[r.out_off + r.n], -1234.5) << where;
}

// Every n up to 40 (whole vectors and every tail length of every path), in
// all four modes, with the specials in every lane position.
TEST(Batch, EveryLengthInEveryRoundingMode)
{
    const std::vector<double> x = reals(40, 1);
    const std::vector<velmar_complex> z = complexes(40, 2);
    for (const velmar_batch_path &p : paths()) {
        for (const Mode &m : MODES) {
            std::fesetround(m.mode);
            for (std::size_t n = 0; n <= 40; ++n) {
                std::string where = std::string(p.name) + ", " + m.name + ", n = " + std::to_string(n);
                check_cchshl(p, x, {n, 0, 0}, where);
                check_redupil(p, x, {n, 0, 0}, where);
                check_ctansl(p, z, {n, 0, 0}, where);
            }
            std::fesetround(FE_TONEAREST);
        }
    }
}

// Inputs and outputs at every element offset from a 64-byte boundary.
TEST(Batch, MisalignedArrays)
{
    const std::vector<double> x = reals(37, 3);
    const std::vector<velmar_complex> z = complexes(37, 4);
    for (const velmar_batch_path &p : paths()) {
        for (std::size_t in_off = 0; in_off < 8; ++in_off) {
            for (std::size_t out_off = 0; out_off < 8; ++out_off) {
                std::string where = std::string(p.name) + ", offsets " + std::to_string(in_off) +
                                    ", " + std::to_string(out_off);
                check_cchshl(p, x, {37, in_off, out_off}, where);
                check_redupil(p, x, {37, in_off, out_off}, where);
                check_ctansl(p, z, {37, in_off, out_off}, where);
            }
        }
    }
}

// An output on its input: c or s on x, r on x, d on the complex array;
// and c and s on one array, which holds what the scalar kernel leaves in
// one place for both (its store order).  The real arguments are the
// specials and ordinary ones, then ordinary ones alone: a vector with an
// element of another branch of _cchshl goes to the scalar kernel, so only
// these reach the vector code in every vector of every path.
TEST(Batch, OutputOnItsInput)
{
    constexpr std::size_t n = 39;
    const std::vector<double> xs[] = {reals(n, 5), exponential_branch_reals(n, 7)};
    const std::vector<velmar_complex> z = complexes(n, 6);
    std::vector<double> d0(n);
    for (std::size_t i = 0; i < n; ++i)
        d0[i] = _ctansl(z[i]);
    for (const velmar_batch_path &p : paths()) {
        for (const std::vector<double> &x : xs) {
            std::string where = std::string(p.name) + (&x == xs ? ", specials" : ", ordinary");
            std::vector<double> c0(n), s0(n), cs0(n), r0(n);
            for (std::size_t i = 0; i < n; ++i) {
                _cchshl(x[i], &c0[i], &s0[i]);
                _cchshl(x[i], &cs0[i], &cs0[i]);
                r0[i] = _redupil(x[i]);
            }
            std::vector<double> a = x, b(n);
            p.cchshl_n(n, a.data(), a.data(), b.data());
            expect_same(a.data(), c0, n, where + ", c on x");
            expect_same(b.data(), s0, n, where + ", c on x");
            a = x;
            p.cchshl_n(n, a.data(), b.data(), a.data());
            expect_same(b.data(), c0, n, where + ", s on x");
            expect_same(a.data(), s0, n, where + ", s on x");
            p.cchshl_n(n, x.data(), b.data(), b.data());
            expect_same(b.data(), cs0, n, where + ", c on s");
            a = x;
            p.redupil_n(n, a.data(), a.data());
            expect_same(a.data(), r0, n, where + ", r on x");
        }
        std::vector<velmar_complex> w = z;
        p.ctansl_n(n, w.data(), reinterpret_cast<double *>(w.data()));
        expect_same(reinterpret_cast<double *>(w.data()), d0, n, std::string(p.name) + ", d on z");
    }
}

TEST(Batch, ZeroLengthTouchesNothing)
{
    for (const velmar_batch_path &p : paths()) {
        p.cchshl_n(0, nullptr, nullptr, nullptr);
        p.redupil_n(0, nullptr, nullptr);
        p.ctansl_n(0, nullptr, nullptr);
    }
}

// The exit test where its quotient must be formed: arguments i v whose
// first term of a pass (4 to 9) lies within 2^-48 of SERIES_EPS times the
// sum, so
// that the scalar kernel divides to decide whether to go on.  They are
// found with a copy of the series' steps (Re z = 0 makes X = 0), by
// bisection on v and a look at its neighbours.  In the directed modes one
// pass more or less changes the last bit of the sum.
constexpr double SERIES_EPS_BELOW = 0x1.df1e193d51e77p-127;  // 1.0999999999999961e-38
constexpr double SERIES_EPS = 0x1.df1e193d51e95p-127;        // 1.1e-38
constexpr double SERIES_EPS_ABOVE = 0x1.df1e193d51eb3p-127;  // 1.100000000000004e-38

// The first term of pass p and the sum with it, for z = i v.
std::pair<double, double> first_term(double v, int p)
{
    double y = std::fabs(v + v);
    y = y * y;
    double x2 = 1.0, y2 = 1.0, f = 1.0, rn = 0.0, d = 0.0;
    for (int k = 1;; ++k) {
        f = f * (rn + 1.0);
        f = f * (rn + 2.0);
        x2 = x2 * 0.0;
        y2 = y2 * y;
        double t = (y2 + x2) / f;
        d = d + t;
        if (k == p)
            return {t, d};
        f = f * (rn + 3.0);
        f = f * (rn + 4.0);
        rn = rn + 4.0;
        x2 = x2 * 0.0;
        y2 = y2 * y;
        d = d + (y2 - x2) / f;
    }
}

TEST(Batch, ExitTestThatDivides)
{
    std::vector<velmar_complex> z;
    for (int pass = 4; pass <= 9; ++pass) {
        double lo = 1e-3, hi = 1.0;
        for (int i = 0; i < 200; ++i) {
            double mid = lo + (hi - lo) / 2;
            if (mid == lo || mid == hi)
                break;
            auto [t, d] = first_term(mid, pass);
            (t > d * SERIES_EPS ? hi : lo) = mid;
        }
        double v = lo;
        for (int i = 0; i < 256; ++i)
            v = std::nextafter(v, 0.0);
        for (int i = 0; i < 512; ++i, v = std::nextafter(v, 1.0)) {
            auto [t, d] = first_term(v, pass);
            if (t >= d * SERIES_EPS_BELOW && t <= d * SERIES_EPS_ABOVE)
                z.emplace_back(0.0, v);
        }
    }
    ASSERT_GE(z.size(), 8u) << "too few arguments found";
    for (const velmar_batch_path &p : paths()) {
        for (const Mode &m : MODES) {
            std::fesetround(m.mode);
            std::vector<double> want(z.size()), got(z.size());
            for (std::size_t i = 0; i < z.size(); ++i)
                want[i] = _ctansl(z[i]);
            p.ctansl_n(z.size(), z.data(), got.data());
            std::fesetround(FE_TONEAREST);
            expect_same(got.data(), want, z.size(), std::string(p.name) + ", " + m.name);
        }
    }
}

// The flags of a batch are those its elements' scalar calls raise
// together: each special alone in a batch of FLAG_BATCH copies, then mixed
// batches of specials and ordinary arguments, in all four modes.  Inexact is
// compared as "not raised unless the scalar calls raise it": the generic
// build of the scalar kernels truncates through an integer conversion,
// which raises inexact where the vector truncation does not.
int flags_of(const std::function<void()> &call)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    call();
    return std::fetestexcept(FE_ALL_EXCEPT);
}

// The flags of a batch that the scalar calls did not raise, and those of
// the scalar calls (inexact aside) that the batch did not.
int difference(int batch, int scalar)
{
    return (batch & ~scalar) | (scalar & ~batch & ~FE_INEXACT);
}

// Two of the largest block of any path (32 elements of _cchshl on
// AVX-512F), so that every path runs its whole blocks on each special.
constexpr std::size_t FLAG_BATCH = 64;

TEST(Batch, RaisesTheFlagsOfItsScalarCalls)
{
    std::vector<std::vector<double>> xs;
    std::vector<std::vector<velmar_complex>> zs;
    for (double x : REAL_SPECIALS)
        xs.push_back(std::vector<double>(FLAG_BATCH, x));
    for (velmar_complex z : COMPLEX_SPECIALS)
        zs.push_back(std::vector<velmar_complex>(FLAG_BATCH, z));
    // Elements that end early beside ones that run long, so that the lanes
    // that have ended run on or are stopped: small squares whose powers
    // and terms would leave the normal range in the later passes.  The
    // last two end at pass 3 beside lanes that run 38 passes: one
    // with squares 2^-30 and 2^-30 (1 + 2^-30)^2, whose terms stay normal
    // through pass 12 and no further, and one with squares 2^-34 and
    // 2^-34 (1 + 2^-34)^2, whose second term of pass 12 is subnormal.
    const velmar_complex short_long[][2] = {
        {{1e-3, 1e-3}, {0.0, 5.0}},  {{1e-6, 0.0}, {0.0, 30.0}}, {{1e-5, 3.0}, {0.0, 20.0}},
        {{1e-200, 1e-3}, {0.0, 8.0}}, {{0.3, 0.3}, {0.0, 28.0}}, {{1e-3, 0.0}, {1e-3, 1e-9}},
        {{0x1p-18, 0x1.000000004p-18}, {0.3, 20.0}}, {{0x1p-16, 0x1.00000004p-16}, {0.3, 20.0}},
    };
    for (const auto &pair : short_long) {
        std::vector<velmar_complex> v;
        for (std::size_t i = 0; i < FLAG_BATCH; ++i)
            v.push_back(pair[(i / 3) % 2]);
        zs.push_back(v);
    }
    for (unsigned seed = 0; seed < 20; ++seed) {
        xs.push_back(reals(FLAG_BATCH, 100 + seed));
        zs.push_back(complexes(FLAG_BATCH, 200 + seed));
    }
    for (const velmar_batch_path &p : paths()) {
        for (const Mode &m : MODES) {
            std::fesetround(m.mode);
            for (const std::vector<double> &x : xs) {
                std::vector<double> a(FLAG_BATCH), b(FLAG_BATCH);
                int want = flags_of([&] {
                    for (std::size_t i = 0; i < FLAG_BATCH; ++i)
                        _cchshl(x[i], &a[i], &b[i]);
                });
                int got = flags_of([&] { p.cchshl_n(FLAG_BATCH, x.data(), a.data(), b.data()); });
                EXPECT_EQ(difference(got, want), 0)
                    << p.name << ", " << m.name << ", cchshl from " << hex(x[0]);
                want = flags_of([&] {
                    for (std::size_t i = 0; i < FLAG_BATCH; ++i)
                        a[i] = _redupil(x[i]);
                });
                EXPECT_EQ(difference(flags_of([&] { p.redupil_n(FLAG_BATCH, x.data(), a.data()); }), want), 0)
                    << p.name << ", " << m.name << ", redupil from " << hex(x[0]);
            }
            for (const std::vector<velmar_complex> &z : zs) {
                std::vector<double> d(FLAG_BATCH);
                int want = flags_of([&] {
                    for (std::size_t i = 0; i < FLAG_BATCH; ++i)
                        d[i] = _ctansl(z[i]);
                });
                EXPECT_EQ(difference(flags_of([&] { p.ctansl_n(FLAG_BATCH, z.data(), d.data()); }), want), 0)
                    << p.name << ", " << m.name << ", ctansl from " << hex(z[0].real()) << " + "
                    << hex(z[0].imag()) << "i";
            }
            std::fesetround(FE_TONEAREST);
        }
    }
}

}  // namespace
