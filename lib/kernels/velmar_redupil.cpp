// SPDX-License-Identifier: MIT
// _redupil: x reduced modulo pi (redupil, velmar_kernels.h).

#include "internal/math_config.h"
#include "kernels/velmar_kernels.h"

VELMAR_KERNEL(_redupil, double, (double x), (x), redupil);
