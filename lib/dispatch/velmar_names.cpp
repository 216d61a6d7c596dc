// SPDX-License-Identifier: MIT
// velmar_exp, velmar_cosh, velmar_sinh: the binary64 e^x, cosh x and sinh x
// under the library's own prefix, each a call of _expl, _coshl or _sinhl
// (whichever of them this build has: ours, the C library's forwards or the
// platform's), so they return the same bits and raise the same flags and
// errno.  velmar_version: the version of the library that is loaded.

#include "internal/math_config.h"
#include <velmar/velmar_version.h>

extern "C" double velmar_exp(double x)
{
    return _expl(x);
}

extern "C" double velmar_cosh(double x)
{
    return _coshl(x);
}

extern "C" double velmar_sinh(double x)
{
    return _sinhl(x);
}

extern "C" const char *velmar_version(void)
{
    return VELMAR_VERSION_STRING;
}
