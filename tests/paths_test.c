/* SPDX-License-Identifier: MIT */
/* velmar_paths from C: prints the line once (so that the log of a test run
 * shows which builds it tested) and checks that it names each part with
 * one of its builds, in order; the batch exp, cosh and sinh run the batch
 * kernels' path where exp, cosh and sinh are our own ("fma" or "generic")
 * and the loop of scalar calls otherwise; on x86-64 with the load-time
 * choice the batch path must be the widest the processor runs. */
#include <velmar/velmar_subrl.h>

#include <stdio.h>
#include <string.h>

static int one_of(const char *got, const char *const *names)
{
    for (; *names; ++names)
        if (strcmp(got, *names) == 0)
            return 1;
    return 0;
}

int main(void)
{
    static const char *const batch[] = {"avx512", "avx2", "neon", "scalar", 0};
    static const char *const kernels[] = {"fma", "generic", 0};
    static const char *const exp[] = {"fma", "generic", "libc", "platform", 0};
    static const char *const own[] = {"fma", "generic", 0}; /* our exp, cosh and sinh */
    const char *line = velmar_paths();
    char b[16], k[16], e[16], v[16];
    char rest;
    printf("velmar paths: %s\n", line);
    if (line != velmar_paths()) {
        fprintf(stderr, "velmar_paths: a second call gave another string\n");
        return 1;
    }
    if (sscanf(line,
               "batch: %15[a-z0-9], kernels: %15[a-z], exp/cosh/sinh: %15[a-z], "
               "batch exp/cosh/sinh: %15[a-z0-9]%c",
               b, k, e, v, &rest) != 4 ||
        !one_of(b, batch) || !one_of(k, kernels) || !one_of(e, exp) || !one_of(v, batch)) {
        fprintf(stderr, "velmar_paths: unexpected line '%s'\n", line);
        return 1;
    }
    const char *want_v = one_of(e, own) ? b : "scalar";
    if (strcmp(v, want_v) != 0) {
        fprintf(stderr, "velmar_paths: batch exp/cosh/sinh %s where it runs %s ('%s')\n", v, want_v,
                line);
        return 1;
    }
#if defined(VELMAR_EXPECT_BATCH_DISPATCH) && defined(__x86_64__)
    __builtin_cpu_init();
    const char *want = __builtin_cpu_supports("avx512f") ? "avx512"
                       : __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? "avx2"
                                                                                          : "scalar";
    if (strcmp(b, want) != 0) {
        fprintf(stderr, "velmar_paths: batch %s on a processor that runs %s\n", b, want);
        return 1;
    }
#endif
    return 0;
}
