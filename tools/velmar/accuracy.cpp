// SPDX-License-Identifier: MIT
// velmar accuracy: every kernel against MPFR over seeded random arguments,
// region by region, beside the direct binary64 formula; and the error map of
// the tan/cot denominator as a self-contained SVG.

#include "accuracy.h"

#include "double_bits.h"
#include "velmar_oracle.h"
#include "velmar_subrl.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace velmar_accuracy {

namespace {

using velmar_oracle::Exact;

constexpr int EXIT_USAGE = 2;
constexpr long DEFAULT_SAMPLES = 100000;
constexpr std::uint64_t DEFAULT_SEED = 1;

constexpr double PI = 0x1.921fb54442d18p+1;        // 3.141592653589793
constexpr double HALF_PI = 0x1.921fb54442d18p+0;   // 1.5707963267948966
// Largest x whose exponential is finite.
constexpr double EXP_MAX_ARG = 0x1.62e42fefa39efp+9;  // 709.782712893384
// Largest x whose cosh and sinh are finite.
constexpr double COSH_MAX_ARG = 0x1.633ce8fb9f87dp+9;  // 710.4758600739439
// Below this x the exponential is subnormal: ln 2^-1022.
constexpr double EXP_SUBNORMAL_ARG = -0x1.6232bdd7abcd2p+9;  // -708.3964185322641
// 2^52: the largest multiple in the reduction's last region.
constexpr double TWO52 = 0x1p+52;  // 4503599627370496

// The random arguments: a 64-bit Mersenne Twister, whose sequence the
// standard fixes, turned into doubles by hand so that every platform draws
// the same arguments from the same seed.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : g_(seed) {}

    // Uniform on [0, 1).
    double unit() { return static_cast<double>(g_() >> 11) * 0x1p-53; }

    double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }

    double log_uniform(double lo, double hi)
    {
        return std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * unit());
    }

    // A magnitude in (0, hi]: uniform for half the draws, log-uniform from
    // `tiny` for the other half, so that small arguments are covered too.
    double magnitude(double tiny, double hi)
    {
        return (g_() & 1) ? uniform(0.0, hi) : log_uniform(tiny, hi);
    }

    double sign() { return (g_() & 1) ? 1.0 : -1.0; }

private:
    std::mt19937_64 g_;
};

struct Arg {
    double re;
    double im;
};

// ---------------------------------------------------------------------------
// Regions: where the arguments of a row come from.

struct Region {
    const char *id;
    const char *label;
    Arg (*draw)(Rng &);
};

Arg cchshl_small(Rng &g) { return {g.sign() * g.magnitude(0x1p-60, 0.5), 0}; }
Arg cchshl_mid(Rng &g) { return {g.sign() * g.uniform(0.5, 20.0), 0}; }
Arg cchshl_large(Rng &g) { return {g.sign() * g.uniform(20.0, EXP_MAX_ARG), 0}; }
Arg cchshl_mended(Rng &g) { return {g.uniform(EXP_MAX_ARG, COSH_MAX_ARG), 0}; }
Arg cchshl_negative(Rng &g) { return {-g.uniform(-EXP_SUBNORMAL_ARG, COSH_MAX_ARG), 0}; }

// x near a multiple n of pi whose magnitude the kernel's own multiple keeps
// within [lo, hi]: n log-uniform, x = (n + u)*pi with |u| < 1/2.
Arg reduction_near(Rng &g, double lo, double hi)
{
    for (;;) {
        double n = std::floor(g.log_uniform(lo, hi + 1.0));
        double x = g.sign() * (n + g.uniform(-0.5, 0.5)) * PI;
        double m = std::fabs(velmar_oracle::multiple_removed(x, _redupil(x)));
        if (m >= lo && m <= hi)
            return {x, 0};
    }
}

Arg redupil_zero(Rng &g) { return {g.sign() * g.magnitude(0x1p-60, HALF_PI * 0.999), 0}; }
Arg redupil_ten(Rng &g) { return reduction_near(g, 1, 10); }
Arg redupil_thousand(Rng &g) { return reduction_near(g, 11, 1e3); }
Arg redupil_million(Rng &g) { return reduction_near(g, 1e3 + 1, 1e6); }
Arg redupil_huge(Rng &g) { return reduction_near(g, 1e6 + 1, TWO52); }

// A point at distance rho (log-uniform from `tiny`) of centre c.
Arg around(Rng &g, double c, double tiny, double radius)
{
    double rho = g.magnitude(tiny, radius);
    double theta = g.uniform(0.0, 2.0 * PI);
    return {c + rho * std::cos(theta), rho * std::sin(theta)};
}

Arg ctansl_cot_pole(Rng &g) { return around(g, 0.0, 1e-300, 1e-3); }
Arg ctansl_tan_pole(Rng &g) { return around(g, HALF_PI, 1e-20, 1e-3); }
Arg ctansl_square(Rng &g) { return {g.uniform(-1.0, 1.0), g.uniform(-1.0, 1.0)}; }
// |Re z| = |Im z| <= 2, every sign: there x = y after the squaring.
Arg ctansl_diagonal(Rng &g)
{
    double a = g.magnitude(1e-10, 2.0);
    return {g.sign() * a, g.sign() * a};
}
Arg ctansl_im_mid(Rng &g) { return {g.uniform(-PI, PI), g.sign() * g.uniform(1.0, 34.0)}; }
Arg ctansl_im_large(Rng &g) { return {g.uniform(-PI, PI), g.sign() * g.uniform(34.0, 355.0)}; }

const Region REGIONS[] = {
    {"small", "|x| <= 0.5", cchshl_small},
    {"mid", "0.5 < |x| <= 20", cchshl_mid},
    {"large", "20 < |x| <= 709.78", cchshl_large},
    {"mended", "709.78 < x <= 710.4759", cchshl_mended},
    {"negative", "-710.4759 <= x < -708.40", cchshl_negative},
    {"n0", "n = 0", redupil_zero},
    {"n10", "n = 1 to 10", redupil_ten},
    {"n1e3", "n = 11 to 1e3", redupil_thousand},
    {"n1e6", "n = 1e3 to 1e6", redupil_million},
    {"n2p52", "n = 1e6 to 2^52", redupil_huge},
    {"cot_pole", "|z| <= 1e-3 (cot pole)", ctansl_cot_pole},
    {"tan_pole", "|z - pi/2| <= 1e-3 (tan)", ctansl_tan_pole},
    {"square", "|Re z|, |Im z| <= 1", ctansl_square},
    {"diagonal", "|Re z| = |Im z| <= 2", ctansl_diagonal},
    {"im34", "1 < |Im z| <= 34", ctansl_im_mid},
    {"im355", "34 < |Im z| <= 355", ctansl_im_large},
};

// The region of that id; the rows name only regions of the list.
const Region &region(const char *id)
{
    for (const Region &r : REGIONS)
        if (std::strcmp(r.id, id) == 0)
            return r;
    std::abort();
}

// ---------------------------------------------------------------------------
// Measures: one argument's errors for one row.

struct Errors {
    double kernel;         // ulps
    double direct = NAN;   // ulps, NaN where there is no direct formula
    double absolute = NAN; // NaN where not shown
};

// cosh x from _cchshl against cosh x; the direct formula (e^x + e^-x)/2.
Errors cosh_errors(Arg a)
{
    double c, s;
    _cchshl(a.re, &c, &s);
    Exact e;
    velmar_oracle::cosh_exact(e, a.re);
    double direct = (std::exp(a.re) + std::exp(-a.re)) / 2;
    return {e.ulps(c), e.ulps(direct)};
}

// sinh x from _cchshl against sinh x; the direct formula (e^x - e^-x)/2.
Errors sinh_errors(Arg a)
{
    double c, s;
    _cchshl(a.re, &c, &s);
    Exact e;
    velmar_oracle::sinh_exact(e, a.re);
    double direct = (std::exp(a.re) - std::exp(-a.re)) / 2;
    return {e.ulps(s), e.ulps(direct)};
}

// Against x - n*pi; the direct formula is x - n*DP1 with the product
// rounded on its own.
Errors reduced_errors(Arg a)
{
    double r = _redupil(a.re);
    double n = velmar_oracle::multiple_removed(a.re, r);
    Exact e;
    velmar_oracle::reduced_exact(e, a.re, n);
    double direct = a.re - n * PI;
    return {e.ulps(r), e.ulps(direct), e.absolute(r)};
}

// Against x - n*(DP1 + DP2 + DP3); the direct formula is the same three
// steps with every product rounded on its own.
Errors reduced_by_constants_errors(Arg a)
{
    constexpr double DP2 = 0x1.898cc51701b84p-63;   // 1.6667485837041758e-19
    constexpr double DP3 = 0x1.48127044533e6p-129;  // 1.883041077660785e-39
    double r = _redupil(a.re);
    double n = velmar_oracle::multiple_removed(a.re, r);
    Exact e;
    velmar_oracle::reduced_by_constants_exact(e, a.re, n);
    double direct = ((a.re - n * PI) - n * DP2) - n * DP3;
    return {e.ulps(r), e.ulps(direct), e.absolute(r)};
}

// Against cosh(2|Im z|) - cos r with the r the kernel reduced to.
Errors definition_errors(Arg a)
{
    double r = _redupil(std::fabs(a.re + a.re));
    Exact e;
    velmar_oracle::series_definition_exact(e, a.im, r);
    return {e.ulps(_ctansl(velmar_complex{a.re, a.im}))};
}

// The true denominator whose parity the kernel's multiple picks: tan's for
// an odd multiple, cot's for an even one; the direct formula computes the
// same one as cosh(2 Im z) +- cos(2 Re z) in binary64.
struct TrueDenominator {
    double kernel;
    double direct;
};

TrueDenominator true_denominator(Exact &e, Arg a)
{
    double x = std::fabs(a.re + a.re);
    double n = velmar_oracle::multiple_removed(x, _redupil(x));
    bool odd = std::fmod(n, 2.0) != 0.0;
    double ch = std::cosh(a.im + a.im);
    double co = std::cos(a.re + a.re);
    if (odd)
        velmar_oracle::tan_denominator_exact(e, a.re, a.im);
    else
        velmar_oracle::cot_denominator_exact(e, a.re, a.im);
    return {_ctansl(velmar_complex{a.re, a.im}), odd ? ch + co : ch - co};
}

Errors true_errors(Arg a)
{
    Exact e;
    TrueDenominator d = true_denominator(e, a);
    return {e.ulps(d.kernel), e.ulps(d.direct)};
}

// ---------------------------------------------------------------------------
// Rows of the table.

struct Row {
    const char *id;
    const char *kernel;
    const char *region;
    const char *against;
    const char *direct;
    Errors (*errors)(Arg);
};

const char EXP_SUM[] = "(e^x + e^-x)/2";
const char EXP_DIFF[] = "(e^x - e^-x)/2";
const char UNFUSED_PI[] = "x - n*DP1";
const char UNFUSED_DP[] = "unfused steps";
const char DIRECT_DEN[] = "cosh 2y -+ cos 2x";

const Row ROWS[] = {
    {"cosh.small", "cosh", "small", "cosh x", EXP_SUM, cosh_errors},
    {"sinh.small", "sinh", "small", "sinh x", EXP_DIFF, sinh_errors},
    {"cosh.mid", "cosh", "mid", "cosh x", EXP_SUM, cosh_errors},
    {"sinh.mid", "sinh", "mid", "sinh x", EXP_DIFF, sinh_errors},
    {"cosh.large", "cosh", "large", "cosh x", EXP_SUM, cosh_errors},
    {"sinh.large", "sinh", "large", "sinh x", EXP_DIFF, sinh_errors},
    {"cosh.mended", "cosh", "mended", "cosh x", EXP_SUM, cosh_errors},
    {"sinh.mended", "sinh", "mended", "sinh x", EXP_DIFF, sinh_errors},
    {"cosh.negative", "cosh", "negative", "cosh x", EXP_SUM, cosh_errors},
    {"sinh.negative", "sinh", "negative", "sinh x", EXP_DIFF, sinh_errors},
    {"redupil.n0.pi", "_redupil", "n0", "x - n*pi", UNFUSED_PI, reduced_errors},
    {"redupil.n10.pi", "_redupil", "n10", "x - n*pi", UNFUSED_PI, reduced_errors},
    {"redupil.n1e3.pi", "_redupil", "n1e3", "x - n*pi", UNFUSED_PI, reduced_errors},
    {"redupil.n1e6.pi", "_redupil", "n1e6", "x - n*pi", UNFUSED_PI, reduced_errors},
    {"redupil.n2p52.pi", "_redupil", "n2p52", "x - n*pi", UNFUSED_PI, reduced_errors},
    {"redupil.n0.dp", "_redupil", "n0", "x - n*DPsum", UNFUSED_DP, reduced_by_constants_errors},
    {"redupil.n10.dp", "_redupil", "n10", "x - n*DPsum", UNFUSED_DP, reduced_by_constants_errors},
    {"redupil.n1e3.dp", "_redupil", "n1e3", "x - n*DPsum", UNFUSED_DP, reduced_by_constants_errors},
    {"redupil.n1e6.dp", "_redupil", "n1e6", "x - n*DPsum", UNFUSED_DP, reduced_by_constants_errors},
    {"redupil.n2p52.dp", "_redupil", "n2p52", "x - n*DPsum", UNFUSED_DP, reduced_by_constants_errors},
    {"ctansl.cot_pole.def", "_ctansl", "cot_pole", "definition", "", definition_errors},
    {"ctansl.cot_pole.true", "_ctansl", "cot_pole", "true denom", DIRECT_DEN, true_errors},
    {"ctansl.tan_pole.def", "_ctansl", "tan_pole", "definition", "", definition_errors},
    {"ctansl.tan_pole.true", "_ctansl", "tan_pole", "true denom", DIRECT_DEN, true_errors},
    {"ctansl.square.def", "_ctansl", "square", "definition", "", definition_errors},
    {"ctansl.square.true", "_ctansl", "square", "true denom", DIRECT_DEN, true_errors},
    {"ctansl.diagonal.def", "_ctansl", "diagonal", "definition", "", definition_errors},
    {"ctansl.diagonal.true", "_ctansl", "diagonal", "true denom", DIRECT_DEN, true_errors},
    {"ctansl.im34.def", "_ctansl", "im34", "definition", "", definition_errors},
    {"ctansl.im34.true", "_ctansl", "im34", "true denom", DIRECT_DEN, true_errors},
    {"ctansl.im355.def", "_ctansl", "im355", "definition", "", definition_errors},
    {"ctansl.im355.true", "_ctansl", "im355", "true denom", DIRECT_DEN, true_errors},
};

// The row of that id, or null.
const Row *find_row(const std::string &id)
{
    for (const Row &r : ROWS)
        if (id == r.id)
            return &r;
    return nullptr;
}

// A region's own stream of arguments: the seed mixed with the region's name,
// so that rows of one region share their arguments and regions do not.
std::uint64_t region_seed(std::uint64_t seed, const char *region_id)
{
    std::uint64_t h = 0xcbf29ce484222325u;  // FNV-1a
    for (const char *p = region_id; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001b3u;
    return seed ^ h;
}

// ---------------------------------------------------------------------------
// Output.

using velmar_bits::decimal;

// An error for the table: two decimals while small, three digits above.
std::string err_text(double u)
{
    char buf[32];
    if (std::isinf(u))
        return "inf";
    if (std::isnan(u))
        return "-";
    if (u < 100)
        std::snprintf(buf, sizeof buf, "%.2f", u);
    else
        std::snprintf(buf, sizeof buf, "%.3g", u);
    return buf;
}

// An error in three digits.
std::string three_digits(double a)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", a);
    return buf;
}

// The argument of the largest error: x, or re + im i for _ctansl.
std::string worst_text(const Result &r)
{
    if (r.kernel == "_ctansl")
        return decimal(r.worst_re) + " " + (std::signbit(r.worst_im) ? "- " : "+ ") +
               decimal(std::fabs(r.worst_im)) + "i";
    return decimal(r.worst_re);
}

struct Section {
    const char *kernel;
    const char *title;
};

const Section SECTIONS[] = {
    {"cosh", "_cchshl, cosh x; direct: (e^x + e^-x)/2 with the platform's exp"},
    {"sinh", "_cchshl, sinh x; direct: (e^x - e^-x)/2 with the platform's exp"},
    {"_redupil",
     "_redupil, n its multiple of pi; against x - n*pi (direct: x - n*DP1, product\n"
     "  rounded) and against x - n*(DP1+DP2+DP3) (direct: the three steps unfused)"},
    {"_ctansl",
     "_ctansl; against its definition cosh(2|Im z|) - cos r (r the reduced 2|Re z|)\n"
     "  and against the true denominator cosh(2 Im z) +- cos(2 Re z) (tan for an odd\n"
     "  multiple, cot for an even one); direct: that denominator in binary64"},
};

// The table on stdout, one section per kernel, and what it compares.
void print_table(const std::vector<Result> &results, long samples, std::uint64_t seed)
{
    std::printf("Accuracy against MPFR (%ld-bit), %ld seeded arguments per region, seed %llu.\n",
                static_cast<long>(velmar_oracle::PRECISION), samples,
                static_cast<unsigned long long>(seed));
    std::printf("Errors in ulps of the exact value; \"direct\" is the plain binary64 formula\n"
                "on the same arguments; \"abs\" the largest absolute error.\n");
    for (const Section &sec : SECTIONS) {
        std::printf("\n%s\n", sec.title);
        std::printf("  %-26s %-11s %7s %9s %9s %10s %9s  %s\n", "region", "against", "args",
                    "max ulp", "mean ulp", "direct max", "abs", "worst at");
        for (const Result &r : results) {
            if (r.kernel != sec.kernel)
                continue;
            std::printf("  %-26s %-11s %7ld %9s %9s %10s %9s  %s\n", r.region.c_str(),
                        r.against.c_str(), r.count, err_text(r.max_ulps).c_str(),
                        err_text(r.mean_ulps).c_str(),
                        r.direct.empty() ? "-" : err_text(r.direct_max_ulps).c_str(),
                        r.max_abs < 0 ? "-" : three_digits(r.max_abs).c_str(),
                        worst_text(r).c_str());
        }
    }
    std::printf("\n"
                "The multiple of pi in the reduction falls short by n*1.22e-16 (DP1+DP2+DP3\n"
                "is not pi), so against x - n*pi the error grows with n; against the three\n"
                "constants it is the fused steps' own rounding.  Near the tan pole the same\n"
                "shortfall in r dominates the true denominator, which is tiny there.  Below\n"
                "x = -708.40 e^x is subnormal and carries fewer bits.\n");
}

// The table as CSV, one line per row, into f, which it closes.
bool write_csv(std::FILE *f, const std::vector<Result> &results)
{
    std::fprintf(f, "id,kernel,region,against,direct,arguments,max_ulp,mean_ulp,direct_max_ulp,"
                    "max_abs,worst_re,worst_im\n");
    for (const Result &r : results) {
        std::fprintf(f, "%s,%s,\"%s\",%s,%s,%ld,%.6g,%.6g,%s,%s,%s,%s\n", r.id.c_str(),
                     r.kernel.c_str(), r.region.c_str(), r.against.c_str(), r.direct.c_str(),
                     r.count, r.max_ulps, r.mean_ulps,
                     r.direct.empty() ? "" : three_digits(r.direct_max_ulps).c_str(),
                     r.max_abs < 0 ? "" : three_digits(r.max_abs).c_str(), decimal(r.worst_re).c_str(),
                     decimal(r.worst_im).c_str());
    }
    return std::fclose(f) == 0;
}

}  // namespace

std::vector<std::string> row_ids()
{
    std::vector<std::string> ids;
    for (const Row &r : ROWS)
        ids.push_back(r.id);
    return ids;
}

Result measure(const std::string &id, long samples, std::uint64_t seed)
{
    const Row *row = find_row(id);
    if (!row)
        std::abort();
    const Region &reg = region(row->region);
    Rng g(region_seed(seed, reg.id));

    Result res;
    res.id = row->id;
    res.kernel = row->kernel;
    res.region = reg.label;
    res.against = row->against;
    res.direct = row->direct;
    res.count = samples;
    double sum = 0;
    for (long i = 0; i < samples; ++i) {
        Arg a = reg.draw(g);
        Errors e = row->errors(a);
        if (i == 0 || !(e.kernel <= res.max_ulps)) {
            res.max_ulps = e.kernel;
            res.worst_re = a.re;
            res.worst_im = a.im;
        }
        sum += e.kernel;
        if (!std::isnan(e.direct) && !(e.direct <= res.direct_max_ulps))
            res.direct_max_ulps = e.direct;
        if (!std::isnan(e.absolute) && e.absolute > res.max_abs)
            res.max_abs = e.absolute;
    }
    res.mean_ulps = samples > 0 ? sum / static_cast<double>(samples) : 0.0;
    return res;
}

namespace {

// ---------------------------------------------------------------------------
// The error map: log10 of the relative error against the true denominator
// (the one the kernel's parity picks) over Re z in [0, pi], Im z in [-1, 1],
// each cell the largest error of MAP_SUB x MAP_SUB points inside it.

constexpr int MAP_W = 256;
constexpr int MAP_H = 128;
constexpr int MAP_SUB = 2;
constexpr int CELL_PX = 2;
// The colour scale, in decades: errors at or below 1e-17 take the lowest
// colour, at or above 1e-12 the highest, in steps of a quarter decade.
constexpr double SCALE_LO = -17.0;
constexpr double SCALE_HI = -12.0;
constexpr int SCALE_STEPS = 20;

struct Map {
    std::vector<double> kernel;  // log10 relative error, row-major, top row Im = 1
    std::vector<double> direct;
    double kernel_max = 0;
    double direct_max = 0;
    // Near each pole: the largest relative error at distance
    // 10^(POLE_LO + k*(POLE_HI - POLE_LO)/(POLE_N - 1)), over the angles.
    std::vector<double> cot_kernel, cot_direct, tan_kernel, tan_direct;
};

constexpr int POLE_N = 121;
constexpr double POLE_LO = -15.0;
constexpr double POLE_HI = 0.0;
constexpr int POLE_ANGLES = 16;

// The largest relative errors of the series and of the direct formula on
// the points c + rho e^(i theta), theta from 0 to pi/2.
void pole_errors(double c, double rho, double &kernel, double &direct)
{
    kernel = 0;
    direct = 0;
    for (int m = 0; m < POLE_ANGLES; ++m) {
        double theta = HALF_PI * m / (POLE_ANGLES - 1);
        Arg a{c + rho * std::cos(theta), rho * std::sin(theta)};
        Exact e;
        TrueDenominator d = true_denominator(e, a);
        kernel = std::fmax(kernel, e.relative(d.kernel));
        direct = std::fmax(direct, e.relative(d.direct));
    }
}

double log_error(double rel) { return rel > 0 ? std::log10(rel) : -INFINITY; }

Map error_map(bool progress)
{
    Map m;
    m.kernel.resize(MAP_W * MAP_H);
    m.direct.resize(MAP_W * MAP_H);
    for (int j = 0; j < MAP_H; ++j) {
        if (progress)
            std::fprintf(stderr, "\rvelmar accuracy: error map, row %d of %d\033[K", j + 1, MAP_H);
        for (int i = 0; i < MAP_W; ++i) {
            double ke = 0, de = 0;
            for (int s = 0; s < MAP_SUB; ++s) {
                for (int t = 0; t < MAP_SUB; ++t) {
                    Arg a{(i + (s + 0.5) / MAP_SUB) * PI / MAP_W,
                          1.0 - (j + (t + 0.5) / MAP_SUB) * 2.0 / MAP_H};
                    Exact e;
                    TrueDenominator d = true_denominator(e, a);
                    ke = std::fmax(ke, e.relative(d.kernel));
                    de = std::fmax(de, e.relative(d.direct));
                }
            }
            m.kernel[j * MAP_W + i] = log_error(ke);
            m.direct[j * MAP_W + i] = log_error(de);
            m.kernel_max = std::fmax(m.kernel_max, ke);
            m.direct_max = std::fmax(m.direct_max, de);
        }
    }
    for (int k = 0; k < POLE_N; ++k) {
        double rho = std::pow(10.0, POLE_LO + k * (POLE_HI - POLE_LO) / (POLE_N - 1));
        double ke, de;
        pole_errors(0.0, rho, ke, de);
        m.cot_kernel.push_back(ke);
        m.cot_direct.push_back(de);
        pole_errors(HALF_PI, rho, ke, de);
        m.tan_kernel.push_back(ke);
        m.tan_direct.push_back(de);
    }
    return m;
}

// The colour step of a log10 error: 0 .. SCALE_STEPS - 1, clamped before
// the conversion (an exact result has the log10 -inf).
int colour_step(double lg)
{
    double f = std::floor((lg - SCALE_LO) / (SCALE_HI - SCALE_LO) * SCALE_STEPS);
    if (!(f >= 0))
        return 0;
    if (f > SCALE_STEPS - 1)
        return SCALE_STEPS - 1;
    return static_cast<int>(f);
}

// The colour of step k: a dark-violet to blue to green to yellow ramp,
// linear between five anchors.
std::string colour(int k)
{
    static const int anchors[5][3] = {
        {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
    double f = (k + 0.5) / SCALE_STEPS * 4.0;
    int a = static_cast<int>(f);
    if (a > 3)
        a = 3;
    double w = f - a;
    char buf[8];
    int rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = static_cast<int>(std::lround(anchors[a][c] * (1 - w) + anchors[a + 1][c] * w));
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

// One panel: the cells as one path per colour, runs of equal colour along a
// row merged into one stroke a cell high, in cell units scaled to pixels.
void svg_panel(std::string &out, const std::vector<double> &cells, int px, int py,
               const char *title)
{
    std::vector<std::string> paths(SCALE_STEPS);
    for (int j = 0; j < MAP_H; ++j) {
        int i = 0;
        while (i < MAP_W) {
            int k = colour_step(cells[j * MAP_W + i]);
            int len = 1;
            while (i + len < MAP_W && colour_step(cells[j * MAP_W + i + len]) == k)
                ++len;
            paths[k] += "M" + std::to_string(i) + " " + std::to_string(j) + ".5h" +
                        std::to_string(len);
            i += len;
        }
    }
    const int w = MAP_W * CELL_PX, h = MAP_H * CELL_PX;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" class=\"title\" text-anchor=\"middle\">%s</text>\n"
                  "<g transform=\"translate(%d %d) scale(%d)\" shape-rendering=\"crispEdges\">\n",
                  px + w / 2, py - 26, title, px, py, CELL_PX);
    out += buf;
    for (int k = 0; k < SCALE_STEPS; ++k)
        if (!paths[k].empty())
            out += "<path fill=\"none\" stroke-width=\"1\" stroke=\"" + colour(k) +
                   "\" d=\"" + paths[k] + "\"/>\n";
    out += "</g>\n";

    // Frame, the parity bands and the axes.
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" "
                  "stroke=\"#000\"/>\n",
                  px, py, w, h);
    out += buf;
    const char *band[] = {"cot", "tan", "cot"};
    const double edges[] = {0, 0.25, 0.75, 1};
    for (int b = 0; b < 3; ++b) {
        std::snprintf(buf, sizeof buf,
                      "<text x=\"%.1f\" y=\"%d\" class=\"band\" text-anchor=\"middle\">%s "
                      "denominator</text>\n",
                      px + w * (edges[b] + edges[b + 1]) / 2, py - 8, band[b]);
        out += buf;
    }
    for (double q : {0.25, 0.75}) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#fff\" "
                      "stroke-opacity=\"0.6\" stroke-dasharray=\"4 4\"/>\n",
                      px + w * q, py, px + w * q, py + h);
        out += buf;
    }
    const char *xt[] = {"0", "\xcf\x80/4", "\xcf\x80/2", "3\xcf\x80/4", "\xcf\x80"};
    for (int t = 0; t < 5; ++t) {
        double x = px + w * t / 4.0;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#000\"/>"
                      "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                      x, py + h, x, py + h + 5, x, py + h + 19, xt[t]);
        out += buf;
    }
    const char *yt[] = {"1", "0.5", "0", "\xe2\x88\x92" "0.5", "\xe2\x88\x92" "1"};
    for (int t = 0; t < 5; ++t) {
        double y = py + h * t / 4.0;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#000\"/>"
                      "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n",
                      px - 5, y, px, y, px - 8, y + 4, yt[t]);
        out += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"axis\">Re z</text>\n"
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"axis\" "
                  "transform=\"rotate(-90 %d %d)\">Im z</text>\n",
                  px + w / 2, py + h + 38, px - 40, py + h / 2, px - 40, py + h / 2);
    out += buf;
}

// The colour bar: one rectangle per step, labelled every decade.
void svg_legend(std::string &out, int px, int py, int h)
{
    char buf[256];
    const int bw = 18;
    for (int k = 0; k < SCALE_STEPS; ++k) {
        double y0 = py + h - (k + 1) * static_cast<double>(h) / SCALE_STEPS;
        std::snprintf(buf, sizeof buf,
                      "<rect x=\"%d\" y=\"%.2f\" width=\"%d\" height=\"%.2f\" fill=\"%s\"/>\n", px,
                      y0, bw, static_cast<double>(h) / SCALE_STEPS + 0.3, colour(k).c_str());
        out += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" "
                  "stroke=\"#000\"/>\n",
                  px, py, bw, h);
    out += buf;
    for (int d = static_cast<int>(SCALE_LO); d <= static_cast<int>(SCALE_HI); ++d) {
        double y = py + h - (d - SCALE_LO) / (SCALE_HI - SCALE_LO) * h;
        const char *pre = d == SCALE_LO ? "\xe2\x89\xa4 " : d == SCALE_HI ? "\xe2\x89\xa5 " : "";
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#000\"/>"
                      "<text x=\"%d\" y=\"%.1f\">%s10<tspan dy=\"-6\" "
                      "font-size=\"9\">\xe2\x88\x92%d</tspan></text>\n",
                      px + bw, y, px + bw + 4, y, px + bw + 7, y + 4, pre, -d);
        out += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" class=\"axis\">relative error</text>\n", px - 10,
                  py - 14);
    out += buf;
}

// A log-log chart of the largest relative error against the distance from
// a pole: the series as a solid line, the direct formula dashed.  Errors
// above 10 are drawn at the top edge.
void svg_pole_chart(std::string &out, int px, int py, int w, int h, const char *title,
                    const char *distance, const std::vector<double> &kernel,
                    const std::vector<double> &direct)
{
    constexpr double Y_LO = -17.0, Y_HI = 1.0;
    char buf[512];
    auto xpos = [&](int k) { return px + w * static_cast<double>(k) / (POLE_N - 1); };
    auto ypos = [&](double rel) {
        double lg = rel > 0 ? std::log10(rel) : Y_LO;
        lg = std::fmin(std::fmax(lg, Y_LO), Y_HI);
        return py + h * (Y_HI - lg) / (Y_HI - Y_LO);
    };
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" class=\"title\" text-anchor=\"middle\">%s</text>\n"
                  "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#fff\" "
                  "stroke=\"#000\"/>\n",
                  px + w / 2, py - 10, title, px, py, w, h);
    out += buf;
    for (int d = static_cast<int>(POLE_LO); d <= static_cast<int>(POLE_HI); d += 3) {
        double x = px + w * (d - POLE_LO) / (POLE_HI - POLE_LO);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#ddd\"/>"
                      "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">10<tspan dy=\"-6\" "
                      "font-size=\"9\">%s%d</tspan></text>\n",
                      x, py, x, py + h, x, py + h + 18, d < 0 ? "\xe2\x88\x92" : "", d < 0 ? -d : d);
        out += buf;
    }
    for (int d = static_cast<int>(Y_LO) + 1; d <= static_cast<int>(Y_HI); d += 4) {
        double y = py + h * (Y_HI - d) / (Y_HI - Y_LO);
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                      "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">10<tspan dy=\"-6\" "
                      "font-size=\"9\">%s%d</tspan></text>\n",
                      px, y, px + w, y, px - 6, y + 4, d < 0 ? "\xe2\x88\x92" : "", d < 0 ? -d : d);
        out += buf;
    }
    const struct {
        const std::vector<double> *v;
        const char *style;
    } curves[] = {{&kernel, "stroke=\"#21918c\" stroke-width=\"2\""},
                  {&direct, "stroke=\"#c2410c\" stroke-width=\"2\" stroke-dasharray=\"6 3\""}};
    for (const auto &c : curves) {
        std::string d;
        for (int k = 0; k < POLE_N; ++k) {
            std::snprintf(buf, sizeof buf, "%s%.1f %.1f", k == 0 ? "M" : "L", xpos(k),
                          ypos((*c.v)[k]));
            d += buf;
        }
        out += "<path fill=\"none\" " + std::string(c.style) + " d=\"" + d + "\"/>\n";
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"axis\">%s</text>\n"
                  "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\" class=\"axis\" "
                  "transform=\"rotate(-90 %d %d)\">relative error</text>\n",
                  px + w / 2, py + h + 38, distance, px - 44, py + h / 2, px - 44, py + h / 2);
    out += buf;
}

// The key of the two curves.
void svg_curve_key(std::string &out, int px, int py)
{
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#21918c\" "
                  "stroke-width=\"2\"/><text x=\"%d\" y=\"%d\">_ctansl</text>\n"
                  "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#c2410c\" "
                  "stroke-width=\"2\" stroke-dasharray=\"6 3\"/><text x=\"%d\" y=\"%d\">"
                  "direct</text>\n",
                  px, py, px + 28, py, px + 34, py + 4, px, py + 20, px + 28, py + 20, px + 34,
                  py + 24);
    out += buf;
}

// The whole picture: the two maps side by side with their colour bar, the
// two pole charts below them, into f, which it closes.
bool write_svg(std::FILE *f, const Map &m)
{
    const int w = MAP_W * CELL_PX, h = MAP_H * CELL_PX;
    const int left = 70, top = 90, gap = 90;
    const int legend_x = left + 2 * w + gap + 30;
    const int chart_top = top + h + 110, chart_h = 200;
    const int width = legend_x + 110, height = chart_top + chart_h + 90;
    std::string out;
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                  "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
                  "<style>.title{font-size:14px;font-weight:bold}.axis{font-size:13px}"
                  ".band{font-size:11px;fill:#444}</style>\n"
                  "<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n"
                  "<text x=\"%d\" y=\"24\" font-size=\"16\" font-weight=\"bold\">Relative error "
                  "of the tan/cot denominator cosh(2 Im z) \xc2\xb1 cos(2 Re z) against MPFR"
                  "</text>\n"
                  "<text x=\"%d\" y=\"42\" class=\"band\">%d \xc3\x97 %d cells, each the "
                  "largest error of %d points in it; max %.2g (series), %.2g (direct)</text>\n",
                  width, height, width, height, left, left, MAP_W, MAP_H, MAP_SUB * MAP_SUB,
                  m.kernel_max, m.direct_max);
    out += buf;
    svg_panel(out, m.kernel, left, top, "_ctansl: the power series");
    svg_panel(out, m.direct, left + w + gap, top, "direct: cosh 2y \xc2\xb1 cos 2x in binary64");
    svg_legend(out, legend_x, top, h);
    svg_pole_chart(out, left, chart_top, w, chart_h,
                   "near the cot pole: largest error at |z| = \xcf\x81",
                   "\xcf\x81 = |z|", m.cot_kernel, m.cot_direct);
    svg_pole_chart(out, left + w + gap, chart_top, w, chart_h,
                   "near the tan pole: largest error at |z \xe2\x88\x92 \xcf\x80/2| = \xcf\x81",
                   "\xcf\x81 = |z \xe2\x88\x92 \xcf\x80/2|", m.tan_kernel, m.tan_direct);
    svg_curve_key(out, legend_x - 10, chart_top + 20);
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%d\" y=\"%d\" class=\"band\">Each point takes the denominator "
                  "that the parity of the reduction's multiple picks. Near \xcf\x80/2 and "
                  "\xcf\x80 the series error is that of r: DP1+DP2+DP3 falls short of "
                  "\xcf\x80 by 1.22e-16, and the denominator there is about r\xc2\xb2 + "
                  "(2 Im z)\xc2\xb2.</text>\n",
                  left, height - 20);
    out += buf;
    out += "</svg>\n";

    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// ---------------------------------------------------------------------------
// The command line.

const char USAGE[] =
    "usage: velmar accuracy [--samples N] [--seed S] [--svg FILE] [--csv FILE]\n";

// A bad command line: the message and the usage on stderr, exit status 2.
[[noreturn]] void usage_error(const std::string &msg)
{
    std::fprintf(stderr, "velmar: accuracy: %s\n%s", msg.c_str(), USAGE);
    std::exit(EXIT_USAGE);
}

// The value of option opt as a whole number from 0 to max.
std::uint64_t unsigned_arg(const char *opt, const char *word, std::uint64_t max)
{
    std::uint64_t v = 0;
    const char *end = word + std::strlen(word);
    auto r = std::from_chars(word, end, v);
    if (r.ec != std::errc() || r.ptr != end || *word == '\0' || v > max)
        usage_error(std::string(opt) + " needs a whole number up to " + std::to_string(max) +
                    ", got '" + word + "'");
    return v;
}

}  // namespace

// Options, then every row measured (progress on stderr only when it is a
// terminal), the map when asked for, the table and the files.
int accuracy_command(int argc, char **argv)
{
    long samples = DEFAULT_SAMPLES;
    std::uint64_t seed = DEFAULT_SEED;
    const char *svg = nullptr;
    const char *csv = nullptr;
    for (int i = 0; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (opt != "--samples" && opt != "--seed" && opt != "--svg" && opt != "--csv")
            usage_error("unknown option '" + opt + "'");
        if (i + 1 == argc)
            usage_error(opt + " needs a value");
        const char *val = argv[++i];
        if (opt == "--samples")
            samples = static_cast<long>(unsigned_arg("--samples", val, 100000000));
        else if (opt == "--seed")
            seed = unsigned_arg("--seed", val, UINT64_MAX);
        else if (opt == "--svg")
            svg = val;
        else
            csv = val;
    }
    if (samples < 1)
        usage_error("--samples needs at least 1");
    // The output files are opened first, so that a bad path fails at once.
    std::FILE *csv_file = csv ? std::fopen(csv, "w") : nullptr;
    std::FILE *svg_file = svg ? std::fopen(svg, "w") : nullptr;
    if ((csv && !csv_file) || (svg && !svg_file)) {
        std::fprintf(stderr, "velmar: accuracy: cannot write %s\n",
                     (csv && !csv_file) ? csv : svg);
        if (csv_file)
            std::fclose(csv_file);
        if (svg_file)
            std::fclose(svg_file);
        return 1;
    }

    bool progress = isatty(STDERR_FILENO);
    std::vector<Result> results;
    const std::vector<std::string> ids = row_ids();
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (progress)
            std::fprintf(stderr, "\rvelmar accuracy: %zu of %zu, %s\033[K", k + 1, ids.size(),
                         ids[k].c_str());
        results.push_back(measure(ids[k], samples, seed));
    }
    Map map;
    if (svg)
        map = error_map(progress);
    if (progress)
        std::fprintf(stderr, "\r\033[K");

    print_table(results, samples, seed);
    int status = 0;
    if (csv) {
        if (write_csv(csv_file, results)) {
            std::printf("\ntable written to %s\n", csv);
        } else {
            std::fprintf(stderr, "velmar: accuracy: cannot write %s\n", csv);
            status = 1;
        }
    }
    if (svg) {
        if (write_svg(svg_file, map)) {
            std::printf("%serror map written to %s: largest relative error %.3g (series), "
                        "%.3g (direct)\n",
                        csv ? "" : "\n", svg, map.kernel_max, map.direct_max);
        } else {
            std::fprintf(stderr, "velmar: accuracy: cannot write %s\n", svg);
            status = 1;
        }
    }
    return status;
}

}  // namespace velmar_accuracy
