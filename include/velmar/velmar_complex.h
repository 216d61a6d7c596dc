// SPDX-License-Identifier: MIT
/*
 * Velmar libm: the binary64 complex trigonometric and hyperbolic functions
 * and the complex exponential.
 *
 * Callable from C (double _Complex) and C++ (std::complex<double>), one C
 * symbol each, exactly as the kernels of <velmar/velmar_subrl.h>.
 *
 * Accuracy: each component of the result is rounded once, in the current
 * rounding mode, from a double-double evaluation (sin and cos with an
 * accurate reduction by pi/2 for every double, one double-double e^x for
 * cosh and sinh); docs/complex.md gives the error bound and the largest
 * errors found against MPC for each function.  No intermediate result
 * overflows where the component is finite (ccosh(710 + 0.1i) is finite),
 * and subnormal components are rounded once at their own exponent.
 *
 * Special values follow C11 Annex G (G.6.2.4 ccosh, G.6.2.5 csinh,
 * G.6.2.6 ctanh, G.6.3.1 cexp); ccos z = ccosh(iz), csin z = -i csinh(iz),
 * ctan z = -i ctanh(iz), ccot z = i ccoth(iz); ccoth follows the rules of
 * 1/ctanh (ccoth(+-0 +- 0i) is the pole: an infinite real part and
 * divide-by-zero).  f(conj z) = conj f(z) for all nine, f(-z) = -f(z) for
 * the odd ones and f(-z) = f(z) for ccos and ccosh, bit for bit.
 *
 * Flags: invalid only where Annex G names it, divide-by-zero only at the
 * poles of ccot and ccoth, overflow exactly when a finite argument gives
 * an infinite component, underflow only with a tiny inexact component.
 * errno: ERANGE on overflow and on underflow of a component, set after
 * the final rounding; otherwise errno is left alone.
 */
#ifndef VELMAR_COMPLEX_H
#define VELMAR_COMPLEX_H

#include <velmar/velmar_subrl.h>

#ifdef __cplusplus
/* The result is a std::complex<double> in C++: two doubles, real part
 * first, returned as a double _Complex is (tests/c_abi_test.c holds
 * it on every target built), which Clang cannot know. */
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" {
#endif

VELMAR_API velmar_complex velmar_ccos(velmar_complex z);
VELMAR_API velmar_complex velmar_csin(velmar_complex z);
VELMAR_API velmar_complex velmar_ctan(velmar_complex z);
VELMAR_API velmar_complex velmar_ccot(velmar_complex z);
VELMAR_API velmar_complex velmar_ccosh(velmar_complex z);
VELMAR_API velmar_complex velmar_csinh(velmar_complex z);
VELMAR_API velmar_complex velmar_ctanh(velmar_complex z);
VELMAR_API velmar_complex velmar_ccoth(velmar_complex z);
VELMAR_API velmar_complex velmar_cexp(velmar_complex z);

#ifdef __cplusplus
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#endif

#endif /* VELMAR_COMPLEX_H */
