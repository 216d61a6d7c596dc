// SPDX-License-Identifier: MIT
// The library's private declarations: what one layer of lib/ calls in
// another, and what the tests, benchmarks and fuzz target reach beyond the
// public interface.  Hidden: nothing here is exported.  C++ only.
#ifndef VELMAR_INTERNAL_H
#define VELMAR_INTERNAL_H

#include <velmar/velmar_subrl.h>

#include <cstddef>

#define VELMAR_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

// ---- The builds the loader bound, for velmar_paths -----------------------

// "fma" or "generic": the build _cchshl, _redupil and _ctansl run.
VELMAR_HIDDEN const char *velmar_kernels_build(void);
// "avx512", "avx2", "neon" or "scalar": the path the batch kernels run.
VELMAR_HIDDEN const char *velmar_batch_build(void);
// The same names for velmar_exp_n, velmar_cosh_n and velmar_sinh_n
// ("scalar" where _expl, _coshl and _sinhl are not the library's own).
VELMAR_HIDDEN const char *velmar_batch_exp_build(void);
// "fma" or "generic" for our own _expl, _coshl and _sinhl, "libc" for the
// forwards to the C library.
VELMAR_HIDDEN const char *velmar_exp_build(void);

// ---- The exponential family, for the kernels and the tests ---------------

// Our own e^x, cosh x and sinh x in the build without fma (Dekker's
// product), whatever the processor has: the same bits as _expl, _coshl and
// _sinhl.  Only where the library's own functions are built
// (VELMAR_OWN_EXP).
VELMAR_HIDDEN double velmar_exp_nofma(double x);
VELMAR_HIDDEN double velmar_cosh_nofma(double x);
VELMAR_HIDDEN double velmar_sinh_nofma(double x);

// ---- The vector paths of the batch kernels -------------------------------

// Each path callable on its own: for the tests, which run every path the
// processor has against the scalar kernels.
struct velmar_batch_path {
    const char *name;  /* "avx512", "avx2", "neon" or "scalar" */
    bool (*available)(void);
    void (*cchshl_n)(size_t n, const double *x, double *c, double *s);
    void (*redupil_n)(size_t n, const double *x, double *r);
    void (*ctansl_n)(size_t n, const velmar_complex *z, double *d);
    void (*exp_n)(size_t n, const double *x, double *y);
    void (*cosh_n)(size_t n, const double *x, double *y);
    void (*sinh_n)(size_t n, const double *x, double *y);
};

/* All paths built into the library, widest first; *count gets their number. */
VELMAR_HIDDEN const struct velmar_batch_path *velmar_batch_paths(size_t *count);

}  // extern "C"

// e = _expl(x) and ei = 0.5 / e, each rounded once in the current mode,
// with the flags and errno of _expl(x) and of that division (returned in
// registers): the exponential of lib/exp for _cchshl, called directly
// (no dispatch through the loader).  Only where the library's own
// correctly rounded functions are built (VELMAR_OWN_EXP).  The _fma build
// needs the fused multiply-add instruction; without VELMAR_FMA_DISPATCH
// there is the one build, velmar_exp_half_recip.
struct velmar_exp_pair {
    double e, ei;
};

// e^x = (h + l) 2^e, unrounded, for the complex functions: for finite |x|
// <= 746, h + l within a relative 2^-72.2 of e^x 2^-e (h in [0.9993,
// 2.0007], |l| < 2^-23.9 h; below 2^-54 in magnitude h = 1, l = x).  The
// same bits on every processor and build; raises inexact at most, never
// touches errno.  Not defined for NaN, infinities or |x| > 746.  Built in
// every configuration (lib/exp/velmar_exp_dd.cpp).
struct velmar_dd_exp {
    double h, l;
    int e;
};
VELMAR_HIDDEN velmar_dd_exp velmar_exp_dd(double x);

#if defined(VELMAR_FMA_DISPATCH)
VELMAR_HIDDEN velmar_exp_pair velmar_exp_half_recip_fma(double x);
VELMAR_HIDDEN velmar_exp_pair velmar_exp_half_recip_generic(double x);
#else
VELMAR_HIDDEN velmar_exp_pair velmar_exp_half_recip(double x);
#endif

// ---- Reduction by pi/2 and sin, cos as double-doubles (lib/trig) --------

// x = q pi/2 + (h + l) for every finite double x: q = k modulo 4 (0..3)
// for the k removed, |h + l| <= pi/4 (1 + 2^-30), |l| <= ulp(h); relative
// error of h + l: 2^-103.0 the largest found, not machine-checked
// (trig/velmar_trig.h).  Non-finite x gives NaN.  Every build gives the
// same bits below 2^22, and to nearest above.
struct velmar_rem_pio2_t {
    double h, l;
    int q;
};
VELMAR_HIDDEN velmar_rem_pio2_t velmar_rem_pio2(double x);

// sin x = sh + sl and cos x = ch + cl for every finite double x, |sl| <=
// ulp(sh), |cl| <= ulp(ch), each with a relative error of at most 2^-98 in
// every rounding mode (largest found 2^-101.7; trig/velmar_trig.h says
// which parts are machine-checked); no flag but inexact, errno untouched.
// The same bits in both builds to nearest.  |x| below 2^-26: sh = x, ch =
// 1, sl = -x^3/6 (-x 2^-120 below 2^-300, 0 below 2^-900 and for
// subnormal x), cl = -x^2/2 (-2^-1000 below 2^-500, 0 for x = 0).
// Non-finite x gives NaN.
struct velmar_sincos_t {
    double sh, sl, ch, cl;
};
VELMAR_HIDDEN velmar_sincos_t velmar_sincos_dd(double x);

// The same in the build without fma (Dekker's product), whatever the
// processor has.
VELMAR_HIDDEN velmar_rem_pio2_t velmar_rem_pio2_nofma(double x);
VELMAR_HIDDEN velmar_sincos_t velmar_sincos_dd_nofma(double x);

#endif  // VELMAR_INTERNAL_H
