// SPDX-License-Identifier: MIT
// velmar_paths: which build of each part of the library the loader bound
// in this process, as one line, e.g.
//   "batch: avx512, kernels: fma, exp/cosh/sinh: fma".
// Each part is asked the same question its resolver answered (the pointer
// the resolver returns, compared with the builds it may return), so the
// line names what runs, not what the processor could run.

#include "velmar_subrl.h"
#include "velmar_build_names.h"

#include <string>

#if defined(VELMAR_PLATFORM_HAS_EXPL)
// The platform's own _expl, _coshl and _sinhl: nothing of ours to choose.
extern "C" const char *velmar_exp_build(void)
{
    return "platform";
}
#endif

namespace {

struct Part {
    const char *what;
    const char *(*build)(void);
};

// One line per part that has builds to choose from.
const Part PARTS[] = {
    {"batch", velmar_batch_build},
    {"kernels", velmar_kernels_build},
    {"exp/cosh/sinh", velmar_exp_build},
};

std::string describe()
{
    std::string line;
    for (const Part &p : PARTS) {
        if (!line.empty())
            line += ", ";
        line += p.what;
        line += ": ";
        line += p.build();
    }
    return line;
}

}  // namespace

extern "C" const char *velmar_paths(void)
{
    // Built once, on the first call (thread-safe), then only read.
    static const std::string line = describe();
    return line.c_str();
}
