// SPDX-License-Identifier: MIT
// The exponential of velmar_platform.cpp for the kernels of this library,
// called directly (hidden, no dispatch through the loader): e^x with 0.5
// divided by it, as _cchshl needs them.  Only where the library's own
// correctly rounded functions are built (VELMAR_OWN_EXP).
#ifndef VELMAR_EXP_CORE_H
#define VELMAR_EXP_CORE_H

// e = _expl(x) and ei = 0.5 / e, each rounded once in the current mode,
// with the flags and errno of _expl(x) and of that division (returned in
// registers).  The _fma build needs the fused multiply-add instruction;
// without VELMAR_FMA_DISPATCH there is the one build, velmar_exp_half_recip.
struct velmar_exp_pair {
    double e, ei;
};

#if defined(VELMAR_FMA_DISPATCH)
__attribute__((visibility("hidden"))) velmar_exp_pair velmar_exp_half_recip_fma(double x);
__attribute__((visibility("hidden"))) velmar_exp_pair velmar_exp_half_recip_generic(double x);
#else
__attribute__((visibility("hidden"))) velmar_exp_pair velmar_exp_half_recip(double x);
#endif

#endif  // VELMAR_EXP_CORE_H
