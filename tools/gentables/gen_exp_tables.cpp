// SPDX-License-Identifier: MIT
// Writes the constants of the correctly rounded exp, cosh and sinh, from
// MPFR at 400 bits, as three files of lib/exp:
//   gen_exp_tables header   > velmar_exp_tables.h         scalars, declarations
//   gen_exp_tables source   > velmar_exp_tables.cpp       the tables, defined once
//   gen_exp_tables manifest > velmar_exp_tables.manifest  every value, for the proofs
// The manifest has one line per constant or table entry, `NAME TYPE VALUE`:
// NAME a scalar's name or a table entry's (NAME[i], NAME[i][j]), TYPE int
// (VALUE decimal), double (VALUE the C hex-float literal the code has) or
// uint64 (VALUE 0x and 16 hex digits); lines starting with # are comments.
// A test runs it again and compares its output with the committed files.

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// After <cstdint>, so that mpfr.h declares mpfr_get_uj.
#include <mpfr.h>

namespace {

constexpr mpfr_prec_t P = 400;
constexpr int N = 1024;  // table points per octave: 2^(j/N), j = 0..N-1

struct M {
    M() { mpfr_init2(v, P); }
    ~M() { mpfr_clear(v); }
    mpfr_t v;
};

// What the generator writes: the header (the scalar constants as
// constexpr, the declarations of the tables), the source (the tables'
// definitions, in one object) and the manifest (every constant and table
// entry with its value, for the proofs).
struct Out {
    std::string header, source, manifest;
};
Out out;

void add(std::string &s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void add(std::string &s, const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    s += buf;
}

// The value as a C hex-float literal.
std::string hexfloat(double d)
{
    char h[64];
    std::snprintf(h, sizeof h, "%a", d);
    return h;
}

std::string hex64(std::uint64_t w)
{
    char h[32];
    std::snprintf(h, sizeof h, "0x%016llx", (unsigned long long)w);
    return h;
}

// A comment line of the header.
void note(const char *text) { add(out.header, "%s\n", text); }

void print_double(const char *name, double d)
{
    add(out.header, "static constexpr double %s = %s;  // %.17g\n", name, hexfloat(d).c_str(), d);
    add(out.manifest, "%s double %s\n", name, hexfloat(d).c_str());
}

// The declaration of a table (hidden, 64-byte aligned) and the head of its
// definition; the rows follow in the source, then end_table().
void begin_table(const char *type, const char *name, const char *dims)
{
    add(out.header, "alignas(64) extern const %s %s%s VELMAR_TABLE;\n", type, name, dims);
    add(out.source, "\nalignas(64) const %s %s%s = {\n", type, name, dims);
}

void end_table() { out.source += "};\n"; }

// A row {a, b} of a table of doubles, and its manifest lines.
void double_row(const char *name, int i, double a, double b, const char *comment)
{
    add(out.source, "    {%s, %s},  // %s\n", hexfloat(a).c_str(), hexfloat(b).c_str(), comment);
    add(out.manifest, "%s[%d][0] double %s\n%s[%d][1] double %s\n", name, i, hexfloat(a).c_str(),
        name, i, hexfloat(b).c_str());
}

// floor(v * 2^shift) as two 64-bit words, most significant first; v*2^shift
// must be in [0, 2^128).
void fixed128(const mpfr_t v, int shift, std::uint64_t w[2])
{
    M t, q;
    mpfr_mul_2si(t.v, v, shift, MPFR_RNDN);
    mpfr_floor(t.v, t.v);
    mpfr_div_2ui(q.v, t.v, 64, MPFR_RNDN);
    mpfr_floor(q.v, q.v);
    w[0] = mpfr_get_uj(q.v, MPFR_RNDZ);
    mpfr_mul_2ui(q.v, q.v, 64, MPFR_RNDN);
    mpfr_sub(t.v, t.v, q.v, MPFR_RNDN);
    w[1] = mpfr_get_uj(t.v, MPFR_RNDZ);
}

// The double nearest v and the double nearest the rest.
void split2(const mpfr_t v, double &hi, double &lo)
{
    M t;
    hi = mpfr_get_d(v, MPFR_RNDN);
    mpfr_sub_d(t.v, v, hi, MPFR_RNDN);
    lo = mpfr_get_d(t.v, MPFR_RNDN);
}

// v truncated to a double of at most `bits` significant bits.
double truncated_bits(const mpfr_t v, int bits)
{
    mpfr_t t;
    mpfr_init2(t, bits);
    mpfr_set(t, v, MPFR_RNDZ);
    double d = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
    return d;
}

// The largest double x with f(x) below 2^1024 in every rounding mode and
// its successor at or beyond DBL_MAX + ulp/2 in every mode, so that one
// comparison decides overflow in all four.
double overflow_threshold(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t))
{
    M y, x, big, half_beyond;
    mpfr_set_d(big.v, 0x1.fffffffffffffp+1023, MPFR_RNDN);
    mpfr_set_d(half_beyond.v, 0x1p+970, MPFR_RNDN);
    mpfr_add(half_beyond.v, half_beyond.v, big.v, MPFR_RNDN);
    double lo = 700.0, hi = 720.0;
    // Bisection on doubles for the largest x with f(x) <= DBL_MAX.
    while (true) {
        double mid = lo + (hi - lo) / 2;
        if (mid == lo || mid == hi)
            break;
        mpfr_set_d(x.v, mid, MPFR_RNDN);
        f(y.v, x.v, MPFR_RNDN);
        if (mpfr_lessequal_p(y.v, big.v))
            lo = mid;
        else
            hi = mid;
    }
    mpfr_set_d(x.v, lo, MPFR_RNDN);
    f(y.v, x.v, MPFR_RNDN);
    if (!mpfr_less_p(y.v, big.v)) {
        std::fprintf(stderr, "threshold %a: value not below DBL_MAX\n", lo);
        std::exit(1);
    }
    mpfr_set_d(x.v, std::nextafter(lo, 1000.0), MPFR_RNDN);
    f(y.v, x.v, MPFR_RNDN);
    if (!mpfr_greater_p(y.v, half_beyond.v)) {
        std::fprintf(stderr, "threshold %a: successor not beyond DBL_MAX + ulp/2\n", lo);
        std::exit(1);
    }
    return lo;
}

// A row {w0, w1} of a table of 64-bit words, and its manifest lines.
void fixed_row(const char *name, int i, const std::uint64_t w[2], const char *comment)
{
    add(out.source, "    {%su, %su},  // %s\n", hex64(w[0]).c_str(), hex64(w[1]).c_str(), comment);
    add(out.manifest, "%s[%d][0] uint64 %s\n%s[%d][1] uint64 %s\n", name, i, hex64(w[0]).c_str(),
        name, i, hex64(w[1]).c_str());
}

}  // namespace

int main(int argc, char **argv)
{
    std::string what = argc == 2 ? argv[1] : "";
    if (what != "header" && what != "source" && what != "manifest") {
        std::fprintf(stderr, "usage: gen_exp_tables header|source|manifest\n");
        return 2;
    }
    M ln2, l, t, one;
    mpfr_const_log2(ln2.v, MPFR_RNDN);
    mpfr_div_ui(l.v, ln2.v, N, MPFR_RNDN);  // L = ln2/N

    add(out.header, "// SPDX-License-Identifier: MIT\n");
    add(out.header, "// Generated by tools/gentables/gen_exp_tables.cpp from MPFR at %d bits;\n", (int)P);
    add(out.header, "// do not edit.  Constants of the exponential and hyperbolic functions in\n");
    add(out.header, "// lib/exp: the scalars here, the tables defined once in\n");
    add(out.header, "// velmar_exp_tables.cpp (hidden).  L = ln2/%d is the step of the argument\n", N);
    add(out.header, "// reduction.\n");
    add(out.header, "#ifndef VELMAR_EXP_TABLES_H\n#define VELMAR_EXP_TABLES_H\n\n");
    add(out.header, "#include <cstdint>\n\n");
    add(out.header, "#define VELMAR_TABLE __attribute__((visibility(\"hidden\")))\n\n");
    add(out.header, "namespace velmar_exp_tables {\n\n");
    add(out.header, "static constexpr int EXP_N = %d;\n\n", N);
    add(out.manifest, "# Generated by tools/gentables/gen_exp_tables.cpp from MPFR at %d bits; do not edit.\n", (int)P);
    add(out.manifest, "# Every constant of lib/exp/velmar_exp_tables.h and velmar_exp_tables.cpp, one a line:\n");
    add(out.manifest, "#   NAME TYPE VALUE\n");
    add(out.manifest, "# NAME is a scalar's name or a table entry's, NAME[i] or NAME[i][j]; TYPE is int\n");
    add(out.manifest, "# (VALUE in decimal), double (VALUE the C hex-float literal of the code) or uint64\n");
    add(out.manifest, "# (VALUE 0x and 16 hex digits).\n");
    add(out.manifest, "EXP_N int %d\n", N);
    add(out.source, "// SPDX-License-Identifier: MIT\n");
    add(out.source, "// Generated by tools/gentables/gen_exp_tables.cpp from MPFR at %d bits;\n", (int)P);
    add(out.source, "// do not edit.  The tables of velmar_exp_tables.h, defined once.\n");
    add(out.source, "#include \"exp/velmar_exp_tables.h\"\n\n");
    add(out.source, "namespace velmar_exp_tables {\n");

    // Reduction constants.
    M inv;
    mpfr_ui_div(inv.v, N, ln2.v, MPFR_RNDN);
    note("// N/ln2, rounded to nearest.");
    print_double("INV_L", mpfr_get_d(inv.v, MPFR_RNDN));
    double lhi = truncated_bits(l.v, 32);
    M rest;
    mpfr_sub_d(rest.v, l.v, lhi, MPFR_RNDN);
    double llo = mpfr_get_d(rest.v, MPFR_RNDN);
    M rest2;
    mpfr_sub_d(rest2.v, rest.v, llo, MPFR_RNDN);
    double llo2 = mpfr_get_d(rest2.v, MPFR_RNDN);
    note("// L = L_HI + L_LO + L_LO2 to about 2^-150; L_HI (L truncated) has 32 significant bits, so");
    note("// k*L_HI is exact for |k| < 2^21.");
    print_double("L_HI", lhi);
    print_double("L_LO", llo);
    print_double("L_LO2", llo2);

    std::uint64_t w[2];
    note("\n// L * 2^135 and (L - L_HI) * 2^169, truncated, most significant word first.");
    for (int which = 0; which < 2; ++which) {
        const char *name = which == 0 ? "L_FIX135" : "LR_FIX169";
        fixed128(which == 0 ? l.v : rest.v, which == 0 ? 135 : 169, w);
        add(out.header, "alignas(16) extern const std::uint64_t %s[2] VELMAR_TABLE;\n", name);
        add(out.source, "\nalignas(16) const std::uint64_t %s[2] = {%su, %su};\n", name,
            hex64(w[0]).c_str(), hex64(w[1]).c_str());
        add(out.manifest, "%s[0] uint64 %s\n%s[1] uint64 %s\n", name, hex64(w[0]).c_str(), name,
            hex64(w[1]).c_str());
    }

    // 2^(j/N) as a double-double and as a 128-bit fixed-point number.
    add(out.header, "\n// 2^(j/%d), j = 0..%d: the double nearest and the double nearest the rest.\n", N,
        N - 1);
    char dims[32];
    std::snprintf(dims, sizeof dims, "[%d][2]", N);
    begin_table("double", "EXP_T", dims);
    for (int j = 0; j < N; ++j) {
        mpfr_set_si(t.v, j, MPFR_RNDN);
        mpfr_div_ui(t.v, t.v, N, MPFR_RNDN);
        mpfr_exp2(t.v, t.v, MPFR_RNDN);
        double hi, lo;
        split2(t.v, hi, lo);
        char c[64];
        std::snprintf(c, sizeof c, "%.17g", hi);
        double_row("EXP_T", j, hi, lo, c);
    }
    end_table();

    add(out.header, "\n// 2^(j/%d) * 2^127 truncated (Q1.127), most significant word first.\n", N);
    begin_table("std::uint64_t", "EXP_T_FIX", dims);
    for (int j = 0; j < N; ++j) {
        mpfr_set_si(t.v, j, MPFR_RNDN);
        mpfr_div_ui(t.v, t.v, N, MPFR_RNDN);
        mpfr_exp2(t.v, t.v, MPFR_RNDN);
        fixed128(t.v, 127, w);
        char c[64];
        std::snprintf(c, sizeof c, "%.20g", mpfr_get_d(t.v, MPFR_RNDN));
        fixed_row("EXP_T_FIX", j, w, c);
    }
    end_table();

    note("\n// 1/n! * 2^127 truncated (Q1.127), n = 0..29.");
    begin_table("std::uint64_t", "INV_FACT_FIX", "[30][2]");
    mpfr_set_ui(t.v, 1, MPFR_RNDN);
    for (int n = 0; n < 30; ++n) {
        if (n > 0)
            mpfr_div_ui(t.v, t.v, n, MPFR_RNDN);
        fixed128(t.v, 127, w);
        char c[64];
        std::snprintf(c, sizeof c, "1/%d! = %.17g", n, mpfr_get_d(t.v, MPFR_RNDN));
        fixed_row("INV_FACT_FIX", n, w, c);
    }
    end_table();

    // The fast path's reduction x = k L12 + r, L12 = ln2/4096, and its two
    // 64-entry tables: 2^(k/4096) = 2^E * EXP_T1[i] * EXP_T2[j] for
    // k = 4096 E + 64 i + j.
    {
        M l12, inv12;
        mpfr_div_ui(l12.v, ln2.v, 4096, MPFR_RNDN);
        mpfr_ui_div(inv12.v, 4096, ln2.v, MPFR_RNDN);
        note("\n// The fast path: x = k L12 + r, L12 = ln2/4096, k = 4096 E + 64 i + j.");
        note("// 4096/ln2, rounded to nearest.");
        print_double("FAST_INV_L", mpfr_get_d(inv12.v, MPFR_RNDN));
        note("// 1.5 * 2^52 + 1023 * 2^12: x FAST_INV_L + FAST_SHIFT holds k in its low bits,");
        note("// and E + 1023 (modulo 2^12) in the 12 above them, for k = 4096 E + ...");
        print_double("FAST_SHIFT", 0x1.8p52 + 1023.0 * 4096.0);
        double h30 = truncated_bits(l12.v, 30);
        M r12;
        mpfr_sub_d(r12.v, l12.v, h30, MPFR_RNDN);
        note("// L12 = FAST_L_HI + FAST_L_LO within 2^-83.8 of L12; FAST_L_HI (L12");
        note("// truncated) has 30 significant bits, so k FAST_L_HI is exact for |k| < 2^23.");
        print_double("FAST_L_HI", h30);
        print_double("FAST_L_LO", mpfr_get_d(r12.v, MPFR_RNDN));
        double n53 = mpfr_get_d(l12.v, MPFR_RNDN);
        M r53;
        mpfr_sub_d(r53.v, l12.v, n53, MPFR_RNDN);
        note("// L12 = FAST_L_NEAR + FAST_L_NEAR_LO within 2^-109.9 of L12: FAST_L_NEAR is");
        note("// L12 rounded to nearest (for the fused reduction, x - k FAST_L_NEAR in one fma).");
        print_double("FAST_L_NEAR", n53);
        print_double("FAST_L_NEAR_LO", mpfr_get_d(r53.v, MPFR_RNDN));
        double hi[2][64], lo[2][64];
        for (int pass = 0; pass < 2; ++pass) {
            int den = pass == 0 ? 64 : 4096;
            for (int i = 0; i < 64; ++i) {
                mpfr_set_si(t.v, i, MPFR_RNDN);
                mpfr_div_ui(t.v, t.v, den, MPFR_RNDN);
                mpfr_exp2(t.v, t.v, MPFR_RNDN);
                hi[pass][i] = mpfr_get_d(t.v, MPFR_RNDN);
                M rel;
                mpfr_div_d(rel.v, t.v, hi[pass][i], MPFR_RNDN);
                mpfr_sub_ui(rel.v, rel.v, 1, MPFR_RNDN);
                lo[pass][i] = mpfr_get_d(rel.v, MPFR_RNDN);
            }
        }
        note("\n// EXP_FAST_T[0][i]: the double nearest 2^(i/64), i = 0..63, and [1][i] the");
        note("// double nearest its relative rest, 2^(i/64) / [0][i] - 1; EXP_FAST_T[2][j],");
        note("// [3][j]: the same for 2^(j/4096), j = 0..63.  One array, so that one base");
        note("// address serves the four loads.");
        begin_table("double", "EXP_FAST_T", "[4][64]");
        for (int pass = 0; pass < 2; ++pass) {
            for (int part = 0; part < 2; ++part) {
                int row = 2 * pass + part;
                add(out.source, "    {  // 2^(%c/%d), %s\n", pass == 0 ? 'i' : 'j', pass == 0 ? 64 : 4096,
                    part == 0 ? "nearest" : "the relative rest");
                for (int i = 0; i < 64; ++i) {
                    double v = part == 0 ? hi[pass][i] : lo[pass][i];
                    add(out.source, "        %s,  // %d: %.17g\n", hexfloat(v).c_str(), i, v);
                    add(out.manifest, "EXP_FAST_T[%d][%d] double %s\n", row, i, hexfloat(v).c_str());
                }
                out.source += "    },\n";
            }
        }
        end_table();
        note("// The same entries as pairs {nearest, relative rest} of 2^(i/64)");
        note("// (EXP_T1_PAIRS[i]) and of 2^(j/4096) (EXP_T2_PAIRS[j]), so that one load");
        note("// reads both.");
        for (int pass = 0; pass < 2; ++pass) {
            const char *name = pass == 0 ? "EXP_T1_PAIRS" : "EXP_T2_PAIRS";
            begin_table("double", name, "[64][2]");
            for (int i = 0; i < 64; ++i) {
                char c[64];
                std::snprintf(c, sizeof c, "%d: %.17g", i, hi[pass][i]);
                double_row(name, i, hi[pass][i], lo[pass][i], c);
            }
            end_table();
        }
    }

    note("\n// 1/n!, n = 2..19, rounded to nearest, and 1/3!, 1/4!, 1/5! as double-doubles");
    note("// (Cn_LO the double nearest the rest).");
    mpfr_set_ui(t.v, 1, MPFR_RNDN);
    for (int n = 1; n <= 19; ++n) {
        mpfr_div_ui(t.v, t.v, n, MPFR_RNDN);
        if (n < 2)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "C%d", n);
        print_double(name, mpfr_get_d(t.v, MPFR_RNDN));
        if (n >= 3 && n <= 5) {
            double hi, lo;
            split2(t.v, hi, lo);
            std::snprintf(name, sizeof name, "C%d_LO", n);
            print_double(name, lo);
        }
    }

    note("\n// Overflow: the largest x with a finite result in every rounding mode;");
    note("// beyond it the result overflows in every mode.");
    print_double("EXP_MAX_ARG", overflow_threshold(mpfr_exp));
    print_double("COSH_MAX_ARG", overflow_threshold(mpfr_cosh));
    print_double("SINH_MAX_ARG", overflow_threshold(mpfr_sinh));

    // The least x with e^x above 2^-1075: below it e^x rounds to 0 or to
    // the least subnormal alone.
    {
        M y, x, lim;
        mpfr_set_ui_2exp(lim.v, 1, -1075, MPFR_RNDN);
        double lo = -750.0, hi = -740.0;  // e^lo < lim <= e^hi
        while (true) {
            double mid = lo + (hi - lo) / 2;
            if (mid == lo || mid == hi)
                break;
            mpfr_set_d(x.v, mid, MPFR_RNDN);
            mpfr_exp(y.v, x.v, MPFR_RNDN);
            if (mpfr_greater_p(y.v, lim.v))
                hi = mid;
            else
                lo = mid;
        }
        note("\n// The least x with e^x above 2^-1075.");
        print_double("EXP_MIN_ARG", hi);
    }
    out.header += "\n}  // namespace velmar_exp_tables\n\n#endif  // VELMAR_EXP_TABLES_H\n";
    out.source += "\n}  // namespace velmar_exp_tables\n";
    const std::string &text = what == "header" ? out.header : what == "source" ? out.source : out.manifest;
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
