// SPDX-License-Identifier: MIT
// The measured rows as a table and as CSV, and the table of bounds: made
// from the measurements, written and read as CSV, and shown as the Markdown
// rows of docs/accuracy.md.

#include "accuracy.h"
#include "bounds_table.h"
#include "measure.h"
#include "report.h"

#include "double_bits.h"
#include "velmar_oracle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace velmar_accuracy {

using velmar_bits::decimal;

namespace {

// Turns measured results into a terminal table and a CSV file, and keeps the separate table of
// bounds. bound_of joins a result with the proven bound that bound_for finds in the built-in
// table, which is parsed from its CSV text on first use. bounds_csv and parse_bounds_csv must
// agree on ten columns and on how a missing value is written. Region edges are the lookup key and
// are compared exactly, so their decimal text has to read back as the same double.
constexpr double DBL_TOP = 0x1.fffffffffffffp+1023;  // 1.7976931348623157e308

// An error for the table, in at most 7 characters: two decimals below 100,
// whole numbers below 1e4, two digits in exponent form above.
std::string err_text(double u)
{
    char buf[32];
    // Infinity and NaN go first, because NaN fails both comparisons below and would land in the
    // exponent form. Otherwise 49.77 stays "49.77", 1234.6 becomes "1235" and 123456 becomes
    // "1.2e+05".
    if (std::isinf(u))
        return "inf";
    if (std::isnan(u))
        return "-";
    if (u < 100)
        std::snprintf(buf, sizeof buf, "%.2f", u);
    else if (u < 1e4)
        std::snprintf(buf, sizeof buf, "%.0f", u);
    else
        std::snprintf(buf, sizeof buf, "%.1e", u);
    return buf;
}

// The argument of the largest error: x, or re + im i for _ctansl.
std::string worst_text(const Result &r)
{
    const Arg &a = r.worst;
    // The sign of the imaginary part becomes the operator and fabs drops it from the number, so no
    // "+ -" appears; signbit keeps the sign of -0.0 visible.
    if (std::strcmp(r.row->region->kernel, "_ctansl") == 0)
        return decimal(a.re) + (std::signbit(a.im) ? " - " : " + ") + decimal(std::fabs(a.im)) +
               "i";
    return decimal(a.re);
}

// A bound edge for people: the largest double as "max".
std::string edge_text(double v) { return v == DBL_TOP ? "max" : decimal(v); }

// lo < |x| <= hi, or 0 <= |x| <= hi, with the edges as edge() writes them.
std::string interval(double lo, double hi, std::string (*edge)(double))
{
    // The bracket follows the rule of Region: (0, 0.5) as edges prints "[0, 0.5]" and (0.5, 20)
    // prints "(0.5, 20]".
    return (lo == 0 ? "[0, " : "(" + edge(lo) + ", ") + edge(hi) + "]";
}

// An edge for the table on the terminal: six digits below 1e6, three above.
std::string short_edge(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, std::fabs(v) < 1e6 ? "%.6g" : "%.3g", v);
    return v == DBL_TOP ? "max" : buf;
}

std::string interval_text(double lo, double hi) { return interval(lo, hi, edge_text); }

std::string short_interval(double lo, double hi) { return interval(lo, hi, short_edge); }

// An absolute error in three digits, two in exponent form where that
// would take more than 8 characters.
std::string abs_text(double a)
{
    char buf[32];
    if (std::isnan(a))
        return "-";
    std::snprintf(buf, sizeof buf, "%.3g", a);
    // Three digits grow too wide when the exponent has three: "1.23e-100" takes 9 characters and
    // is rewritten as "1.2e-100".
    if (std::strlen(buf) > 8)
        std::snprintf(buf, sizeof buf, "%.1e", a);
    return buf;
}

// A largest error for the docs: three digits (six below 1, where the
// digits after 0.5 tell), or "inf".
std::string found_text(double v)
{
    char buf[32];
    if (std::isnan(v))
        return "-";
    if (std::isinf(v))
        return "inf";
    // Errors near half an ulp differ only in late digits: 0.534558 and 0.534557 would both show as
    // 0.535 with three. A larger one such as 49.77 becomes "49.8".
    std::snprintf(buf, sizeof buf, v < 1 ? "%.6g" : "%.3g", v);
    return buf;
}

// A missing imaginary edge becomes an empty field, which number() reads back as NaN when
// empty_is_nan is set.
std::string edge_csv(double v) { return std::isnan(v) ? "" : decimal(v); }

// The CSV fields of one line (no quoting: no field holds a comma).
std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> out;
    std::string f;
    std::istringstream in(line);
    while (std::getline(in, f, ','))
        out.push_back(f);
    // getline yields nothing after a trailing comma, so the last empty field is added by hand:
    // "a,b," has three fields, not two. An empty line has none.
    if (!line.empty() && line.back() == ',')
        out.push_back("");
    return out;
}

// An empty field sets v to NaN in either case; empty_is_nan only decides whether that counts as
// success.
bool number(const std::string &s, double &v, bool empty_is_nan)
{
    if (s.empty()) {
        v = NAN;
        return empty_is_nan;
    }
    char *end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole field must be consumed, so "1.5x" is refused. strtod also accepts "inf" and
    // "-inf", the texts bound_text writes for infinite values.
    return end == s.c_str() + s.size();
}

// The order here is also the order of writing in bounds_csv and of the indices f[0] to f[9] in
// parse_bounds_csv; change all three together.
const char CSV_HEADER[] = "kernel,quantity,against,sign,lo,hi,im_lo,im_hi,proven_ulp,searched_ulp";

// A value of the table, "-" read as missing.
bool value(const std::string &s, double &v)
{
    // bound_text writes NaN as "-", which strtod cannot read. An empty field is an error here,
    // unlike for the imaginary edges.
    if (s == "-") {
        v = NAN;
        return true;
    }
    return number(s, v, false);
}

// NaN never equals itself, so without the second test no region lacking imaginary bounds could
// match its line in the table.
bool same_edge(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

std::string bound_text(double b)
{
    char buf[32];
    if (std::isnan(b))
        return "-";
    if (std::isinf(b))
        return b > 0 ? "inf" : "-inf";
    // Only six digits are kept, and three from 1e6 on, so a bound read back from CSV can differ
    // slightly from the one written: 1.234567 becomes "1.23457".
    std::snprintf(buf, sizeof buf, b < 1e6 ? "%.6g" : "%.3g", b);
    return buf;
}

const std::vector<Bound> &built_in_bounds()
{
    static const std::vector<Bound> table = [] {
        std::vector<Bound> b;
        std::string error;
        // The parser keeps the lines it read before a malformed one. Clearing them makes the table
        // whole or empty, and with an empty one bound_of reports each proven bound as NaN.
        if (!parse_bounds_csv(BUILT_IN_BOUNDS, b, error))
            b.clear();
        return b;
    }();
    return table;
}

Bound bound_of(const Result &r)
{
    const Row &row = *r.row;
    const Region &reg = *row.region;
    const Bound *built_in = bound_for(row, built_in_bounds());
    // The proven value is carried over from the built-in table, never measured. The searched one
    // is max_ulps, which covers the random draw and the search after it.
    return {reg.kernel, row.quantity, row.against, reg.sign, reg.lo, reg.hi, reg.im_lo, reg.im_hi,
            built_in ? built_in->proven : NAN, r.max_ulps};
}

std::string bounds_csv(const std::vector<Bound> &bounds)
{
    std::string out = std::string(CSV_HEADER) + "\n";
    for (const Bound &b : bounds)
        out += b.kernel + "," + b.quantity + "," + b.against + "," + b.sign + "," +
               edge_csv(b.lo) + "," + edge_csv(b.hi) + "," + edge_csv(b.im_lo) + "," +
               edge_csv(b.im_hi) + "," + bound_text(b.proven) + "," + bound_text(b.searched) +
               "\n";
    return out;
}

// Appends to out without clearing it, and leaves the lines already read there when a later one
// fails, so the caller has to discard them on false.
bool parse_bounds_csv(const std::string &text, std::vector<Bound> &out, std::string &error)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != CSV_HEADER) {
        error = "the first line is not the header " + std::string(CSV_HEADER);
        return false;
    }
    for (int n = 2; std::getline(in, line); ++n) {
        std::vector<std::string> f = fields(line);
        Bound b;
        // The size test must come first: the && chain stops there, before a short line could be
        // indexed past its end.
        bool ok = f.size() == 10 && number(f[4], b.lo, false) && number(f[5], b.hi, false) &&
                  number(f[6], b.im_lo, true) && number(f[7], b.im_hi, true) &&
                  value(f[8], b.proven) && value(f[9], b.searched);
        if (!ok) {
            error = "line " + std::to_string(n) + " is malformed: " + line;
            return false;
        }
        b.kernel = f[0];
        b.quantity = f[1];
        b.against = f[2];
        b.sign = f[3];
        out.push_back(b);
    }
    return true;
}

// Returns the first match. The pointer leads into the caller's vector and is good only while that
// vector lives unchanged.
const Bound *bound_for(const Row &row, const std::vector<Bound> &bounds)
{
    const Region &r = *row.region;
    for (const Bound &b : bounds)
        if (b.kernel == r.kernel && b.quantity == row.quantity && b.against == row.against &&
            b.sign == r.sign && b.lo == r.lo && b.hi == r.hi && same_edge(b.im_lo, r.im_lo) &&
            same_edge(b.im_hi, r.im_hi))
            return &b;
    return nullptr;
}

std::vector<std::string> markdown_rows(const std::vector<Bound> &bounds)
{
    std::vector<std::string> out;
    // The bars of |x| are escaped, since Markdown would otherwise take them for column borders.
    out.push_back("| kernel | quantity | against | sign | \\|x\\| or \\|Re z\\| | \\|Im z\\| | "
                  "proven bound (ulp) | largest found (ulp) |");
    out.push_back("| --- | --- | --- | --- | --- | --- | --- | --- |");
    // Three cases stay apart in the proven column: infinity shows as "none", a missing value as
    // "-", anything else as a number.
    for (const Bound &b : bounds)
        out.push_back("| `" + b.kernel + "` | " + b.quantity + " | " + b.against + " | " + b.sign +
                      " | " + interval_text(b.lo, b.hi) + " | " +
                      (std::isnan(b.im_lo) ? "" : interval_text(b.im_lo, b.im_hi)) + " | " +
                      (std::isinf(b.proven) ? "none" : bound_text(b.proven)) + " | " +
                      found_text(b.searched) + " |");
    return out;
}

void print_table(const std::vector<Result> &results, long samples, std::uint64_t seed)
{
    // The casts fit the arguments to %ld and %llu, because the type behind std::uint64_t differs
    // between platforms.
    std::printf("Accuracy against MPFR (%ld-bit): %ld seeded random arguments per region\n"
                "(seed %llu), then a targeted search.  Errors in ulps of the exact value:\n"
                "\"random\" the largest of the draw, \"max\" with the search, \"mean\" over\n"
                "the draw; \"direct\" the plain binary64 formula and \"ident\" the identity\n"
                "2(sinh^2 y + cos^2 x) (tan) or 2(sinh^2 y + sin^2 x) (cot) with the C\n"
                "library's functions, both on the draw; \"abs\" the largest absolute error.\n"
                "Against \"true\": the exact function; \"def\": x - n(DP1 + DP2 + DP3), or\n"
                "cosh(2|Im z|) - cos r with the r the reduction returned.\n",
                static_cast<long>(velmar_oracle::PRECISION), samples,
                static_cast<unsigned long long>(seed));
    // A heading is printed whenever the kernel differs from that of the result before, so the
    // results have to arrive grouped by kernel for each to get one block.
    const char *kernel = "";
    for (const Result &r : results) {
        const Row &row = *r.row;
        const Region &reg = *row.region;
        if (std::strcmp(kernel, reg.kernel) != 0) {
            kernel = reg.kernel;
            std::printf("\n%s\n%-7s %-2s %-20s %-14s %-4s %7s %7s %7s %7s %7s %8s\n", kernel,
                        "", "", "|x| or |Re z|", "|Im z|", "vs", "random", "max", "mean",
                        "direct", "ident", "abs");
        }
        // These widths repeat those of the heading above and must change with them. "denominator"
        // is shortened to fit the first column of 7 characters.
        std::printf("%-7s %-2s %-20s %-14s %-4s %7s %7s %7s %7s %7s %8s\n",
                    std::strcmp(row.quantity, "denominator") == 0 ? "denom" : row.quantity,
                    reg.sign, short_interval(reg.lo, reg.hi).c_str(),
                    std::isnan(reg.im_lo) ? "" : short_interval(reg.im_lo, reg.im_hi).c_str(),
                    std::strcmp(row.against, "true") == 0 ? "true" : "def",
                    err_text(r.random_max).c_str(), err_text(r.max_ulps).c_str(),
                    err_text(r.mean_ulps).c_str(), err_text(r.direct_max).c_str(),
                    err_text(r.identity_max).c_str(), abs_text(r.max_abs).c_str());
    }
    std::printf("\nWhere the largest error was found:\n");
    for (const Result &r : results)
        std::printf("%-40s %s\n", r.row->id.c_str(), worst_text(r).c_str());
}

bool write_csv(std::FILE *f, const std::vector<Result> &results)
{
    std::fprintf(f, "id,kernel,quantity,against,sign,lo,hi,im_lo,im_hi,arguments,searched,"
                    "random_max_ulp,max_ulp,mean_ulp,direct_max_ulp,identity_max_ulp,max_abs,"
                    "worst_re,worst_im\n");
    for (const Result &r : results) {
        const Row &row = *r.row;
        const Region &reg = *row.region;
        // The 19 conversions follow the 19 names of the header. Missing region edges are left
        // empty, while an absent formula's error is written as "-"; the worst argument goes
        // through decimal and not the six digits of bound_text.
        std::fprintf(f, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%ld,%ld,%s,%s,%s,%s,%s,%s,%s,%s\n",
                     row.id.c_str(), reg.kernel, row.quantity, row.against, reg.sign,
                     edge_csv(reg.lo).c_str(), edge_csv(reg.hi).c_str(),
                     edge_csv(reg.im_lo).c_str(), edge_csv(reg.im_hi).c_str(), r.count,
                     r.searched, bound_text(r.random_max).c_str(), bound_text(r.max_ulps).c_str(),
                     bound_text(r.mean_ulps).c_str(), bound_text(r.direct_max).c_str(),
                     bound_text(r.identity_max).c_str(), bound_text(r.max_abs).c_str(),
                     decimal(r.worst.re).c_str(), decimal(r.worst.im).c_str());
    }
    // Closing writes out what is still buffered, so a full disk may show only here. f is closed
    // whatever the result, and the caller must not use it again.
    return std::fclose(f) == 0;
}

}  // namespace velmar_accuracy
