// SPDX-License-Identifier: MIT
// libFuzzer target: the input bytes as two little-endian doubles x and y
// (missing bytes are zero), and the properties of the kernels that hold for every
// argument.  A broken one prints the arguments' bits and aborts, which
// libFuzzer records as a crash with the input that caused it.
//
//   _ctansl(x + yi) depends only on |x| and |y|, and for |x| below 1e15 it
//     is >= 0 or NaN;
//   _cchshl(x) gives cosh x >= 1 and sinh x with the sign of x for finite x,
//     and never a NaN for a non-NaN x;
//   _redupil(x) lies within 3*pi/2 of zero for |x| below 2^52*pi, and is
//     never NaN for finite x;
//   the batch kernels give the scalar kernels' bits, on a batch of nine
//     arguments made of x and y beside ordinary ones (a vector and a tail);
//   the batch exp, cosh and sinh give the bits of _expl, _coshl and _sinhl
//     on 44 arguments made of x and y (a group of four vectors, a vector
//     and a tail on every path).

#include "double_bits.h"
#include "velmar_subrl.h"

#include "../platform/velmar_platform.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

void check_batch(double x, double y)
{
    const velmar_complex z[9] = {{x, y}, {0.5, 0.25}, {y, x}, {x, 0.0}, {1.0, 2.0},
                                 {0.0, y}, {x, x}, {0.1, 0.1}, {y, 1.0}};
    const double v[9] = {x, 0.75, y, -x, 2.0, -y, 1.0, x * 0.5, y * 0.5};
    double d[9], c[9], s[9], r[9];
    velmar_ctansl_n(9, z, d);
    velmar_cchshl_n(9, v, c, s);
    velmar_redupil_n(9, v, r);
    for (int i = 0; i < 9; ++i) {
        double ci, si;
        _cchshl(v[i], &ci, &si);
        if (!same(d[i], _ctansl(z[i])))
            broken("velmar_ctansl_n differs from _ctansl", z[i].real(), z[i].imag(), d[i]);
        if (!same(c[i], ci) || !same(s[i], si))
            broken("velmar_cchshl_n differs from _cchshl", v[i], 0.0, same(c[i], ci) ? s[i] : c[i]);
        if (!same(r[i], _redupil(v[i])))
            broken("velmar_redupil_n differs from _redupil", v[i], 0.0, r[i]);
    }
}

// The batch exp, cosh and sinh against the scalar functions, x and y at
// several lane positions among values made from them.
void check_batch_exp(double x, double y)
{
    constexpr int n = 44;
    double v[n];
    for (int i = 0; i < n; ++i) {
        switch (i % 6) {
        case 0: v[i] = x; break;
        case 1: v[i] = y; break;
        case 2: v[i] = x * (1.0 + i / 64.0); break;
        case 3: v[i] = -y; break;
        case 4: v[i] = y * 0x1p-20 + i; break;
        default: v[i] = x - y; break;
        }
    }
    const struct {
        const char *what;
        void (*batch)(std::size_t, const double *, double *);
        double (*scalar)(double);
    } fs[] = {{"velmar_exp_n differs from _expl", velmar_exp_n, _expl},
              {"velmar_cosh_n differs from _coshl", velmar_cosh_n, _coshl},
              {"velmar_sinh_n differs from _sinhl", velmar_sinh_n, _sinhl}};
    for (const auto &f : fs) {
        double out[n];
        f.batch(n, v, out);
        for (int i = 0; i < n; ++i)
            if (!same(out[i], f.scalar(v[i])))
                broken(f.what, v[i], 0.0, out[i]);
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
    check_ctansl(x, y);
    check_cchshl(x, y);
    check_cchshl(y, x);
    check_redupil(x, y);
    check_redupil(y, x);
    check_batch(x, y);
    check_batch_exp(x, y);
    return 0;
}
