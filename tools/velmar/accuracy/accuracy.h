// SPDX-License-Identifier: MIT
// velmar accuracy: the kernels measured against MPFR region by region, by a
// seeded random draw and a targeted search around its worst arguments,
// beside the direct binary64 formulas; the table of bounds that the tests
// and docs/accuracy.md share; and the error map of the tan/cot denominator.
#ifndef VELMAR_ACCURACY_H
#define VELMAR_ACCURACY_H

#include "regions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmar_accuracy {

// What one row measured.
struct Result {
    const Row *row = nullptr;
    long count = 0;              // random arguments
    long searched = 0;           // arguments of the targeted search
    double random_max = 0;       // largest error in ulps, random draw alone
    double max_ulps = 0;         // largest error, draw and search
    double mean_ulps = 0;        // over the random draw
    double direct_max = NAN;     // the direct formula's, on the random draw
    double identity_max = NAN;   // the identity's, on the random draw
    double max_abs = NAN;        // largest absolute error (_redupil)
    Arg worst{0, 0};             // the argument of the largest error
};

// Every row over `samples` random arguments drawn from `seed`, then the
// targeted search.  Rows of one region see the same random arguments.
Result measure(const Row &row, long samples, std::uint64_t seed);

// One line of the table of bounds: the proven bound (velmar-proofs) and
// the largest error the search found (velmar accuracy --bounds).
struct Bound {
    std::string kernel, quantity, against, sign;
    double lo, hi, im_lo, im_hi;  // im_* NaN for _cchshl and _redupil
    double proven;                // +inf where no bound in ulps holds, NaN not yet proven
    double searched;              // largest error found, in ulps
};

// The table of bounds the tool was built with (tests/accuracy_bounds.csv
// at build time), empty if it could not be read.
const std::vector<Bound> &built_in_bounds();

// The line of a measured row, with the proven bound that the built-in
// table has for the row (NaN where it has none).
Bound bound_of(const Result &r);

// A bound or error as the CSV and the docs write it: "inf", "-" for a
// missing value, up to six digits, large ones in exponent form.
std::string bound_text(double b);

// The table as CSV, header first; and read back (false on a malformed line).
std::string bounds_csv(const std::vector<Bound> &bounds);
bool parse_bounds_csv(const std::string &text, std::vector<Bound> &out, std::string &error);

// The bound that a row of the current table has in `bounds`, or null.
const Bound *bound_for(const Row &row, const std::vector<Bound> &bounds);

// The docs' rows of the table, one Markdown line each.
std::vector<std::string> markdown_rows(const std::vector<Bound> &bounds);

// The command: args are the words after "accuracy".  Returns the exit status.
int accuracy_command(int argc, char **argv);

}  // namespace velmar_accuracy

#endif  // VELMAR_ACCURACY_H
