// SPDX-License-Identifier: MIT
// The four IEEE rounding modes by name, for the code that runs in each.
#ifndef VELMAR_ROUNDING_MODES_H
#define VELMAR_ROUNDING_MODES_H

#include <cfenv>

namespace velmar_modes {

struct Mode {
    int mode;
    const char *name;  // an identifier, usable in test names
};

// Round to nearest first, then the three directed modes.
inline constexpr Mode ALL[] = {
    {FE_TONEAREST, "FE_TONEAREST"},
    {FE_UPWARD, "FE_UPWARD"},
    {FE_DOWNWARD, "FE_DOWNWARD"},
    {FE_TOWARDZERO, "FE_TOWARDZERO"},
};

inline constexpr Mode DIRECTED[] = {ALL[1], ALL[2], ALL[3]};

}  // namespace velmar_modes

#endif
