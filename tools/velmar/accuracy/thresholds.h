// SPDX-License-Identifier: MIT
// The thresholds of the kernels' branches that the regions and the search
// are laid out by: the library's own where it has them, the rest here once.
#ifndef VELMAR_ACCURACY_THRESHOLDS_H
#define VELMAR_ACCURACY_THRESHOLDS_H

#include "exp/velmar_exp_tables.h"

namespace velmar_accuracy {

// Largest x whose exponential is finite, and whose cosh and sinh are.
using velmar_exp_tables::COSH_MAX_ARG;
using velmar_exp_tables::EXP_MAX_ARG;
// Below -this the exponential is subnormal: -ln 2^-1022.
constexpr double EXP_SUBNORMAL_ARG = 0x1.6232bdd7abcd2p+9;  // 708.3964185322641

}  // namespace velmar_accuracy

#endif  // VELMAR_ACCURACY_THRESHOLDS_H
