// SPDX-License-Identifier: MIT
// Exact values for measuring the kernels: the functions and reductions the
// kernels compute, evaluated in MPFR at a precision far beyond binary64,
// and the error of a binary64 result against them.
//
// An Exact holds one such value.  The identities used avoid cancellation in
// the multiple-precision arithmetic itself:
//   cosh 2y - cos 2x = 2 (sinh^2 y + sin^2 x)
//   cosh 2y + cos 2x = 2 (sinh^2 y + cos^2 x)
// so even a denominator of 1e-600 near a pole comes out to full precision.
#ifndef VELMAR_ORACLE_H
#define VELMAR_ORACLE_H

#include <mpfr.h>

#include <cstdint>

namespace velmar_oracle {

// Working precision in bits.  A result x - n*pi with |x| below 2^62 keeps
// more than 120 bits after the cancellation, and the pole identities above
// lose nothing.
constexpr mpfr_prec_t PRECISION = 256;

class Exact {
public:
    Exact();
    ~Exact();
    Exact(const Exact &) = delete;
    Exact &operator=(const Exact &) = delete;

    // The value rounded to the nearest double (+-inf beyond the range).
    double nearest() const;

    // |computed - exact| in units of the last place of the exact value: the
    // spacing of binary64 numbers at its magnitude, 2^-1074 at least, and
    // 2^971 for values beyond the largest double.  An infinite result counts
    // as exact when the exact value rounds to that infinity; a NaN, or an
    // infinity where the exact value is finite, is an infinite error.  An
    // exact zero has an error of 0 for a zero result, infinite otherwise.
    double ulps(double computed) const;

    // |computed - exact| / |exact|, with the same rules for inf, NaN and 0.
    double relative(double computed) const;

    // |computed - exact|, rounded to a double.
    double absolute(double computed) const;

    mpfr_t v;
};

// e^x, cosh x or sinh x rounded to binary64 in the <cfenv> rounding mode
// `fe_mode` as IEEE 754 rounds it: subnormal results at 2^-1074, overflow
// to +-inf or +-DBL_MAX by the mode.
enum class Fn { exp, cosh, sinh };
double correctly_rounded(Fn f, double x, int fe_mode);

void cosh_exact(Exact &e, double x);
void sinh_exact(Exact &e, double x);

// x - n*pi, with pi exact.
void reduced_exact(Exact &e, double x, double n);

// x - n*(DP1 + DP2 + DP3), the three constants of the reduction exactly.
void reduced_by_constants_exact(Exact &e, double x, double n);

// The multiple of pi that a reduction removed from x to leave r: the
// integer nearest to (x - r)/pi.
double multiple_removed(double x, double r);

// cosh(2|im|) - cos r, for the r that the reduction returned.
void series_definition_exact(Exact &e, double im, double r);

// The denominator of complex tan, cosh(2 Im z) + cos(2 Re z), and that of
// complex cot, cosh(2 Im z) - cos(2 Re z).
void tan_denominator_exact(Exact &e, double re, double im);
void cot_denominator_exact(Exact &e, double re, double im);

}  // namespace velmar_oracle

#endif  // VELMAR_ORACLE_H
