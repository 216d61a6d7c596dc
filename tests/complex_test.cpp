// SPDX-License-Identifier: MIT
// The nine complex functions against MPC: seeded arguments in each box of
// tools/ccheck/complex_boxes.h (|Re|, |Im| <= 10, the zeros of the
// components, the poles, huge imaginary parts of the hyperbolic argument,
// cosh and sinh overflowing under a finite component, tiny parts, large
// real parts), in all four rounding modes: each component within 1 ulp,
// below 1 ulp to nearest, with the flags and errno of each call.  Then the
// special values of Annex G as a table in all four modes, the exact
// symmetries, and a run with invalid, division by zero and overflow
// trapped.
//
// Built with -frounding-math; every argument is read at run time.

#include "complex_boxes.h"
#include "complex_oracle.h"
#include "double_bits.h"
#include "rounding_modes.h"
#include "trapped.h"
#include <velmar/velmar_complex.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>


namespace {

using namespace velmar_cx;
using velmar_bits::hex;

constexpr int SAMPLES = 150;  // per function, box and mode

struct Call {
    velmar_complex w;
    int flags;
    bool erange;
};

Call call(Fn f, double x, double y, int mode)
{
    errno = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(mode);
    velmar_complex w = FN_PTRS[f](velmar_complex(x, y));
    std::fesetround(FE_TONEAREST);
    int flags = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
    return {w, flags, errno == ERANGE};
}

std::string where(Fn f, double x, double y, const char *mode)
{
    return std::string(FN_NAMES[f]) + "(" + velmar_bits::decimal(x) + ", " +
           velmar_bits::decimal(y) + ") " + mode;
}

// |v| >= 2^1024 (overflows in every mode), |v| <= DBL_MAX, and 0 < |v| <
// 2^-1022 but away from rounding up to 2^-1022.
bool beyond_max(const mpfr_t v) { return mpfr_regular_p(v) && mpfr_get_exp(v) > 1024; }
bool within_max(const mpfr_t v)
{
    return !mpfr_regular_p(v) || (mpfr_cmp_d(v, DBL_MAX) <= 0 && mpfr_cmp_d(v, -DBL_MAX) >= 0);
}
bool tiny(const mpfr_t v) { return mpfr_regular_p(v) && mpfr_get_exp(v) <= -1022; }

class Boxes : public testing::TestWithParam<std::tuple<int, int>> {};

// Each component within 1 ulp of MPC's in every mode and below 1 ulp to
// nearest; no invalid or division by zero; overflow where a component is
// beyond DBL_MAX, never where all are within; underflow where a component
// is tiny, and only with a component below 2^-1022; errno ERANGE exactly
// with overflow or underflow.
TEST_P(Boxes, WithinOneUlpAndFlags)
{
    Fn f = Fn(std::get<0>(GetParam()));
    Box b = Box(std::get<1>(GetParam()));
    velmar_random::SplitMix64 r{0x5eed0000u + unsigned(f) * 64 + unsigned(b)};
    mpfr_t ex[2];
    mpfr_init2(ex[0], ORACLE_BITS);
    mpfr_init2(ex[1], ORACLE_BITS);
    int failures = 0;
    for (int i = 0; i < SAMPLES && failures < 10; ++i) {
        Arg a = box_arg(b, r);
        double x = is_trig(f) ? a.y : a.x, y = is_trig(f) ? -a.x : a.y;
        if ((f == CCOT || f == CCOTH) && x == 0.0 && y == 0.0)
            continue;  // the pole: a special value
        exact(f, x, y, ex[0], ex[1]);
        for (const velmar_modes::Mode &m : velmar_modes::ALL) {
            Call c = call(f, x, y, m.mode);
            const double got[2] = {c.w.real(), c.w.imag()};
            bool over = false, under = false, may_over = false, may_under = false;
            for (int k = 0; k < 2; ++k) {
                double err = ulp_error(got[k], ex[k], m.mode);
                bool ok = m.mode == FE_TONEAREST ? err < 1.0 || got[k] == rounded(ex[k], m.mode)
                                                 : within_one_ulp(got[k], ex[k], m.mode, err);
                if (!ok) {
                    ++failures;
                    ADD_FAILURE() << where(f, x, y, m.name) << (k ? " im " : " re ") << hex(got[k])
                                  << " (" << got[k] << "), " << err << " ulp";
                }
                over |= beyond_max(ex[k]);
                may_over |= !within_max(ex[k]);
                under |= tiny(ex[k]) && std::fabs(got[k]) < DBL_MIN;
                may_under |= std::fabs(got[k]) <= DBL_MIN;
            }
            bool raised_over = c.flags & FE_OVERFLOW, raised_under = c.flags & FE_UNDERFLOW;
            bool flags_ok = !(c.flags & (FE_INVALID | FE_DIVBYZERO)) &&
                            (over ? raised_over : may_over || !raised_over) &&
                            (under ? raised_under : may_under || !raised_under) &&
                            c.erange == (raised_over || raised_under);
            if (!flags_ok) {
                ++failures;
                ADD_FAILURE() << where(f, x, y, m.name) << ": flags " << c.flags << ", errno "
                              << (c.erange ? "ERANGE" : "untouched") << ", result "
                              << hex(got[0]) << " " << hex(got[1]);
            }
        }
    }
    mpfr_clear(ex[0]);
    mpfr_clear(ex[1]);
}

INSTANTIATE_TEST_SUITE_P(Complex, Boxes,
                         testing::Combine(testing::Range(0, int(FN_COUNT)),
                                          testing::Range(0, int(BOX_COUNT))),
                         [](const testing::TestParamInfo<std::tuple<int, int>> &i) {
                             return std::string(FN_NAMES[std::get<0>(i.param)]) + "_" +
                                    BOX_NAMES[std::get<1>(i.param)];
                         });

// Named hard cases, against MPC in all four modes.
TEST(HardCases, WithinOneUlp)
{
    const struct {
        Fn f;
        double x, y;
    } cases[] = {
        {CCOSH, 710.0, 0.1},                  // cosh 710 overflows, the component does not
        {CCOSH, 710.4758600739439, 0.5},      // near cosh's overflow threshold
        {CSINH, -720.0, 1e-300},              // Im finite beyond exp's range
        {CEXP, 1400.0, 0x1p-1060},            // Im = e^1400 2^-1060 finite
        {CEXP, -745.0, 1.0},                  // subnormal components
        {CEXP, -708.5, 0.7853981633974483},   // at the bottom of the normal range
        {CTAN, 1.5707963267948966, 0.0},      // nearest double to pi/2
        {CTAN, 1.5707963267948966, 1e-300},
        {CCOT, 3.141592653589793, 1e-20},     // near the pole pi
        {CCOT, 1e-300, 1e-300},               // 1/z beyond 2^1000: finite
        {CTANH, 1e-310, 1.5707963267948966},  // the pole of tanh
        {CTANH, 400.0, 1.0},                  // Re 1 - d, Im underflows
        {CCOTH, 30.0, 0.7853981633974483},    // cos 2y near 0
        {CCOS, 1.5707963267948966, 10.0},     // Re near a zero
        {CSIN, 0x1.0p1023, 1.0},              // huge real part
        {CCOS, 6381956970095103.0 * 0x1p797, 0.5},  // the double nearest a multiple of pi/2
        {CSIN, 0x1p-1074, 0x1p-1074},
        {CCOSH, 0x1p-600, 0x1p-700},          // both corrections below any double's low part
    };
    mpfr_t ex[2];
    mpfr_init2(ex[0], ORACLE_BITS);
    mpfr_init2(ex[1], ORACLE_BITS);
    for (const auto &t : cases) {
        exact(t.f, t.x, t.y, ex[0], ex[1]);
        for (const velmar_modes::Mode &m : velmar_modes::ALL) {
            Call c = call(t.f, t.x, t.y, m.mode);
            const double got[2] = {c.w.real(), c.w.imag()};
            for (int k = 0; k < 2; ++k) {
                double err = ulp_error(got[k], ex[k], m.mode);
                EXPECT_TRUE(m.mode == FE_TONEAREST ? err < 1.0 || got[k] == rounded(ex[k], m.mode)
                                                   : within_one_ulp(got[k], ex[k], m.mode, err))
                    << where(t.f, t.x, t.y, m.name) << (k ? " im " : " re ") << hex(got[k]) << ", "
                    << err << " ulp";
            }
        }
    }
    mpfr_clear(ex[0]);
    mpfr_clear(ex[1]);
}

// ---- Special values ----------------------------------------------------

const double INF = INFINITY;
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct Special {
    Fn f;
    double x, y;
    double re, im;  // NaN stands for any NaN
    int flags;      // of invalid and divide-by-zero
};

bool same(double got, double want)
{
    return std::isnan(want) ? std::isnan(got) : velmar_bits::bits(got) == velmar_bits::bits(want);
}

// Annex G for ccosh, csinh, ctanh and cexp, with the choices this library
// makes where a sign is unspecified; ccoth by the same rules as 1/ctanh.
// The arguments with a negative part follow from the symmetries, which the
// table checks where a sign matters.
const Special SPECIALS[] = {
    // ccosh (G.6.2.4)
    {CCOSH, 0.0, 0.0, 1.0, 0.0, 0},
    {CCOSH, -0.0, 0.0, 1.0, -0.0, 0},
    {CCOSH, 0.0, INF, NaN, 0.0, FE_INVALID},
    {CCOSH, 0.0, NaN, NaN, 0.0, 0},
    {CCOSH, 2.0, INF, NaN, NaN, FE_INVALID},
    {CCOSH, 2.0, NaN, NaN, NaN, 0},
    {CCOSH, INF, 0.0, INF, 0.0, 0},
    {CCOSH, INF, -0.0, INF, -0.0, 0},
    {CCOSH, -INF, 0.0, INF, -0.0, 0},
    {CCOSH, INF, 2.0, -INF, INF, 0},  // +inf cis(2): cos 2 < 0 < sin 2
    {CCOSH, INF, -2.0, -INF, -INF, 0},
    {CCOSH, INF, 4.0, -INF, -INF, 0},
    {CCOSH, INF, INF, INF, NaN, FE_INVALID},
    {CCOSH, INF, NaN, INF, NaN, 0},
    {CCOSH, NaN, 0.0, NaN, 0.0, 0},
    {CCOSH, NaN, 2.0, NaN, NaN, 0},
    {CCOSH, NaN, NaN, NaN, NaN, 0},
    {CCOSH, 1.0, 0.0, 0x1.8b07551d9f550p+0, 0.0, 0},  // cosh 1 + i0
    {CCOSH, 0.0, 4.0, -0x1.4eaa606db24c1p-1, -0.0, 0},  // cos 4 - i0 (0 sin 4)
    // csinh (G.6.2.5)
    {CSINH, 0.0, 0.0, 0.0, 0.0, 0},
    {CSINH, -0.0, -0.0, -0.0, -0.0, 0},
    {CSINH, 0.0, INF, 0.0, NaN, FE_INVALID},
    {CSINH, 0.0, NaN, 0.0, NaN, 0},
    {CSINH, 2.0, INF, NaN, NaN, FE_INVALID},
    {CSINH, 2.0, NaN, NaN, NaN, 0},
    {CSINH, INF, 0.0, INF, 0.0, 0},
    {CSINH, -INF, 0.0, -INF, 0.0, 0},
    {CSINH, INF, 2.0, -INF, INF, 0},
    {CSINH, INF, INF, INF, NaN, FE_INVALID},
    {CSINH, INF, NaN, INF, NaN, 0},
    {CSINH, NaN, 0.0, NaN, 0.0, 0},
    {CSINH, NaN, -0.0, NaN, -0.0, 0},
    {CSINH, NaN, 2.0, NaN, NaN, 0},
    {CSINH, NaN, NaN, NaN, NaN, 0},
    {CSINH, 0.0, 2.0, -0.0, 0x1.d18f6ead1b446p-1, 0},  // 0 cos 2 + i sin 2
    // ctanh (G.6.2.6)
    {CTANH, 0.0, 0.0, 0.0, 0.0, 0},
    {CTANH, -0.0, 0.0, -0.0, 0.0, 0},
    {CTANH, 2.0, INF, NaN, NaN, FE_INVALID},
    {CTANH, 0.0, INF, NaN, NaN, FE_INVALID},
    {CTANH, 2.0, NaN, NaN, NaN, 0},
    {CTANH, INF, 2.0, 1.0, -0.0, 0},  // 1 + i0 sin 4
    {CTANH, INF, 1.0, 1.0, 0.0, 0},
    {CTANH, -INF, 1.0, -1.0, 0.0, 0},
    {CTANH, INF, INF, 1.0, 0.0, 0},
    {CTANH, INF, -INF, 1.0, -0.0, 0},
    {CTANH, INF, NaN, 1.0, 0.0, 0},
    {CTANH, NaN, 0.0, NaN, 0.0, 0},
    {CTANH, NaN, -0.0, NaN, -0.0, 0},
    {CTANH, NaN, 2.0, NaN, NaN, 0},
    {CTANH, NaN, NaN, NaN, NaN, 0},
    {CTANH, 1.0, 0.0, 0x1.85efab514f394p-1, 0.0, 0},
    // ccoth, as 1/ctanh
    {CCOTH, 0.0, 0.0, INF, -0.0, FE_DIVBYZERO},
    {CCOTH, -0.0, 0.0, -INF, -0.0, FE_DIVBYZERO},
    {CCOTH, 0.0, -0.0, INF, 0.0, FE_DIVBYZERO},
    {CCOTH, 2.0, INF, NaN, NaN, FE_INVALID},
    {CCOTH, 2.0, NaN, NaN, NaN, 0},
    {CCOTH, INF, 2.0, 1.0, 0.0, 0},  // 1 - i0 sin 4
    {CCOTH, INF, 1.0, 1.0, -0.0, 0},
    {CCOTH, INF, INF, 1.0, -0.0, 0},
    {CCOTH, INF, NaN, 1.0, -0.0, 0},
    {CCOTH, NaN, 0.0, NaN, -0.0, 0},
    {CCOTH, NaN, 2.0, NaN, NaN, 0},
    {CCOTH, 1.0, 0.0, 0x1.50231499b6b1dp+0, -0.0, 0},
    {CCOTH, 0.0, 1.0, 0.0, -0x1.48c05d04e1cfep-1, 0},  // -i cot 1
    // cexp (G.6.3.1)
    {CEXP, 0.0, 0.0, 1.0, 0.0, 0},
    {CEXP, -0.0, -0.0, 1.0, -0.0, 0},
    {CEXP, 2.0, INF, NaN, NaN, FE_INVALID},
    {CEXP, 2.0, NaN, NaN, NaN, 0},
    {CEXP, INF, 0.0, INF, 0.0, 0},
    {CEXP, INF, -0.0, INF, -0.0, 0},
    {CEXP, -INF, 2.0, -0.0, 0.0, 0},  // +0 cis 2
    {CEXP, -INF, 4.0, -0.0, -0.0, 0},
    {CEXP, INF, 2.0, -INF, INF, 0},
    {CEXP, -INF, INF, 0.0, 0.0, 0},
    {CEXP, -INF, NaN, 0.0, 0.0, 0},
    {CEXP, INF, INF, INF, NaN, FE_INVALID},
    {CEXP, INF, NaN, INF, NaN, 0},
    {CEXP, NaN, 0.0, NaN, 0.0, 0},
    {CEXP, NaN, -0.0, NaN, -0.0, 0},
    {CEXP, NaN, 2.0, NaN, NaN, 0},
    {CEXP, NaN, NaN, NaN, NaN, 0},
    {CEXP, 0.0, 2.0, -0x1.aa22657537205p-2, 0x1.d18f6ead1b446p-1, 0},
};

// A rounded component (finite, not zero, not +-1) is the table's to
// nearest only; the MPC tests hold it in the other modes.
bool same_in(double got, double want, int mode)
{
    bool rounded = std::isfinite(want) && want != 0.0 && std::fabs(want) != 1.0;
    return mode != FE_TONEAREST && rounded ? true : same(got, want);
}

TEST(Specials, AnnexGInAllModes)
{
    for (const Special &s : SPECIALS) {
        for (const velmar_modes::Mode &m : velmar_modes::ALL) {
            Call c = call(s.f, s.x, s.y, m.mode);
            EXPECT_TRUE(same_in(c.w.real(), s.re, m.mode) && same_in(c.w.imag(), s.im, m.mode))
                << where(s.f, s.x, s.y, m.name) << ": " << hex(c.w.real()) << " "
                << hex(c.w.imag()) << ", want " << hex(s.re) << " " << hex(s.im);
            EXPECT_EQ(c.flags & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), s.flags)
                << where(s.f, s.x, s.y, m.name);
            EXPECT_FALSE(c.erange) << where(s.f, s.x, s.y, m.name);
        }
    }
}

// ccos z = ccosh(iz), csin z = -i csinh(iz), ctan z = -i ctanh(iz), ccot z
// = i ccoth(iz), bit for bit with the same flags, on the specials and the
// zeros (iz = -y + ix); a negated component is the hyperbolic one rounded
// in the mirrored mode (upward for downward and the reverse).
TEST(Specials, TrigonometricThroughHyperbolic)
{
    const double parts[] = {0.0, -0.0, 2.0, -2.0, INF, -INF, NaN};
    for (double x : parts) {
        for (double y : parts) {
            const Fn trig[] = {CCOS, CSIN, CTAN, CCOT};
            for (Fn t : trig) {
                Fn h = Fn(t + CCOSH);
                for (const velmar_modes::Mode &m : velmar_modes::ALL) {
                    int mirror = m.mode == FE_UPWARD     ? FE_DOWNWARD
                                 : m.mode == FE_DOWNWARD ? FE_UPWARD
                                                         : m.mode;
                    Call a = call(t, x, y, m.mode), b = call(h, -y, x, m.mode),
                         bm = call(h, -y, x, mirror);
                    velmar_complex want = t == CCOS ? b.w
                                          : t == CCOT ? velmar_complex(-bm.w.imag(), b.w.real())
                                                      : velmar_complex(b.w.imag(), -bm.w.real());
                    EXPECT_TRUE(velmar_bits::same(a.w.real(), want.real()) &&
                                velmar_bits::same(a.w.imag(), want.imag()) &&
                                (a.flags & ~FE_UNDERFLOW) == (b.flags & ~FE_UNDERFLOW))
                        << where(t, x, y, m.name) << ": " << hex(a.w.real()) << " "
                        << hex(a.w.imag()) << ", want " << hex(want.real()) << " "
                        << hex(want.imag());
                }
            }
        }
    }
}

// ---- Symmetries ----------------------------------------------------------

// f(conj z) = conj f(z) for all nine, f(-z) = -f(z) for the odd ones and
// f(-z) = f(z) for ccos and ccosh, bit for bit to nearest, over every box
// and the specials.
TEST(Symmetries, ExactToNearest)
{
    std::vector<Arg> args;
    velmar_random::SplitMix64 r{77};
    for (int b = 0; b < BOX_COUNT; ++b)
        for (int i = 0; i < 300; ++i)
            args.push_back(box_arg(Box(b), r));
    const double parts[] = {0.0, 2.0, INF, NaN};
    for (double x : parts)
        for (double y : parts)
            args.push_back({x, y});
    for (int f = 0; f < FN_COUNT; ++f) {
        auto fn = FN_PTRS[f];
        bool even = f == CCOS || f == CCOSH, odd = f != CEXP && !even;
        for (const Arg &a : args) {
            for (int k = 0; k < 2; ++k) {
                double x = k ? a.y : a.x, y = k ? -a.x : a.y;
                velmar_complex w = fn(velmar_complex(x, y));
                velmar_complex c = fn(velmar_complex(x, -y));
                EXPECT_TRUE(velmar_bits::same(c.real(), w.real()) &&
                            velmar_bits::same(c.imag(), -w.imag()))
                    << "conj: " << where(Fn(f), x, y, "");
                if (even || odd) {
                    velmar_complex n = fn(velmar_complex(-x, -y));
                    double s = odd ? -1.0 : 1.0;
                    EXPECT_TRUE(velmar_bits::same(n.real(), s * w.real()) &&
                                velmar_bits::same(n.imag(), s * w.imag()))
                        << "-z: " << where(Fn(f), x, y, "");
                }
            }
        }
    }
}

// ---- Traps ---------------------------------------------------------------

// With invalid, division by zero and overflow trapped, the nine functions
// run through arguments that call for none of them (every box but those
// where components overflow) and give the untrapped bits.  The trapped
// run is a child process: a trap kills it with SIGFPE.
TEST(Traps, OrdinaryArgumentsRunToTheEnd)
{
    std::vector<Arg> args;
    velmar_random::SplitMix64 r{99};
    for (Box b : {BOX10, ZEROS, POLES, HUGE_Y, TINY})
        for (int i = 0; i < 200; ++i)
            args.push_back(box_arg(b, r));
    auto results = [&] {
        std::vector<double> out;
        for (int f = 0; f < FN_COUNT; ++f)
            for (const Arg &a : args) {
                if ((f == CCOT || f == CCOTH) && a.x == 0.0 && a.y == 0.0)
                    continue;
                // overflow is called for where a tiny real part meets a
                // huge imaginary one (trig) or 1/z exceeds DBL_MAX (ccot, ccoth)
                double x = is_trig(Fn(f)) ? a.y : a.x, y = is_trig(Fn(f)) ? -a.x : a.y;
                if (std::fabs(is_trig(Fn(f)) ? y : x) > 700 ||
                    ((f == CCOT || f == CCOTH) && std::fmax(std::fabs(x), std::fabs(y)) < 0x1p-1000))
                    continue;
                velmar_complex w = FN_PTRS[f](velmar_complex(x, y));
                out.push_back(w.real());
                out.push_back(w.imag());
            }
        return out;
    };
    expect_same_bits_trapped(results, "a function");
}

}  // namespace
