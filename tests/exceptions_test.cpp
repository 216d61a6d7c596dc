// SPDX-License-Identifier: MIT
// The floating-point exceptions each kernel raises: tables of arguments and
// the exact set of invalid, division by zero, overflow and underflow they
// leave set (inexact too for _ctansl, whose exact results raise none), the
// edges of the series' overflow
// fallback in all four rounding modes, and a run with invalid, division by
// zero and overflow trapped on ordinary arguments (the complex functions'
// too).
//
// Built with -frounding-math, and every argument is read at run time, so
// nothing is worked out at compile time in the default mode.

#include "double_bits.h"
#include "rounding_modes.h"
#include "trapped.h"
#include <velmar/velmar_complex.h>
#include <velmar/velmar_subrl.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>


namespace {

using velmar_bits::hex;

constexpr int I = FE_INVALID;
constexpr int Z = FE_DIVBYZERO;
constexpr int O = FE_OVERFLOW;
constexpr int U = FE_UNDERFLOW;
constexpr int X = FE_INEXACT;
constexpr int CHECKED = I | Z | O | U;

std::string names(int f)
{
    std::string s;
    s += f & I ? "invalid " : "";
    s += f & Z ? "divbyzero " : "";
    s += f & O ? "overflow " : "";
    s += f & U ? "underflow " : "";
    s += f & X ? "inexact " : "";
    return s.empty() ? "none" : s;
}

const double INF = INFINITY;
const double QNAN = std::numeric_limits<double>::quiet_NaN();

// The flags of `which` a call leaves set, from a clear start.
template <class Call>
int raised(Call call, int which = CHECKED)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    call();
    return std::fetestexcept(which);
}

struct RealCase {
    double x;
    int flags;
};

// The flags come from the platform's exp, cosh and sinh (cosh and sinh for
// |x| <= 0.5, exp above) and from the kernel's own 0.5/e^x and products.
TEST(Flags, Cchshl)
{
    const RealCase cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {0x1p-1074, U},                 // sinh of a subnormal is inexact and tiny
        {-0x1p-1074, U},
        {0x1p-1022, 0},
        {0.5, 0},                       // last argument of the cosh/sinh branch
        {0x1.0000000000001p-1, 0},      // first of the exponential branch
        {1.0, 0},
        {20.0, 0},
        {-20.0, 0},
        {700.0, 0},
        {-700.0, 0},
        {709.0, U},                     // 0.5/e^x is subnormal
        {0x1.62e42fefa39efp+9, U},      // 709.782712893384, largest finite e^x
        {0x1.62e42fefa39f0p+9, 0},      // (e^(x/2)/2) e^(x/2) from here
        {0x1.633ce8fb9f87dp+9, 0},      // 710.4758600739439, largest finite cosh
        {0x1.633ce8fb9f87ep+9, O},
        {1e300, O},
        {-709.0, U},                    // e^x is subnormal
        {-0x1.633ce8fb9f87dp+9, U},
        {-710.48, O | U},               // 0.5/e^x overflows as cosh does
        {-746.0, Z | U},                // e^x is 0: 0.5/0
        {-1e300, Z | U},
        {INF, 0},
        {-INF, Z},                      // e^-inf is 0: 0.5/0
        {QNAN, 0},
    };
    for (const RealCase &k : cases) {
        volatile double x = k.x;
        double c, s;
        EXPECT_EQ(names(raised([&] { _cchshl(x, &c, &s); })), names(k.flags)) << hex(k.x);
    }
}

// Only the quotient x/pi of a tiny x can raise anything.
TEST(Flags, Redupil)
{
    const RealCase cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {0x1p-1074, U},
        {0x1p-1022, U},                 // x/pi is below the normal range
        {1e-300, 0},
        {3.0, 0},
        {-2.5, 0},
        {1e6, 0},
        {1e15, 0},
        {0x1p+53, 0},                   // quotient beyond 2^52: already whole
        {1e300, 0},
        {DBL_MAX, 0},
        {-DBL_MAX, 0},
        {INF, 0},
        {-INF, 0},
        {QNAN, 0},
    };
    for (const RealCase &k : cases) {
        volatile double x = k.x;
        EXPECT_EQ(names(raised([&] { (void)_redupil(x); })), names(k.flags)) << hex(k.x);
    }
}

struct ComplexCase {
    double re, im;
    int flags;
};

// The series raises underflow where a square or power of a tiny part falls
// below the normal range, invalid where an infinite or huge real part makes
// the sum NaN, and overflow only where doubling Im z overflows or a huge
// real part's powers do.  z = 0, the exit test and the overflow fallback
// raise nothing.  Inexact is looked at too: z = 0 and the non-finite
// parts give exact results and raise none.
TEST(Flags, Ctansl)
{
    const ComplexCase cases[] = {
        {0.0, 0.0, 0},                      // the zero terms are negligible at once
        {-0.0, -0.0, 0},
        {0x1p-1074, 0.0, U | X},
        {1e-200, 1e-200, U | X},            // squares underflow to 0
        {0.0, 1e-170, U | X},
        {0.1, 1e-170, U | X},
        {0.3, 0.2, X},                      // |Im z| <= 1
        {1.0, 0.5, X},
        {0x1.921fb54442d18p+0, 0.0, X},     // the double nearest pi/2
        {0x1.921fb54442d18p+1, 0.0, X},     // the double nearest pi
        {0.3, 2.0, X},                      // 1 < |Im z| <= 33
        {0.3, 20.0, X},
        {0.3, 31.0, X},                     // pass 43: 171! overflows
        {0.3, 32.0, X},                     // pass 43: the last power overflows
        {0.3, 33.0, X},                     // pass 43: the last two powers overflow
        {0.3, 0x1.0800000000001p+5, X},     // above 33: the fallback without the series
        // Up to 33 inclusive the series runs, and the powers of the square
        // of a small real part underflow; above it cosh(2 Im z) alone.
        {1e-3, 0x1.07fffffffffffp+5, U | X},
        {1e-3, 33.0, U | X},
        {1e-3, 0x1.0800000000001p+5, X},
        {0.3, 40.0, X},
        {0.0, 100.0, X},
        {1.0, 300.0, X},
        {0.3, 355.2, X},
        {0.3, 355.3, X},                    // cosh(2 Im z) overflows: +inf, flag-free
        {0.3, 1e300, X},
        {0.3, DBL_MAX, O | X},              // 2 Im z overflows
        {500.0, 10.0, X},
        {1e3, 355.0, X},
        {1e15, 1.0, X},
        {1e18, 1.0, I | O | X},             // reduced real part far outside pi/2
        {0.0, INF, 0},
        {INF, 0.0, I},
        {INF, 1.0, I},
        {QNAN, 1.0, 0},
        {1.0, QNAN, X},
        {0.0, QNAN, 0},
    };
    for (const ComplexCase &k : cases) {
        volatile double re = k.re, im = k.im;
        EXPECT_EQ(names(raised([&] { (void)_ctansl(velmar_complex{re, im}); }, CHECKED | X)),
                  names(k.flags))
            << hex(k.re) << " + " << hex(k.im) << "i";
    }
}

using velmar_modes::Mode;
const auto &MODES = velmar_modes::ALL;

// A result of the series, or cosh(2 Im z) as the platform's _coshl gives
// it in that mode.
constexpr std::uint64_t COSH = 0;

struct EdgeCase {
    double re, im;
    std::uint64_t bits[4];  // in the order of MODES
};

// Both sides of where the powers of (2 Im z)^2 overflow, in every rounding
// mode: the bits the series gave before its exit test and overflow were
// made flag-free, and no invalid, division by zero or overflow.  Between
// |Im z| of about 31 and 32.5 only the last power overflows, which ends in
// the fallback rounding down or toward zero but not otherwise; from 33 on
// the fallback is taken without the series.
TEST(Flags, SeriesOverflowEdges)
{
    const EdgeCase cases[] = {
        {0.3, 0x1.fp+4, {0x4575d009394c5c25, 0x4575d009394c5c46, COSH, COSH}},  // 31
        {0.3, 0x1p+5, {0x45a425982cf597cf, 0x45a425982cf597de, COSH, COSH}},    // 32
        {0.3, 0x1.04p+5, {0x45bb61e5ca3a5e2f, 0x45bb61e5ca3a5e4d, COSH, COSH}},  // 32.5
        {0.3, 0x1.08p+5, {COSH, COSH, COSH, COSH}},                              // 33
        {0.3, 0x1.0800000000001p+5, {COSH, COSH, COSH, COSH}},
        {1.5, 0x1.07fffffffffffp+5, {COSH, COSH, COSH, COSH}},
        {1.5, 40.0, {COSH, COSH, COSH, COSH}},
        {0.0, 0x1.633ce8fb9f87dp+8, {COSH, COSH, COSH, COSH}},  // 2 Im z: largest finite cosh
        {0.0, 0x1.633ce8fb9f87ep+8, {COSH, COSH, COSH, COSH}},  // overflow value
        {3.0, -355.3, {COSH, COSH, COSH, COSH}},
        {0.3, 1e300, {COSH, COSH, COSH, COSH}},
    };
    for (const Mode &m : MODES) {
        for (const EdgeCase &k : cases) {
            volatile double re = k.re, im = k.im;
            std::fesetround(m.mode);
            double d = 0;
            int f = raised([&] { d = _ctansl(velmar_complex{re, im}); });
            double want = _coshl(std::fabs(im + im));
            std::fesetround(FE_TONEAREST);
            std::uint64_t w = k.bits[&m - MODES];
            if (w != COSH)
                want = velmar_bits::from_bits(w);
            EXPECT_TRUE(velmar_bits::same(d, want))
                << m.name << " " << hex(k.re) << " + " << hex(k.im) << "i: got " << hex(d)
                << ", want " << hex(want);
            EXPECT_EQ(names(f & (I | Z | O)), "none") << m.name << " " << hex(k.im);
        }
    }
}

// Seeded ordinary arguments: |x| <= 708 for _cchshl, |x| <= 1e15 for
// _redupil, |Re z| <= 1e3 and |Im z| <= 355 for _ctansl, with a share of
// tiny ones.
struct Ordinary {
    std::vector<double> x, r, re, im;
    Ordinary()
    {
        std::mt19937_64 gen(9);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        for (int i = 0; i < 20000; ++i) {
            double tiny = std::ldexp(u(gen), -static_cast<int>(1000 * std::fabs(u(gen))));
            x.push_back(i % 4 ? 708.0 * u(gen) : tiny);
            r.push_back(i % 4 ? std::ldexp(u(gen), static_cast<int>(49 * std::fabs(u(gen)))) : tiny);
            re.push_back(i % 3 ? std::ldexp(u(gen), static_cast<int>(10 * std::fabs(u(gen)))) : tiny);
            im.push_back(i % 5 ? 355.0 * u(gen) : i % 2 ? 2.0 * u(gen) : tiny);
        }
    }
};

// The result bits of every ordinary argument, in that order, then those of
// the batch kernels on them.
std::vector<double> results(const Ordinary &a)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < a.x.size(); ++i) {
        double c, s;
        _cchshl(a.x[i], &c, &s);
        out.push_back(c);
        out.push_back(s);
        out.push_back(_redupil(a.r[i]));
        out.push_back(_ctansl(velmar_complex{a.re[i], a.im[i]}));
    }
    // The batch kernels on the same arguments.
    std::size_t n = a.x.size();
    std::vector<velmar_complex> z;
    for (std::size_t i = 0; i < n; ++i)
        z.emplace_back(a.re[i], a.im[i]);
    std::vector<double> c(n), s(n), r(n), d(n);
    velmar_cchshl_n(n, a.x.data(), c.data(), s.data());
    velmar_redupil_n(n, a.r.data(), r.data());
    velmar_ctansl_n(n, z.data(), d.data());
    std::vector<double> e(n), ch(n), sh(n);
    velmar_exp_n(n, a.x.data(), e.data());
    velmar_cosh_n(n, a.x.data(), ch.data());
    velmar_sinh_n(n, a.x.data(), sh.data());
    for (const std::vector<double> *v : {&c, &s, &r, &d, &e, &ch, &sh})
        out.insert(out.end(), v->begin(), v->end());
    // The complex functions at t + ih (ccos, csin, ctan, ccot) and h + it
    // (the hyperbolic ones and cexp): |h| <= 355, so no component
    // overflows, with |t| to 1024 and, second, to 2^49 and |h| <= 3.55;
    // ccot and ccoth off the tiny z whose 1/z overflows.
    velmar_complex (*const trig[])(velmar_complex) = {velmar_ccos, velmar_csin, velmar_ctan, velmar_ccot};
    velmar_complex (*const hyp[])(velmar_complex) = {velmar_ccosh, velmar_csinh, velmar_ctanh,
                                                      velmar_ccoth, velmar_cexp};
    auto add = [&](velmar_complex w) {
        out.push_back(w.real());
        out.push_back(w.imag());
    };
    for (std::size_t i = 0; i < n; ++i) {
        const double ts[] = {a.re[i], a.r[i]}, hs[] = {a.im[i], a.im[i] / 100};
        for (int k = 0; k < 2; ++k) {
            double t = ts[k], h = hs[k];
            bool near_pole = std::fmax(std::fabs(t), std::fabs(h)) < 0x1p-1000;
            for (auto f : trig)
                if (!(near_pole && f == velmar_ccot))
                    add(f(velmar_complex{t, h}));
            for (auto f : hyp)
                if (!(near_pole && f == velmar_ccoth))
                    add(f(velmar_complex{h, t}));
        }
    }
    return out;
}

// With invalid, division by zero and overflow trapped, every kernel, batch
// kernel and complex function runs through the ordinary arguments and
// gives the untrapped bits.  The trapped run is a child process: a trap kills it with SIGFPE,
// which fails this test and not the whole run.
TEST(Traps, OrdinaryArgumentsRunToTheEnd)
{
    const Ordinary args;
    expect_same_bits_trapped([&] { return results(args); }, "a kernel");
}

}  // namespace
