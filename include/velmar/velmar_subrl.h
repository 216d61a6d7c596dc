// SPDX-License-Identifier: MIT
/*
 * Velmar libm: binary64 kernels of the complex functions.
 *
 * Callable from C (the complex argument is a double _Complex) and from C++
 * (a std::complex<double>); both are two doubles, real part first, passed
 * by value, so the two declarations name the same function.
 *
 * The kernels hold no state, allocate nothing, are reentrant and thread-safe
 * (any number of threads may call any function at once), and report no
 * errors: NaNs, infinities and signed zeros pass through the arithmetic.
 * They never read or change errno, the rounding mode or the trap settings;
 * errno is set only by the exponential and hyperbolic functions _cchshl
 * calls.  No quiet NaN raises invalid.  The flags each kernel raises are
 * listed in docs/exceptions.md.
 */
#ifndef VELMAR_SUBRL_H
#define VELMAR_SUBRL_H

/*
 * The kernels are the library's interface: the shared library is built with
 * hidden visibility and exports only what is marked VELMAR_API.
 */
#if defined(__GNUC__)
#define VELMAR_API __attribute__((visibility("default")))
#else
#define VELMAR_API
#endif

#include <stddef.h>

#ifdef __cplusplus
#include <complex>
typedef std::complex<double> velmar_complex;
extern "C" {
#else
typedef double _Complex velmar_complex;
#endif

/*
 * The error bounds of the kernels are proven region by region, for
 * rounding to nearest: docs/accuracy.md has them beside the largest errors
 * a search against MPFR found, docs/accuracy.md#how-the-bounds-are-proven their derivation.
 */

/*
 * cosh x into *c and sinh x into *s.  c and s must be valid; when they are
 * the same object it ends up holding sinh x for |x| <= 0.5 and cosh x above.
 * |x| <= 0.5: the platform's cosh and sinh.  Otherwise one exponential of x
 * itself, e = e^x and ei = 0.5/e, give e/2 +- ei; above 709.78, where e^x
 * overflows, both come from e^(x/2), and they are +inf only beyond
 * 710.4759, where cosh x overflows.  For x < -0.5 the quotient 0.5/e^x
 * carries the result, so the results for -x are no mirror of those for x.
 * Accuracy: docs/accuracy.md, the rows of _cchshl.
 * NaN -> NaN, NaN; +inf -> +inf, +inf; -inf -> +inf, -inf (division-by-zero
 * flag); x = -0 -> 1, -0.  Overflow beyond |x| = 710.4759, division by
 * zero where e^x is 0, underflow where e^x or e^-x is subnormal.
 */
VELMAR_API void _cchshl(double x, double *c, double *s);

/*
 * x - n*pi, removed in three fused steps as x - n*(DP1 + DP2 + DP3), DP1
 * the double nearest pi.  The multiple n is the double quotient x/DP1
 * rounded half away from zero, as trunc(x/DP1 + 0.5) (- 0.5 for a negative
 * quotient) with each operation rounded.  Near the halfway points
 * (k + 1/2)pi it can be the other neighbour of x/pi: 1.5707963267948966
 * (DP1/2) gets 1 and 4.71238898038469 gets 2, though x/pi is below 1/2 and
 * 3/2, and a quotient of +-0.49999999999999994 gets +-1.  From 2^52 to 2^53 the
 * quotient is whole and an odd one gets one more; from 2^53 on n is the
 * quotient as it stands.  The three constants fall short of pi by
 * 1.2229800505636490e-16, so against x - n*pi the result is high by about
 * n*1.22e-16 for n > 0 and low for n < 0 (3.0 -> 3 - DP1, 4 ulp above the
 * double nearest 3 - pi).
 * Result within about +-pi/2 for moderate x, +-3pi/4 below 2^52 pi and
 * +-3pi/2 below 2^53 pi; from there it reaches +-1610.1 below 2^63 pi and
 * grows with x beyond.
 * Accuracy: docs/accuracy.md, the rows of _redupil.
 * +-0 -> +-0, +-inf -> +-inf, NaN -> NaN.  Raises nothing but inexact,
 * and underflow for |x| below about 7e-308.
 */
VELMAR_API double _redupil(double x);

/*
 * The power series of cosh(2|Im z|) - cos r, r = _redupil(2|Re z|):
 * cosh(2 Im z) + cos(2 Re z) (tan denominator) when the removed multiple n
 * of pi is odd, cosh(2 Im z) - cos(2 Re z) (cot denominator) when it is
 * even.  Depends only on |Re z| and |Im z|.  z = 0 -> +0; NaN in either
 * part -> NaN; infinite real part -> NaN; infinite imaginary part with
 * finite real part -> +inf.  Finite up to |Im z| of about 355.2 (where
 * cosh(2 Im z) overflows).
 * Against the true denominator r keeps the shortfall of the reduction:
 * near the tan poles (2k+1)pi/2 and the cot poles k*pi, k != 0, the
 * relative error grows like |n|*1.22e-16/|z - pole| and is about 1 at the
 * pole (z = 1.5707963267948966 gives 1.389e-38 where the denominator is
 * 7.5e-33).  Beyond |Re z| of about 1.4e16 the reduced value leaves
 * [-3pi/2, 3pi/2], and finite arguments give NaN (1e18 -> NaN) and negative
 * values; +inf comes only where 2|Im z| exceeds 710.4759 and cosh(2 Im z)
 * overflows, as for any real part.  2 (sinh^2 Im z + cos^2 Re z), or sin^2
 * for cot, with the C library's functions, is the better choice for those
 * arguments.
 * Accuracy: docs/accuracy.md, the rows of _ctansl.
 * Raises no division by zero, and invalid and overflow only for an
 * infinite or huge (about 3e17 and up) real part or |Im z| >= 2^1023;
 * underflow where a power of the square of a small part is below the
 * normal range.
 */
VELMAR_API double _ctansl(velmar_complex z);

/*
 * The batch kernels: the kernels above on n elements at once, element i
 * bit for bit what the scalar kernel gives for element i, in every rounding
 * mode, raising no flag the n scalar calls would not raise.
 *   velmar_cchshl_n:  _cchshl(x[i], &c[i], &s[i]);
 *   velmar_redupil_n: r[i] = _redupil(x[i]);
 *   velmar_ctansl_n:  d[i] = _ctansl(z[i]).
 * An output array may be its input array (c == x or s == x; r == x;
 * d == (double *)z, the results then fill the front half of the array);
 * c == s leaves what _cchshl leaves with one place for both (sinh x for
 * |x| <= 0.5, cosh x beyond); no other overlap is allowed.  n = 0 does
 * nothing and touches no pointer.  They hold no state and allocate
 * nothing.  On x86-64 the widest path the processor runs is bound at load
 * time (AVX-512F, AVX2 with FMA, or a loop of scalar calls); on AArch64
 * they use NEON; elsewhere, and in builds without the load-time choice,
 * they are a loop of scalar calls.
 */
VELMAR_API void velmar_cchshl_n(size_t n, const double *x, double *c, double *s);
VELMAR_API void velmar_redupil_n(size_t n, const double *x, double *r);
VELMAR_API void velmar_ctansl_n(size_t n, const velmar_complex *z, double *d);

/*
 * Which build of each part the loader bound in this process, as one line
 * of "part: build" pairs, e.g. "batch: avx512, kernels: fma, exp/cosh/sinh: fma":
 *   batch          the batch kernels' path: avx512 (AVX-512F), avx2 (AVX2
 *                  with FMA), neon, or scalar (a loop of scalar calls);
 *   kernels        _cchshl, _redupil, _ctansl: fma (built for the fused
 *                  multiply-add instruction) or generic;
 *   exp/cosh/sinh  _expl, _coshl, _sinhl: fma or generic (our own), libc
 *                  (forwards to the C library) or platform (the platform's).
 *   batch exp/cosh/sinh  velmar_exp_n, velmar_cosh_n, velmar_sinh_n: the
 *                  batch path's name, or scalar where _expl, _coshl and
 *                  _sinhl are not the library's own.
 * Every build gives the same bits; the line tells only which code runs.
 * More parts may be added to the end.  The string is static; never free it.
 */
VELMAR_API const char *velmar_paths(void);

/*
 * e^x, cosh x and sinh x over arrays: y[i] bit for bit _expl(x[i])
 * (_coshl, _sinhl) in every rounding mode, with the same aliasing (y == x
 * allowed, no other overlap), n = 0, state and path choice as the batch
 * kernels above.  Each vector of elements runs the fast path of the scalar
 * function with its rounding test, made in the current mode, on all its
 * lanes at once; the elements that fail the test, and the rare ones (NaN,
 * infinities, |x| above 708.25, and below 2^-12 for e^x, 2^-26 for cosh
 * and sinh), go to the scalar function.  A call raises exactly the flags
 * its n scalar calls would raise, and sets errno to ERANGE only where one
 * of them would.  Where _expl, _coshl and _sinhl are not the library's own
 * (a platform that has them, or the C library's forwards) these are loops
 * of scalar calls.
 */
VELMAR_API void velmar_exp_n(size_t n, const double *x, double *y);
VELMAR_API void velmar_cosh_n(size_t n, const double *x, double *y);
VELMAR_API void velmar_sinh_n(size_t n, const double *x, double *y);

/*
 * The binary64 e^x, cosh x and sinh x under the names the kernels call.
 * Where the platform has none, the library's own: correctly rounded in
 * each of the four rounding modes, the same bits on every machine (or,
 * in a build with -DVELMAR_PLATFORM_FUNCTIONS=libc, forwards to the C
 * library's exp, cosh and sinh).  Flags and errno as C99 Annex F: overflow
 * raises FE_OVERFLOW and sets ERANGE; an inexact result tiny before
 * rounding (below 2^-1022 in magnitude, even where it rounds to
 * +-2^-1022) raises FE_UNDERFLOW and sets ERANGE.
 */
VELMAR_API double _expl(double x);
VELMAR_API double _coshl(double x);
VELMAR_API double _sinhl(double x);

/*
 * The same three under the library's prefix: velmar_exp(x) is _expl(x),
 * velmar_cosh(x) _coshl(x), velmar_sinh(x) _sinhl(x), the same bits,
 * flags and errno in every rounding mode and every build.
 */
VELMAR_API double velmar_exp(double x);
VELMAR_API double velmar_cosh(double x);
VELMAR_API double velmar_sinh(double x);

/*
 * The version of the library loaded at run time, "MAJOR.MINOR.PATCH"
 * (<velmar/velmar_version.h> has the version of the headers compiled
 * against, as macros).  The string is static; never free it.
 */
VELMAR_API const char *velmar_version(void);

#ifdef __cplusplus
}
#endif

#endif /* VELMAR_SUBRL_H */
