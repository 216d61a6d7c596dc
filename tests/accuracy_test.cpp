// SPDX-License-Identifier: MIT
// The kernels' accuracy against MPFR, region by region, against the table
// of bounds in accuracy_bounds.csv (the proven bounds of velmar-proofs and
// the largest errors of `velmar accuracy --bounds`): every row within its
// proven bound under a random draw and a targeted search of another seed,
// the table the same as the rows measured and as the docs' rows, and the
// regions tiling every kernel's domain.

#include "accuracy.h"
#include "measure.h"
#include "report.h"
#include "velmar_oracle.h"
#include <velmar/velmar_subrl.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

// The platform functions the kernels call (or the forwards to exp, cosh
// and sinh).
extern "C" double _expl(double);
extern "C" double _coshl(double);
extern "C" double _sinhl(double);

namespace {

using velmar_accuracy::Arg;
using velmar_accuracy::Bound;
using velmar_accuracy::Row;

constexpr long SAMPLES = 20000;
constexpr std::uint64_t SEED = 20261222;

std::string read_file(const char *path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::vector<Bound> &bounds()
{
    static const std::vector<Bound> table = [] {
        std::vector<Bound> b;
        std::string error;
        if (!velmar_accuracy::parse_bounds_csv(read_file(VELMAR_ACCURACY_BOUNDS), b, error))
            ADD_FAILURE() << VELMAR_ACCURACY_BOUNDS << ": " << error;
        return b;
    }();
    return table;
}

// One test per row of the table, named after it.
std::vector<const Row *> all_rows()
{
    std::vector<const Row *> out;
    for (const Row &r : velmar_accuracy::rows())
        out.push_back(&r);
    return out;
}

}  // namespace

namespace velmar_accuracy {
// A row is shown by its id in test failures.
void PrintTo(const Row *r, std::ostream *os) { *os << r->id; }
}  // namespace velmar_accuracy

namespace {

// The worst error, in ulps, of the platform function f against MPFR's
// exact value over 20000 seeded arguments in [lo, hi].
template <typename F, typename Exact>
double platform_ulps(F f, Exact exact, double lo, double hi)
{
    std::mt19937_64 g(SEED);
    std::uniform_real_distribution<double> dist(lo, hi);
    double w = 0;
    for (int i = 0; i < 20000; ++i) {
        double x = dist(g);
        velmar_oracle::Exact e;
        exact(e, x);
        w = std::fmax(w, e.ulps(f(x)));
    }
    return w;
}

void exp_exact(velmar_oracle::Exact &e, double x)
{
    mpfr_set_d(e.v, x, MPFR_RNDN);
    mpfr_exp(e.v, e.v, MPFR_RNDN);
}

// A row's bound for the platform functions linked.  The table was
// measured with an exponential within about half an ulp; each ulp the
// linked one is further off (over |x| <= 710) adds 5 ulp to the rows of
// _cchshl above 0.5, which rest on it: they pass on a relative error of e^x
// at most about 2.2 times (sinh just above 0.5, where e^x - e^-x cancels a
// bit), and an ulp is 2^-53 to 2^-52 of a value.  Where a kernel returns
// the platform's cosh or sinh itself (|x| <= 0.5, and _ctansl's fallback
// to cosh for |Im z| above 30), the bound is at least that function's own
// error there.  i386 glibc's exp is about 0.6 ulp off, for example, and
// x86-64 glibc's cosh about 1.35 ulp for large x.
double bound_for_platform(const Row &row, double bound)
{
    static const double exp_ulps = platform_ulps(_expl, exp_exact, -710.0, 710.0);
    static const double small_ulps =
        std::fmax(platform_ulps(_coshl, velmar_oracle::cosh_exact, -0.5, 0.5),
                  platform_ulps(_sinhl, velmar_oracle::sinh_exact, -0.5, 0.5));
    static const double large_cosh_ulps = platform_ulps(_coshl, velmar_oracle::cosh_exact, 60.0, 710.0);
    const velmar_accuracy::Region &r = *row.region;
    if (std::strcmp(r.kernel, "_cchshl") == 0)
        return r.hi <= 0.5 ? std::fmax(bound, small_ulps) : bound + 5.0 * std::fmax(0.0, exp_ulps - 0.5);
    if (std::strcmp(r.kernel, "_ctansl") == 0 && r.im_hi > 30.0)
        return std::fmax(bound, large_cosh_ulps);
    return bound;
}

class AccuracyBound : public ::testing::TestWithParam<const Row *> {};

// Each row within its bound, under a random draw and the targeted search of
// another seed than the table's.
TEST_P(AccuracyBound, Holds)
{
    const Row &row = *GetParam();
    const Bound *b = velmar_accuracy::bound_for(row, bounds());
    ASSERT_NE(b, nullptr) << row.id << " has no line in the table of bounds";
    ASSERT_FALSE(std::isnan(b->proven)) << row.id << ": no proven bound; run make bounds";
    if (std::isinf(b->proven)) {
        EXPECT_NE(row.unbounded, nullptr) << row.id << ": a bounded row needs a finite bound";
        return;
    }
    EXPECT_EQ(row.unbounded, nullptr) << row.id << ": " << row.unbounded;
    velmar_accuracy::Result r = velmar_accuracy::measure(row, SAMPLES, SEED);
    EXPECT_LE(r.max_ulps, bound_for_platform(row, b->proven))
        << row.id << ": worst at " << std::hexfloat << r.worst.re << " + " << r.worst.im << "i";
}

std::string test_name(const ::testing::TestParamInfo<const Row *> &info)
{
    std::string s;
    for (char ch : info.param->id)
        s += ch == '+' ? std::string("p") : ch == '-' ? std::string("m")
             : std::isalnum(static_cast<unsigned char>(ch)) ? std::string(1, ch)
                                                            : std::string("_");
    return s;
}

INSTANTIATE_TEST_SUITE_P(Rows, AccuracyBound, ::testing::ValuesIn(all_rows()), test_name);

TEST(AccuracyBounds, TableHasOneLinePerRowInOrder)
{
    const std::vector<Row> &rows = velmar_accuracy::rows();
    ASSERT_EQ(bounds().size(), rows.size()) << "regenerate with scripts/accuracy-bounds";
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(velmar_accuracy::bound_for(rows[k], bounds()), &bounds()[k]) << rows[k].id;
}

// The largest errors the search found for the table lie below the proven
// bounds.
TEST(AccuracyBounds, SearchedMaximaLieBelowTheProvenBounds)
{
    for (const Bound &b : bounds()) {
        if (std::isfinite(b.proven)) {
            EXPECT_LE(b.searched, b.proven)
                << b.kernel << " " << b.quantity << " " << b.against << " " << b.lo;
        }
    }
}

// `velmar accuracy --bounds` writes each row's proven bound as the table
// has it (the table built into the tool), beside what it measured.
TEST(AccuracyBounds, BoundsCommandGivesTheTablesProvenColumn)
{
    for (const Row &row : velmar_accuracy::rows()) {
        velmar_accuracy::Result r;
        r.row = &row;
        r.max_ulps = 0.25;
        const Bound *b = velmar_accuracy::bound_for(row, bounds());
        ASSERT_NE(b, nullptr) << row.id;
        Bound line = velmar_accuracy::bound_of(r);
        EXPECT_EQ(velmar_accuracy::bound_text(line.proven), velmar_accuracy::bound_text(b->proven))
            << row.id;
        EXPECT_EQ(line.searched, 0.25) << row.id;
    }
}

// The table of docs/accuracy.md, between its two marker lines, is the
// table of bounds as --bounds-markdown writes it.
TEST(AccuracyBounds, DocRowsMatchTheTable)
{
    std::istringstream in(read_file(VELMAR_ACCURACY_DOC));
    std::vector<std::string> doc;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("<!-- accuracy bounds", 0) == 0) {
            inside = line.find("end") == std::string::npos;
            continue;
        }
        if (inside)
            doc.push_back(line);
    }
    std::vector<std::string> want = velmar_accuracy::markdown_rows(bounds());
    ASSERT_EQ(doc.size(), want.size()) << "regenerate with scripts/accuracy-bounds";
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(doc[k], want[k]);
}

// `velmar accuracy` measures the rows on threads: a row measured on a
// thread of its own, beside others, gives what it gives alone.
TEST(AccuracyReport, RowsMeasuredOnThreadsAsAlone)
{
    const std::vector<Row> &rows = velmar_accuracy::rows();
    std::vector<std::size_t> picked = {2, 20, 30, 44};
    std::vector<velmar_accuracy::Result> alone, threaded(picked.size());
    for (std::size_t k : picked)
        alone.push_back(velmar_accuracy::measure(rows[k], 300, SEED));
    std::vector<std::thread> pool;
    for (std::size_t i = 0; i < picked.size(); ++i)
        pool.emplace_back([&, i] {
            threaded[i] = velmar_accuracy::measure(rows[picked[i]], 300, SEED);
            mpfr_free_cache();  // the thread's own constants, not left behind
        });
    for (std::thread &t : pool)
        t.join();
    for (std::size_t i = 0; i < picked.size(); ++i) {
        EXPECT_EQ(threaded[i].max_ulps, alone[i].max_ulps) << rows[picked[i]].id;
        EXPECT_EQ(threaded[i].worst.re, alone[i].worst.re) << rows[picked[i]].id;
        EXPECT_EQ(threaded[i].worst.im, alone[i].worst.im) << rows[picked[i]].id;
        EXPECT_EQ(threaded[i].searched, alone[i].searched) << rows[picked[i]].id;
    }
}

// The table on the terminal fits in 100 columns, and the CSV of the rows
// spells a missing value as the table does, "-", never "nan".
TEST(AccuracyReport, TableFitsAndCsvSpellsMissingValuesAsTheTable)
{
    // Every row with the widest values the table shows, and with missing
    // ones.
    std::vector<velmar_accuracy::Result> results;
    for (const Row &row : velmar_accuracy::rows()) {
        velmar_accuracy::Result r;
        r.row = &row;
        r.count = 100000;
        r.random_max = 9.4e19;
        r.max_ulps = 1.2e22;
        r.mean_ulps = 7.3e5;
        r.direct_max = row.id.size() % 2 ? NAN : 1.3e7;
        r.identity_max = std::strcmp(row.against, "true") ? NAN : 3.47;
        r.max_abs = std::strcmp(row.quantity, "reduced") ? NAN : 6.99e291;
        r.worst = {-2.2001037486871422e+292, -9.967867300324741e+307};
        results.push_back(r);
    }
    ::testing::internal::CaptureStdout();
    velmar_accuracy::print_table(results, 20, SEED);
    std::istringstream table(::testing::internal::GetCapturedStdout());
    std::string line;
    while (std::getline(table, line))
        EXPECT_LE(line.size(), 100u) << line;
    std::FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    int fd = dup(fileno(f));
    ASSERT_TRUE(velmar_accuracy::write_csv(f, results));
    std::FILE *in = fdopen(fd, "r");
    ASSERT_NE(in, nullptr);
    std::rewind(in);
    std::string csv;
    for (int c; (c = std::fgetc(in)) != EOF;)
        csv += static_cast<char>(c);
    std::fclose(in);
    EXPECT_EQ(csv.find("nan"), std::string::npos);
    EXPECT_NE(csv.find(",-,"), std::string::npos);
}

// Every finite argument lies in exactly one region of its kernel: the
// region edges, their neighbours on both sides, and random bit patterns.
TEST(AccuracyRegions, TileEveryKernelsDomain)
{
    const auto &regions = velmar_accuracy::regions();
    std::vector<double> probes = {0.0, DBL_MAX, DBL_MIN, 0x1p-1074};
    for (const auto &r : regions)
        for (double e : {r.lo, r.hi, r.im_lo, r.im_hi})
            if (std::isfinite(e))
                for (double v : {e, std::nextafter(e, 0.0), std::nextafter(e, INFINITY)})
                    if (std::isfinite(v))
                        probes.push_back(v);
    velmar_accuracy::Rng g(SEED);
    for (int k = 0; k < 2000; ++k) {
        std::uint64_t u = static_cast<std::uint64_t>(g.below(UINT64_MAX)) & 0x7fffffffffffffffu;
        double v;
        std::memcpy(&v, &u, sizeof v);
        if (std::isfinite(v))
            probes.push_back(v);
    }
    for (const char *kernel : {"_cchshl", "_redupil", "_ctansl"}) {
        bool complex = std::strcmp(kernel, "_ctansl") == 0;
        for (double re : probes) {
            for (double sign : {1.0, -1.0}) {
                for (std::size_t k = 0; k < (complex ? probes.size() : 1); k += complex ? 7 : 1) {
                    Arg a{sign * re, complex ? probes[k] : 0.0};
                    int holders = 0;
                    for (const auto &r : regions)
                        holders += std::strcmp(r.kernel, kernel) == 0 && holds(r, a);
                    EXPECT_EQ(holders, 1) << kernel << " " << std::hexfloat << a.re << " "
                                          << a.im;
                }
            }
        }
    }
}

// The figures docs/accuracy.md and the header quote.
TEST(AccuracyFigures, ReductionIsHighForPositiveMultiples)
{
    // 3 - DP1 lies above 3 - pi: the three constants fall short of pi.
    velmar_oracle::Exact e;
    velmar_oracle::reduced_exact(e, 3.0, 1.0);
    EXPECT_GT(_redupil(3.0), e.nearest());
    EXPECT_EQ(e.ulps(_redupil(3.0)), e.ulps(3.0 - 0x1.921fb54442d18p+1));
    EXPECT_NEAR(e.ulps(_redupil(3.0)), 4.4, 0.05);
    velmar_oracle::reduced_exact(e, -3.0, -1.0);
    EXPECT_LT(_redupil(-3.0), e.nearest());
    // 1e6 - 318310 pi: the product t*DP1 is kept exact, the shortfall of
    // the constants is not.
    velmar_oracle::reduced_exact(e, 1e6, 318310.0);
    EXPECT_NEAR(e.ulps(_redupil(1e6)), 7.0e5, 0.05e5);
}

// The multiple is the double quotient x/DP1 rounded, which next to the
// halfway points (k + 1/2) pi is not always the multiple nearest x/pi.
TEST(AccuracyFigures, MultipleIsTheRoundedDoubleQuotient)
{
    const struct {
        double x, multiple, nearest;  // nearest: to x/pi
    } cases[] = {
        {0x1.921fb54442d18p+0, 1, 0},  // 1.5707963267948966 = DP1/2
        {0x1.2d97c7f3321d2p+2, 2, 1},  // 4.71238898038469
    };
    mpfr_t q;
    mpfr_init2(q, velmar_oracle::PRECISION);
    for (const auto &c : cases) {
        mpfr_const_pi(q, MPFR_RNDN);
        mpfr_d_div(q, c.x, q, MPFR_RNDN);
        mpfr_round(q, q);
        EXPECT_EQ(mpfr_get_d(q, MPFR_RNDN), c.nearest) << c.x;
        EXPECT_EQ(velmar_accuracy::multiple_of(c.x), c.multiple) << c.x;
    }
    mpfr_clear(q);
}

// Against x - n pi the reduction is off by n times the shortfall of the
// constants and its own rounding: for |x| <= 100 (n <= 32) at most
// 32 * 1.2229800505636490e-16 + 0.502 ulp of pi/2 = 4.03e-15, and 3.91e-15
// is reached next to 100.
TEST(AccuracyFigures, AbsoluteErrorUpTo100)
{
    velmar_accuracy::Rng g(SEED);
    double worst = 0;
    for (int k = 0; k < 100000; ++k) {
        double x = k % 2 ? g.uniform(0.0, 100.0) : 100.0 - g.uniform(0.0, 1.0);
        velmar_oracle::Exact e;
        velmar_oracle::reduced_exact(e, x, velmar_accuracy::multiple_of(x));
        worst = std::fmax(worst, e.absolute(_redupil(x)));
    }
    EXPECT_LE(worst, 4.03e-15);
    EXPECT_GE(worst, 3.91e-15);
}

// From 2^53 pi on the multiple is the rounded quotient: the result stays
// within DP1 times half the quotients' spacing and n (DP2 + DP3), together
// 1610.1 below 2^63 pi, and grows beyond.
TEST(AccuracyFigures, ReductionOfHugeArgumentsReaches1610)
{
    velmar_accuracy::Rng g(SEED);
    double below = 0, beyond = 0;
    for (int k = 0; k < 20000; ++k) {
        below = std::fmax(below, std::fabs(_redupil(g.uniform(0x1p+62, 0x1p+63) * 3.141592653589793)));
        beyond = std::fmax(beyond, std::fabs(_redupil(g.uniform(0x1p+64, 0x1p+65) * 3.141592653589793)));
    }
    EXPECT_LE(below, 1610.1);
    EXPECT_GE(below, 1600.0);
    EXPECT_GT(beyond, 1610.1);
}

TEST(AccuracyFigures, TanPoleGivesTheSquareOfTheShortfall)
{
    const double half_pi = 0x1.921fb54442d18p+0;  // 1.5707963267948966
    double d = _ctansl(velmar_complex{half_pi, 0.0});
    velmar_oracle::Exact e;
    velmar_oracle::tan_denominator_exact(e, half_pi, 0.0);
    EXPECT_NEAR(d, 1.389e-38, 0.001e-38);
    EXPECT_NEAR(e.nearest(), 7.5e-33, 0.05e-33);
    EXPECT_NEAR(e.nearest() / d, 5.4e5, 0.05e5);
}

// The identity 2 (sinh^2 y + cos^2 x | sin^2 x) with the C library's
// functions, which the docs set beside the kernel: within a few ulps of
// the true denominator everywhere (4.30 the largest found with glibc, at
// re1e3.im34; 8 leaves room for other C libraries).
TEST(AccuracyFigures, IdentityStaysWithinAFewUlps)
{
    for (const Row &row : velmar_accuracy::rows()) {
        if (std::strcmp(row.quantity, "denominator") != 0 || std::strcmp(row.against, "true") != 0)
            continue;
        velmar_accuracy::Result r = velmar_accuracy::measure(row, 2000, SEED);
        EXPECT_LE(r.identity_max, 8.0) << row.id;
    }
}

// The identity beside the series, argument by argument against the true
// denominator: better on most arguments, not on all (the shares that
// docs/accuracy.md gives, measured on 100000 arguments of seed 1, with room
// for another draw and another C library).  Each case: where the arguments
// are drawn, then the shares of arguments where the identity is better and
// worse that the draw must give.
TEST(AccuracyFigures, IdentityIsBetterOnMostArgumentsNotAll)
{
    struct Case {
        const char *where;
        double re_lo, re_hi, im_lo, im_hi;  // Re z = pole + uniform(re_lo, re_hi)
        bool near_poles;                    // pole k pi/2, k from 1 to 6, else 0
        double better_lo, better_hi, worse_lo, worse_hi;
    };
    const Case cases[] = {
        {"|Re z| <= 10, |Im z| <= 30", -10, 10, -30, 30, false, 0.78, 0.84, 0.07, 0.12},
        {"|Re z|, |Im z| <= 0.1", -0.1, 0.1, -0.1, 0.1, false, 0.25, 0.36, 0.26, 0.37},
        {"|Re z| <= 10, 34 < Im z <= 355.2", -10, 10, 34, 355.2, false, 0.0, 0.001, 0.40, 0.60},
        {"within 1e-3 of k pi/2, k = 1..6", -1e-3, 1e-3, -1e-3, 1e-3, true, 0.999, 1.0, 0.0, 0.001},
    };
    const double half_pi = 0x1.921fb54442d18p+0;  // 1.5707963267948966
    for (const Case &c : cases) {
        velmar_accuracy::Rng g(SEED);
        const int n = 20000;
        int better = 0, worse = 0;
        for (int k = 0; k < n; ++k) {
            double pole = c.near_poles ? (1 + static_cast<int>(g.below(6))) * half_pi : 0.0;
            Arg a{pole + g.uniform(c.re_lo, c.re_hi), g.uniform(c.im_lo, c.im_hi)};
            velmar_oracle::Exact e;
            velmar_accuracy::Denominators d = velmar_accuracy::true_denominator(e, a);
            double kernel = e.ulps(d.kernel), identity = e.ulps(d.identity);
            better += std::isless(identity, kernel);
            worse += std::isgreater(identity, kernel);
        }
        double b = static_cast<double>(better) / n, w = static_cast<double>(worse) / n;
        EXPECT_GE(b, c.better_lo) << c.where;
        EXPECT_LE(b, c.better_hi) << c.where;
        EXPECT_GE(w, c.worse_lo) << c.where;
        EXPECT_LE(w, c.worse_hi) << c.where;
    }
}

// Beyond 2^52 pi the reduced value leaves [-3pi/2, 3pi/2]: NaN and
// negative results come out of finite arguments, but no infinite one while
// cosh(2 Im z) is finite.  Once a power of the reduced value overflows, the
// next first term is +inf and the sum NaN; a power of Y that overflows
// takes the kernel to cosh(2 Im z).
TEST(AccuracyFigures, HugeRealPartsGiveNaNAndNegativeValues)
{
    EXPECT_TRUE(std::isnan(_ctansl(velmar_complex{1e18, 0.0})));
    velmar_accuracy::Rng g(SEED);
    int nan = 0, infinite = 0, negative = 0;
    for (int k = 0; k < 20000; ++k) {
        double im = k % 2 ? g.uniform(0.0, 2.0) : g.uniform(0.0, 355.2);
        double d = _ctansl(velmar_complex{g.log_uniform(1.5e16, 3e19), im});
        nan += std::isnan(d);
        infinite += std::isinf(d);
        negative += std::isfinite(d) && d < 0;
    }
    EXPECT_GT(nan, 0);
    EXPECT_EQ(infinite, 0);
    EXPECT_GT(negative, 0);
}

// Below 1.4e16 the error against the true denominator is what the reduced
// value r carries, the shortfall |n| * 1.2230e-16 and the reduction's own
// rounding (up to 1.5 ulp of r), times |sin r| at most, plus the series'
// own rounding.
TEST(AccuracyFigures, TrueDenominatorErrorIsTheShortfallTimesTheMultiple)
{
    constexpr double SHORTFALL = 1.2229800505636490e-16;
    velmar_accuracy::Rng g(SEED);
    for (int k = 0; k < 5000; ++k) {
        Arg a{g.log_uniform(1e-3, 1e8), g.uniform(0.0, 10.0)};
        velmar_oracle::Exact e;
        velmar_accuracy::Denominators d = velmar_accuracy::true_denominator(e, a);
        double n = velmar_accuracy::multiple_of(2 * a.re);
        double r_ulp = std::ldexp(1.0, std::ilogb(_redupil(2 * a.re)) - 52);
        double err = std::fabs(d.kernel - e.nearest());
        EXPECT_LE(err, std::fabs(n) * SHORTFALL + 1.5 * r_ulp + 60 * DBL_EPSILON * e.nearest())
            << std::hexfloat << a.re << " " << a.im;
    }
}

// The definition less the true denominator, cos(x - n pi) - cos r, as a
// share of |Re z|: 1.56e-16 at most for |Re z| <= 1 (at 0.785, where n = 1
// and sin r is near -1), 1.11e-16 above 1 (just above it), toward
// 2 * 1.2230e-16 / pi = 7.8e-17 for large |Re z| (docs/accuracy.md).
TEST(AccuracyFigures, DefinitionLessTrueDenominatorAsAShareOfTheRealPart)
{
    const struct {
        double lo, hi, at_most, at_least;
    } bands[] = {
        {0.78, 0.8, 1.56e-16, 1.55e-16},
        {1.0, 1.001, 1.115e-16, 1.11e-16},
        {1e3, 1e8, 7.81e-17, 7.7e-17},
    };
    velmar_accuracy::Rng g(SEED);
    for (const auto &b : bands) {
        double share = 0;
        for (int k = 0; k < 4000; ++k) {
            double re = g.uniform(b.lo, b.hi);
            velmar_oracle::Exact def, truth;
            velmar_oracle::series_definition_exact(def, 0.0, _redupil(2 * re));
            velmar_accuracy::true_denominator(truth, {re, 0.0});
            mpfr_sub(def.v, def.v, truth.v, MPFR_RNDN);
            share = std::fmax(share, std::fabs(mpfr_get_d(def.v, MPFR_RNDN)) / re);
        }
        EXPECT_LE(share, b.at_most) << b.lo;
        EXPECT_GE(share, b.at_least) << b.lo;
    }
}

// The error measure itself: ulps of the exact value at both sides of a
// power of two, subnormals, and results that are infinite or NaN.
TEST(OracleUlps, CountsInUnitsOfTheExactValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double exact;
        bool beyond;  // exact is 2^1024 * 1.5, past the largest double
        double computed;
        double ulps;
    } cases[] = {
        {1.0, false, 1.0, 0},
        {1.0, false, std::nextafter(1.0, 2.0), 1},
        {1.0, false, std::nextafter(1.0, 0.0), 0.5},
        {0x1.fffffffffffffp-1, false, 1.0, 1},
        {3 * 0x1p-1074, false, 4 * 0x1p-1074, 1},
        {0.0, false, 0.0, 0},
        {0.0, false, 0x1p-1074, inf},
        {1.0, false, inf, inf},
        {1.0, false, std::nan(""), inf},
        {0, true, inf, 0},
        {0, true, -inf, inf},
        {0, true, 0x1.fffffffffffffp+1023, 0x1p+52 + 1},
    };
    for (const Case &c : cases) {
        velmar_oracle::Exact e;
        mpfr_set_d(e.v, c.exact, MPFR_RNDN);
        if (c.beyond) {
            mpfr_set_d(e.v, 1.5, MPFR_RNDN);
            mpfr_mul_2si(e.v, e.v, 1024, MPFR_RNDN);
        }
        EXPECT_EQ(e.ulps(c.computed), c.ulps)
            << std::hexfloat << c.exact << (c.beyond ? " (beyond)" : "") << " vs " << c.computed;
    }
}

}  // namespace
