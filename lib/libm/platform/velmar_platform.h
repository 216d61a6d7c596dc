// SPDX-License-Identifier: MIT
/*
 * The binary64 exponential and hyperbolic functions under the entry names
 * the complex kernels call.  Either the platform's own, or, where the
 * platform has none, our correctly rounded ones (velmar_platform.cpp) or
 * the forwards to the C library (velmar_platform_libc.cpp).
 */
#ifndef VELMAR_PLATFORM_H
#define VELMAR_PLATFORM_H

#ifdef __cplusplus
extern "C" {
#endif

double _expl(double x);
double _coshl(double x);
double _sinhl(double x);

#ifdef __cplusplus
}
#endif

#endif /* VELMAR_PLATFORM_H */
