// SPDX-License-Identifier: MIT
// The hand-chosen constants of our correctly rounded e^x, cosh x and
// sinh x: the error bounds of the rounding tests and the limits of the
// paths' ranges, each once, as a double; where the code tests a limit on
// the bits of |x|, those bits are derived from the double (bits_of).  The
// generated constants (tables, polynomial coefficients, the reduction
// steps) are in velmar_exp_tables.h.  Private to the library; the proofs
// read these by name.
#ifndef VELMAR_EXP_CONSTANTS_H
#define VELMAR_EXP_CONSTANTS_H

#include "exp/velmar_exp_tables.h"
#include "internal/math_config.h"

#include <cstdint>

namespace velmar_exp_fast {

using namespace velmar_exp_tables;


// ---- Error bounds of the rounding tests ----------------------------------

// The fast path of e^x, at the unit scale of its result (exp_fast):
// 0x1.04p-62, not 2^-62, for the build without fma, whose roundings in a
// directed mode reach beyond 2^-62 (proofs/exp_fast_nofma.gappa proves
// 0x1.04p-62); both builds and the batch lanes test with it.
static constexpr double EPS_FAST_EXP = 0x1.04p-62;  // 2.202285662861181e-19 (2^-61.98)
// The short fast paths of cosh and sinh, at the unit scale of their
// results (hyp_fast, cosh_poly and sinh_poly; each is proved by the script
// its comment names).
static constexpr double EPS_FAST_HYP = 0x1.6a09e667f3bcdp-61;  // 6.133173666733497e-19 (2^-60.5)
static constexpr double EPS_COSH_POLY = 0x1p-64;  // 5.4210108624275222e-20
static constexpr double EPS_SINH_POLY = 0x1p-66;  // 1.3552527156068805e-20 (relative)
// The middle paths, absolute at the unit scale of their double-double
// results (exp_middle, hyp_middle).
static constexpr double EPS_EXP = 0x1p-70;         // 8.4703294725430034e-22
static constexpr double EPS_HYP = 0x1p-69;         // 1.6940658945086007e-21
static constexpr double EPS_SINH_SMALL = 0x1p-74;  // 5.2939559203393771e-23

// ---- Limits of the paths ----------------------------------------------------

// Below these magnitudes the functions are 1 + x, 1 + x^2/2 and x + x^3/6
// with the last term under half an ulp; e^x has a path of its own up to
// HYP_TINY.  From HYP_TINY on, cosh x and sinh x take their polynomials.
static constexpr double EXP_TINY = 0x1p-54;   // 5.5511151231257827e-17
static constexpr double HYP_TINY = 0x1p-26;   // 1.4901161193847656e-08
// sinh x takes its own polynomial below SINH_SMALL on the middle path,
// cosh x and sinh x their own series below HYP_SERIES on the accurate path.
static constexpr double SINH_SMALL = 0x1p-5;  // 0.03125
static constexpr double HYP_SERIES = 0x1p-1;  // 0.5
// e^x stays normal above EXP_NORMAL_ARG, so the middle path serves there.
static constexpr double EXP_NORMAL_ARG = -0x1.622p+9;  // -708.25
// Beyond HYP_ONE_SIDED, e^-2|x| < 2^-132: cosh and sinh are e^|x|/2 on the
// accurate path.
static constexpr double HYP_ONE_SIDED = 0x1.7p+5;  // 46
// Beyond HYP_FAST_ONE_SIDED, e^-2|x| < 2^-115 adds nothing the fast and
// middle paths can see: cosh x and +-sinh x are e^|x|/2 from the path of
// e^x (its bound covers the difference).
static constexpr double HYP_FAST_ONE_SIDED = 0x1.4p+5;  // 40
// The short fast path of e^x serves FAST_EXP_MIN <= |x| <= FAST_EXP_MAX
// (708.25 and the doubles that share its upper 32 bits), those of cosh x
// and sinh x FAST_HYP_MIN <= |x| <= FAST_MAX (below, down to HYP_TINY,
// their polynomials; beyond HYP_FAST_ONE_SIDED the path of e^x).
static constexpr double FAST_EXP_MIN = 0x1p-12;  // 0.000244140625
static constexpr double FAST_EXP_MAX = 0x1.62200ffffffffp+9;  // 708.25048828124989
static constexpr double FAST_HYP_MIN = 0x1p-1;  // 0.5
static constexpr double FAST_MAX = 0x1.622p+9;  // 708.25

// The same limits as the bits of |x|, for the tests on them.
static constexpr std::uint64_t HYP_TINY_BITS = bits_of(HYP_TINY);
static constexpr std::uint64_t FAST_EXP_MIN_BITS = bits_of(FAST_EXP_MIN);
static constexpr std::uint64_t FAST_EXP_MAX_BITS = bits_of(FAST_EXP_MAX);
static constexpr std::uint64_t FAST_HYP_MIN_BITS = bits_of(FAST_HYP_MIN);
static constexpr std::uint64_t FAST_ONE_SIDED_BITS = bits_of(HYP_FAST_ONE_SIDED);
static constexpr std::uint64_t FAST_MAX_BITS = bits_of(FAST_MAX);
// The bits of FAST_SHIFT: those of x FAST_INV_L + FAST_SHIFT shifted by 12
// exceed its own by E, for k = 4096 E + 64 i + j.
static constexpr std::uint64_t FAST_SHIFT_BITS = bits_of(FAST_SHIFT);

// exp_fast's range is tested on the upper 32 bits of |x| alone.
static_assert((FAST_EXP_MAX_BITS & 0xffffffffu) == 0xffffffffu &&
                  (FAST_EXP_MIN_BITS & 0xffffffffu) == 0,
              "the range of exp_fast is tested on the upper 32 bits of |x|");

}  // namespace velmar_exp_fast

#endif  // VELMAR_EXP_CONSTANTS_H
