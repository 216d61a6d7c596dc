// SPDX-License-Identifier: MIT
// velmar_paths: which build of each part of the library the loader bound
// in this process, as one line, e.g.
//   "batch: avx512, kernels: fma, exp/cosh/sinh: fma, batch exp/cosh/sinh: avx512".
// Each part is asked the same question its resolver answered (the pointer
// the resolver returns, compared with the builds it may return), so the
// line names what runs, not what the processor could run.

#include "internal/math_config.h"
#include "internal/velmar_internal.h"

#include <atomic>
#include <cstddef>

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
    {"batch exp/cosh/sinh", velmar_batch_exp_build},
};

// Appends text to the line of LINE_SIZE bytes at line, which holds *used
// of them; whatever does not fit is cut (the names are short: it all fits).
constexpr std::size_t LINE_SIZE = 256;

void append(char *line, std::size_t *used, const char *text)
{
    while (*text && *used + 1 < LINE_SIZE)
        line[(*used)++] = *text++;
    line[*used] = '\0';
}

void describe(char *line)
{
    std::size_t used = 0;
    line[0] = '\0';
    for (const Part &p : PARTS) {
        if (used)
            append(line, &used, ", ");
        append(line, &used, p.what);
        append(line, &used, ": ");
        append(line, &used, p.build());
    }
}

char line[LINE_SIZE];
// 0: not written, 1: being written by one thread, 2: written.  (A plain
// atomic, so that the library needs nothing of the C++ runtime.)
std::atomic<int> state{0};

}  // namespace

extern "C" const char *velmar_paths(void)
{
    if (state.load(std::memory_order_acquire) != 2) {
        int unwritten = 0;
        if (state.compare_exchange_strong(unwritten, 1, std::memory_order_acq_rel)) {
            describe(line);
            state.store(2, std::memory_order_release);
        } else {
            // Another thread writes it, which takes a few hundred instructions.
            while (state.load(std::memory_order_acquire) != 2) {
            }
        }
    }
    return line;
}
