// SPDX-License-Identifier: MIT
// The measured rows on stdout and as CSV (velmar accuracy --csv).
#ifndef VELMAR_ACCURACY_REPORT_H
#define VELMAR_ACCURACY_REPORT_H

#include "accuracy.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace velmar_accuracy {

// The table on stdout, one block per kernel.
void print_table(const std::vector<Result> &results, long samples, std::uint64_t seed);

// The rows as CSV into f, which it closes; false when writing failed.
bool write_csv(std::FILE *f, const std::vector<Result> &results);

}  // namespace velmar_accuracy

#endif  // VELMAR_ACCURACY_REPORT_H
