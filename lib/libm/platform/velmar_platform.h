// SPDX-License-Identifier: MIT
/*
 * The binary64 exponential and hyperbolic functions under the entry names
 * the complex kernels call.  Either the platform's own, or the forwards in
 * velmar_platform.cpp where the platform has none.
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
