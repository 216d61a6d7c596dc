// SPDX-License-Identifier: MIT
// The benchmarks of the batch exp, cosh and sinh (bench_vector.cpp), in the
// same program as those of bench_kernels.cpp.
#ifndef VELMAR_BENCH_VECTOR_H
#define VELMAR_BENCH_VECTOR_H

#include <map>
#include <string>

namespace velmar_bench_vector {

// Registers the benchmarks; elements gets each one's elements per run.
void register_all(std::map<std::string, double> &elements);

// The ratios of the medians (ns per element), ours / theirs, and with
// `goals` the developers' goal beside each.
void print_summary(const std::map<std::string, double> &median, bool goals);

}  // namespace velmar_bench_vector

#endif
