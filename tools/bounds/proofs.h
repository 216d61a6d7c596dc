// SPDX-License-Identifier: MIT
// The proven error bounds of the accuracy table: for each row, the bound
// that the error analysis in docs/accuracy.md#how-the-bounds-are-proven gives, with its
// maxima over the row's region computed rigorously (interval arithmetic
// with MPFI over a subdivision of the region, and exact continued
// fractions with GMP for the reduction).
#ifndef VELMAR_PROOFS_H
#define VELMAR_PROOFS_H

#include "regions.h"

#include <string>

namespace velmar_proofs {

struct Proof {
    double ulps;       // the bound, rounded up to three digits; +inf for none
    std::string how;   // the part of the derivation it comes from
};

// The proven bound of a row of the accuracy table.
Proof prove(const velmar_accuracy::Row &row);

// v rounded up to three significant digits (v itself when it has fewer).
double three_digits_up(double v);

}  // namespace velmar_proofs

#endif  // VELMAR_PROOFS_H
