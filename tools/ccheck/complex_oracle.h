// SPDX-License-Identifier: MIT
// MPC as the oracle of the complex functions: the exact components of
// f(z) (to ORACLE_BITS bits, each part correctly rounded by MPC), the
// correctly rounded double in each mode, and the error of a double in ulps
// of the exact value (the ulp of its binade, 2^-1074 at least).  For the
// tests (tests/complex_test.cpp) and the long check (cc_check).
#ifndef VELMAR_COMPLEX_ORACLE_H
#define VELMAR_COMPLEX_ORACLE_H

#include <velmar/velmar_complex.h>

#include <mpc.h>
#include <mpfr.h>

#include <cfenv>
#include <cmath>
#include <complex>

namespace velmar_cx {

enum Fn { CCOS, CSIN, CTAN, CCOT, CCOSH, CSINH, CTANH, CCOTH, CEXP, FN_COUNT };

inline const char *const FN_NAMES[FN_COUNT] = {"ccos",  "csin",  "ctan",  "ccot", "ccosh",
                                               "csinh", "ctanh", "ccoth", "cexp"};

inline velmar_complex (*const FN_PTRS[FN_COUNT])(velmar_complex) = {
    velmar_ccos,  velmar_csin,  velmar_ctan,  velmar_ccot, velmar_ccosh,
    velmar_csinh, velmar_ctanh, velmar_ccoth, velmar_cexp};

// The hyperbolic twin of each function (ccos -> ccosh, ...), and whether it is
// trigonometric: the boxes are described for the hyperbolic argument X + iY,
// and the trigonometric function is called at z = Y - iX (iz = X + iY).
inline bool is_trig(Fn f) { return f <= CCOT; }

constexpr mpfr_prec_t ORACLE_BITS = 256;

// The exact value of f(x + iy) into re, im (set to the precision it needs).  Zero parts are exact zeros with the sign MPC gives.
// The precision adapts to the argument: a component of the form
// m (1 + c) with a tiny c (both parts of z tiny: c about |z|^2; Re tanh
// and coth for a large real part: c about e^-2|x|) needs c resolved to
// round correctly in the directed modes.
// To nearest such a c never decides (1 + c with |c| < 2^-200 is no
// midpoint), so exact(..., false) keeps ORACLE_BITS.
inline mpfr_prec_t oracle_bits(Fn f, double x, double y)
{
    double m = std::fmax(std::fabs(x), std::fabs(y));
    long p = ORACLE_BITS;
    if (m != 0.0 && m < 1.0)
        p += 2 * (-std::ilogb(m));
    double hx = f == CTAN || f == CCOT ? std::fabs(y) : std::fabs(x);
    if ((f == CTAN || f == CCOT || f == CTANH || f == CCOTH) && hx > 8.0)
        p += long(3.0 * std::fmin(hx, 1500.0));
    return p;
}

inline void exact(Fn f, double x, double y, mpfr_t re, mpfr_t im, bool directed = true)
{
    mpc_t z, w;
    mpfr_prec_t p = directed ? oracle_bits(f, x, y) : ORACLE_BITS;
    mpc_init2(z, 53);
    mpc_init2(w, f == CCOT || f == CCOTH ? 2 * p : p);
    mpfr_set_prec(re, mpfr_get_prec(mpc_realref(w)));
    mpfr_set_prec(im, mpfr_get_prec(mpc_imagref(w)));
    mpc_set_d_d(z, x, y, MPC_RNDNN);
    switch (f) {
    case CCOS: mpc_cos(w, z, MPC_RNDNN); break;
    case CSIN: mpc_sin(w, z, MPC_RNDNN); break;
    case CTAN: mpc_tan(w, z, MPC_RNDNN); break;
    case CCOSH: mpc_cosh(w, z, MPC_RNDNN); break;
    case CSINH: mpc_sinh(w, z, MPC_RNDNN); break;
    case CTANH: mpc_tanh(w, z, MPC_RNDNN); break;
    case CEXP: mpc_exp(w, z, MPC_RNDNN); break;
    case CCOT:
    case CCOTH:
        if (f == CCOT)
            mpc_tan(w, z, MPC_RNDNN);
        else
            mpc_tanh(w, z, MPC_RNDNN);
        mpc_ui_div(w, 1, w, MPC_RNDNN);
        break;
    default: break;
    }
    mpfr_set(re, mpc_realref(w), MPFR_RNDN);
    mpfr_set(im, mpc_imagref(w), MPFR_RNDN);
    mpc_clear(z);
    mpc_clear(w);
}

inline mpfr_rnd_t mpfr_mode(int fe_mode)
{
    switch (fe_mode) {
    case FE_UPWARD: return MPFR_RNDU;
    case FE_DOWNWARD: return MPFR_RNDD;
    case FE_TOWARDZERO: return MPFR_RNDZ;
    default: return MPFR_RNDN;
    }
}

// The exact value rounded to a double in a mode, subnormals and overflow
// included.
inline double rounded(const mpfr_t v, int fe_mode)
{
    mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_t t;
    mpfr_init2(t, 53);
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_rnd_t r = mpfr_mode(fe_mode);
    int inex = mpfr_set(t, v, r);
    inex = mpfr_check_range(t, inex, r);
    mpfr_subnormalize(t, inex, r);
    double d = mpfr_get_d(t, r);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    mpfr_clear(t);
    return d;
}

// |got - v| in ulps of v (the ulp of v's binade, at least 2^-1074); 0 for
// equal zeros, infinity where got is infinite or NaN and v is not that.
inline double ulp_error(double got, const mpfr_t v, int fe_mode)
{
    if (std::isnan(got))
        return INFINITY;
    if (mpfr_zero_p(v))
        return got == 0.0 ? 0.0 : INFINITY;
    if (std::isinf(got) || (mpfr_regular_p(v) && mpfr_get_exp(v) > 1024))
        return rounded(v, fe_mode) == got ? 0.0 : INFINITY;
    mpfr_t d;
    mpfr_init2(d, mpfr_get_prec(v) + 64);
    mpfr_set_d(d, got, MPFR_RNDN);
    mpfr_sub(d, d, v, MPFR_RNDN);
    long e = mpfr_get_exp(v) - 1;  // v in [2^e, 2^(e+1))
    if (e < -1022)
        e = -1022;
    mpfr_mul_2si(d, d, 52 - e, MPFR_RNDN);
    double err = std::fabs(mpfr_get_d(d, MPFR_RNDN));
    mpfr_clear(d);
    return err;
}

// Whether got is within 1 ulp of v: below 1 ulp, or v correctly rounded
// (whose error, for a v just inside a binade's end or far below 2^-1074,
// can round to 1).
inline bool within_one_ulp(double got, const mpfr_t v, int fe_mode, double err)
{
    return err < 1.0 || got == rounded(v, fe_mode);
}

}  // namespace velmar_cx

#endif
