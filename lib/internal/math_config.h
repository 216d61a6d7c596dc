// SPDX-License-Identifier: MIT
// The build's configuration, for every source of lib/: what the target
// must be for the code's bits to hold (checked here, once), what CMake
// decided (the fused multiply-add builds, our own exponential), and the
// helpers on bit patterns that every layer uses.  Private to the library.
#ifndef VELMAR_MATH_CONFIG_H
#define VELMAR_MATH_CONFIG_H

#include <velmar/velmar_subrl.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

// ---- What the arithmetic takes for granted ----------------------------------

static_assert(std::numeric_limits<double>::is_iec559 &&
                  std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");
static_assert(FLT_EVAL_METHOD == 0,
              "expressions must be evaluated in their own type (no x87)");
static_assert(sizeof(velmar_complex) == 2 * sizeof(double),
              "a complex argument is two doubles");
static_assert(sizeof(double) == sizeof(std::uint64_t), "a double has the size of its bits");

// ---- The fused multiply-add builds ------------------------------------------
//
// VELMAR_FMA_DISPATCH (CMake defines it where compiler and loader support
// indirect functions: x86 with GCC or Clang on ELF): each function with an
// fma build is compiled twice, with target("fma") (VELMAR_TARGET_FMA) and
// without, and the loader binds its exported name to the build the
// processor runs (VELMAR_FMA_IFUNC, internal/velmar_dispatch.h).
//
// Otherwise there is one build, and TARGET_HAS_FMA says which: the fused
// one where the compiler makes std::fma one instruction for the target
// (it defines FP_FAST_FMA: on aarch64, whose base set has it, or x86 built
// with -mfma), the one without fma elsewhere.  Both builds give the same
// bits.
#if defined(VELMAR_FMA_DISPATCH)
#define VELMAR_TARGET_FMA __attribute__((target("fma")))
#endif

#if defined(FP_FAST_FMA) && !defined(VELMAR_FMA_DISPATCH)
static constexpr bool TARGET_HAS_FMA = true;
#else
static constexpr bool TARGET_HAS_FMA = false;
#endif

// The name velmar_paths gives a build.
constexpr const char *fma_build_name(bool fma)
{
    return fma ? "fma" : "generic";
}

// ---- Our own exponential ------------------------------------------------------
//
// VELMAR_OWN_EXP (CMake: the platform has no _expl, _coshl and _sinhl and
// the build takes the library's own, lib/exp): _cchshl and the batch
// exponentials run our correctly rounded e^x, cosh x and sinh x and their
// fast paths.  Otherwise they call _expl, _coshl and _sinhl, the
// platform's or the forwards to the C library.
#if defined(VELMAR_OWN_EXP)
static constexpr bool OWN_EXP = true;
#else
static constexpr bool OWN_EXP = false;
#endif

// ---- Bit patterns ----------------------------------------------------------------

// The bits of x, as a constant expression (for the bit patterns of
// thresholds written as doubles).
constexpr std::uint64_t bits_of(double x)
{
    return __builtin_bit_cast(std::uint64_t, x);
}

// The double whose bits are u.
constexpr double of_bits(std::uint64_t u)
{
    return __builtin_bit_cast(double, u);
}

// 2^e for -1022 <= e <= 1023, from its bits.
constexpr double pow2(int e)
{
    return of_bits(static_cast<std::uint64_t>(e + 1023) << 52);
}

// The bits of +inf, above which lie those of the NaNs.
static constexpr std::uint64_t INF_BITS = bits_of(std::numeric_limits<double>::infinity());

// The bits of |x|.  Magnitudes that are not NaN order as these integers
// do, and a NaN's lies above INF_BITS.  Comparisons made on them are quiet
// on every target, whatever a compiler makes of the floating-point ones
// (some lower even the quiet comparisons to instructions that signal on a
// quiet NaN).
inline std::uint64_t abs_bits(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u & ~(std::uint64_t(1) << 63);
}

#endif  // VELMAR_MATH_CONFIG_H
