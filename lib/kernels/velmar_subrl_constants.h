// SPDX-License-Identifier: MIT
// The constants of the reduction modulo pi and of the tan/cot series that
// the scalar kernels (lib/kernels) and the batch kernels
// (velmar_batch.cpp) share, so that the two cannot drift apart.  Private
// to the library.
#ifndef VELMAR_SUBRL_CONSTANTS_H
#define VELMAR_SUBRL_CONSTANTS_H

// pi in three pieces for the reduction.  DP1 is the double nearest pi; the
// sum DP1 + DP2 + DP3 falls short of pi by about 1.2229800505636490e-16.
static constexpr double DP1 = 0x1.921fb54442d18p+1;     // 3.141592653589793
static constexpr double DP2 = 0x1.898cc51701b84p-63;    // 1.6667485837041758e-19
static constexpr double DP3 = 0x1.48127044533e6p-129;   // 1.883041077660785e-39

// A term is negligible once its quotient by the sum is at most this.
static constexpr double SERIES_EPS = 0x1.df1e193d51e95p-127;  // 1.1e-38

// SERIES_EPS less and more a relative 2^-48, rounded outwards, and the
// least sum whose products by them are still normal numbers.
static constexpr double SERIES_EPS_BELOW = 0x1.df1e193d51e77p-127;  // 1.0999999999999961e-38
static constexpr double SERIES_EPS_ABOVE = 0x1.df1e193d51eb3p-127;  // 1.100000000000004e-38
static constexpr double SERIES_MIN_SUM = 0x1p-894;                  // 7.571533991467358e-270

// 172! is the first factorial beyond binary64: pass 43 reaches it.
static constexpr int MAX_PASSES = 43;

// Above this |Im z| the powers of Y = (2 Im z)^2 overflow before the
// series ends.  A running product of k factors is within a factor
// (1 +- 2^-52)^k of the exact power in any rounding mode, far inside the
// margins here.  For 2|Im z| <= 66, Y^84 <= 66^168 = 2^1015.4 is finite:
// only Y^85 and Y^86 of pass 43 can overflow.  Above it Y^85 >= 66^170 =
// 2^1027.6 overflows in every rounding mode, and no term up to k = 85 is
// negligible there (the 85th is still above 1e-27 of the sum), so the
// series always meets that overflow and ends in the fallback.
static constexpr double SERIES_MAX_IM = 0x1.08p+5;  // 33

// The reduced real part r of the series satisfies |r| <= pi/2 and a little
// for every real part that is not huge; below this bound on r^2 no power of
// r^2 up to the 86th can overflow.
static constexpr double REDUCED_SQ_MAX = 0x1p+2;  // 4

#endif  // VELMAR_SUBRL_CONSTANTS_H
