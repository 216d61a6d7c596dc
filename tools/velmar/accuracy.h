// SPDX-License-Identifier: MIT
// velmar accuracy: the kernels measured against MPFR, region by region,
// beside the direct binary64 formulas, and the error map of the tan/cot
// denominator over the complex plane.
#ifndef VELMAR_ACCURACY_H
#define VELMAR_ACCURACY_H

#include <cstdint>
#include <string>
#include <vector>

namespace velmar_accuracy {

// What one row of the table measured: the kernel's result against one exact
// value over the seeded random arguments of one region.
struct Result {
    std::string id;       // short name, e.g. "ctansl.tan_pole.true"
    std::string kernel;   // "cosh", "sinh", "_redupil", "_ctansl"
    std::string region;   // the arguments, e.g. "|x| <= 0.5"
    std::string against;  // the exact value compared with
    std::string direct;   // the direct binary64 formula, "" where none
    long count = 0;
    double max_ulps = 0;         // largest error in ulps of the exact value
    double mean_ulps = 0;
    double direct_max_ulps = 0;  // the direct formula's, when there is one
    double max_abs = -1;         // largest absolute error, -1 where not shown
    double worst_re = 0;         // the argument of the largest error
    double worst_im = 0;
};

// The ids of all rows, in table order.
std::vector<std::string> row_ids();

// One row measured over `samples` arguments drawn from `seed`.  Rows of the
// same region see the same arguments.
Result measure(const std::string &id, long samples, std::uint64_t seed);

// The command: args are the words after "accuracy".  Returns the exit status.
int accuracy_command(int argc, char **argv);

}  // namespace velmar_accuracy

#endif  // VELMAR_ACCURACY_H
