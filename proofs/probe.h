// SPDX-License-Identifier: MIT
// The helpers of the program proofs/run generates to read the constants
// from the code as built: it includes the library's headers, so each value
// is the compiler's reading of the code, whatever its spelling.  The
// generated main() calls, for the scripts it was made from:
//   check(SCRIPT, NAME, NAME, LITERAL)  a script's copy of a constant
//   sollya(NAME, NAME)                  a constant or table for Sollya
//   range(SCRIPT, VAR, LO, HI, WHICH)   a script's interval against a path's
// and writes the Sollya assignments (each value with %a) to the file named
// by its argument, with the table products of both builds in every
// rounding mode and the ranges of the fast paths.  A check that fails
// prints FAIL and makes the program exit 1.
#ifndef VELMAR_PROOFS_PROBE_H
#define VELMAR_PROOFS_PROBE_H

#include "exp/velmar_exp_fast.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace probe {

using namespace velmar_exp_tables;
using namespace velmar_exp_fast;

FILE *out;
int failed = 0;

std::uint64_t bits(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

double from_bits(std::uint64_t u)
{
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

void check(const char *script, const char *name, double code, double lit)
{
    if (bits(code) != bits(lit)) {
        std::printf("FAIL %s: %s = %a, the code has %a\n", script, name, lit, code);
        failed = 1;
    }
}

void check(const char *script, const char *name, std::uint64_t code, unsigned long long lit)
{
    if (code != lit) {
        std::printf("FAIL %s: %s = 0x%llx, the code has 0x%llx\n", script, name, lit,
                    static_cast<unsigned long long>(code));
        failed = 1;
    }
}

void sollya(const char *name, double v) { std::fprintf(out, "%s = %a;\n", name, v); }

void sollya(const char *name, std::uint64_t v)
{
    std::fprintf(out, "%s = %llu;\n", name, static_cast<unsigned long long>(v));
}

template <std::size_t R, std::size_t C>
void sollya(const char *name, const double (&t)[R][C])
{
    std::fprintf(out, "%s = [|\n", name);
    for (std::size_t i = 0; i < R; ++i) {
        std::fputs("[|", out);
        for (std::size_t j = 0; j < C; ++j)
            std::fprintf(out, "%s%a", j ? "," : "", t[i][j]);
        std::fprintf(out, "|]%s\n", i + 1 < R ? "," : "");
    }
    std::fputs("|];\n", out);
}

// ---- The ranges of the fast paths, as the code decides them ------------

struct Range {
    double lo, hi;  // the least and the largest |x| the path serves
};

// The interval of positive doubles where in_exp_fast_range holds, found by
// bisection on the bits from 1 (inside), then checked at both ends, just
// outside them, and on -x.
Range exp_fast_range()
{
    std::uint64_t one = bits(1.0), inf = bits(INFINITY);
    if (!in_exp_fast_range(1.0)) {
        std::printf("FAIL: in_exp_fast_range(1) is false\n");
        failed = 1;
        return {1.0, 1.0};
    }
    std::uint64_t a = 0, b = one;  // !in(a), in(b)
    while (b - a > 1) {
        std::uint64_t m = a + (b - a) / 2;
        (in_exp_fast_range(from_bits(m)) ? b : a) = m;
    }
    std::uint64_t lo = b;
    a = one, b = inf;  // in(a), !in(b)
    while (b - a > 1) {
        std::uint64_t m = a + (b - a) / 2;
        (in_exp_fast_range(from_bits(m)) ? a : b) = m;
    }
    std::uint64_t hi = a;
    for (std::uint64_t u : {lo, hi, lo + (hi - lo) / 3, hi - (hi - lo) / 3})
        if (!in_exp_fast_range(from_bits(u)) || !in_exp_fast_range(-from_bits(u))) {
            std::printf("FAIL: in_exp_fast_range is not one interval of |x|\n");
            failed = 1;
        }
    if (in_exp_fast_range(-from_bits(lo - 1)) || in_exp_fast_range(-from_bits(hi + 1)) ||
        in_exp_fast_range(0.0) || in_exp_fast_range(NAN) || in_exp_fast_range(INFINITY)) {
        std::printf("FAIL: in_exp_fast_range holds outside its interval\n");
        failed = 1;
    }
    return {from_bits(lo), from_bits(hi)};
}

// The ranges of |x| of cosh and sinh (cosh_impl, sinh_impl): the
// polynomials on [HYP_TINY_BITS, FAST_HYP_MIN_BITS), hyp_fast on
// [FAST_HYP_MIN_BITS, FAST_ONE_SIDED_BITS], the path of e^x beyond up to
// FAST_MAX_BITS.
Range hyp_poly_range() { return {from_bits(HYP_TINY_BITS), from_bits(FAST_HYP_MIN_BITS - 1)}; }
Range hyp_fast_range() { return {from_bits(FAST_HYP_MIN_BITS), from_bits(FAST_ONE_SIDED_BITS)}; }
Range hyp_far_range() { return {from_bits(FAST_ONE_SIDED_BITS + 1), from_bits(FAST_MAX_BITS)}; }
// The small polynomial of the middle path of sinh: [HYP_TINY, SINH_SMALL).
Range sinh_small_range() { return {HYP_TINY, std::nextafter(SINH_SMALL, 0.0)}; }

bool named_range(const char *which, Range &r)
{
    static const struct {
        const char *name;
        Range (*f)();
    } all[] = {{"exp_fast", exp_fast_range},
               {"hyp_poly", hyp_poly_range},
               {"hyp_fast", hyp_fast_range},
               {"hyp_far", hyp_far_range},
               {"sinh_small", sinh_small_range}};
    for (const auto &a : all)
        if (std::strcmp(a.name, which) == 0) {
            r = a.f();
            return true;
        }
    return false;
}

// A script's interval [lo, hi] for VAR must be the range of the path
// WHICH exactly (negated with neg: the arguments x < 0).
void range(const char *script, const char *var, double lo, double hi, const char *which, bool neg)
{
    Range r;
    if (!named_range(which, r)) {
        std::printf("FAIL %s: no range named %s\n", script, which);
        failed = 1;
        return;
    }
    if (neg)
        r = {-r.hi, -r.lo};
    if (bits(lo) != bits(r.lo) || bits(hi) != bits(r.hi)) {
        std::printf("FAIL %s: %s in [%a, %a], the code's %s%s range is [%a, %a]\n", script, var,
                    lo, hi, neg ? "negated " : "", which, r.lo, r.hi);
        failed = 1;
    }
}

// The ranges for ranges.sollya, as range_NAME_lo and range_NAME_hi.
void sollya_ranges()
{
    for (const char *which : {"exp_fast", "hyp_poly", "hyp_fast", "hyp_far", "sinh_small"}) {
        Range r;
        named_range(which, r);
        std::fprintf(out, "range_%s_lo = %a;\nrange_%s_hi = %a;\n", which, r.lo, which, r.hi);
    }
    Range e = exp_fast_range(), f = hyp_far_range();
    if (!(e.lo <= f.lo && f.hi <= e.hi)) {
        std::printf("FAIL: the far path of cosh and sinh [%a, %a] is not within exp_fast's range\n",
                    f.lo, f.hi);
        failed = 1;
    }
}

// ---- The table products as the code forms them -------------------------

// table_product for every k mod 4096 in each rounding mode, both builds:
// table_products = [| [| th, te, rho, ... |] per (build, mode) |], the
// builds fma then without, the modes RN, RZ, RU, RD, for u = 64 i + j.
void sollya_table_products()
{
    const int modes[] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    std::fputs("table_products = [|\n", out);
    for (int fused = 1; fused >= 0; --fused)
        for (int m = 0; m < 4; ++m) {
            std::fputs("[|", out);
            for (std::uint64_t u = 0; u < 4096; ++u) {
                double th, te, rho;
                std::fesetround(modes[m]);
                if (fused)
                    table_product<Scalar<true>>(u, th, te, rho);
                else
                    table_product<Scalar<false>>(u, th, te, rho);
                std::fesetround(FE_TONEAREST);
                std::fprintf(out, "%s%a,%a,%a", u ? "," : "", th, te, rho);
            }
            std::fprintf(out, "|]%s\n", fused == 0 && m == 3 ? "" : ",");
        }
    std::fputs("|];\n", out);
}

}  // namespace probe

#endif  // VELMAR_PROOFS_PROBE_H
