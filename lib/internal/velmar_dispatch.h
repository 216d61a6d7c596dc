// SPDX-License-Identifier: MIT
// Binding an exported name to one of its builds at load time (indirect
// functions): the one resolver pattern of the library.  Only with
// VELMAR_FMA_DISPATCH (internal/math_config.h says where).  Private.
#ifndef VELMAR_DISPATCH_H
#define VELMAR_DISPATCH_H

#include "internal/math_config.h"

#if defined(VELMAR_FMA_DISPATCH)

// A resolver runs while the loader relocates, before any constructor:
// hidden, and without address or thread sanitizer checks, whose runtimes
// are not set up yet; so is everything it calls.  It reads no data that
// needs relocating, only the processor's features.
#define VELMAR_RESOLVER __attribute__((visibility("hidden"), no_sanitize("address", "thread")))

// Whether the processor has fused multiply-add, AVX2 with it, AVX-512F:
// for resolvers, so __builtin_cpu_init first (no constructor has run).
VELMAR_RESOLVER inline bool velmar_cpu_has_fma()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
}

VELMAR_RESOLVER inline bool velmar_cpu_has_avx2_fma()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

VELMAR_RESOLVER inline bool velmar_cpu_has_avx512f()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

// The exported function name (declared in a public header) bound by the
// loader to the build the expression choice gives, evaluated by its hidden
// resolver name##_resolver (velmar_paths calls it again to name the build).
#define VELMAR_IFUNC(name, choice)                                          \
    extern "C" VELMAR_RESOLVER decltype(&name) name##_resolver(void)        \
    {                                                                       \
        return choice;                                                      \
    }                                                                       \
    extern "C" decltype(name) name __attribute__((ifunc(#name "_resolver")))

// name bound to fma_build where the processor has fused multiply-add,
// else to generic_build.
#define VELMAR_FMA_IFUNC(name, fma_build, generic_build) \
    VELMAR_IFUNC(name, velmar_cpu_has_fma() ? fma_build : generic_build)

#endif  // VELMAR_FMA_DISPATCH

#endif  // VELMAR_DISPATCH_H
