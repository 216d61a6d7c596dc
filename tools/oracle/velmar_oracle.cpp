// SPDX-License-Identifier: MIT
// Exact values in MPFR and the error of binary64 results against them.

#include "velmar_oracle.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace velmar_oracle {

namespace {

// The reduction's three pieces of pi, the same bit patterns as in the
// kernel's source (0x400921FB54442D18, 0x3C0898CC51701B84,
// 0x37E48127044533E6).
constexpr double DP1 = 0x1.921fb54442d18p+1;    // 3.141592653589793
constexpr double DP2 = 0x1.898cc51701b84p-63;   // 1.6667485837041758e-19
constexpr double DP3 = 0x1.48127044533e6p-129;  // 1.883041077660785e-39

constexpr double INF = std::numeric_limits<double>::infinity();

// A scratch value at the working precision, cleared on scope exit.
struct Temp {
    Temp() { mpfr_init2(v, PRECISION); }
    ~Temp() { mpfr_clear(v); }
    Temp(const Temp &) = delete;
    Temp &operator=(const Temp &) = delete;
    mpfr_t v;
};

// |computed - exact| scaled by 2^-k, for the three error measures.  The
// common cases of non-finite or zero values are settled first: an error of
// 0 when both sides agree, infinity when they do not.
bool settled(const mpfr_t exact, double computed, double &err)
{
    if (std::isnan(computed) || mpfr_nan_p(exact)) {
        err = INF;
        return true;
    }
    if (std::isinf(computed)) {
        err = (mpfr_get_d(exact, MPFR_RNDN) == computed) ? 0.0 : INF;
        return true;
    }
    if (mpfr_inf_p(exact)) {
        err = INF;
        return true;
    }
    if (mpfr_zero_p(exact)) {
        err = (computed == 0.0) ? 0.0 : INF;
        return true;
    }
    return false;
}

double scaled_difference(const mpfr_t exact, double computed, long k)
{
    Temp d;
    mpfr_sub_d(d.v, exact, computed, MPFR_RNDN);
    mpfr_abs(d.v, d.v, MPFR_RNDN);
    mpfr_mul_2si(d.v, d.v, -k, MPFR_RNDN);
    return mpfr_get_d(d.v, MPFR_RNDN);
}

}  // namespace

Exact::Exact() { mpfr_init2(v, PRECISION); }

Exact::~Exact() { mpfr_clear(v); }

double Exact::nearest() const { return mpfr_get_d(v, MPFR_RNDN); }

// The exact value lies in [2^(e-1), 2^e) with e = mpfr_get_exp; binary64
// numbers there are 2^(e-53) apart, subnormals 2^-1074, and the spacing of
// the top binade, 2^971, is kept beyond the largest double.
double Exact::ulps(double computed) const
{
    double err;
    if (settled(v, computed, err))
        return err;
    long e = mpfr_get_exp(v);
    long k = e - 53;
    if (k < -1074)
        k = -1074;
    if (k > 971)
        k = 971;
    return scaled_difference(v, computed, k);
}

double Exact::relative(double computed) const
{
    double err;
    if (settled(v, computed, err))
        return err;
    Temp d;
    mpfr_sub_d(d.v, v, computed, MPFR_RNDN);
    mpfr_div(d.v, d.v, v, MPFR_RNDN);
    mpfr_abs(d.v, d.v, MPFR_RNDN);
    return mpfr_get_d(d.v, MPFR_RNDN);
}

double Exact::absolute(double computed) const
{
    double err;
    if (settled(v, computed, err))
        return err;
    return scaled_difference(v, computed, 0);
}

// At 53 bits with the exponent range of binary64 (emin -1073 for the
// subnormals through mpfr_subnormalize), restored afterwards.
double correctly_rounded(Fn f, double x, int fe_mode)
{
    mpfr_rnd_t rnd = fe_mode == FE_UPWARD       ? MPFR_RNDU
                     : fe_mode == FE_DOWNWARD   ? MPFR_RNDD
                     : fe_mode == FE_TOWARDZERO ? MPFR_RNDZ
                                                : MPFR_RNDN;
    mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t a, y;
    mpfr_init2(a, 53);
    mpfr_init2(y, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    int inex = f == Fn::exp ? mpfr_exp(y, a, rnd)
               : f == Fn::cosh ? mpfr_cosh(y, a, rnd)
                               : mpfr_sinh(y, a, rnd);
    mpfr_subnormalize(y, inex, rnd);
    double d = mpfr_get_d(y, rnd);
    mpfr_clear(a);
    mpfr_clear(y);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return d;
}

void cosh_exact(Exact &e, double x)
{
    mpfr_set_d(e.v, x, MPFR_RNDN);
    mpfr_cosh(e.v, e.v, MPFR_RNDN);
}

void sinh_exact(Exact &e, double x)
{
    mpfr_set_d(e.v, x, MPFR_RNDN);
    mpfr_sinh(e.v, e.v, MPFR_RNDN);
}

void reduced_exact(Exact &e, double x, double n)
{
    mpfr_const_pi(e.v, MPFR_RNDN);
    mpfr_mul_d(e.v, e.v, n, MPFR_RNDN);
    mpfr_d_sub(e.v, x, e.v, MPFR_RNDN);
}

// DP1 + DP2 + DP3 spans 2^1 down to 2^-181: exact at the working precision.
void reduced_by_constants_exact(Exact &e, double x, double n)
{
    mpfr_set_d(e.v, DP1, MPFR_RNDN);
    mpfr_add_d(e.v, e.v, DP2, MPFR_RNDN);
    mpfr_add_d(e.v, e.v, DP3, MPFR_RNDN);
    mpfr_mul_d(e.v, e.v, n, MPFR_RNDN);
    mpfr_d_sub(e.v, x, e.v, MPFR_RNDN);
}

double multiple_removed(double x, double r)
{
    Temp q, pi;
    mpfr_set_d(q.v, x, MPFR_RNDN);
    mpfr_sub_d(q.v, q.v, r, MPFR_RNDN);
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_div(q.v, q.v, pi.v, MPFR_RNDN);
    mpfr_round(q.v, q.v);
    return mpfr_get_d(q.v, MPFR_RNDN);
}

// cosh 2y - cos r = 2 (sinh^2 y + sin^2 (r/2)), y = |im|.
void series_definition_exact(Exact &e, double im, double r)
{
    Temp s;
    mpfr_set_d(e.v, std::fabs(im), MPFR_RNDN);
    mpfr_sinh(e.v, e.v, MPFR_RNDN);
    mpfr_sqr(e.v, e.v, MPFR_RNDN);
    mpfr_set_d(s.v, r, MPFR_RNDN);
    mpfr_div_2ui(s.v, s.v, 1, MPFR_RNDN);
    mpfr_sin(s.v, s.v, MPFR_RNDN);
    mpfr_sqr(s.v, s.v, MPFR_RNDN);
    mpfr_add(e.v, e.v, s.v, MPFR_RNDN);
    mpfr_mul_2ui(e.v, e.v, 1, MPFR_RNDN);
}

// 2 (sinh^2 y + g(x)^2): g = cos gives cosh 2y + cos 2x, g = sin gives
// cosh 2y - cos 2x.
static void denominator_exact(Exact &e, double re, double im,
                              int (*g)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t))
{
    Temp c;
    mpfr_set_d(e.v, im, MPFR_RNDN);
    mpfr_sinh(e.v, e.v, MPFR_RNDN);
    mpfr_sqr(e.v, e.v, MPFR_RNDN);
    mpfr_set_d(c.v, re, MPFR_RNDN);
    g(c.v, c.v, MPFR_RNDN);
    mpfr_sqr(c.v, c.v, MPFR_RNDN);
    mpfr_add(e.v, e.v, c.v, MPFR_RNDN);
    mpfr_mul_2ui(e.v, e.v, 1, MPFR_RNDN);
}

void tan_denominator_exact(Exact &e, double re, double im)
{
    denominator_exact(e, re, im, mpfr_cos);
}

void cot_denominator_exact(Exact &e, double re, double im)
{
    denominator_exact(e, re, im, mpfr_sin);
}

}  // namespace velmar_oracle
