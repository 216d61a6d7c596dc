// SPDX-License-Identifier: MIT
// The batch paths a test runs: the entry points the loader bound, then
// each path of velmar_batch_paths that this processor can run (the others
// named once on stdout), the loop of scalar calls left out on request.
#ifndef VELMAR_BATCH_PATHS_TO_TEST_H
#define VELMAR_BATCH_PATHS_TO_TEST_H

#include "internal/velmar_internal.h"
#include <velmar/velmar_subrl.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

inline std::vector<velmar_batch_path> batch_paths_to_test(bool with_scalar_loop = true)
{
    std::vector<velmar_batch_path> v = {
        {"entry points", nullptr, velmar_cchshl_n, velmar_redupil_n, velmar_ctansl_n,
         velmar_exp_n, velmar_cosh_n, velmar_sinh_n}};
    std::size_t n;
    const velmar_batch_path *p = velmar_batch_paths(&n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!with_scalar_loop && std::strcmp(p[i].name, "scalar") == 0)
            continue;
        if (p[i].available())
            v.push_back(p[i]);
        else
            std::printf("path %s: not run, this processor lacks it\n", p[i].name);
    }
    return v;
}

#endif /* VELMAR_BATCH_PATHS_TO_TEST_H */
