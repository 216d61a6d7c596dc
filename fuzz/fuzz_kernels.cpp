// SPDX-License-Identifier: MIT
// libFuzzer target: the input bytes as two little-endian doubles x and y
// (missing bytes are zero), then three bytes that lay out a batch, and the
// properties of the kernels that hold for every argument.  A broken one
// prints the arguments' bits and aborts, which libFuzzer records as a crash
// with the input that caused it.
//
//   _ctansl(x + yi) depends only on |x| and |y|, and for |x| below 1e15 it
//     is >= 0 or NaN;
//   _cchshl(x) gives cosh x >= 1 and sinh x with the sign of x for finite x,
//     and never a NaN for a non-NaN x;
//   _redupil(x) lies within 3*pi/2 of zero for |x| below 2^52*pi, and is
//     never NaN for finite x;
//   the batch kernels give the scalar kernels' bits, through the entry
//     points and through every path the processor runs (velmar_batch_paths),
//     on a batch of n arguments: the values made from x and y at every
//     d-th position from an offset, ordinary arguments elsewhere.
//
// The layout bytes: byte 16 gives n (0 to MAX_N), byte 17 the spacing d
// (1 to 8) and byte 18 the offset (0 to d - 1).  MAX_N is four times the
// largest block of any path (32 elements of _cchshl on AVX-512F; AVX2 has
// 16, and 12 of _ctansl), so every lane of every block of every path can
// hold x or y.  A shorter input takes n = MAX_N, d = 3, offset 0: every
// block, x and y in every lane position across its vectors.  The ordinary
// cchshl arguments all take the exponential branch, so that a block with
// x or y there runs in the vector code.
//   the batch exp, cosh and sinh give the bits of _expl, _coshl and _sinhl
//     on 44 arguments made of x and y (a group of four vectors, a vector
//     and a tail on every path).

#include "double_bits.h"
#include <velmar/velmar_subrl.h>
#include "internal/velmar_internal.h"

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

// The batch kernels on one set of functions (a path, or the entry points).
struct Batch {
    const char *name;
    void (*cchshl_n)(size_t n, const double *x, double *c, double *s);
    void (*redupil_n)(size_t n, const double *x, double *r);
    void (*ctansl_n)(size_t n, const velmar_complex *z, double *d);
};

[[noreturn]] void batch_broken(const char *kernel, const Batch &b, std::size_t i, const Layout &l,
                               double x, double y, double got)
{
    char what[160];
    std::snprintf(what, sizeof what, "%s (%s) differs from the scalar kernel at element %zu of %zu",
                  kernel, b.name, i, l.n);
    broken(what, x, y, got);
}

void check_batch(const Batch &b, const Layout &l, double x, double y)
{
    const double rare_x[] = {x, y, -x, -y};
    const velmar_complex rare_z[] = {{x, y}, {y, x}, {x, 0.0}, {0.0, y}, {x, x}, {y, 1.0}};
    double v[MAX_N], c[MAX_N], s[MAX_N], r[MAX_N], d[MAX_N];
    velmar_complex z[MAX_N];
    std::size_t k = 0;
    for (std::size_t i = 0; i < l.n; ++i) {
        v[i] = l.rare(i) ? rare_x[k % 4] : ORDINARY_X[i % (sizeof ORDINARY_X / sizeof ORDINARY_X[0])];
        z[i] = l.rare(i) ? rare_z[k % 6] : ORDINARY_Z[i % (sizeof ORDINARY_Z / sizeof ORDINARY_Z[0])];
        k += l.rare(i);
    }
    b.ctansl_n(l.n, z, d);
    b.cchshl_n(l.n, v, c, s);
    b.redupil_n(l.n, v, r);
    for (std::size_t i = 0; i < l.n; ++i) {
        double ci, si;
        _cchshl(v[i], &ci, &si);
        if (!same(d[i], _ctansl(z[i])))
            batch_broken("velmar_ctansl_n", b, i, l, z[i].real(), z[i].imag(), d[i]);
        if (!same(c[i], ci) || !same(s[i], si))
            batch_broken("velmar_cchshl_n", b, i, l, v[i], 0.0, same(c[i], ci) ? s[i] : c[i]);
        if (!same(r[i], _redupil(v[i])))
            batch_broken("velmar_redupil_n", b, i, l, v[i], 0.0, r[i]);
    }
}

// The entry points the loader bound, then every path this processor runs.
void check_batches(const Layout &l, double x, double y)
{
    check_batch(Batch{"entry points", velmar_cchshl_n, velmar_redupil_n, velmar_ctansl_n}, l, x, y);
    std::size_t count = 0;
    const velmar_batch_path *paths = velmar_batch_paths(&count);
    for (std::size_t p = 0; p < count; ++p)
        if (paths[p].available())
            check_batch(Batch{paths[p].name, paths[p].cchshl_n, paths[p].redupil_n, paths[p].ctansl_n},
                        l, x, y);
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
    Layout l{MAX_N, 3, 0};
    if (size >= 19) {
        l.n = data[16] % (MAX_N + 1);
        l.d = 1 + data[17] % 8;
        l.offset = data[18] % l.d;
    }
    check_ctansl(x, y);
    check_cchshl(x, y);
    check_cchshl(y, x);
    check_redupil(x, y);
    check_redupil(y, x);
    check_batches(l, x, y);
    check_batch_exp(x, y);
    return 0;
}
