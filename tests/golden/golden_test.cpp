// SPDX-License-Identifier: MIT
// The golden corpus: about a million arguments per kernel from a seeded
// generator, covering every region where the kernels behave differently,
// and a digest of all their result bits per region, compared with the
// digests recorded in digests.txt.  Any change of any result bit on any
// build shows up here, and the failing region says where to look.
//
// After a deliberate change of results, record the new digests by copying
// the lines that the failure messages show into digests.txt.

#include "double_bits.h"
#include "rounding_modes.h"
#include "splitmix64.h"
#include "../batch_paths_to_test.h"
#include <velmar/velmar_complex.h>
#include <velmar/velmar_subrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// ---- Stand-ins for the platform's exponential and hyperbolic functions ----
//
// Where the library is built with its own correctly rounded _expl, _coshl
// and _sinhl (VELMAR_OWN_EXP), the kernels run with them: they give the
// same bits on every build and machine, and _cchshl inlines the fast path
// of the exponential, so nothing could stand in for it.  Otherwise
// (-DVELMAR_PLATFORM_FUNCTIONS=libc, or a platform with its own), the
// functions behind the kernels are the C library's, which are not
// correctly rounded, and their last bits may differ between library
// versions and between the code paths a library picks for the CPU it runs
// on; a digest of results made from them would change with the machine.
// There the stand-ins below take their place: built from additions,
// multiplications, divisions and scalbn only, each rounded once by IEEE
// 754, so they give the same bits on every build.  With them the digest
// pins everything the kernels compute themselves, including which branch
// each argument takes and where _ctansl falls back to cosh, on every
// machine.  They take the place of the library's forwards at link time: a
// member of a static library is linked only for a symbol still undefined.
// The two kinds of build have digests of their own where the results
// differ (lines "own:KERNEL" in digests.txt for the first).
//
// They are accurate to a few ulps and have the usual special values, so the
// kernels meet overflow, underflow and NaN where the real functions would.

#if !defined(VELMAR_OWN_EXP)
namespace {

constexpr double INV_LN2 = 0x1.71547652b82fep+0;  // 1.4426950408889634
constexpr double LN2_HI = 0x1.62e42fee00000p-1;   // 0.6931471803691238, k*LN2_HI exact
constexpr double LN2_LO = 0x1.a39ef35793c76p-33;  // 1.9082149292705877e-10
constexpr double EXP_OVERFLOW = 0x1.62e42fefa39efp+9;  // 709.782712893384
constexpr double EXP_UNDERFLOW = -0x1.74910d52d3052p+9;  // -745.1332191019412

// e^r for |r| <= ln2/2 by its Taylor polynomial of degree 13, nested as
// 1 + r(1 + r/2(1 + r/3(...))).
double exp_poly(double r)
{
    double p = 1.0;
    for (int k = 13; k >= 1; --k)
        p = 1.0 + p * r / k;
    return p;
}

// Even and odd Taylor polynomials of cosh and sinh, |x| <= 0.5, to x^17.
double cosh_poly(double x)
{
    double x2 = x * x;
    double p = 0.0;
    for (int k = 16; k >= 2; k -= 2)
        p = (p + 1.0) * x2 / (k * (k - 1.0));
    return p + 1.0;
}

double sinh_poly(double x)
{
    double x2 = x * x;
    double p = 0.0;
    for (int k = 17; k >= 3; k -= 2)
        p = (p + 1.0) * x2 / (k * (k - 1.0));
    return x + x * p;
}

}  // namespace

extern "C" double _expl(double x)
{
    if (std::isnan(x))
        return x;
    if (std::isgreater(x, EXP_OVERFLOW))
        return INFINITY;
    if (std::isless(x, EXP_UNDERFLOW))
        return 0.0;
    double k = std::nearbyint(x * INV_LN2);
    double r = (x - k * LN2_HI) - k * LN2_LO;
    return std::scalbn(exp_poly(r), static_cast<int>(k));
}

extern "C" double _coshl(double x)
{
    double a = std::fabs(x);
    if (std::islessequal(a, 0.5))
        return cosh_poly(a);
    double h = _expl(0.5 * a);
    return (0.5 * h) * h + (0.5 / h) / h;
}

extern "C" double _sinhl(double x)
{
    if (std::islessequal(std::fabs(x), 0.5))
        return sinh_poly(x);
    double h = _expl(0.5 * x);
    return (0.5 * h) * h - (0.5 / h) / h;
}

#endif  // !VELMAR_OWN_EXP

namespace {

// ---- Generator ------------------------------------------------------------

using velmar_random::SplitMix64;

// v with a random sign.  The generator is stepped once per statement or
// argument: the order in which the operands of one expression are evaluated
// is unspecified, and compilers differ in it.
double with_sign(SplitMix64 &g, double v)
{
    return (g.next() & 1) ? -v : v;
}

using velmar_bits::bits;
using velmar_bits::from_bits;

constexpr std::uint64_t MANTISSA = 0x000FFFFFFFFFFFFFu;
constexpr double PI = 0x1.921fb54442d18p+1;  // 3.141592653589793

// A random significand with a binary exponent drawn from [emin, emax].
double log_uniform(SplitMix64 &g, int emin, int emax)
{
    std::uint64_t e = static_cast<std::uint64_t>(emin + 1023) + g.below(emax - emin + 1);
    return from_bits(e << 52 | (g.next() & MANTISSA));
}

// v > 0 moved by up to k units in the last place either way.
double near(SplitMix64 &g, double v, int k)
{
    std::int64_t step = static_cast<std::int64_t>(g.below(2 * k + 1)) - k;
    return from_bits(bits(v) + static_cast<std::uint64_t>(step));
}

// A whole number with up to `maxbits` significant bits, magnitude
// log-uniform.
double whole(SplitMix64 &g, int maxbits)
{
    int b = 1 + static_cast<int>(g.below(maxbits));
    std::uint64_t n = g.next() >> (64 - b);
    return static_cast<double>(n | (std::uint64_t{1} << (b - 1)));
}

const double SPECIALS[] = {
    0.0, INFINITY, NAN, DBL_MIN, DBL_TRUE_MIN, DBL_MAX, 0.5,
    std::nextafter(0.5, 0.0), std::nextafter(0.5, 1.0), 1.0, 2.0, 3.0,
    PI, PI / 2, std::nextafter(PI / 2, 0.0), 7.853981633974483, 1.0e6, 1.0e15,
    0x1p52 * PI, 0x1p53 * PI, 0x1p63 * PI, 0x1p64 * PI, 1.4148475504056884e16,
    // 30.984791863258614 and 34.18373410606087: the ends of the band of |Im z|
    // where the powers first overflow in the last pass.
    30.0, 0x1.efc1b51ce100ap+4, 0x1.117849964587ap+5, 100.0, 355.2, 400.0,
    709.782712893384, 710.0, 710.4758600739439, 745.2, 1.0e300,
};

std::vector<double> signed_specials()
{
    std::vector<double> v;
    for (double x : SPECIALS) {
        v.push_back(x);
        v.push_back(-x);
    }
    return v;
}

// ---- Regions --------------------------------------------------------------

constexpr int N = 1 << 17;  // arguments in each random region

struct Arg {
    double re, im;
};

// A region: a name and the arguments it draws from a generator seeded by
// that name, so that adding a region changes no other region's digest.
struct Region {
    const char *name;
    std::vector<Arg> (*make)(SplitMix64 &g);
};

template <typename F>
std::vector<Arg> draw(SplitMix64 &g, int n, F f)
{
    std::vector<Arg> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v.push_back(f(g));
    return v;
}

std::vector<Arg> real_specials(SplitMix64 &)
{
    std::vector<Arg> v;
    for (double x : signed_specials())
        v.push_back({x, 0.0});
    return v;
}

std::vector<Arg> subnormals(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        return Arg{from_bits(g.next() & 0x800FFFFFFFFFFFFFu), 0.0};
    });
}

std::vector<Arg> random_bits(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) { return Arg{from_bits(g.next()), from_bits(g.next())}; });
}

std::vector<Arg> huge(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        return Arg{with_sign(g, log_uniform(g, 60, 1023)), with_sign(g, log_uniform(g, 60, 1023))};
    });
}

// _cchshl

std::vector<Arg> half_edge(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) { return Arg{with_sign(g, near(g, 0.5, 1000)), 0.0}; });
}

std::vector<Arg> small_magnitudes(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) { return Arg{with_sign(g, log_uniform(g, -1022, -2)), 0.0}; });
}

std::vector<Arg> exp_range(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) { return Arg{g.uniform(-750.0, 750.0), 0.0}; });
}

// Where e^x overflows, cosh x overflows, e^x turns subnormal and e^x
// underflows to zero.
std::vector<Arg> overflow_edges(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        static const double edges[] = {709.782712893384, 710.4758600739439, 708.3964185322641,
                                       745.1332191019412};
        double e = edges[g.below(4)];
        return Arg{with_sign(g, near(g, e, 1 << 20)), 0.0};
    });
}

std::vector<Arg> moderate(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) { return Arg{g.uniform(-20.0, 20.0), 0.0}; });
}

// _redupil

std::vector<Arg> wide_moderate(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) { return Arg{g.uniform(-1000.0, 1000.0), 0.0}; });
}

// x near (n + 1/2)*pi, n up to 2^52: quotients at and around one half.
std::vector<Arg> halfway_quotients(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        double n = g.below(8) == 0 ? 0.0 : whole(g, 52);
        return Arg{with_sign(g, near(g, (n + 0.5) * PI, 4)), 0.0};
    });
}

// x near n*pi: results near zero.
std::vector<Arg> near_multiples(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        return Arg{with_sign(g, near(g, whole(g, 52) * PI, 4)), 0.0};
    });
}

// Quotients from 2^52 to 2^66: whole numbers, rounding to even, beyond the
// 64-bit integers.
std::vector<Arg> large_quotients(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        int e = 52 + static_cast<int>(g.below(14));
        double q = std::ldexp(1.0 + g.unit(), e);
        return Arg{with_sign(g, near(g, q * PI, 2)), 0.0};
    });
}

// _ctansl: the real part enters doubled, so its regions are halved.

std::vector<Arg> complex_specials(SplitMix64 &)
{
    std::vector<Arg> v;
    for (double re : signed_specials())
        for (double im : signed_specials())
            v.push_back({re, im});
    return v;
}

std::vector<Arg> complex_ordinary(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) { return Arg{g.uniform(-4.0, 4.0), g.uniform(-4.0, 4.0)}; });
}

std::vector<Arg> exact_diagonal(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        double v = g.below(2) ? g.uniform(0.0, 40.0) : log_uniform(g, -1022, 9);
        return Arg{with_sign(g, v), with_sign(g, v)};
    });
}

std::vector<Arg> near_diagonal(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        double v = g.uniform(0.0, 40.0);
        return Arg{with_sign(g, v), with_sign(g, near(g, v, 8))};
    });
}

// |Im z| from 30 to 400: the last-pass factorial overflow, overflowing
// powers, the cosh fallback and its end where cosh overflows; the edges of
// the NaN band drawn closely.
std::vector<Arg> large_imaginary(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        double re = g.below(4) == 0 ? 0.0 : g.uniform(-4.0, 4.0);
        double im;
        switch (g.below(4)) {
        case 0: im = near(g, 0x1.efc1b51ce100ap+4, 1 << 12); break;  // 30.984791863258614
        case 1: im = near(g, 0x1.117849964587ap+5, 1 << 12); break;  // 34.18373410606087
        case 2: im = near(g, 0x1.633ce8fb9f87dp+8, 1 << 24); break;  // 355.23793003697195
        default: im = g.uniform(30.0, 400.0); break;
        }
        return Arg{re, with_sign(g, im)};
    });
}

std::vector<Arg> complex_halfway(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        double n = g.below(8) == 0 ? 0.0 : whole(g, 52);
        return Arg{with_sign(g, near(g, (n + 0.5) * PI * 0.5, 4)), g.uniform(-2.0, 2.0)};
    });
}

std::vector<Arg> complex_large_quotients(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        int e = 52 + static_cast<int>(g.below(14));
        double q = std::ldexp(1.0 + g.unit(), e);
        double im = g.below(2) ? 0.0 : g.uniform(-40.0, 40.0);
        return Arg{with_sign(g, near(g, q * PI * 0.5, 2)), im};
    });
}

std::vector<Arg> complex_subnormals(SplitMix64 &g)
{
    return draw(g, N, [](SplitMix64 &g) {
        double re = from_bits(g.next() & 0x800FFFFFFFFFFFFFu);
        double im = g.below(2) ? from_bits(g.next() & 0x800FFFFFFFFFFFFFu) : g.uniform(-2.0, 2.0);
        return g.below(2) ? Arg{re, im} : Arg{im, re};
    });
}

// ---- Digests --------------------------------------------------------------

// FNV-1a over the bytes of each 64-bit word.  Every NaN counts as one
// value: which NaN an operation passes on may depend on the order the
// compiler gave its operands.
struct Digest {
    std::uint64_t h = 0xCBF29CE484222325u;
    void add(double v)
    {
        std::uint64_t u = std::isnan(v) ? 0x7FF8000000000000u : bits(v);
        for (int i = 0; i < 8; ++i) {
            h ^= (u >> (8 * i)) & 0xFF;
            h *= 0x100000001B3u;
        }
    }
};

std::string hex64(std::uint64_t u)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(u));
    return buf;
}

std::uint64_t seed_of(const char *name)
{
    std::uint64_t h = 0xCBF29CE484222325u;
    for (const char *p = name; *p; ++p) {
        h ^= static_cast<unsigned char>(*p);
        h *= 0x100000001B3u;
    }
    return h;
}

// digests.txt as the build found it, compiled in: the test binary needs
// no source tree, and runs as it is on another machine.
const char DIGESTS_TXT[] =
#include "golden_digests.inc"
    ;

// The recorded digests: lines "KERNEL REGION DIGEST", KERNEL "own:NAME"
// for the builds with our own exponential where their results differ.
std::map<std::string, std::string> recorded()
{
    std::map<std::string, std::string> m;
    std::istringstream in(DIGESTS_TXT);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream w(line);
        std::string kernel, region, digest;
        w >> kernel >> region >> digest;
        m[kernel + " " + region] = digest;
    }
    return m;
}

// Runs `kernel` over every region and compares each region's digest.
template <typename Kernel>
void check(const char *kernel_name, const std::vector<Region> &regions, Kernel kernel)
{
    const std::map<std::string, std::string> want = recorded();
    ASSERT_FALSE(want.empty()) << "no digests in digests.txt";
    for (const Region &r : regions) {
        SplitMix64 g{seed_of(r.name)};
        Digest d;
        for (const Arg &a : r.make(g))
            kernel(a, d);
        std::string key = std::string(kernel_name) + " " + r.name;
#if defined(VELMAR_OWN_EXP)
        if (want.count("own:" + key) != 0)
            key = "own:" + key;
#endif
        auto it = want.find(key);
        if (it == want.end())
            ADD_FAILURE() << "not recorded; the line is:\n" << key << " " << hex64(d.h);
        else
            EXPECT_EQ(hex64(d.h), it->second) << "the line is now:\n" << key << " " << hex64(d.h);
    }
}

// The regions of each kernel.
std::vector<Region> cchshl_regions()
{
    return {
        {"specials", real_specials},        {"half-edge", half_edge},
        {"subnormals", subnormals},         {"small", small_magnitudes},
        {"moderate", moderate},             {"exp-range", exp_range},
        {"overflow-edges", overflow_edges}, {"huge", huge},
        {"random-bits", random_bits},
    };
}

std::vector<Region> redupil_regions()
{
    return {
        {"specials", real_specials},
        {"subnormals", subnormals},
        {"small", small_magnitudes},
        {"moderate", wide_moderate},
        {"halfway-quotients", halfway_quotients},
        {"near-multiples", near_multiples},
        {"large-quotients", large_quotients},
        {"huge", huge},
        {"random-bits", random_bits},
    };
}

std::vector<Region> ctansl_regions()
{
    return {
        {"specials", complex_specials},
        {"ordinary", complex_ordinary},
        {"exact-diagonal", exact_diagonal},
        {"near-diagonal", near_diagonal},
        {"large-imaginary", large_imaginary},
        {"halfway-quotients", complex_halfway},
        {"large-quotients", complex_large_quotients},
        {"subnormals", complex_subnormals},
        {"huge", huge},
        {"random-bits", random_bits},
    };
}

TEST(Golden, Cchshl)
{
    const std::vector<Region> regions = cchshl_regions();
    check("cchshl", regions, [](const Arg &a, Digest &d) {
        double c, s;
        _cchshl(a.re, &c, &s);
        d.add(c);
        d.add(s);
    });
}

TEST(Golden, Redupil)
{
    const std::vector<Region> regions = redupil_regions();
    check("redupil", regions, [](const Arg &a, Digest &d) { d.add(_redupil(a.re)); });
}

TEST(Golden, Ctansl)
{
    const std::vector<Region> regions = ctansl_regions();
    check("ctansl", regions,
          [](const Arg &a, Digest &d) { d.add(_ctansl(velmar_complex{a.re, a.im})); });
}

// ---- The complex functions ---------------------------------------------------
//
// One corpus of pairs (t, h) serves all nine functions: t is the argument
// of sin and cos (Re z of ccos, csin, ctan and ccot, Im z of the hyperbolic
// ones and of cexp), h that of cosh, sinh and e^x (the other part), so that
// each region reaches the same behaviour in every function: poles of tan
// and cot at t near k pi/2, zeros of the components, the reduction of huge
// t, |h| where cosh and e^h overflow but a component does not, subnormal
// components.  Each function runs over every region in all four rounding
// modes; one digest per function and region covers both components in
// every mode.
//
// VELMAR_GOLDEN_DUMP=FILE writes every argument and result as bits to FILE
// (lines "FUNCTION REGION MODE RE IM RESULT-RE RESULT-IM"), so that two
// builds whose digests differ can be compared line by line.

constexpr int NC = 1 << 15;  // arguments in each random region of the complex corpus
constexpr double PIO2 = 0x1.921fb54442d18p+0;  // 1.5707963267948966

const double COMPLEX_SPECIALS[] = {
    0.0, DBL_TRUE_MIN, DBL_MIN, 0x1p-27, 0.5, 1.0, PIO2, PI, 2 * PI, 20.0, 22.0, 1.0e6,
    0x1p52 * PI, 1.0e22, 355.0, 0x1.62e42fefa39efp+9, 0x1.633ce8fb9f87dp+9, 711.0, 745.2,
    1.0e300, DBL_MAX, INFINITY, NAN,
};

std::vector<Arg> complex_special_pairs(SplitMix64 &)
{
    std::vector<Arg> v;
    for (double t : COMPLEX_SPECIALS)
        for (double h : COMPLEX_SPECIALS)
            for (int s = 0; s < 4; ++s)
                v.push_back({(s & 1) ? -t : t, (s & 2) ? -h : h});
    return v;
}

// A small magnitude for h: zero, subnormal or log-uniform down to 2^-1022.
double small_h(SplitMix64 &g)
{
    switch (g.below(4)) {
    case 0: return 0.0;
    case 1: return with_sign(g, from_bits(g.next() & MANTISSA));
    default: return with_sign(g, log_uniform(g, -1022, -1));
    }
}

std::vector<Arg> cx_ordinary(SplitMix64 &g)
{
    return draw(g, NC, [](SplitMix64 &g) {
        double t = g.uniform(-10.0, 10.0);
        return Arg{t, g.uniform(-10.0, 10.0)};
    });
}

// t within a few ulps of k pi/2 (k to 2^30): the zeros of sin t and cos t,
// so of a component of each function; h anything from 0 to 10.
std::vector<Arg> cx_zeros(SplitMix64 &g)
{
    return draw(g, NC, [](SplitMix64 &g) {
        double k = g.below(2) ? static_cast<double>(1 + g.below(20)) : whole(g, 30);
        double t = with_sign(g, near(g, k * PIO2, 8));
        double h = g.below(2) ? small_h(g) : with_sign(g, g.uniform(0.0, 10.0));
        return Arg{t, h};
    });
}

// Near the poles of tan and cot (and of tanh and coth in t), h small: t =
// k P + d, P the double of pi/2, 2^-47 <= |d| <= 2^-20 (about 1e-14 to
// 1e-6); for k below 64 t lies within about d of k pi/2, for k up to 2^40
// d is lost in the rounding of k P, which itself falls short of k pi/2 by
// k 6.1e-17.
std::vector<Arg> cx_poles(SplitMix64 &g)
{
    return draw(g, NC, [](SplitMix64 &g) {
        double k = g.below(2) ? static_cast<double>(g.below(64)) : whole(g, 40);
        double d = with_sign(g, log_uniform(g, -47, -20));
        double t = with_sign(g, k * PIO2 + d);
        return Arg{t, small_h(g)};
    });
}

// |t| from 2^20 to DBL_MAX: the reduction by pi/2 of large arguments.
std::vector<Arg> cx_huge_t(SplitMix64 &g)
{
    return draw(g, NC, [](SplitMix64 &g) {
        double t = with_sign(g, log_uniform(g, 20, 1023));
        double h = g.below(2) ? small_h(g) : g.uniform(-4.0, 4.0);
        return Arg{t, h};
    });
}

// |h| from 18 to 1e300, drawn closely around the overflow of e^|h|
// (709.78) and of cosh (710.48) and where the quotients of tan and tanh
// saturate: components that are finite where cosh h is not, and overflow
// edges; t ordinary, tiny or near k pi/2.
std::vector<Arg> cx_large_h(SplitMix64 &g)
{
    return draw(g, NC, [](SplitMix64 &g) {
        double h;
        switch (g.below(5)) {
        case 0: h = near(g, 0x1.62e42fefa39efp+9, 1 << 20); break;  // 709.782712893384
        case 1: h = near(g, 0x1.633ce8fb9f87dp+9, 1 << 20); break;  // 710.4758600739439
        case 2: h = g.uniform(18.0, 40.0); break;
        case 3: h = g.uniform(700.0, 1500.0); break;
        default: h = log_uniform(g, 4, 997); break;
        }
        double t;
        switch (g.below(3)) {
        case 0: t = small_h(g); break;
        case 1: t = with_sign(g, near(g, static_cast<double>(1 + g.below(8)) * PIO2, 4)); break;
        default: t = g.uniform(-10.0, 10.0); break;
        }
        return Arg{t, with_sign(g, h)};
    });
}

// Subnormal and tiny components: both parts tiny; one part subnormal and
// the other moderate; |h| from 350 to 380, where the real part of tan and
// the imaginary part of tanh (about 4 e^-2|h|) pass below 2^-1022; and
// h from -708 to -746, where e^h is subnormal.
std::vector<Arg> cx_subnormal(SplitMix64 &g)
{
    return draw(g, NC, [](SplitMix64 &g) {
        switch (g.below(4)) {
        case 0: {
            double t = small_h(g);
            return Arg{t, small_h(g)};
        }
        case 1: {
            double t = with_sign(g, from_bits(g.next() & MANTISSA));
            double h = g.uniform(-4.0, 4.0);
            return g.below(2) ? Arg{t, h} : Arg{h, t};
        }
        case 2: {
            double t = g.uniform(-4.0, 4.0);
            return Arg{t, with_sign(g, g.uniform(350.0, 380.0))};
        }
        default: {
            double t = g.uniform(-4.0, 4.0);
            return Arg{t, g.uniform(-746.0, -708.0)};
        }
        }
    });
}

std::vector<Arg> cx_random_bits(SplitMix64 &g)
{
    return draw(g, NC, [](SplitMix64 &g) {
        double t = from_bits(g.next());
        return Arg{t, from_bits(g.next())};
    });
}

std::vector<Region> complex_regions()
{
    return {
        {"specials", complex_special_pairs},
        {"ordinary", cx_ordinary},
        {"zeros", cx_zeros},
        {"poles", cx_poles},
        {"huge-t", cx_huge_t},
        {"large-h", cx_large_h},
        {"subnormal", cx_subnormal},
        {"random-bits", cx_random_bits},
    };
}

struct ComplexFunction {
    const char *name;
    velmar_complex (*f)(velmar_complex);
    bool trig;  // t is Re z
};

const ComplexFunction COMPLEX_FUNCTIONS[] = {
    {"ccos", velmar_ccos, true},     {"csin", velmar_csin, true},
    {"ctan", velmar_ctan, true},     {"ccot", velmar_ccot, true},
    {"ccosh", velmar_ccosh, false},  {"csinh", velmar_csinh, false},
    {"ctanh", velmar_ctanh, false},  {"ccoth", velmar_ccoth, false},
    {"cexp", velmar_cexp, false},
};

// The corpus of every region, drawn once (to nearest: the generator's
// uniform() rounds in the current mode).
const std::vector<std::pair<const char *, std::vector<Arg>>> &complex_corpus()
{
    static const auto corpus = [] {
        std::vector<std::pair<const char *, std::vector<Arg>>> c;
        for (const Region &r : complex_regions()) {
            SplitMix64 g{seed_of(r.name)};
            c.emplace_back(r.name, r.make(g));
        }
        return c;
    }();
    return corpus;
}

TEST(Golden, ComplexFunctions)
{
    const std::map<std::string, std::string> want = recorded();
    ASSERT_FALSE(want.empty()) << "no digests in digests.txt";
    const char *dump_path = std::getenv("VELMAR_GOLDEN_DUMP");
    std::FILE *dump = dump_path ? std::fopen(dump_path, "w") : nullptr;
    ASSERT_TRUE(dump_path == nullptr || dump != nullptr) << "cannot write " << dump_path;
    for (const ComplexFunction &cf : COMPLEX_FUNCTIONS) {
        for (const auto &region : complex_corpus()) {
            Digest d;
            for (const auto &m : velmar_modes::ALL) {
                std::fesetround(m.mode);
                for (const Arg &a : region.second) {
                    velmar_complex z = cf.trig ? velmar_complex{a.re, a.im} : velmar_complex{a.im, a.re};
                    velmar_complex w = cf.f(z);
                    d.add(w.real());
                    d.add(w.imag());
                    if (dump)
                        std::fprintf(dump, "%s %s %s %016llx %016llx %016llx %016llx\n", cf.name,
                                     region.first, m.name,
                                     static_cast<unsigned long long>(bits(z.real())),
                                     static_cast<unsigned long long>(bits(z.imag())),
                                     static_cast<unsigned long long>(bits(w.real())),
                                     static_cast<unsigned long long>(bits(w.imag())));
                }
            }
            std::fesetround(FE_TONEAREST);
            std::string key = std::string(cf.name) + " " + region.first;
            auto it = want.find(key);
            if (it == want.end())
                ADD_FAILURE() << "not recorded; the line is:\n" << key << " " << hex64(d.h);
            else
                EXPECT_EQ(hex64(d.h), it->second) << "the line is now:\n" << key << " " << hex64(d.h);
        }
    }
    if (dump)
        std::fclose(dump);
}

// ---- The batch kernels ------------------------------------------------------
//
// Every region of every kernel through the batch kernels, in one call per
// region, on every vector path the processor runs and in all four rounding
// modes, against the scalar kernel in the same mode, bit for bit (NaN as
// NaN).

const auto &MODES = velmar_modes::ALL;

// The entry points and every path this processor runs but the loop of scalar
// calls, which over the corpus would only repeat the scalar kernels, at the
// price of a minute and more under an emulator: batch_test runs it.
std::vector<velmar_batch_path> batch_paths()
{
    return batch_paths_to_test(false);
}

// The first element where got and want differ, or n.
std::size_t first_difference(const std::vector<double> &got, const std::vector<double> &want)
{
    for (std::size_t i = 0; i < want.size(); ++i)
        if (!velmar_bits::same(got[i], want[i]))
            return i;
    return want.size();
}

// Each batch kernel on every path against the scalar kernel, in every
// mode; `scalar` fills want, `batch` fills got through a path.
template <typename Scalar, typename Batch>
void compare(const char *kernel, const char *region, std::size_t n, Scalar scalar, Batch batch,
             const std::function<std::string(std::size_t)> &arg)
{
    std::vector<double> want(n), got(n);
    for (const auto &m : MODES) {
        std::fesetround(m.mode);
        scalar(want);
        for (const velmar_batch_path &p : batch_paths()) {
            batch(p, got);
            std::size_t i = first_difference(got, want);
            EXPECT_EQ(i, n) << kernel << " " << region << ", " << p.name << ", " << m.name
                            << ": " << arg(i);
            if (i != n)
                break;
        }
        std::fesetround(FE_TONEAREST);
    }
}

TEST(GoldenBatch, SameBitsAsScalarKernels)
{
    // _cchshl's batch takes its exponentials from the library's own vector
    // exp, which the stand-ins do not replace: with them it is left to
    // batch_test and batch_exp_test.
#if defined(VELMAR_OWN_EXP)
    for (const Region &r : cchshl_regions()) {
        SplitMix64 g{seed_of(r.name)};
        std::vector<double> x;
        for (const Arg &a : r.make(g))
            x.push_back(a.re);
        std::size_t n = x.size();
        auto arg = [&](std::size_t i) { return "x = " + velmar_bits::hex(x[i]); };
        std::vector<double> other(n);
        // The cosh results, then the sinh results.
        for (int part = 0; part < 2; ++part) {
            compare("cchshl", r.name, n,
                    [&](std::vector<double> &w) {
                        for (std::size_t i = 0; i < n; ++i)
                            part ? _cchshl(x[i], &other[i], &w[i]) : _cchshl(x[i], &w[i], &other[i]);
                    },
                    [&](const velmar_batch_path &p, std::vector<double> &w) {
                        part ? p.cchshl_n(n, x.data(), other.data(), w.data())
                             : p.cchshl_n(n, x.data(), w.data(), other.data());
                    },
                    arg);
        }
    }
#endif
    for (const Region &r : redupil_regions()) {
        SplitMix64 g{seed_of(r.name)};
        std::vector<double> x;
        for (const Arg &a : r.make(g))
            x.push_back(a.re);
        std::size_t n = x.size();
        compare("redupil", r.name, n,
                [&](std::vector<double> &w) {
                    for (std::size_t i = 0; i < n; ++i)
                        w[i] = _redupil(x[i]);
                },
                [&](const velmar_batch_path &p, std::vector<double> &w) { p.redupil_n(n, x.data(), w.data()); },
                [&](std::size_t i) { return "x = " + velmar_bits::hex(x[i]); });
    }
    for (const Region &r : ctansl_regions()) {
        SplitMix64 g{seed_of(r.name)};
        std::vector<velmar_complex> z;
        for (const Arg &a : r.make(g))
            z.emplace_back(a.re, a.im);
        std::size_t n = z.size();
        compare("ctansl", r.name, n,
                [&](std::vector<double> &w) {
                    for (std::size_t i = 0; i < n; ++i)
                        w[i] = _ctansl(z[i]);
                },
                [&](const velmar_batch_path &p, std::vector<double> &w) { p.ctansl_n(n, z.data(), w.data()); },
                [&](std::size_t i) {
                    return "z = " + velmar_bits::hex(z[i].real()) + " + " + velmar_bits::hex(z[i].imag()) + "i";
                });
    }
}

}  // namespace
