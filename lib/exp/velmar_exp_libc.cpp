// SPDX-License-Identifier: MIT
// _expl, _coshl, _sinhl for platforms that do not provide them, built with
// -DVELMAR_PLATFORM_FUNCTIONS=libc: forwards to
// the binary64 exp, cosh and sinh of the C library, errno and flags as
// those set them.
#include "internal/math_config.h"
#include "internal/velmar_internal.h"

#include <cmath>

// They stand in for the platform's own functions, so the shared library
// exports them beside the kernels (VELMAR_API in the public header).
extern "C" double _expl(double x) { return std::exp(x); }
extern "C" double _coshl(double x) { return std::cosh(x); }
extern "C" double _sinhl(double x) { return std::sinh(x); }

// velmar_paths' name for them.
extern "C" const char *velmar_exp_build(void) { return "libc"; }
