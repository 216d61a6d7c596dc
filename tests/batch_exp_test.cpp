// SPDX-License-Identifier: MIT
// The batch exp, cosh and sinh (and _cchshl's batch, which runs on the
// batch exp) against the scalar functions, element for element and bit
// for bit, on every path the library carries that this processor runs and
// the entry points the loader bound, in all four rounding modes: the hard
// cases, the thresholds of each function and the specials in every lane
// position, random arrays of every length up to a few vectors and of 10^6,
// every offset from a 64-byte boundary, outputs on their inputs, and the
// flags and errno of a batch against those of its scalar calls.
//
// Built with -frounding-math, and every argument is made at run time.

#include "double_bits.h"
#include "rounding_modes.h"
#include "batch_paths_to_test.h"
#include "hard_cases.h"
#include <velmar/velmar_subrl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>


namespace {

using velmar_bits::from_bits;
using velmar_bits::hex;
using velmar_bits::same;

using velmar_modes::Mode;
const auto &MODES = velmar_modes::ALL;

typedef void batch_fn(std::size_t, const double *, double *);

// The entry points and every path this processor runs.
std::vector<velmar_batch_path> paths()
{
    return batch_paths_to_test();
}

// The three functions, each with its batch member of a path.
struct Function {
    const char *name;
    double (*scalar)(double);
    batch_fn *velmar_batch_path::*batch;
};

const Function FUNCTIONS[] = {
    {"exp", _expl, &velmar_batch_path::exp_n},
    {"cosh", _coshl, &velmar_batch_path::cosh_n},
    {"sinh", _sinhl, &velmar_batch_path::sinh_n},
};

const double INF = INFINITY;
const double QNAN = std::numeric_limits<double>::quiet_NaN();

// Element i of f's batch on x against f(x[i]), the first few that differ
// reported; the batch runs out of place and then in place.
void expect_scalar_bits(const velmar_batch_path &p, const Function &f, const std::vector<double> &x,
                        const char *mode, const std::string &what)
{
    std::vector<double> y(x.size());
    (p.*f.batch)(x.size(), x.data(), y.data());
    std::vector<double> in = x;
    (p.*f.batch)(in.size(), in.data(), in.data());
    int bad = 0;
    for (std::size_t i = 0; i < x.size() && bad < 5; ++i) {
        double want = f.scalar(x[i]);
        if (!same(y[i], want) || !same(in[i], want)) {
            ++bad;
            ADD_FAILURE() << p.name << ", " << f.name << ", " << mode << ", " << what
                          << ", element " << i << " of " << x.size() << ": x = " << hex(x[i])
                          << ", scalar " << hex(want) << ", batch " << hex(y[i]) << ", in place "
                          << hex(in[i]);
        }
    }
}

// The same for _cchshl's batch.
void expect_cchshl_bits(const velmar_batch_path &p, const std::vector<double> &x, const char *mode)
{
    std::size_t n = x.size();
    std::vector<double> c(n), s(n);
    p.cchshl_n(n, x.data(), c.data(), s.data());
    int bad = 0;
    for (std::size_t i = 0; i < n && bad < 5; ++i) {
        double wc, ws;
        _cchshl(x[i], &wc, &ws);
        if (!same(c[i], wc) || !same(s[i], ws)) {
            ++bad;
            ADD_FAILURE() << p.name << ", cchshl, " << mode << ", x = " << hex(x[i]);
        }
    }
}

// The published hard cases of cosh and sinh and our own of exp, with both
// signs, through all three functions (a hard case of one is an ordinary
// argument of the others) and _cchshl's batch.
TEST(BatchExp, HardCasesInEveryMode)
{
    std::vector<double> x;
    for (const char *name : {"exp", "cosh", "sinh"}) {
        std::vector<double> v = hard_cases(name);
        x.insert(x.end(), v.begin(), v.end());
    }
    ASSERT_GT(x.size(), 1000u);
    for (const velmar_batch_path &p : paths()) {
        if (std::string(p.name) == "scalar")
            continue;  // the scalar calls themselves
        for (const Mode &m : MODES) {
            std::fesetround(m.mode);
            for (const Function &f : FUNCTIONS)
                expect_scalar_bits(p, f, x, m.name, "hard cases");
            expect_cchshl_bits(p, x, m.name);
            std::fesetround(FE_TONEAREST);
        }
    }
}

// The ends of each function's ranges and of its fast path, a few ulps to
// each side, and the specials.
std::vector<double> edges()
{
    const double at[] = {
        0x1.62e42fefa39efp+9,   // 709.78: e^x overflows above
        0x1.633ce8fb9f87dp+9,   // 710.48: cosh and sinh overflow above
        0x1.622p+9,             // 708.25: e^-x leaves the normal range below -708.25
        0x1.6232bdd7abcd2p+9,   // 708.40: e^-x subnormal below
        0x1.74910d52d3051p+9,   // 745.13: e^-x is zero below
        0x1.74385446d71c3p+9,   // 744.44: e^-x is the least subnormal
        0x1p-26,                // the fast paths of cosh and sinh start
        0x1p-12,                // the fast path of e^x starts
        0x1.62200ffffffffp+9,   // 708.2505: the fast path of e^x ends
        0x1p-54,                // e^x is 1 + x below
        0x1p-5,                 // sinh's polynomial ends
        0x1.4p+5,               // 40: cosh and sinh become one-sided
        0x1.7p+5,               // 46
        0.5,                    // _cchshl's branches; cosh's and sinh's polynomials end
        1.0,
        0x1p-1022,
        0x1p-1074,
        0x1p+1023,
    };
    std::vector<double> v;
    for (double a : at) {
        double lo = a, hi = a;
        for (int k = 0; k < 4; ++k) {
            lo = std::nextafter(lo, 0.0);
            hi = std::nextafter(hi, INF);
        }
        for (double t = lo; t <= hi; t = std::nextafter(t, INF)) {
            v.push_back(t);
            v.push_back(-t);
        }
    }
    for (double s : {0.0, -0.0, INF, -INF, QNAN, -QNAN, DBL_MAX, -DBL_MAX, 0x1p-1073, 0x1.8p-1022})
        v.push_back(s);
    return v;
}

// Ordinary arguments of all three fast paths: both signs, magnitudes from
// 2^-26 to 40 and from 40 to 708.
std::vector<double> ordinary(std::size_t n, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        double t = u(gen);
        switch (i % 4) {
        case 0: v[i] = std::ldexp(t, -static_cast<int>(26 * std::fabs(u(gen)))); break;
        case 1: v[i] = 40.0 * t; break;
        case 2: v[i] = 708.0 * t; break;
        default: v[i] = 3.0 * t; break;
        }
    }
    return v;
}

// Every edge at every position of arrays of 3 vectors of 8 and a tail of
// 5, among ordinary arguments, on every path in every mode.
TEST(BatchExp, EdgesAndSpecialsInEveryLanePosition)
{
    const std::vector<double> e = edges();
    const std::size_t n = 29;
    std::vector<std::vector<double>> arrays;
    for (std::size_t k = 0; k < e.size(); ++k) {
        std::vector<double> x = ordinary(n, static_cast<unsigned>(k));
        for (std::size_t pos = k % 3; pos < n; pos += 3)
            x[pos] = e[(k + pos) % e.size()];
        arrays.push_back(x);
    }
    // A whole array of each edge, which no vector lane runs.
    for (double v : e)
        arrays.push_back(std::vector<double>(n, v));
    for (const velmar_batch_path &p : paths())
        for (const Mode &m : MODES) {
            std::fesetround(m.mode);
            for (const Function &f : FUNCTIONS)
                for (const std::vector<double> &x : arrays)
                    expect_scalar_bits(p, f, x, m.name, "edges from " + hex(x[0]));
            for (const std::vector<double> &x : arrays)
                expect_cchshl_bits(p, x, m.name);
            std::fesetround(FE_TONEAREST);
        }
}

// Every length from 0 to 40, and 10^6.
TEST(BatchExp, EveryLengthAndAMillion)
{
    for (const velmar_batch_path &p : paths())
        for (const Mode &m : MODES) {
            std::fesetround(m.mode);
            for (std::size_t n = 0; n <= 40; ++n)
                for (const Function &f : FUNCTIONS)
                    expect_scalar_bits(p, f, ordinary(n, 7 + static_cast<unsigned>(n)), m.name,
                                       "length " + std::to_string(n));
            std::fesetround(FE_TONEAREST);
        }
    const std::vector<double> x = ordinary(1000000, 11);
    for (const Mode &m : MODES) {
        std::fesetround(m.mode);
        for (const Function &f : FUNCTIONS)
            expect_scalar_bits(paths()[0], f, x, m.name, "10^6");
        std::fesetround(FE_TONEAREST);
    }
}

// Arrays that start at every offset of 8 bytes from a 64-byte boundary,
// with outputs at other offsets.
TEST(BatchExp, EveryOffsetFromA64ByteBoundary)
{
    const std::size_t n = 37;
    alignas(64) double in[n + 8], out[n + 8];
    const std::vector<double> x = ordinary(n, 3);
    for (const velmar_batch_path &p : paths())
        for (const Function &f : FUNCTIONS)
            for (int a = 0; a < 8; ++a) {
                int b = (a + 3) % 8;
                std::copy(x.begin(), x.end(), in + a);
                (p.*f.batch)(n, in + a, out + b);
                for (std::size_t i = 0; i < n; ++i)
                    EXPECT_TRUE(same(out[b + i], f.scalar(x[i])))
                        << p.name << ", " << f.name << ", offsets " << a << " and " << b
                        << ", element " << i;
            }
}

// n = 0 reads and writes nothing: null pointers are never followed.
TEST(BatchExp, ZeroLengthTouchesNothing)
{
    for (const velmar_batch_path &p : paths())
        for (const Function &f : FUNCTIONS)
            (p.*f.batch)(0, nullptr, nullptr);
}

// The flags and errno of a batch are exactly those of its scalar calls
// (inexact included): each edge alone in a batch of 16 copies, edges among
// ordinary arguments, and ordinary arguments alone, in every mode.
TEST(BatchExp, RaisesTheFlagsAndErrnoOfItsScalarCalls)
{
    const std::vector<double> e = edges();
    std::vector<std::vector<double>> arrays;
    for (double v : e)
        arrays.push_back(std::vector<double>(16, v));
    for (std::size_t k = 0; k < e.size(); ++k) {
        std::vector<double> x = ordinary(16, 50 + static_cast<unsigned>(k));
        x[k % 16] = e[k];
        arrays.push_back(x);
        // An edge with zeros, whose calls raise nothing, in the other lanes.
        std::vector<double> z(16, k % 2 ? 0.0 : -0.0);
        z[(k * 5) % 16] = e[k];
        arrays.push_back(z);
    }
    for (unsigned seed = 0; seed < 10; ++seed)
        arrays.push_back(ordinary(16, 300 + seed));
    for (const velmar_batch_path &p : paths())
        for (const Mode &m : MODES) {
            std::fesetround(m.mode);
            for (const Function &f : FUNCTIONS)
                for (const std::vector<double> &x : arrays) {
                    std::vector<double> y(16);
                    errno = 0;
                    std::feclearexcept(FE_ALL_EXCEPT);
                    for (std::size_t i = 0; i < 16; ++i)
                        y[i] = f.scalar(x[i]);
                    int want = std::fetestexcept(FE_ALL_EXCEPT);
                    int want_errno = errno;
                    errno = 0;
                    std::feclearexcept(FE_ALL_EXCEPT);
                    (p.*f.batch)(16, x.data(), y.data());
                    int got = std::fetestexcept(FE_ALL_EXCEPT);
                    int got_errno = errno;
                    EXPECT_EQ(got, want) << p.name << ", " << f.name << ", " << m.name
                                         << ", from " << hex(x[0]) << " with " << hex(x[15]);
                    EXPECT_EQ(got_errno, want_errno) << p.name << ", " << f.name << ", "
                                                     << m.name << ", from " << hex(x[0]);
                }
            std::fesetround(FE_TONEAREST);
        }
}

}  // namespace
