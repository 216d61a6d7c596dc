// SPDX-License-Identifier: MIT
// The argument regions of the accuracy table: boxes in |x| (for _ctansl
// |Re z| and |Im z|) that tile each kernel's domain, the rows measured on
// them, and the seeded random arguments drawn in them.
#ifndef VELMAR_ACCURACY_REGIONS_H
#define VELMAR_ACCURACY_REGIONS_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmar_accuracy {

struct Arg {
    double re;
    double im;
};

// The random arguments: a 64-bit Mersenne Twister, whose sequence the
// standard fixes, turned into doubles by hand so that every platform draws
// the same arguments from the same seed.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : g_(seed) {}

    // Uniform on [0, 1).
    double unit() { return static_cast<double>(g_() >> 11) * 0x1p-53; }

    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }

    double log_uniform(double lo, double hi);

    bool coin() { return (g_() & 1) != 0; }

    double sign() { return coin() ? 1.0 : -1.0; }

    // A whole number from 0 to n - 1.
    std::uint64_t below(std::uint64_t n) { return g_() % n; }

private:
    std::mt19937_64 g_;
};

// A box of arguments.  It holds lo < |x| <= hi, and |x| = 0 as well when
// lo = 0; for _ctansl the same in |Re z| and in |Im z| (im_lo, im_hi), the
// other kernels have no imaginary bounds.  sign is "+", "-" or "+-": the
// signs of x (Re z) it holds.
struct Region {
    const char *id;
    const char *kernel;  // "_cchshl", "_redupil", "_ctansl"
    const char *sign;
    double lo, hi;
    double im_lo, im_hi;  // NaN for _cchshl and _redupil
    const char *note;     // what sets it apart, for the table
};

// One row: a quantity of the kernel against one exact value on one region.
// quantity: "cosh", "sinh" (_cchshl), "reduced" (_redupil), "denominator"
// (_ctansl).  against: "true" (cosh x, sinh x, x - n*pi, the tan or cot
// denominator) or "definition" (x - n*(DP1+DP2+DP3); cosh(2|Im z|) - cos r
// with the r the reduction returned).
struct Row {
    std::string id;
    const Region *region;
    const char *quantity;
    const char *against;
    // Why no error in ulps bounds the row, or null when one does.
    const char *unbounded;
};

const std::vector<Region> &regions();
const std::vector<Row> &rows();

// The row of that id, or null.
const Row *find_row(const std::string &id);

// Whether the region holds the argument.
bool holds(const Region &r, Arg a);

// A random argument of the region: each magnitude uniform for half the
// draws and log-uniform for the other half, so that small arguments of a
// wide region are drawn too.
Arg draw(const Region &r, Rng &g);

// The magnitude m moved into [lo, hi] (above lo when lo > 0).
double clamp_into(double m, double lo, double hi);

}  // namespace velmar_accuracy

#endif  // VELMAR_ACCURACY_REGIONS_H
