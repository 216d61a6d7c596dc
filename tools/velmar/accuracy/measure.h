// SPDX-License-Identifier: MIT
// One argument's errors for one row: the kernel's, and those of the plain
// binary64 formula and of the identity a user would take instead.
#ifndef VELMAR_ACCURACY_MEASURE_H
#define VELMAR_ACCURACY_MEASURE_H

#include "regions.h"
#include "velmar_oracle.h"

#include <cmath>

namespace velmar_accuracy {

// The reduction's three pieces of pi, as in the kernels' source.
constexpr double DP1 = 0x1.921fb54442d18p+1;    // 3.141592653589793
constexpr double DP2 = 0x1.898cc51701b84p-63;   // 1.6667485837041758e-19
constexpr double DP3 = 0x1.48127044533e6p-129;  // 1.883041077660785e-39

struct Errors {
    double kernel;             // ulps of the exact value
    double direct = NAN;       // NaN where the row has no such formula
    double identity = NAN;
    double absolute = NAN;     // |kernel - exact|, shown for _redupil
};

Errors errors(const Row &row, Arg a);

// The plain formula and the identity the row compares with, "" where none.
const char *direct_formula(const Row &row);
const char *identity_formula(const Row &row);

// The multiple of pi that _redupil removes from x (0 for a NaN or
// infinite x).
double multiple_of(double x);

// The tan or cot denominator of z, whichever the parity of the multiple
// removed from 2|Re z| picks, exactly into e; and the three binary64 values
// of it: _ctansl, the direct cosh 2y +- cos 2x, and the identity
// 2 (sinh^2 y + cos^2 x) or 2 (sinh^2 y + sin^2 x) with the C library's
// sinh, cos and sin.
struct Denominators {
    double kernel;
    double direct;
    double identity;
};
Denominators true_denominator(velmar_oracle::Exact &e, Arg a);

}  // namespace velmar_accuracy

#endif  // VELMAR_ACCURACY_MEASURE_H
