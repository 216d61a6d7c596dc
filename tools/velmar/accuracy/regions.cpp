// SPDX-License-Identifier: MIT
// The regions of the accuracy table and the arguments drawn in them.

#include "regions.h"
#include "thresholds.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>

namespace velmar_accuracy {

namespace {

// Keeps a fixed table of argument boxes and derives from it the rows to measure and the random
// arguments to measure them at. rows() expands each region into two rows, and each row points into
// the vector that regions() builds once and keeps, so that vector must stay unchanged while rows
// are in use. draw picks a magnitude for each part, clamps it into the box and gives it a sign,
// and holds tests the same edges. An edge shared by two boxes belongs to the lower one.
constexpr double NO_IM = NAN;

// The largest |x| whose multiple of pi is 0: one ulp further the quotient
// is 0.49999999999999994, and it rounds to 1.
constexpr double MULTIPLE_ZERO_MAX = 0x1.921fb54442d16p+0;  // 1.5707963267948963
// 2^52, 2^53 and 2^63 times the double nearest pi: where the quotient by
// pi reaches those powers.
constexpr double QUOTIENT_2P52 = 0x1.921fb54442d18p+53;  // 14148475504056880
constexpr double QUOTIENT_2P53 = 0x1.921fb54442d18p+54;  // 28296951008113760
constexpr double QUOTIENT_2P63 = 0x1.921fb54442d18p+64;  // 2.8976077832308491e19
// |Im z| where cosh(2 Im z) overflows.
constexpr double IM_COSH_MAX = 0x1.633ce8fb9f87dp+8;  // 355.23793003697195
// Where the powers of (2 Im z)^2 overflow within the 43 passes.
constexpr double IM_POWERS_OVERFLOW = 34.0;

// The upper edge of one box is the lower edge of the next, so an edge has to be moved in both.
// bound_for compares the edges exactly: a row whose edge changes no longer finds its bound until
// the bounds table carries the same value.
const Region REGIONS[] = {
    {"cchshl.small", "_cchshl", "+-", 0, 0.5, NO_IM, NO_IM, "the platform's cosh and sinh"},
    {"cchshl.mid+", "_cchshl", "+", 0.5, 20, NO_IM, NO_IM, "one exponential"},
    {"cchshl.mid-", "_cchshl", "-", 0.5, 20, NO_IM, NO_IM, "one exponential"},
    {"cchshl.large+", "_cchshl", "+", 20, EXP_MAX_ARG, NO_IM, NO_IM, "one exponential"},
    {"cchshl.mended", "_cchshl", "+", EXP_MAX_ARG, COSH_MAX_ARG, NO_IM, NO_IM,
     "e^x overflows, cosh x does not"},
    {"cchshl.large-", "_cchshl", "-", 20, EXP_SUBNORMAL_ARG, NO_IM, NO_IM, "one exponential"},
    {"cchshl.subnormal", "_cchshl", "-", EXP_SUBNORMAL_ARG, COSH_MAX_ARG, NO_IM, NO_IM,
     "e^x subnormal"},
    {"cchshl.overflow", "_cchshl", "+-", COSH_MAX_ARG, DBL_MAX, NO_IM, NO_IM, "cosh x overflows"},

    {"redupil.n0", "_redupil", "+-", 0, MULTIPLE_ZERO_MAX, NO_IM, NO_IM, "multiple 0"},
    {"redupil.100", "_redupil", "+-", MULTIPLE_ZERO_MAX, 100, NO_IM, NO_IM, "multiples 1 to 32"},
    {"redupil.1e6", "_redupil", "+-", 100, 1e6, NO_IM, NO_IM, "multiples up to 318310"},
    {"redupil.2p52", "_redupil", "+-", 1e6, QUOTIENT_2P52, NO_IM, NO_IM,
     "multiples up to 2^52"},
    {"redupil.2p53", "_redupil", "+-", QUOTIENT_2P52, QUOTIENT_2P53, NO_IM, NO_IM,
     "odd quotients get one more"},
    {"redupil.2p63", "_redupil", "+-", QUOTIENT_2P53, QUOTIENT_2P63, NO_IM, NO_IM,
     "the quotient is the multiple"},
    {"redupil.huge", "_redupil", "+-", QUOTIENT_2P63, DBL_MAX, NO_IM, NO_IM,
     "multiples beyond 2^63"},

    {"ctansl.re1.im1", "_ctansl", "+-", 0, 1, 0, 1, "holds the cot pole 0"},
    {"ctansl.re1.im34", "_ctansl", "+-", 0, 1, 1, IM_POWERS_OVERFLOW, "many passes"},
    {"ctansl.re1.im355", "_ctansl", "+-", 0, 1, IM_POWERS_OVERFLOW, IM_COSH_MAX, "cosh(2 Im z)"},
    {"ctansl.re1e3.im1", "_ctansl", "+-", 1, 1e3, 0, 1, "holds tan and cot poles"},
    {"ctansl.re1e3.im34", "_ctansl", "+-", 1, 1e3, 1, IM_POWERS_OVERFLOW, "many passes"},
    {"ctansl.re1e3.im355", "_ctansl", "+-", 1, 1e3, IM_POWERS_OVERFLOW, IM_COSH_MAX,
     "cosh(2 Im z)"},
    {"ctansl.re2p52.im1", "_ctansl", "+-", 1e3, QUOTIENT_2P52, 0, 1, "holds tan and cot poles"},
    {"ctansl.re2p52.im34", "_ctansl", "+-", 1e3, QUOTIENT_2P52, 1, IM_POWERS_OVERFLOW,
     "many passes"},
    {"ctansl.re2p52.im355", "_ctansl", "+-", 1e3, QUOTIENT_2P52, IM_POWERS_OVERFLOW, IM_COSH_MAX,
     "cosh(2 Im z)"},
    {"ctansl.im.overflow", "_ctansl", "+-", 0, QUOTIENT_2P52, IM_COSH_MAX, DBL_MAX,
     "cosh(2 Im z) overflows"},
    {"ctansl.re.huge", "_ctansl", "+-", QUOTIENT_2P52, DBL_MAX, 0, DBL_MAX,
     "reduced value far outside pi/2"},
};

const char POLES[] = "holds poles k*pi/2, k != 0, where the relative error reaches 1 and more";
// DP2 and DP3 add only 1.67e-19 to DP1, so the sum stays 1.22e-16 short of pi and the gap grows
// with the multiple: at n = 32 it is about 3.9e-15, whatever is left of x.
const char NEAR_ZERO[] = "x - n*pi can be near 0 while the result is off by n*1.22e-16";
const char FAR_OUT[] = "NaN, -inf and values of any size come out";

// Why a row has no bound in ulps, or null.
const char *unbounded(const Region &r, const char *against)
{
    bool truth = std::strcmp(against, "true") == 0;
    // A lower edge of 0 singles out the box of multiple 0, where nothing is subtracted and the row
    // keeps its bound.
    if (std::strcmp(r.kernel, "_redupil") == 0)
        return truth && r.lo > 0 ? NEAR_ZERO : nullptr;
    if (std::strcmp(r.kernel, "_ctansl") == 0) {
        // Tested before the poles and without looking at against, so both rows of the huge real
        // parts count as unbounded.
        if (r.lo >= QUOTIENT_2P52)
            return FAR_OUT;
        // The box with |Re z| <= 1 ends before pi/2 = 1.57, so the only pole in it is 0 and it is
        // not listed here. Boxes with im_lo > 0 stay off the real axis, where the poles lie.
        if (truth && r.lo >= 1 && r.im_lo == 0)
            return POLES;
    }
    return nullptr;
}

std::vector<Row> make_rows()
{
    std::vector<Row> out;
    for (const Region &r : regions()) {
        const char *quantities[2] = {"cosh", "sinh"};
        const char *against[2] = {"true", "true"};
        // _cchshl has two quantities against one truth; the other kernels have one quantity
        // against two references. Either way the two pairs differ, which keeps the row ids
        // distinct.
        if (std::strcmp(r.kernel, "_redupil") == 0) {
            quantities[0] = quantities[1] = "reduced";
            against[0] = "definition";
        } else if (std::strcmp(r.kernel, "_ctansl") == 0) {
            quantities[0] = quantities[1] = "denominator";
            against[0] = "definition";
        }
        // Region "cchshl.small" gives "cchshl.small.cosh.true" and "cchshl.small.sinh.true".
        // find_row looks up these ids, and the search seeds its random streams from them.
        for (int k = 0; k < 2; ++k)
            out.push_back({std::string(r.id) + "." + quantities[k] + "." + against[k], &r,
                           quantities[k], against[k], unbounded(r, against[k])});
    }
    return out;
}

// A magnitude within lo < m <= hi (0 <= m when lo = 0).
bool within(double m, double lo, double hi)
{
    // The lower edge is open except at 0, since no box below would take that value. A NaN
    // magnitude fails every comparison and is in no box.
    return (lo < m || (lo == 0 && m == 0)) && m <= hi;
}

double magnitude(Rng &g, double lo, double hi)
{
    // A logarithm needs a positive lower edge, so a box from 0 starts its log-uniform draws at the
    // smallest normal double, 2^-1022.
    double m = g.coin() ? g.uniform(lo, hi) : g.log_uniform(lo > 0 ? lo : 0x1p-1022, hi);
    // unit() can return 0, which puts a uniform draw exactly on the excluded lower edge, and the
    // rounding of exp can carry a log-uniform one past either edge.
    return clamp_into(m, lo, hi);
}

}  // namespace

// Needs lo > 0. Equal ratios are equally likely: from 1 to 1000, a unit() of 0.5 gives about 31.6.
// The result can round to just outside the range, so callers clamp it.
double Rng::log_uniform(double lo, double hi)
{
    return std::exp(std::log(lo) + (std::log(hi) - std::log(lo)) * unit());
}

const std::vector<Region> &regions()
{
    static const std::vector<Region> all(std::begin(REGIONS), std::end(REGIONS));
    return all;
}

const std::vector<Row> &rows()
{
    static const std::vector<Row> all = make_rows();
    return all;
}

// The pointer stays valid until the program ends, because it points into the static vector of
// rows().
const Row *find_row(const std::string &id)
{
    for (const Row &r : rows())
        if (r.id == id)
            return &r;
    return nullptr;
}

bool holds(const Region &r, Arg a)
{
    // signbit, not a comparison with 0, decides the sign, so -0.0 needs a region that holds "-".
    const char *need = std::signbit(a.re) ? "-" : "+";
    if (!std::strstr(r.sign, need) || !within(std::fabs(a.re), r.lo, r.hi))
        return false;
    return std::isnan(r.im_lo) ? a.im == 0 : within(std::fabs(a.im), r.im_lo, r.im_hi);
}

double clamp_into(double m, double lo, double hi)
{
    // Written as a negation so that a NaN magnitude also ends up at hi.
    if (!(m <= hi))
        return hi;
    // An open lower edge cannot be returned itself: m = 20 for (20, hi] becomes the next double,
    // about 20.000000000000004.
    if (lo > 0 && !(m > lo))
        return std::nextafter(lo, hi);
    if (!(m >= lo))
        return lo;
    return m;
}

Arg draw(const Region &r, Rng &g)
{
    double x = magnitude(g, r.lo, r.hi);
    // The coin is tossed only for a box with both signs. Tossing it for the others too would shift
    // every later draw from the same seed.
    if (std::strcmp(r.sign, "-") == 0 || (std::strcmp(r.sign, "+-") == 0 && g.coin()))
        x = -x;
    if (std::isnan(r.im_lo))
        return {x, 0};
    return {x, g.sign() * magnitude(g, r.im_lo, r.im_hi)};
}

}  // namespace velmar_accuracy
