// SPDX-License-Identifier: MIT
// The results of our e^x, cosh x and sinh x that signal (C99 Annex F):
// overflow and underflow with their flags and ERANGE.  Private to the
// library.
#ifndef VELMAR_EXP_RANGE_ERRORS_H
#define VELMAR_EXP_RANGE_ERRORS_H

#include <cerrno>
#include <cmath>

namespace velmar_exp_fast {

// Overflow in the current mode (+-inf, or +-DBL_MAX towards zero), with
// FE_OVERFLOW, FE_INEXACT and ERANGE.
inline double overflow(double sign)
{
    volatile double big = std::copysign(0x1p+1023, sign);  // 8.9884656743115795e307
    errno = ERANGE;
    return big * 0x1p+1023;
}

// FE_UNDERFLOW and FE_INEXACT, as the result that needs them was formed
// exactly.
inline void raise_underflow()
{
    volatile double tiny = 0x1p-1022;  // 2.2250738585072014e-308
    volatile double u = tiny * tiny;
    (void)u;
    errno = ERANGE;
}

}  // namespace velmar_exp_fast

#endif  // VELMAR_EXP_RANGE_ERRORS_H
