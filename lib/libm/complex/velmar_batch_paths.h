// SPDX-License-Identifier: MIT
// The vector paths of the batch kernels, each callable on its own: for the
// tests, which run every path the processor has against the scalar
// kernels.  C++ only.  Not part of the library's interface (hidden, not exported).
#ifndef VELMAR_BATCH_PATHS_H
#define VELMAR_BATCH_PATHS_H

#include "velmar_subrl.h"

#include <cstddef>

extern "C" {

struct velmar_batch_path {
    const char *name;  /* "avx512", "avx2", "neon" or "scalar" */
    bool (*available)(void);
    void (*cchshl_n)(size_t n, const double *x, double *c, double *s);
    void (*redupil_n)(size_t n, const double *x, double *r);
    void (*ctansl_n)(size_t n, const velmar_complex *z, double *d);
    void (*exp_n)(size_t n, const double *x, double *y);
    void (*cosh_n)(size_t n, const double *x, double *y);
    void (*sinh_n)(size_t n, const double *x, double *y);
};

/* All paths built into the library, widest first; *count gets their number. */
const struct velmar_batch_path *velmar_batch_paths(size_t *count);

}

#endif /* VELMAR_BATCH_PATHS_H */
