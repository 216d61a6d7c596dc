// SPDX-License-Identifier: MIT
// The batch kernels: the three kernels over whole arrays, element i bit for
// bit what the scalar kernel gives for it.
//
// Every step of the kernels is one IEEE 754 operation (addition,
// multiplication, division, fused multiply-add, truncation) and each SIMD
// instruction used here performs that same operation, correctly rounded in
// the current rounding mode, on every lane.  A lane that runs the scalar
// kernel's operations in the scalar kernel's order therefore ends with the
// scalar kernel's bits, in all four rounding modes.  Elements whose path is
// rare are handed to the scalar kernel itself.
//
// The vector code is written once (velmar_batch_vector.inc) over a small set
// of lane operations, and compiled for AVX2 with FMA (4 lanes), AVX-512F
// (8) and NEON (2).  Comparisons never raise invalid, whatever the lanes
// hold: the ordered quiet predicates on x86, integer compares of the bit
// patterns on NEON (as in the scalar kernels).  Lanes of no element, or of
// elements that have ended, get operands that raise nothing (0 or 1), so a
// batch raises no flag that its elements' scalar calls would not raise.
// The rare elements go to the exported scalar kernels.

#include "internal/math_config.h"
#include "internal/velmar_dispatch.h"
#include "internal/velmar_internal.h"
#include "kernels/velmar_subrl_constants.h"

#include "exp/velmar_exp_fast.h"
#include "exp/velmar_exp_tables.h"


#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(VELMAR_FMA_DISPATCH) && defined(__x86_64__)
#define VELMAR_BATCH_X86 1
#include <immintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#define VELMAR_BATCH_NEON 1
#include <arm_neon.h>
#endif

namespace {

using namespace velmar_exp_tables;

// The scalar kernels' constants are those of velmar_subrl_constants.h
// (EXP_MAX_ARG, the largest x whose exponential is finite, that of
// velmar_exp_tables.h).  16 times the least sum the scalar test handles
// with its two products:
static constexpr double SERIES_SMALL = 0x1p-890;  // 1.2114454386347773e-268

// Lanes of the series whose squares are at least FREE_MIN (or zero) may
// run on after their end through pass FREE_PASSES (see ctansl_v).
static constexpr double FREE_MIN = 0x1p-30;  // 9.313225746154785e-10
static constexpr int FREE_PASSES = 12;

// MAX_PASSES is the series' last pass: the scalar kernel forms its
// products without the overflow flag, so an element still running after
// the pass before it is handed to the scalar kernel.

// The running factorial of the series, the same for every element: k! for
// k = 1 .. 4*(MAX_PASSES - 1), each the product of the one before and k,
// rounded in the current mode as the scalar kernel rounds it.  It is
// filled a pass at a time as the elements of a call reach that pass, so
// that its inexact products are the ones some element's scalar call makes.
struct Factorials {
    double v[4 * (MAX_PASSES - 1) + 1];
    int passes = 0;

    // The factorials of the passes up to p.
    void reach(int p)
    {
        while (passes < p) {
            double rn = 4.0 * passes;
            double f = passes == 0 ? 1.0 : v[4 * passes];
            f = f * (rn + 1.0);
            v[4 * passes + 1] = f;
            f = f * (rn + 2.0);
            v[4 * passes + 2] = f;
            f = f * (rn + 3.0);
            v[4 * passes + 3] = f;
            f = f * (rn + 4.0);
            v[4 * passes + 4] = f;
            ++passes;
        }
    }

    // (4p - 2)! and (4p)!, the divisors of the two terms of pass p.
    double first(int p) const { return v[4 * p - 2]; }
    double second(int p) const { return v[4 * p]; }
};

// The fast paths of _expl, _coshl and _sinhl, which the batch exp, cosh
// and sinh run on their lanes: velmar_exp_fast.inc, the code the scalar
// functions run, with their bounds and the limits of their ranges
// (velmar_exp_constants.h).
using namespace velmar_exp_fast;

// ---- Lane operations and the kernels on them ---------------------------------
//
// In a namespace per instruction set, the lane type (velmar_lanes_*.inc)
// and the kernels over it, compiled for that instruction set.

#if defined(VELMAR_BATCH_X86)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2 {

#include "lanes/velmar_lanes_avx2.inc"

#include "exp/velmar_exp_fast.inc"
#include "lanes/velmar_batch_exp.inc"
#include "lanes/velmar_batch_vector.inc"

}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace avx512 {

#include "lanes/velmar_lanes_avx512.inc"

#include "exp/velmar_exp_fast.inc"
#include "lanes/velmar_batch_exp.inc"
#include "lanes/velmar_batch_vector.inc"

}  // namespace avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#elif defined(VELMAR_BATCH_NEON)

namespace neon {

#include "lanes/velmar_lanes_neon.inc"

#include "exp/velmar_exp_fast.inc"
#include "lanes/velmar_batch_exp.inc"
#include "lanes/velmar_batch_vector.inc"

}  // namespace neon

#endif

// ---- The paths ------------------------------------------------------------------

// The scalar loops: the scalar kernel on each element.
namespace scalar {

void cchshl_n(std::size_t n, const double *x, double *c, double *s)
{
    for (std::size_t i = 0; i < n; ++i)
        _cchshl(x[i], c + i, s + i);
}

void ctansl_n(std::size_t n, const velmar_complex *z, double *d)
{
    for (std::size_t i = 0; i < n; ++i)
        d[i] = _ctansl(z[i]);
}

// y[i] = F(x[i]).
template <double (*F)(double)>
void each(std::size_t n, const double *x, double *y)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = F(x[i]);
}

constexpr auto &redupil_n = each<_redupil>;
constexpr auto &exp_n = each<_expl>;
constexpr auto &cosh_n = each<_coshl>;
constexpr auto &sinh_n = each<_sinhl>;

}  // namespace scalar

bool always() { return true; }

// The batch functions of namespace isa as a path, in the order of
// velmar_batch_path, available where available() says.
#define VELMAR_BATCH_PATH(isa, available)                                            \
    {                                                                                \
        #isa, available, isa::cchshl_n, isa::redupil_n, isa::ctansl_n, isa::exp_n, \
            isa::cosh_n, isa::sinh_n                                                 \
    }

// Widest first.
const velmar_batch_path PATHS[] = {
#if defined(VELMAR_BATCH_X86)
    VELMAR_BATCH_PATH(avx512, velmar_cpu_has_avx512f),
    VELMAR_BATCH_PATH(avx2, velmar_cpu_has_avx2_fma),
#elif defined(VELMAR_BATCH_NEON)
    VELMAR_BATCH_PATH(neon, always),
#endif
    VELMAR_BATCH_PATH(scalar, always),
};

}  // namespace

extern "C" const velmar_batch_path *velmar_batch_paths(std::size_t *count)
{
    *count = sizeof PATHS / sizeof PATHS[0];
    return PATHS;
}

// The exported batch functions: the name after velmar_, its parameters
// and the arguments passed on.
#define VELMAR_BATCH_FUNCTIONS(X)                                                      \
    X(cchshl_n, (std::size_t n, const double *x, double *c, double *s), (n, x, c, s)) \
    X(redupil_n, (std::size_t n, const double *x, double *r), (n, x, r))              \
    X(ctansl_n, (std::size_t n, const velmar_complex *z, double *d), (n, z, d))       \
    X(exp_n, (std::size_t n, const double *x, double *y), (n, x, y))                  \
    X(cosh_n, (std::size_t n, const double *x, double *y), (n, x, y))                 \
    X(sinh_n, (std::size_t n, const double *x, double *y), (n, x, y))

// The entry points.  On x86-64 the loader binds each name once, through its
// resolver, to the widest path the processor runs (as for the scalar
// kernels); elsewhere there is one path, the first of PATHS.
#if defined(VELMAR_BATCH_X86)

#define VELMAR_BATCH_IFUNC(f, params, args)                                        \
    VELMAR_IFUNC(velmar_##f, velmar_cpu_has_avx512f() ? avx512::f                  \
                             : velmar_cpu_has_avx2_fma() ? avx2::f : scalar::f);
VELMAR_BATCH_FUNCTIONS(VELMAR_BATCH_IFUNC)

// The path the resolvers bind (all test the same features).
extern "C" const char *velmar_batch_build(void)
{
    auto *f = velmar_cchshl_n_resolver();
    for (const velmar_batch_path &p : PATHS)
        if (p.cchshl_n == f)
            return p.name;
    return "unknown";
}

#else

#if defined(VELMAR_BATCH_NEON)
namespace one_path = neon;
#else
namespace one_path = scalar;
#endif

#define VELMAR_BATCH_ENTRY(f, params, args) \
    extern "C" void velmar_##f params { one_path::f args; }
VELMAR_BATCH_FUNCTIONS(VELMAR_BATCH_ENTRY)

extern "C" const char *velmar_batch_build(void)
{
    return PATHS[0].name;
}

#endif

// The path of the batch exp, cosh and sinh: the batch kernels' own where
// _expl, _coshl and _sinhl are the library's, else their loop of scalar
// calls.
extern "C" const char *velmar_batch_exp_build(void)
{
    return OWN_EXP ? velmar_batch_build() : "scalar";
}
