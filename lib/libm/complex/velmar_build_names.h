// SPDX-License-Identifier: MIT
// The names of the builds the loader bound, one function per dispatching
// source file, for velmar_paths.  Hidden: not part of the interface.
#ifndef VELMAR_BUILD_NAMES_H
#define VELMAR_BUILD_NAMES_H

extern "C" {

// "fma" or "generic": the build _cchshl, _redupil and _ctansl run.
__attribute__((visibility("hidden"))) const char *velmar_kernels_build(void);
// "avx512", "avx2", "neon" or "scalar": the path the batch kernels run.
__attribute__((visibility("hidden"))) const char *velmar_batch_build(void);
// The same names for velmar_exp_n, velmar_cosh_n and velmar_sinh_n
// ("scalar" where _expl, _coshl and _sinhl are not the library's own).
__attribute__((visibility("hidden"))) const char *velmar_batch_exp_build(void);
// "fma" or "generic" for our own _expl, _coshl and _sinhl, "libc" for the
// forwards to the C library.
__attribute__((visibility("hidden"))) const char *velmar_exp_build(void);

}

#endif /* VELMAR_BUILD_NAMES_H */
