// SPDX-License-Identifier: MIT
// The errors of one argument against MPFR, row by row.

#include "measure.h"

#include <velmar/velmar_subrl.h>

#include <cstring>

namespace velmar_accuracy {

using velmar_oracle::Exact;

namespace {

constexpr double TWO53 = 0x1p+53;               // 9007199254740992

bool is(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

// cosh x or sinh x from _cchshl against MPFR; the direct formula
// (e^x +- e^-x)/2 with the C library's exp.
Errors hyperbolic_errors(bool sinh, double x)
{
    double c, s;
    _cchshl(x, &c, &s);
    Exact e;
    double direct;
    if (sinh) {
        velmar_oracle::sinh_exact(e, x);
        direct = (std::exp(x) - std::exp(-x)) / 2;
    } else {
        velmar_oracle::cosh_exact(e, x);
        direct = (std::exp(x) + std::exp(-x)) / 2;
    }
    return {e.ulps(sinh ? s : c), e.ulps(direct)};
}

// Against x - n*pi (the direct formula x - n*DP1 with the product rounded)
// or against x - n*(DP1 + DP2 + DP3) (the three steps, products rounded).
Errors reduced_errors(bool truth, double x)
{
    double r = _redupil(x);
    double n = multiple_of(x);
    Exact e;
    double direct;
    if (truth) {
        velmar_oracle::reduced_exact(e, x, n);
        direct = x - n * DP1;
    } else {
        velmar_oracle::reduced_by_constants_exact(e, x, n);
        direct = ((x - n * DP1) - n * DP2) - n * DP3;
    }
    return {e.ulps(r), e.ulps(direct), NAN, e.absolute(r)};
}

// Against cosh(2|Im z|) - cos r with the r the kernel reduced to.
Errors definition_errors(Arg a)
{
    double r = _redupil(std::fabs(a.re + a.re));
    Exact e;
    velmar_oracle::series_definition_exact(e, a.im, r);
    return {e.ulps(_ctansl(velmar_complex{a.re, a.im}))};
}

Errors true_errors(Arg a)
{
    Exact e;
    Denominators d = true_denominator(e, a);
    return {e.ulps(d.kernel), e.ulps(d.direct), e.ulps(d.identity)};
}

}  // namespace

// The division's quotient is whole from 2^53 on and is the multiple; below,
// the multiple is the whole number nearest (x - r)/pi, exact there.
double multiple_of(double x)
{
    double q = x / DP1;
    if (!std::isfinite(q))
        return 0;
    if (std::fabs(q) >= TWO53)
        return q;
    return velmar_oracle::multiple_removed(x, _redupil(x));
}

Denominators true_denominator(Exact &e, Arg a)
{
    double x = std::fabs(a.re + a.re);
    bool odd = std::fmod(multiple_of(x), 2.0) != 0.0;
    double ch = std::cosh(a.im + a.im);
    double co = std::cos(a.re + a.re);
    double sh = std::sinh(a.im);
    double g = odd ? std::cos(a.re) : std::sin(a.re);
    if (odd)
        velmar_oracle::tan_denominator_exact(e, a.re, a.im);
    else
        velmar_oracle::cot_denominator_exact(e, a.re, a.im);
    return {_ctansl(velmar_complex{a.re, a.im}), odd ? ch + co : ch - co,
            2 * (sh * sh + g * g)};
}

Errors errors(const Row &row, Arg a)
{
    bool truth = is(row.against, "true");
    if (is(row.quantity, "cosh") || is(row.quantity, "sinh"))
        return hyperbolic_errors(is(row.quantity, "sinh"), a.re);
    if (is(row.quantity, "reduced"))
        return reduced_errors(truth, a.re);
    return truth ? true_errors(a) : definition_errors(a);
}

const char *direct_formula(const Row &row)
{
    if (is(row.quantity, "cosh"))
        return "(e^x + e^-x)/2";
    if (is(row.quantity, "sinh"))
        return "(e^x - e^-x)/2";
    if (is(row.quantity, "reduced"))
        return is(row.against, "true") ? "x - n*DP1" : "unfused steps";
    return is(row.against, "true") ? "cosh 2y -+ cos 2x" : "";
}

const char *identity_formula(const Row &row)
{
    return is(row.quantity, "denominator") && is(row.against, "true")
               ? "2(sinh^2 y + cos^2 x | sin^2 x)"
               : "";
}

}  // namespace velmar_accuracy
