// SPDX-License-Identifier: MIT
/*
 * Velmar libm: binary64 kernels of the complex functions.
 *
 * Callable from C (the complex argument is a double _Complex) and from C++
 * (a std::complex<double>); both are two doubles, real part first, passed
 * by value, so the two declarations name the same function.
 *
 * The kernels hold no state, allocate nothing, are reentrant, and report no
 * errors: NaNs, infinities and signed zeros pass through the arithmetic.
 * They never read or change errno, the rounding mode or the trap settings;
 * errno is set only by the exponential and hyperbolic functions _cchshl
 * calls.  No quiet NaN raises invalid.  The flags each kernel raises are
 * listed in the README ("Exceptions and errno").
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

#ifdef __cplusplus
#include <complex>
typedef std::complex<double> velmar_complex;
extern "C" {
#else
typedef double _Complex velmar_complex;
#endif

/*
 * cosh x into *c and sinh x into *s.  c and s must be valid; when they are
 * the same object it ends up holding sinh x for |x| <= 0.5 and cosh x above.
 * |x| <= 0.5: the platform's cosh and sinh.  Otherwise one exponential:
 * (e^x +- e^-x)/2, within about 2.5 ulp up to |x| = 20 and 4 ulp beyond;
 * below -708.4, where e^x is subnormal, within 10 ulp.  Above 709.78
 * (where e^x overflows) within 2 ulp, +inf only beyond 710.4759 where
 * cosh overflows.
 * NaN -> NaN, NaN; +inf -> +inf, +inf; -inf -> +inf, -inf (division-by-zero
 * flag); x = -0 -> 1, -0.  Overflow beyond |x| = 710.4759, division by
 * zero where e^x is 0, underflow where e^x or e^-x is subnormal.
 */
VELMAR_API void _cchshl(double x, double *c, double *s);

/*
 * x - n*pi, n the quotient x/pi rounded half away from zero (for |x/pi|
 * below 2^52, bar +-0.49999999999999994 which get +-1), removed in three
 * fused steps with pi split into three constants whose sum falls short of
 * pi by about 1.22e-16, so the result is low by about n*1.22e-16.
 * Result within about +-pi/2 for moderate x; for |x/pi| from 2^52 up the
 * multiple is the rounded quotient itself, and the result may reach +-1609.
 * +-0 -> +-0, +-inf -> +-inf, NaN -> NaN.  Raises nothing but inexact,
 * and underflow for |x| below about 7e-308.
 */
VELMAR_API double _redupil(double x);

/*
 * The power series of cosh(2|Im z|) - cos r, r = _redupil(2|Re z|):
 * cosh(2 Im z) + cos(2 Re z) (tan denominator) when the removed multiple
 * of pi is odd, cosh(2 Im z) - cos(2 Re z) (cot denominator) when it is
 * even, accurate where the direct formula cancels.  Depends only on |Re z|
 * and |Im z|.  z = 0 -> +0; NaN in either part -> NaN; infinite real part
 * -> NaN; infinite imaginary part with finite real part -> +inf.  Finite
 * up to |Im z| of about 355.2 (where cosh(2 Im z) overflows).  Within a
 * few ulp of cosh(2|Im z|) - cos r for |Im z| <= 1 and above 34, within
 * 40 ulp between, where rounding builds up over the passes.  No useful
 * accuracy for |Re z| above about 1.4e16.  Raises no division by zero, and
 * invalid and overflow only for an infinite or huge (about 3e17 and up)
 * real part or |Im z| >= 2^1023; underflow where a power of the square of a
 * small part is below the normal range.
 */
VELMAR_API double _ctansl(velmar_complex z);

#ifdef __cplusplus
}
#endif

#endif /* VELMAR_SUBRL_H */
