// SPDX-License-Identifier: MIT
// A sampled search for hard cases of e^x at tiny |x|, where
// e^x = 1 + x + x^2/2 + ... is nearly linear in x.  For x = M 2^(-e-52)
// (M a 53-bit integer, 27 <= e <= 53) let t be e^x - 1 in units of 2^-53
// (for x > 0; 1 - e^x in units of 2^-54 for x < 0): t is an integer exactly
// at a double or a midpoint, the rounding boundaries of the four modes.
// From a random M, one Newton step on the fraction of t moves M by
// round(frac(t)/slope), leaving t within slope/2 = 2^(1-e) or so of an
// integer; the candidates with |frac t| < 2^-40 (40 identical bits after
// the rounding bit) are kept.  Writes them, one hex-float per line, for
// tests/data/hard-cases/exp.txt.  Usage: exp_hard_search [per_exponent]
// [seed].

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <mpfr.h>

namespace {

// splitmix64: the same sequence everywhere.
std::uint64_t next(std::uint64_t &s)
{
    s += 0x9E3779B97F4A7C15u;
    std::uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// frac(t) in [-1/2, 1/2) for x, as a double, at 300 bits.
double fraction(double x)
{
    mpfr_t y, n;
    mpfr_init2(y, 300);
    mpfr_init2(n, 300);
    mpfr_set_d(y, x, MPFR_RNDN);
    mpfr_exp(y, y, MPFR_RNDN);
    if (x > 0) {
        mpfr_sub_ui(y, y, 1, MPFR_RNDN);
        mpfr_mul_2ui(y, y, 53, MPFR_RNDN);
    } else {
        mpfr_ui_sub(y, 1, y, MPFR_RNDN);
        mpfr_mul_2ui(y, y, 54, MPFR_RNDN);
    }
    mpfr_round(n, y);
    mpfr_sub(y, y, n, MPFR_RNDN);
    double f = mpfr_get_d(y, MPFR_RNDN);
    mpfr_clear(y);
    mpfr_clear(n);
    return f;
}

}  // namespace

int main(int argc, char **argv)
{
    int per_exponent = argc > 1 ? std::atoi(argv[1]) : 48;
    std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 11;
    std::printf("# SPDX-License-Identifier: MIT\n");
    std::printf("# Arguments x (binary64, hex-float) whose e^x lies within 2^-40 units in the last\n"
                "# place of a rounding boundary (40 identical bits after the rounding bit), from\n"
                "# a sampled search at tiny |x| (tools/gentables/exp_hard_search %d %llu).\n",
                per_exponent, (unsigned long long)seed);
    for (int sign = 1; sign >= -1; sign -= 2)
        for (int e = 27; e <= 53; ++e) {
            int found = 0;
            for (long trial = 0; found < per_exponent && trial < 2000000; ++trial) {
                std::uint64_t m = (next(seed) >> 11) | (std::uint64_t(1) << 52);
                double x = sign * std::ldexp(static_cast<double>(m), -e - 52);
                double slope = std::ldexp(1.0, sign > 0 ? 1 - e : 2 - e);
                double f = fraction(x);
                double step = std::nearbyint(f / slope);
                std::int64_t m2 = static_cast<std::int64_t>(m) - static_cast<std::int64_t>(step);
                if (m2 < (std::int64_t(1) << 52) || m2 >= (std::int64_t(1) << 53))
                    continue;
                x = sign * std::ldexp(static_cast<double>(m2), -e - 52);
                if (std::fabs(fraction(x)) < 0x1p-40) {
                    std::printf("%a\n", x);
                    ++found;
                }
            }
        }
    return 0;
}
