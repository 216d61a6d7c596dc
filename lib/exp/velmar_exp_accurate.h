// SPDX-License-Identifier: MIT
// The accurate path of our e^x, cosh x and sinh x (velmar_exp_accurate.cpp),
// for the few arguments whose middle path cannot decide the rounding.
// Private to the library.
#ifndef VELMAR_EXP_ACCURATE_H
#define VELMAR_EXP_ACCURATE_H

#include "internal/velmar_internal.h"

namespace velmar_exp_fast {

// e^x rounded in the current mode, for 2^-54 <= |x| <= 746, with the flags
// and errno of C99 Annex F: from a 128-bit fixed-point e^x within a
// relative 2^-124.
VELMAR_HIDDEN double exp_accurate(double x);
// cosh x (odd = false) or sinh x (odd = true) the same way, for 2^-26 <=
// |x| <= 711.
VELMAR_HIDDEN double hyp_accurate(double x, bool odd);

}  // namespace velmar_exp_fast

// A build for measurement only (the long check, make cr-check) counts the
// calls of the middle and accurate paths; the library keeps no state.
#if defined(VELMAR_COUNT_ACCURATE)
extern thread_local unsigned long velmar_accurate_calls;
extern thread_local unsigned long velmar_middle_calls;
#define VELMAR_COUNT() (++velmar_accurate_calls)
#define VELMAR_COUNT_MIDDLE() (++velmar_middle_calls)
#else
#define VELMAR_COUNT() ((void)0)
#define VELMAR_COUNT_MIDDLE() ((void)0)
#endif

#endif  // VELMAR_EXP_ACCURATE_H
