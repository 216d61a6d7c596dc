// SPDX-License-Identifier: MIT
// libFuzzer target: the input bytes as two little-endian doubles x and y
// (missing bytes are zero), then three bytes that lay out a batch and one
// that picks the rounding mode of the batches, and the properties of the
// kernels that hold for every argument.  A broken one prints the
// arguments' bits and aborts, which libFuzzer records as a crash with the
// input that caused it.
//
//   _ctansl(x + yi) depends only on |x| and |y|, and for |x| below 1e15 it
//     is >= 0 or NaN;
//   _cchshl(x) gives cosh x >= 1 and sinh x with the sign of x for finite x,
//     and never a NaN for a non-NaN x;
//   _redupil(x) lies within 3*pi/2 of zero for |x| below 2^52*pi, and is
//     never NaN for finite x;
//   the complex functions (velmar_ccos ... velmar_cexp) at x + yi and y + xi:
//     to nearest, f(conj z) = conj f(z) for all nine, f(-z) = -f(z) for the
//     odd ones and f(-z) = f(z) for ccos and ccosh, and ccos z = ccosh(iz),
//     csin z = -i csinh(iz), ctan z = -i ctanh(iz), ccot z = i ccoth(iz), all
//     bit for bit (NaN as NaN); for finite z, in the mode of byte 19, no
//     NaN component, finite components of ctan and ctanh (and of ccot and
//     ccoth for |z| >= 2^-1020), no invalid, divide-by-zero at that
//     pole only, overflow where a component is infinite and else only with
//     one at DBL_MAX (overflow rounded toward zero), underflow
//     only with a component of magnitude at most 2^-1022; and, where the
//     build has MPC (VELMAR_FUZZ_MPC), each component within 1 ulp of
//     MPC's in that mode and below 1 ulp (or correctly rounded) to nearest
//     (ctan, ccot, ctanh and ccoth beyond |h| = 720, where they are +-1
//     and 0 within 2^-2077, against those values instead; a component
//     beyond MPFR's range against infinity or DBL_MAX by the mode, one
//     below it against 0 or 2^-1074);
//   the batch kernels (velmar_cchshl_n, velmar_redupil_n, velmar_ctansl_n,
//     and the batch exp, cosh and sinh) give the bits of their scalar calls,
//     and raise the same flags (all five) and set the same errno, through
//     the entry points and through every path the processor runs
//     (velmar_batch_paths), on three batches: n arguments, the values made
//     from x and y at every d-th position from an offset and ordinary
//     arguments elsewhere; 44 values made of x and y; and MAX_N copies of x
//     (of x + yi for _ctansl), whose flags no other element hides.  A batch
//     of _cchshl, _redupil or _ctansl may lack inexact where its scalar
//     calls raise it: the generic build of the scalar kernels truncates
//     through an integer conversion, which raises inexact where the lanes'
//     truncation does not.
//
// The layout bytes: byte 16 gives n (0 to MAX_N), byte 17 the spacing d
// (1 to 8) and byte 18 the offset (0 to d - 1).  MAX_N is four times the
// largest block of any path (32 elements of _cchshl on AVX-512F; AVX2 has
// 8 of _cchshl and 12 of _ctansl), so every lane of every block of every
// path can hold x or y.  A shorter input takes n = MAX_N, d = 3, offset 0: every
// block, x and y in every lane position across its vectors.  The ordinary
// cchshl arguments all take the exponential branch, so that a block with
// x or y there runs in the vector code.  Byte 19 picks the rounding mode
// of the batches (its value mod 4: to nearest, upward, downward, toward
// zero); a shorter input rounds to nearest.
//
// Built with -frounding-math, so that nothing of the batches is worked out
// ahead of time in the default mode.

#include "double_bits.h"
#include "rounding_modes.h"
#include <velmar/velmar_complex.h>
#include <velmar/velmar_subrl.h>
#include "internal/velmar_internal.h"
#if defined(VELMAR_FUZZ_MPC)
#include "complex_oracle.h"
#endif

#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// |x| below which the reduction's result stays within 3*pi/2 of zero.
constexpr double REDUCED_BOUND_ARG = 0x1.921fb54442d18p+53;  // 2^52*pi, 1.414847550405688e16
constexpr double THREE_HALVES_PI = 0x1.2d97c7f3321d2p+2;     // 4.71238898038469
// |Re z| below which the series is >= 0 or NaN.
constexpr double SERIES_NONNEGATIVE_ARG = 1e15;

using velmar_bits::bits;
using velmar_bits::same;

[[noreturn]] void broken(const char *what, double x, double y, double got)
{
    std::fprintf(stderr, "velmar_fuzz: %s\n  x = %a (0x%016llX), y = %a (0x%016llX), result %a\n",
                 what, x, static_cast<unsigned long long>(bits(x)), y,
                 static_cast<unsigned long long>(bits(y)), got);
    std::abort();
}

void check_ctansl(double x, double y)
{
    double d = _ctansl(velmar_complex{x, y});
    if (!same(_ctansl(velmar_complex{-x, y}), d) || !same(_ctansl(velmar_complex{x, -y}), d) ||
        !same(_ctansl(velmar_complex{-x, -y}), d))
        broken("_ctansl depends on the signs of Re z and Im z", x, y, d);
    if (std::isless(std::fabs(x), SERIES_NONNEGATIVE_ARG) && std::isless(d, 0.0))
        broken("_ctansl negative for |Re z| below 1e15", x, y, d);
}

void check_cchshl(double x, double y)
{
    double c, s;
    _cchshl(x, &c, &s);
    if (!std::isnan(x) && (std::isnan(c) || std::isnan(s)))
        broken("_cchshl NaN for a non-NaN x", x, y, std::isnan(c) ? c : s);
    if (std::isfinite(x) && std::isless(c, 1.0))
        broken("_cchshl cosh below 1", x, y, c);
    if (std::isfinite(x) && std::signbit(s) != std::signbit(x))
        broken("_cchshl sinh without the sign of x", x, y, s);
}

void check_redupil(double x, double y)
{
    double r = _redupil(x);
    if (std::isfinite(x) && std::isnan(r))
        broken("_redupil NaN for a finite x", x, y, r);
    if (std::isless(std::fabs(x), REDUCED_BOUND_ARG) && std::isgreater(std::fabs(r), THREE_HALVES_PI))
        broken("_redupil beyond 3*pi/2 for |x| below 2^52*pi", x, y, r);
}

constexpr std::size_t MAX_N = 128;

// Where the values made from x and y go in a batch of n.
struct Layout {
    std::size_t n;
    std::size_t d;       // every d-th element ...
    std::size_t offset;  // ... from this one
    bool rare(std::size_t i) const { return i % d == offset; }
};

// Ordinary arguments between them: for _cchshl all in the exponential
// branch (0.5 < |x| <= 709.78), so that a vector of them and x runs in the
// lanes whenever x does.
constexpr double ORDINARY_X[] = {0.75, -1.5, 2.0, -3.25, 10.0, -20.5, 100.0, 700.0, 0.625, -5.0, 1.0};
constexpr velmar_complex ORDINARY_Z[] = {{0.5, 0.25}, {1.0, 2.0}, {0.1, 0.1}, {3.0, 0.5},
                                         {-2.0, 1.0}, {0.0, 0.75}, {40.0, -3.0}, {1.5, 20.0}};

constexpr int ALL_FLAGS = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

// The flags (of the five) and errno that a call leaves, from a clear start.
struct Raised {
    int flags;
    int err;
};

template <class Call>
Raised raised(Call call)
{
    errno = 0;
    std::feclearexcept(ALL_FLAGS);
    call();
    int flags = std::fetestexcept(ALL_FLAGS);
    return Raised{flags, errno};
}

// Whether a batch raised or set what its scalar calls did not, or the
// other way round (inexact aside where it may be missing from the batch).
bool differ(Raised batch, Raised scalar, bool may_lack_inexact)
{
    int lacking = scalar.flags & ~batch.flags & ~(may_lack_inexact ? FE_INEXACT : 0);
    return (batch.flags & ~scalar.flags) != 0 || lacking != 0 || batch.err != scalar.err;
}

// The names of the flags set in flags, or "none".
std::string flag_names(int flags)
{
    std::string s;
    const struct {
        int flag;
        const char *name;
    } all[] = {{FE_INVALID, "invalid"},
               {FE_DIVBYZERO, "divbyzero"},
               {FE_OVERFLOW, "overflow"},
               {FE_UNDERFLOW, "underflow"},
               {FE_INEXACT, "inexact"}};
    for (const auto &f : all)
        if (flags & f.flag)
            s += s.empty() ? f.name : std::string(" ") + f.name;
    return s.empty() ? "none" : s;
}

// ---- The complex functions ----------------------------------------------

struct ComplexFunction {
    const char *name;
    velmar_complex (*f)(velmar_complex);
    int parity;  // f(-z) = parity f(z): 1 even, -1 odd, 0 neither (cexp)
    bool pole_at_zero;  // ccot and ccoth
    // Components finite for every finite z (ccot and ccoth: for |z| >= 2^-1020;
    // nearer their pole at 0, 1/z overflows).
    bool always_finite;
    bool trig;  // the argument of cosh, sinh and e^x is Im z (else Re z)
};

constexpr ComplexFunction COMPLEX_FUNCTIONS[] = {
    {"velmar_ccos", velmar_ccos, 1, false, false, true},
    {"velmar_csin", velmar_csin, -1, false, false, true},
    {"velmar_ctan", velmar_ctan, -1, false, true, true},
    {"velmar_ccot", velmar_ccot, -1, true, true, true},
    {"velmar_ccosh", velmar_ccosh, 1, false, false, false},
    {"velmar_csinh", velmar_csinh, -1, false, false, false},
    {"velmar_ctanh", velmar_ctanh, -1, false, true, false},
    {"velmar_ccoth", velmar_ccoth, -1, true, true, false},
    {"velmar_cexp", velmar_cexp, 0, false, false, false},
};

// A complex result that breaks a property: both parts reported, then abort.
[[noreturn]] void complex_broken(const ComplexFunction &cf, const char *what, const char *mode,
                                 velmar_complex z, velmar_complex got)
{
    std::fprintf(stderr,
                 "velmar_fuzz: %s %s (%s)\n  z = %a + %ai (0x%016llX 0x%016llX)\n"
                 "  result %a + %ai (0x%016llX 0x%016llX)\n",
                 cf.name, what, mode, z.real(), z.imag(),
                 static_cast<unsigned long long>(bits(z.real())),
                 static_cast<unsigned long long>(bits(z.imag())), got.real(), got.imag(),
                 static_cast<unsigned long long>(bits(got.real())),
                 static_cast<unsigned long long>(bits(got.imag())));
    std::abort();
}

bool same(velmar_complex a, velmar_complex b)
{
    return same(a.real(), b.real()) && same(a.imag(), b.imag());
}

// a + bi and its images under the exact maps of the symmetries: negation
// and multiplication by +-i move and negate parts without rounding.
velmar_complex conj_of(velmar_complex w) { return {w.real(), -w.imag()}; }
velmar_complex neg_of(velmar_complex w) { return {-w.real(), -w.imag()}; }
velmar_complex times_i(velmar_complex w) { return {-w.imag(), w.real()}; }
velmar_complex times_minus_i(velmar_complex w) { return {w.imag(), -w.real()}; }

// To nearest: the symmetries of each function and the identities that tie
// the trigonometric functions to the hyperbolic ones, bit for bit.
void check_complex_symmetries(velmar_complex z)
{
    const char *mode = "FE_TONEAREST";
    for (const ComplexFunction &cf : COMPLEX_FUNCTIONS) {
        velmar_complex w = cf.f(z);
        if (!same(cf.f(conj_of(z)), conj_of(w)))
            complex_broken(cf, "f(conj z) is not conj f(z)", mode, z, w);
        velmar_complex m = cf.f(neg_of(z));
        if (cf.parity != 0 && !same(m, cf.parity > 0 ? w : neg_of(w)))
            complex_broken(cf, cf.parity > 0 ? "f(-z) is not f(z)" : "f(-z) is not -f(z)", mode, z, w);
    }
    velmar_complex iz = times_i(z);
    const struct {
        const ComplexFunction &trig;
        velmar_complex expected;
        const char *what;
    } identities[] = {
        {COMPLEX_FUNCTIONS[0], velmar_ccosh(iz), "ccos z is not ccosh(iz)"},
        {COMPLEX_FUNCTIONS[1], times_minus_i(velmar_csinh(iz)), "csin z is not -i csinh(iz)"},
        {COMPLEX_FUNCTIONS[2], times_minus_i(velmar_ctanh(iz)), "ctan z is not -i ctanh(iz)"},
        {COMPLEX_FUNCTIONS[3], times_i(velmar_ccoth(iz)), "ccot z is not i ccoth(iz)"},
    };
    for (const auto &id : identities) {
        velmar_complex w = id.trig.f(z);
        if (!same(w, id.expected))
            complex_broken(id.trig, id.what, mode, z, w);
    }
}

// For finite z in the mode: no NaN, the components that must be finite
// finite, and the flags: no invalid, divide-by-zero at the pole alone,
// overflow with an infinite component and else only with one at DBL_MAX
// (rounded toward zero), underflow only with a
// component at most 2^-1022 in magnitude.  With MPC, each component within
// 1 ulp of the exact one (below 1 ulp or correctly rounded to nearest).
void check_complex_values(velmar_complex z, const velmar_modes::Mode &m)
{
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
        return;
    bool at_zero = z.real() == 0.0 && z.imag() == 0.0;
    for (const ComplexFunction &cf : COMPLEX_FUNCTIONS) {
        velmar_complex w;
        std::fesetround(m.mode);
        Raised r = raised([&] { w = cf.f(z); });
        std::fesetround(FE_TONEAREST);
        bool pole = cf.pole_at_zero && at_zero;
        bool infinite = std::isinf(w.real()) || std::isinf(w.imag());
        bool tiny = std::islessequal(std::fabs(w.real()), DBL_MIN) ||
                    std::islessequal(std::fabs(w.imag()), DBL_MIN);
        if (std::isnan(w.real()) || std::isnan(w.imag()))
            complex_broken(cf, "NaN component for a finite z", m.name, z, w);
        bool near_pole = cf.pole_at_zero && std::isless(std::fabs(z.real()), 0x1p-1020) &&
                         std::isless(std::fabs(z.imag()), 0x1p-1020);
        if (cf.always_finite && !near_pole && infinite)
            complex_broken(cf, "infinite component for a finite z", m.name, z, w);
        if (r.flags & FE_INVALID)
            complex_broken(cf, "raises invalid for a finite z", m.name, z, w);
        if (((r.flags & FE_DIVBYZERO) != 0) != pole)
            complex_broken(cf, pole ? "no divide-by-zero at the pole" : "divide-by-zero off the pole",
                           m.name, z, w);
        // Overflow rounds to DBL_MAX in the modes toward zero.
        bool at_max = std::fabs(w.real()) == DBL_MAX || std::fabs(w.imag()) == DBL_MAX;
        if (!pole && infinite && !(r.flags & FE_OVERFLOW))
            complex_broken(cf, "infinite component without overflow", m.name, z, w);
        if ((r.flags & FE_OVERFLOW) && !infinite && !at_max)
            complex_broken(cf, "overflow with components below DBL_MAX", m.name, z, w);
        if ((r.flags & FE_UNDERFLOW) && !tiny)
            complex_broken(cf, "underflow without a tiny component", m.name, z, w);
        // tan, cot, tanh and coth for |h| > 720 (h the argument of cosh and
        // sinh): one component is +-1 within 2^-2077 and the other below
        // 2^-2077 in magnitude, so the rounded components are 1 or a
        // neighbour (tanh below 1, coth above), and 0 or 2^-1074; MPC would
        // need some 2.9 |h| bits to resolve them.
        double h = std::fabs(cf.trig ? z.imag() : z.real());
        if (cf.always_finite && std::isgreater(h, 720.0)) {
            double big = std::fmax(std::fabs(w.real()), std::fabs(w.imag()));
            double small = std::fmin(std::fabs(w.real()), std::fabs(w.imag()));
            bool near_one = big == 1.0 || big == 0x1.fffffffffffffp-1 || big == 0x1.0000000000001p+0;
            if (!near_one || small > 0x1p-1074)
                complex_broken(cf, "not +-1 and 0 for |h| > 720", m.name, z, w);
            continue;
        }
#if defined(VELMAR_FUZZ_MPC)
        if (pole)
            continue;
        static velmar_cx::Fn const FN[] = {velmar_cx::CCOS,  velmar_cx::CSIN,  velmar_cx::CTAN,
                                           velmar_cx::CCOT,  velmar_cx::CCOSH, velmar_cx::CSINH,
                                           velmar_cx::CTANH, velmar_cx::CCOTH, velmar_cx::CEXP};
        mpfr_t ex[2];
        mpfr_init2(ex[0], velmar_cx::ORACLE_BITS);
        mpfr_init2(ex[1], velmar_cx::ORACLE_BITS);
        mpfr_clear_underflow();
        velmar_cx::exact(FN[&cf - COMPLEX_FUNCTIONS], z.real(), z.imag(), ex[0], ex[1]);
        bool mpfr_underflow = mpfr_underflow_p() != 0;
        const double got[2] = {w.real(), w.imag()};
        for (int k = 0; k < 2; ++k) {
            // A component beyond MPFR's exponent range (cosh of 2^933, say)
            // comes back infinite: the double is then infinite or DBL_MAX
            // by the mode.
            if (mpfr_inf_p(ex[k])) {
                bool neg = mpfr_signbit(ex[k]) != 0;
                bool to_max = m.mode == FE_TOWARDZERO || m.mode == (neg ? FE_UPWARD : FE_DOWNWARD);
                double want = std::copysign(to_max ? DBL_MAX : INFINITY, neg ? -1.0 : 1.0);
                if (!same(got[k], want))
                    complex_broken(cf, "not the rounding of a component beyond 2^1024", m.name, z, w);
                continue;
            }
            // One below MPFR's range (e^x for x = -2^129) comes back as a
            // zero of its sign, as an exact zero does, and MPC's underflow
            // flag does not say which part underflowed: the double is then
            // that zero, or 2^-1074 of its sign where the mode rounds away
            // from zero.
            if (mpfr_zero_p(ex[k]) && mpfr_underflow) {
                bool neg = mpfr_signbit(ex[k]) != 0;
                bool away = m.mode == (neg ? FE_DOWNWARD : FE_UPWARD);
                double sign = neg ? -1.0 : 1.0;
                if (!same(got[k], std::copysign(0.0, sign)) &&
                    !(away && same(got[k], std::copysign(0x1p-1074, sign))))
                    complex_broken(cf, "not the rounding of a component below 2^-1074", m.name, z, w);
                continue;
            }
            double err = velmar_cx::ulp_error(got[k], ex[k], m.mode);
            bool ok = m.mode == FE_TONEAREST ? err < 1.0 || got[k] == velmar_cx::rounded(ex[k], m.mode)
                                             : velmar_cx::within_one_ulp(got[k], ex[k], m.mode, err);
            // Known: ccot and ccoth in the directed modes, one part below
            // 2^-60 of the other, can land one ulp beyond the exactly
            // representable leading term (two below a power of two); see
            // docs/complex.md.  Held at that here.
            double lo = std::fmin(std::fabs(z.real()), std::fabs(z.imag()));
            double hi = std::fmax(std::fabs(z.real()), std::fabs(z.imag()));
            bool cot_tiny_part = (std::strcmp(cf.name, "ccot") == 0 || std::strcmp(cf.name, "ccoth") == 0) &&
                                 m.mode != FE_TONEAREST && std::isless(lo, hi * 0x1p-60);
            if (!ok && cot_tiny_part)
                ok = !std::isgreater(err, 2.0);
            if (!ok) {
                std::fprintf(stderr, "velmar_fuzz: %s component %s %.3g ulp from MPC's (%a)\n", cf.name,
                             k ? "im" : "re", err, velmar_cx::rounded(ex[k], m.mode));
                complex_broken(cf, "not within 1 ulp", m.name, z, w);
            }
        }
        mpfr_clear(ex[0]);
        mpfr_clear(ex[1]);
#endif
    }
}

// The batch kernels on one set of functions (a path, or the entry points).
struct Batch {
    const char *name;
    void (*cchshl_n)(size_t n, const double *x, double *c, double *s);
    void (*redupil_n)(size_t n, const double *x, double *r);
    void (*ctansl_n)(size_t n, const velmar_complex *z, double *d);
    void (*exp_n)(size_t n, const double *x, double *y);
    void (*cosh_n)(size_t n, const double *x, double *y);
    void (*sinh_n)(size_t n, const double *x, double *y);
};

using velmar_modes::Mode;

// A result of a batch that differs from its scalar call: reported, then abort.
[[noreturn]] void batch_broken(const char *kernel, const Batch &b, const Mode &m, std::size_t i,
                               std::size_t n, double x, double y, double got)
{
    char what[200];
    std::snprintf(what, sizeof what, "%s (%s, %s) differs from the scalar kernel at element %zu of %zu",
                  kernel, b.name, m.name, i, n);
    broken(what, x, y, got);
}

// Flags or errno of a batch that differ from those of its scalar calls:
// reported, then abort.
[[noreturn]] void flags_broken(const char *kernel, const Batch &b, const Mode &m, std::size_t n,
                               Raised got, Raised want, double x, double y)
{
    std::fprintf(stderr,
                 "velmar_fuzz: %s (%s, %s) on %zu elements raises %s (errno %d), its scalar calls %s "
                 "(errno %d)\n  x = %a (0x%016llX), y = %a (0x%016llX)\n",
                 kernel, b.name, m.name, n, flag_names(got.flags).c_str(), got.err,
                 flag_names(want.flags).c_str(), want.err, x,
                 static_cast<unsigned long long>(bits(x)), y, static_cast<unsigned long long>(bits(y)));
    std::abort();
}

// The batch kernels of a real argument on v[0..n) in the mode against their
// scalar calls: bits, then flags and errno (inexact included for the batch
// exp, cosh and sinh).  x and y are the input's, for the report.
void check_reals(const Batch &b, const Mode &m, std::size_t n, const double *v, double x, double y)
{
    double out[MAX_N], want[MAX_N], c[MAX_N], s[MAX_N], wc[MAX_N], ws[MAX_N];
    const struct {
        const char *name;
        void (*batch)(std::size_t, const double *, double *);
        double (*scalar)(double);
        bool may_lack_inexact;
    } fs[] = {{"velmar_redupil_n", b.redupil_n, _redupil, true},
              {"velmar_exp_n", b.exp_n, _expl, false},
              {"velmar_cosh_n", b.cosh_n, _coshl, false},
              {"velmar_sinh_n", b.sinh_n, _sinhl, false}};
    for (const auto &f : fs) {
        std::fesetround(m.mode);
        Raised got = raised([&] { f.batch(n, v, out); });
        Raised wanted = raised([&] {
            for (std::size_t i = 0; i < n; ++i)
                want[i] = f.scalar(v[i]);
        });
        std::fesetround(FE_TONEAREST);
        for (std::size_t i = 0; i < n; ++i)
            if (!same(out[i], want[i]))
                batch_broken(f.name, b, m, i, n, v[i], 0.0, out[i]);
        if (differ(got, wanted, f.may_lack_inexact))
            flags_broken(f.name, b, m, n, got, wanted, x, y);
    }
    std::fesetround(m.mode);
    Raised got = raised([&] { b.cchshl_n(n, v, c, s); });
    Raised wanted = raised([&] {
        for (std::size_t i = 0; i < n; ++i)
            _cchshl(v[i], &wc[i], &ws[i]);
    });
    std::fesetround(FE_TONEAREST);
    for (std::size_t i = 0; i < n; ++i)
        if (!same(c[i], wc[i]) || !same(s[i], ws[i]))
            batch_broken("velmar_cchshl_n", b, m, i, n, v[i], 0.0, same(c[i], wc[i]) ? s[i] : c[i]);
    if (differ(got, wanted, true))
        flags_broken("velmar_cchshl_n", b, m, n, got, wanted, x, y);
}

// The same for velmar_ctansl_n on z[0..n).
void check_complexes(const Batch &b, const Mode &m, std::size_t n, const velmar_complex *z, double x,
                     double y)
{
    double d[MAX_N], want[MAX_N];
    std::fesetround(m.mode);
    Raised got = raised([&] { b.ctansl_n(n, z, d); });
    Raised wanted = raised([&] {
        for (std::size_t i = 0; i < n; ++i)
            want[i] = _ctansl(z[i]);
    });
    std::fesetround(FE_TONEAREST);
    for (std::size_t i = 0; i < n; ++i)
        if (!same(d[i], want[i]))
            batch_broken("velmar_ctansl_n", b, m, i, n, z[i].real(), z[i].imag(), d[i]);
    if (differ(got, wanted, true))
        flags_broken("velmar_ctansl_n", b, m, n, got, wanted, x, y);
}

// Every batch kernel of one set on three kinds of batch: the layout's (x
// and y among ordinary arguments); 44 values made of x and y (for the
// batch exp, cosh and sinh a group of four vectors, a vector and a tail
// on every path); and MAX_N copies of x (of x + yi), whose flags are x's
// alone, not hidden among those of other elements (-x beside x, say).
void check_batch(const Batch &b, const Layout &l, const Mode &m, double x, double y)
{
    const double rare_x[] = {x, y, -x, -y};
    const velmar_complex rare_z[] = {{x, y}, {y, x}, {x, 0.0}, {0.0, y}, {x, x}, {y, 1.0}};
    double v[MAX_N];
    velmar_complex z[MAX_N];
    std::size_t k = 0;
    for (std::size_t i = 0; i < l.n; ++i) {
        v[i] = l.rare(i) ? rare_x[k % 4] : ORDINARY_X[i % (sizeof ORDINARY_X / sizeof ORDINARY_X[0])];
        z[i] = l.rare(i) ? rare_z[k % 6] : ORDINARY_Z[i % (sizeof ORDINARY_Z / sizeof ORDINARY_Z[0])];
        k += l.rare(i);
    }
    check_reals(b, m, l.n, v, x, y);
    check_complexes(b, m, l.n, z, x, y);

    constexpr std::size_t n = 44;
    for (std::size_t i = 0; i < n; ++i) {
        switch (i % 6) {
        case 0: v[i] = x; break;
        case 1: v[i] = y; break;
        case 2: v[i] = x * (1.0 + i / 64.0); break;
        case 3: v[i] = -y; break;
        case 4: v[i] = y * 0x1p-20 + i; break;
        default: v[i] = x - y; break;
        }
    }
    check_reals(b, m, n, v, x, y);

    for (std::size_t i = 0; i < MAX_N; ++i) {
        v[i] = x;
        z[i] = velmar_complex{x, y};
    }
    check_reals(b, m, MAX_N, v, x, y);
    check_complexes(b, m, MAX_N, z, x, y);
}

// The entry points the loader bound, then every path this processor runs.
void check_batches(const Layout &l, const Mode &m, double x, double y)
{
    check_batch(Batch{"entry points", velmar_cchshl_n, velmar_redupil_n, velmar_ctansl_n, velmar_exp_n,
                      velmar_cosh_n, velmar_sinh_n},
                l, m, x, y);
    std::size_t count = 0;
    const velmar_batch_path *paths = velmar_batch_paths(&count);
    for (std::size_t p = 0; p < count; ++p)
        if (paths[p].available()) {
            const velmar_batch_path &q = paths[p];
            check_batch(Batch{q.name, q.cchshl_n, q.redupil_n, q.ctansl_n, q.exp_n, q.cosh_n, q.sinh_n},
                        l, m, x, y);
        }
}

// Eight bytes as a double, least significant byte first on every target,
// so that a corpus file means the same arguments on a big-endian one.
double little_endian_double(const std::uint8_t *b)
{
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = u << 8 | b[i];
    return velmar_bits::from_bits(u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::uint8_t bytes[16] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    double x = little_endian_double(bytes);
    double y = little_endian_double(bytes + 8);
    Layout l{MAX_N, 3, 0};
    if (size >= 19) {
        l.n = data[16] % (MAX_N + 1);
        l.d = 1 + data[17] % 8;
        l.offset = data[18] % l.d;
    }
    const Mode &m = velmar_modes::ALL[size >= 20 ? data[19] % 4 : 0];
    check_ctansl(x, y);
    check_cchshl(x, y);
    check_cchshl(y, x);
    check_redupil(x, y);
    check_redupil(y, x);
    check_complex_symmetries(velmar_complex{x, y});
    check_complex_symmetries(velmar_complex{y, x});
    check_complex_values(velmar_complex{x, y}, m);
    check_complex_values(velmar_complex{y, x}, m);
    check_batches(l, m, x, y);
    return 0;
}
