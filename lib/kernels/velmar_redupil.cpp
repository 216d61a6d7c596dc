// SPDX-License-Identifier: MIT
// _redupil: x reduced modulo pi (redupil, velmar_kernels.h).

#include "internal/math_config.h"
#include "internal/velmar_dispatch.h"
#include "kernels/velmar_kernels.h"

// Two builds as for _cchshl (velmar_cchshl.cpp).
#if defined(VELMAR_FMA_DISPATCH)

VELMAR_TARGET_FMA __attribute__((flatten)) static double redupil_fma(double x)
{
    return redupil(x);
}

VELMAR_FMA_IFUNC(_redupil, redupil_fma, redupil);

#else

extern "C" double _redupil(double x)
{
    return redupil(x);
}

#endif
