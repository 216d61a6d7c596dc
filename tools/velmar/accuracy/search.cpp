// SPDX-License-Identifier: MIT
// A row measured: seeded random arguments over its region, then a targeted
// search.  The search first zooms: it splits the region's range of |x| (for
// _ctansl of |Im z|, on which the series' rounding depends) into bands,
// draws more arguments in the band that held the largest error, and does so
// again within it.  For _redupil it also tries the doubles closest to
// multiples of DP1 + DP2 + DP3, whose results are tiny and cancel the most.
// For _cchshl it draws where the roundings of e^x, 0.5/e^x and the sum add
// up most, passes over the arguments whose known roundings cannot make
// them among the worst, and estimates the rest in double-double.  For
// _ctansl it draws where the series is weakest: reduced values r with r^2
// close to (2 Im z)^2, where the even terms cancel; r at the edge of its
// range, +-pi/2, and for real parts from 2^51 pi on +-3pi/2, where the
// denominator falls just below 1 and the terms reach 20 times it; and,
// where the error depends on Im z alone, scans of Im z, over spans where
// (2 Im z)^2 and cosh(2 Im z) meet powers of two and over the whole range.
// The largest estimates are measured with MPFR.  Both kernels also try the
// worst arguments of longer searches, listed below.  Then it climbs from
// the worst arguments found and from the region's corners, with steps
// shrinking from a sixteenth of the argument down to single ulps.

#include "accuracy.h"
#include "thresholds.h"
#include "measure.h"
#include "velmar_oracle.h"
#include <velmar/velmar_subrl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace velmar_accuracy {

namespace {

// The search starts from this many of the worst random arguments.
constexpr int SEEDS = 16;
// Relative steps 2^-4, 2^-6, ..., 2^-52, a few tries each.
constexpr int FIRST_STEP = 4;
constexpr int LAST_STEP = 52;
constexpr int TRIES = 12;
// Then single ulps, up to this many away.
constexpr int ULP_WALK = 8;
// Zooming: this many bands, this many times, each time an eighth of the
// random draw's count of arguments.
constexpr int BANDS = 16;
constexpr int ZOOMS = 3;
constexpr long ZOOM_SHARE = 8;
// Near multiples of DP1 + DP2 + DP3: (a*p' + b*p)*2^j for consecutive
// convergents p/q, p'/q' of that sum below 2^53, 0 <= a <= MULTIPLES_M, |b| <= MULTIPLES_M; at
// most MULTIPLES_TRIED of them a region.
constexpr int MULTIPLES_M = 16;
constexpr std::size_t MULTIPLES_TRIED = 4096;
constexpr double TWO53 = 0x1p+53;  // 9007199254740992
// Below 2^52 DP1 a real part leaves |r| <= pi/2 and a little; up to 2^53
// DP1 odd quotients get one more, and r reaches 3pi/2.
constexpr double QUOTIENT_2P52 = 0x1.921fb54442d18p+53;  // 14148475504056880
constexpr double QUOTIENT_2P53 = 0x1.921fb54442d18p+54;  // 28296951008113760
// The series draws and the scan of Im z: this many times the random
// draw's count of arguments, estimated; the largest SHORTLIST estimates
// measured.
constexpr long STRESS_SHARE = 40;
// The draws for _cchshl, most of them passed over unestimated.
constexpr long HYPERBOLIC_SHARE = 200;
// Its roundings hardly gather in one place: short climbs suffice.
constexpr long HYPERBOLIC_CLIMB_SHARE = 4;
constexpr std::size_t SHORTLIST = 2000;
// Then climbs on the estimate from the CLIMBS largest, CLIMB_SHARE times
// the draw's count of moves in all.
constexpr std::size_t CLIMBS = 32;
constexpr long CLIMB_SHARE = 40;

// The FNV-1a hash of a name, to give each region and row a stream of its own.
std::uint64_t fnv1a(const char *s)
{
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char *p = s; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001b3u;
    return h;
}

struct Found {
    double err;
    Arg arg;
};

// A magnitude moved by a relative step of at most 2^-k, kept in [lo, hi].
double nudge(Rng &g, double m, int k, double lo, double hi)
{
    double scale = m > 0 ? m : std::ldexp(hi, -60);
    return clamp_into(m + g.uniform(-1.0, 1.0) * std::ldexp(scale, -k), lo, hi);
}

// A neighbour of a with the sign kept, one or both parts moved.
Arg neighbour(const Region &r, Rng &g, Arg a, int k)
{
    bool complex = !std::isnan(r.im_lo);
    int which = complex ? static_cast<int>(g.below(3)) : 0;
    Arg b = a;
    if (which != 2)
        b.re = std::copysign(nudge(g, std::fabs(a.re), k, r.lo, r.hi), a.re);
    if (which != 0)
        b.im = std::copysign(nudge(g, std::fabs(a.im), k, r.im_lo, r.im_hi), a.im);
    return b;
}

// The argument i ulps away in its real (or, for odd i, imaginary) part.
Arg ulps_away(const Region &r, Arg a, int i)
{
    bool im = !std::isnan(r.im_lo) && (i & 1);
    double v = im ? a.im : a.re;
    double w = v;
    int n = i / 2 + 1;
    for (int k = 0; k < n; ++k)
        w = std::nextafter(w, (i & 2) ? INFINITY : -INFINITY);
    Arg b = a;
    (im ? b.im : b.re) = w;
    return holds(r, b) ? b : a;
}

// The corners of the region, just inside it, for each sign it holds.
std::vector<Arg> corners(const Region &r)
{
    std::vector<Arg> out;
    double res[2] = {clamp_into(r.lo, r.lo, r.hi), r.hi};
    bool complex = !std::isnan(r.im_lo);
    for (double sign : {1.0, -1.0}) {
        if (!std::strstr(r.sign, sign > 0 ? "+" : "-"))
            continue;
        for (double re : res) {
            if (!complex) {
                out.push_back({sign * re, 0});
                continue;
            }
            for (double im : {clamp_into(r.im_lo, r.im_lo, r.im_hi), r.im_hi})
                out.push_back({sign * re, im});
        }
    }
    return out;
}

// A range of magnitudes, split into bands on a linear scale, or on a log
// scale where it spans more than three decades.
struct Axis {
    double lo, hi;
    bool log;

    Axis(double l, double h) : lo(l), hi(h), log(h > 1e3 * (l > 0 ? l : 0x1p-1022)) {}

    double floor_lo() const { return lo > 0 ? lo : 0x1p-1022; }

    // The band of magnitude m, 0 .. BANDS - 1.
    int band(double m) const
    {
        double u = log ? (std::log(std::fmax(m, floor_lo())) - std::log(floor_lo())) /
                             (std::log(hi) - std::log(floor_lo()))
                       : (m - lo) / (hi - lo);
        double b = std::floor(u * BANDS);
        return !(b >= 0) ? 0 : b > BANDS - 1 ? BANDS - 1 : static_cast<int>(b);
    }

    // Band b as an axis of its own.
    Axis part(int b) const
    {
        if (!log)
            return Axis(lo + (hi - lo) * b / BANDS, lo + (hi - lo) * (b + 1) / BANDS);
        double l = std::log(floor_lo()), h = std::log(hi);
        return Axis(b == 0 ? lo : std::exp(l + (h - l) * b / BANDS),
                    std::exp(l + (h - l) * (b + 1) / BANDS));
    }

    double draw(Rng &g) const { return log ? g.log_uniform(floor_lo(), hi) : g.uniform(lo, hi); }
};

// The axis the zoom splits: |Im z| for _ctansl, |x| otherwise.
bool zooms_im(const Region &r) { return !std::isnan(r.im_lo); }

// Keeps the largest errors met, at most SEEDS of them, largest first.
void offer(std::vector<Found> &worst, double err, Arg a)
{
    if (worst.size() == SEEDS && !(err > worst.back().err))
        return;
    if (worst.size() == SEEDS)
        worst.pop_back();
    worst.push_back({err, a});
    std::sort(worst.begin(), worst.end(),
              [](const Found &x, const Found &y) { return x.err > y.err; });
}

// The numerators p of the convergents p/q of the continued fraction of
// DP1 + DP2 + DP3, the multiple of which the reduction removes, up to 2^53:
// p is within about 1/q of q*(DP1 + DP2 + DP3), so its results cancel the
// most.  The sum is exact at the oracle's precision.
std::vector<double> reduction_convergents()
{
    std::vector<double> out;
    mpfr_t v, a;
    mpfr_init2(v, velmar_oracle::PRECISION);
    mpfr_init2(a, velmar_oracle::PRECISION);
    mpfr_set_d(v, DP1, MPFR_RNDN);
    mpfr_add_d(v, v, DP2, MPFR_RNDN);
    mpfr_add_d(v, v, DP3, MPFR_RNDN);
    double h = 1, h_prev = 0;
    for (;;) {
        mpfr_floor(a, v);
        double q = mpfr_get_d(a, MPFR_RNDN);
        if (q * h + h_prev >= TWO53)
            break;
        double next = q * h + h_prev;
        h_prev = h;
        h = next;
        out.push_back(h);
        mpfr_sub(v, v, a, MPFR_RNDN);
        mpfr_ui_div(v, 1, v, MPFR_RNDN);
    }
    mpfr_clear(v);
    mpfr_clear(a);
    return out;
}

// The doubles closest to multiples of DP1 + DP2 + DP3 that the region
// holds, with each sign it holds: small combinations of two consecutive
// convergents, times powers of two, lie close to multiples at every scale
// between them.  All of them, or spread evenly over MULTIPLES_TRIED.
std::vector<Arg> near_multiples(const Region &r, bool all_of_them)
{
    std::vector<Arg> all;
    std::vector<double> p = reduction_convergents();
    for (std::size_t n = 0; n + 1 < p.size(); ++n)
        for (int a = 0; a <= MULTIPLES_M; ++a)
            for (int b = -MULTIPLES_M; b <= MULTIPLES_M; ++b) {
                double base = a * p[n + 1] + b * p[n];
                if (!(base > 0) || base >= TWO53)
                    continue;
                int j_lo = r.lo > 0 ? std::ilogb(r.lo / base) - 1 : -1074;
                int j_hi = std::ilogb(r.hi / base) + 1;
                for (int j = j_lo; j <= j_hi; ++j) {
                    double x = std::ldexp(base, j);
                    for (double sign : {1.0, -1.0})
                        if (holds(r, {sign * x, 0}))
                            all.push_back({sign * x, 0});
                }
            }
    if (all_of_them || all.size() <= MULTIPLES_TRIED)
        return all;
    std::vector<Arg> some;
    for (std::size_t k = 0; k < MULTIPLES_TRIED; ++k)
        some.push_back(all[k * all.size() / MULTIPLES_TRIED]);
    return some;
}

// A random relative offset, 2^-k with k from 0 to 52, either sign.
double jitter(Rng &g) { return g.sign() * std::ldexp(g.unit(), -static_cast<int>(g.below(53))); }

// |Im z| of the region: log-uniform from 1e-9 (or im_lo) for half the
// draws, uniform for the rest.
double draw_im(const Region &r, Rng &g)
{
    double lo = r.im_lo > 0 ? r.im_lo : 1e-9;
    double m = g.coin() ? g.log_uniform(lo, r.im_hi) : g.uniform(r.im_lo, r.im_hi);
    return g.sign() * clamp_into(m, r.im_lo, r.im_hi);
}

// A real part whose double 2|Re z| is x, with a random sign the region
// holds, or NaN when the region does not hold it.
double real_part(const Region &r, Rng &g, double x)
{
    double re = x / 2;
    if (!(re > r.lo || (r.lo == 0 && re >= 0)) || !(re <= r.hi))
        return NAN;
    return std::strcmp(r.sign, "+-") == 0 ? g.sign() * re : std::strcmp(r.sign, "-") == 0 ? -re : re;
}

// n DP1 + s for a whole n that keeps 2|Re z| in the region, picked at
// random, and NaN where none does.
double near_multiple(const Region &r, Rng &g, double s)
{
    double n_lo = std::ceil((2 * r.lo - s) / DP1), n_hi = std::floor((2 * r.hi - s) / DP1);
    n_lo = std::fmax(n_lo, 0.0);
    if (!(n_lo <= n_hi))
        return NAN;
    double n = n_lo + std::floor(g.unit() * (n_hi - n_lo + 1));
    return std::fmin(n, n_hi) * DP1 + s;
}

// An odd quotient q from 2^52 on and the double x just above (q - 1/2) DP1
// whose reduction lands beyond -3pi/2 (cos r > 0), or NaN after 4096
// tries: only about one q in 500 has such a double.
double beyond_three_halves(const Region &r, Rng &g)
{
    double lo = std::fmax(QUOTIENT_2P52, 2 * r.lo), hi = std::fmin(QUOTIENT_2P53, 2 * r.hi);
    if (!(lo < hi))
        return NAN;
    for (int k = 0; k < 4096; ++k) {
        double q = std::floor(g.uniform(lo, hi) / DP1);
        q = std::fmod(q, 2.0) == 0 ? q + 1 : q;
        double x = (q - 0.5) * DP1;
        for (int s = 0; s < 4; ++s, x = std::nextafter(x, INFINITY))
            if (std::cos(_redupil(x)) > 0 && std::fabs(_redupil(x)) > 4)
                return x;
    }
    return NAN;
}

// Of the doubles within 64 ulps of v, one whose f(w)^2 rounds worst in the
// direction `sign` (+1: the square rounded down, -1: up).  Consecutive
// doubles can move the square by close to two of its ulps, so that the
// rounding error goes round its cycle only over some 70 of them.
template <typename F>
double worst_square_near(double v, double sign, F f)
{
    double best = v, best_e = -1, w = v;
    for (int k = 0; k < 64; ++k)
        w = std::nextafter(w, 0.0);
    for (int k = 0; k <= 128; ++k, w = std::nextafter(w, INFINITY)) {
        double fw = f(w), sq = fw * fw;
        double e = sign * std::fma(fw, fw, -sq);
        if (std::isfinite(sq) && e > best_e) {
            best_e = e;
            best = w;
        }
    }
    return best;
}

// The _ctansl arguments where the series is weakest (see the file comment),
// one family after another, drawn from their own seed.  The denominator
// D = cosh(2 Im z) - cos r just below a power of two has half the ulp of D
// just above it, so the same rounding errors count twice: the families aim
// for it, from the real part (r = acos(cosh 2y - 2^k (1 - e))), from the
// imaginary part (2y = acosh(2^k (1 - e) + cos r)), and with r at the edge
// of its range and cos r > 0, where every 2y below acosh(1 + cos r) gives
// D < 1.  The real or imaginary part they set is moved by up to 64 ulps to
// where its square, the first rounding of the series, rounds worst one way.
class Stress {
public:
    Stress(const Region &r, std::uint64_t seed) : r_(r), g_(seed) {}

    // The i-th argument; false when the draw left the region.
    bool next(long i, Arg &out)
    {
        Rng &g = g_;
        double im = draw_im(r_, g), x = NAN;
        double e = std::ldexp(1.0 + g.unit(), -static_cast<int>(4 + g.below(33)));
        double e_fine = std::ldexp(1.0 + g.unit(), -static_cast<int>(4 + g.below(48)));
        auto reduced = [](double v) { return _redupil(v); };
        switch (i % 4) {
        case 0:  // r^2 close to (2 Im z)^2: the even terms cancel
            x = near_multiple(r_, g, g.sign() * std::fabs(2 * im) * (1 + jitter(g)));
            break;
        case 1: {  // D just below 2^k, from the real part
            double ch = std::cosh(2 * im);
            int k = std::ilogb(ch + 1.0) - static_cast<int>(g.below(2));
            double c = ch - std::ldexp(1.0 - e_fine, k);
            if (std::fabs(c) <= 1 && std::acos(c) <= r_max())
                x = near_multiple(r_, g, g.sign() * std::acos(c));
            if (!std::isnan(x))
                x = worst_square_near(x, g.sign(), reduced);
            break;
        }
        case 2: {  // D just below 2^k, from the imaginary part; for half the
                   // draws in the top tenth of the range, where the series
                   // is longest
            Arg a = draw(r_, g);
            if (g.coin())
                im = std::copysign(g.uniform(0.9 * r_.im_hi, r_.im_hi), im);
            double cr = std::cos(_redupil(std::fabs(a.re + a.re)));
            double ch = std::cosh(2 * im);
            double t = std::ldexp(1.0 - e, std::ilogb(ch - cr)) + cr;
            if (!(t >= 1))
                return false;
            double y = worst_square_near(std::acosh(t), g.sign(), [](double v) { return v; });
            out = {a.re, std::copysign(y / 2, im)};
            return holds(r_, out);
        }
        default: {  // r at the edge with cos r > 0, each kept for 64 draws
            if (uses_ == 0 || std::isnan(edge_x_)) {
                edge_x_ = edge_real(g);
                // Moving x beyond 2^52 DP1 moves r by whole units.
                if (!std::isnan(edge_x_) && 2 * r_.hi <= QUOTIENT_2P52)
                    edge_x_ = worst_square_near(edge_x_, g.sign(), reduced);
            }
            uses_ = (uses_ + 1) % 64;
            x = edge_x_;
            if (std::isnan(x))
                return false;
            double c = std::cos(_redupil(x));
            if (!(c > 0))
                return false;
            double top = std::fmin(r_.im_hi, std::acosh(1 + c) / 2);
            if (!(top > r_.im_lo))
                return false;
            double m = g.coin() ? g.uniform(r_.im_lo, top)
                                : g.log_uniform(r_.im_lo > 0 ? r_.im_lo : top * 1e-6, top);
            // For a third of the draws D within a relative e_fine below 1.
            if (g.below(3) == 0)
                m = std::fmax(r_.im_lo, std::acosh(1 + c * (1 - e_fine)) / 2);
            im = g.sign() * m;
            break;
        }
        }
        double re = std::isnan(x) ? NAN : real_part(r_, g, x);
        if (std::isnan(re))
            return false;
        out = {re, im};
        return holds(r_, out);
    }

private:
    double r_max() const { return 2 * r_.hi > QUOTIENT_2P52 ? 1.5 * DP1 : 0.5 * DP1; }

    // A double 2|Re z| whose reduction lies at the edge with cos r > 0:
    // beyond -3pi/2 from 2^52 DP1 on, else just inside +-pi/2.
    double edge_real(Rng &g)
    {
        if (2 * r_.hi > QUOTIENT_2P52)
            return beyond_three_halves(r_, g);
        double s = 0.5 * DP1 * (1 - std::ldexp(g.unit(), -static_cast<int>(8 + g.below(33))));
        return near_multiple(r_, g, g.sign() * s);
    }

    const Region &r_;
    Rng g_;
    double edge_x_ = NAN;
    int uses_ = 0;
};

// The _cchshl arguments where the roundings add up most, one family after
// another: in the band of |x| the zoom ended in and over the whole region;
// where cosh x or |sinh x| lies just below a power of two, its ulp least
// beside the errors of e = e^x and 0.5/e; and where e^|x| lies just above
// or below one, so that the rounding of e or of 0.5/e is largest relative
// to it.
class HyperbolicStress {
public:
    HyperbolicStress(const Region &r, bool sinh, Axis band, std::uint64_t seed)
        : r_(r), sinh_(sinh), band_(band), g_(seed)
    {
    }

    // The i-th argument; false when the draw left the region.
    bool next(long i, Arg &out)
    {
        constexpr double LN2 = 0x1.62e42fefa39efp-1;  // 0.6931471805599453
        Rng &g = g_;
        double m = std::fabs(draw(r_, g).re);
        double e = std::ldexp(1.0 + g.unit(), -static_cast<int>(4 + g.below(37)));
        switch (i % 4) {
        case 0:
            m = band_.draw(g);
            break;
        case 1:
            break;
        case 2: {
            double v = sinh_ ? std::sinh(m) : std::cosh(m);
            double t = std::ldexp(1.0 - e, std::ilogb(v) + static_cast<int>(g.below(2)));
            m = sinh_ ? std::asinh(t) : std::acosh(t);
            break;
        }
        default:
            m = (std::nearbyint(m / LN2) + g.sign() * e) * LN2;
            break;
        }
        bool minus = std::strcmp(r_.sign, "-") == 0 || (std::strcmp(r_.sign, "+-") == 0 && g.coin());
        out = {minus ? -m : m, 0};
        return holds(r_, out);
    }

private:
    const Region &r_;
    bool sinh_;
    Axis band_;
    Rng g_;
};

// Imaginary parts where longer scans of Im z alone found the largest
// errors of the series against its definition.  Above |Im z| of about 18
// cos r is below the ulp of the denominator, so the result and its error
// depend on Im z alone, whatever the real part: each row tries them with
// its own real parts.  The first two come from 1.2e10 values of Im z drawn
// uniformly on [32.15, 32.2313] (Y just above 4096, cosh(2 Im z) just
// below 2^92): those whose first-order error from the rounding of Y and of
// its powers exceeded 33 ulps were measured against the correctly rounded
// cosh(2 Im z), the 1800 largest with MPFR.  The third is from an
// independent search.
constexpr double HARD_IM[] = {
    0x1.01caacfe69ddbp+5,  // 32.22396, 49.77 ulp
    0x1.01d6992aaa59bp+5,  // 32.22978, 49.00 ulp
    0x1.01cddabac8fdap+5,  // 32.22551, 49.64 ulp
};

// Arguments of _cchshl where longer searches found the largest errors.
// The first: of 9e8 arguments drawn uniformly on [-0.8814, -0.69], where
// sinh x lies just above -1 and 0.5/e^x above 1, those whose headroom
// (below) reached 2.3 ulps were estimated in double-double, the 900 largest
// estimates measured with MPFR.  The others: this search with 200 times the
// draw's count of arguments (not 40 or 10) beyond 20, at the default count
// and seed.  Each row tries those its region holds.
constexpr double HARD_X[] = {
    -0x1.c333f12723e8cp-1,  // -0.88128, sinh 2.3519 ulp
    0x1.4002a4dd593cfp+4,   // 20.00065, cosh 0.534558 ulp
    0x1.400162b986e9ap+4,   // 20.00034, sinh 0.534557 ulp
    -0x1.419e62ec5d243p+4,  // -20.10117, cosh 1.5287 ulp
    -0x1.419e0f03883cbp+4,  // -20.10109, sinh 1.51697 ulp
    -0x1.633ce7caa18f0p+9,  // -710.47582, cosh 8.49595 ulp
    -0x1.633ce553711dbp+9,  // -710.47575, sinh 8.49796 ulp
};

// The spans of |Im z| where the series of a row with |Im z| > 1 is weakest
// whatever the real part: from each |Im z| where Y = (2 Im z)^2 reaches a
// power of two, so that its rounding is largest relative to it, up to where
// cosh(2 Im z), the bulk of the denominator, next reaches one, so that its
// ulp is least beside the errors.  The last span holds the longest series.
std::vector<Axis> im_windows(const Region &r)
{
    std::vector<Axis> out;
    for (int j = std::ilogb(4 * r.im_lo * r.im_lo);; ++j) {
        double lo = std::sqrt(std::ldexp(1.0, j)) / 2;
        if (lo >= r.im_hi)
            break;
        if (lo < r.im_lo)
            continue;
        double hi = std::acosh(std::ldexp(1.0, std::ilogb(std::cosh(2 * lo)) + 1)) / 2;
        out.push_back(Axis(lo, std::fmin(hi, r.im_hi)));
    }
    return out;
}

// Double-double numbers, for a quick estimate of an error before MPFR
// measures it: hi + lo, |lo| <= ulp(hi)/2.
struct DD {
    double hi, lo;
};

DD dd_sum(double a, double b)
{
    double s = a + b;
    double t = s - a;
    return {s, (a - (s - t)) + (b - t)};
}

DD dd_add(DD a, DD b)
{
    DD s = dd_sum(a.hi, b.hi);
    return dd_sum(s.hi, s.lo + a.lo + b.lo);
}

DD dd_mul(DD a, DD b)
{
    double p = a.hi * b.hi;
    double e = std::fma(a.hi, b.hi, -p) + (a.hi * b.lo + a.lo * b.hi);
    return dd_sum(p, e);
}

DD dd_div(DD a, DD b)
{
    double q = a.hi / b.hi;
    DD r = dd_add(a, dd_mul({-q, 0}, b));
    return dd_sum(q, r.hi / b.hi);
}

// e^y 2^scale in double-double for 0 <= y <= 711: y = m ln 2 + s,
// |s| <= 0.35, and the Taylor series of e^s to 27 terms; about 1e-30
// relative.
DD dd_exp(double y, int scale = 0)
{
    constexpr DD LN2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};  // 0.6931471805599453
    double m = std::nearbyint(y / LN2.hi);
    DD s = dd_add({y, 0}, dd_mul({-m, 0}, LN2));
    DD t{1, 0}, e{1, 0};
    for (int k = 1; k <= 27; ++k) {
        t = dd_div(dd_mul(t, s), {static_cast<double>(k), 0});
        e = dd_add(e, t);
    }
    int p = static_cast<int>(m) + scale;
    return {std::ldexp(e.hi, p), std::ldexp(e.lo, p)};
}

// A quick estimate of the error of _cchshl's cosh x or sinh x, in ulps:
// e^|x|/2 and e^-|x|/2 = (1/4)/(e^|x|/2) in double-double, summed.  NaN
// where the exact value overflows.
double estimate_hyperbolic_ulps(bool sinh, double x)
{
    double ax = std::fabs(x);
    DD p = dd_exp(ax, -1);
    DD q = dd_div({0.25, 0}, p);
    DD exact = sinh ? dd_add(p, {-q.hi, -q.lo}) : dd_add(p, q);
    if (!std::isfinite(exact.hi) || !(exact.hi > 0))
        return NAN;
    double c, s;
    _cchshl(x, &c, &s);
    double v = sinh ? std::fabs(s) : c;
    double ulp = std::ldexp(1.0, std::ilogb(exact.hi) - 52);
    return std::fabs((v - exact.hi) - exact.lo) / ulp;
}

// cosh(2|Im z|) - cos s in double-double, s given as a double-double
// (|s| < 5); about 1e-30 relative.  Below 2|Im z| = 2 the power series of
// the whole, whose terms Y^k/(2k)! and X^k/(2k)! are formed each from the
// one before; above, e^y/2 + e^-y/2 less the series of cos s.
DD dd_denominator(DD s, double im)
{
    double y = std::fabs(im + im);
    DD X = dd_mul(s, s), Y = dd_mul({y, 0}, {y, 0});
    bool big = y >= 2;
    DD tx{1, 0}, ty{1, 0}, d{0, 0};
    if (big) {
        DD e = dd_exp(y);
        d = dd_add(dd_mul(e, {0.5, 0}), dd_div({0.5, 0}, e));
        d = dd_add(d, {-1, 0});
    }
    for (int k = 1; k <= 400; ++k) {
        DD f{(2.0 * k - 1) * (2.0 * k), 0};
        tx = dd_div(dd_mul(tx, X), f);
        DD t = k % 2 ? tx : DD{-tx.hi, -tx.lo};
        if (!big) {
            ty = dd_div(dd_mul(ty, Y), f);
            t = dd_add(ty, t);
        }
        d = dd_add(d, t);
        if (std::fabs(tx.hi) + (big ? 0 : std::fabs(ty.hi)) < 1e-34 * std::fabs(d.hi) &&
            2.0 * k > (big ? 6 : y + 2))
            break;
    }
    return d;
}

// An upper bound of the error of _cchshl's cosh x or sinh x, in ulps, for
// 0.5 < |x| <= 709.78 (+inf elsewhere), from what binary64 shows alone:
// with e = RN(e^x) and ei = RN(0.5/e) the result is RN(e/2 +- ei), whose
// rounding (a two-sum) and that of ei (an fma) are known exactly, and
// e^x within half an ulp of e, which moves the result by at most
// ulp(e)/2 (1/2 + 0.5/e^2).  It lets the search pass over arguments that
// cannot be among the worst without estimating them.  +inf where the kernel
// takes another path (|x| <= 0.5, x > 709.78).
double hyperbolic_headroom(bool sinh, double x)
{
    if (!(std::fabs(x) > 0.5 && x <= EXP_MAX_ARG && x >= -COSH_MAX_ARG))
        return INFINITY;
    double e = _expl(x), ei = 0.5 / e;
    double ei_err = std::fma(e, ei, -0.5) / e;  // ei - 0.5/e
    double h = e * 0.5, b = sinh ? -ei : ei;
    double v = h + b, bv = v - h;
    double sum_err = (h - (v - bv)) + (b - bv);  // h + b - v
    double known = std::fabs((sinh ? -ei_err : ei_err) - sum_err);
    double e_ulp = std::fmax(std::ldexp(1.0, std::ilogb(e) - 52), 0x1p-1074);
    double unknown = 0.5 * e_ulp * (0.5 + 0.5 / (e * e));
    return (known + unknown) / std::ldexp(1.0, std::ilogb(std::fabs(v)) - 52);
}

// A quick estimate of the error of the row's kernel at a, in ulps: for
// _cchshl the one above; for _ctansl against the row's exact value, the
// definition with the kernel's reduced value, or the true denominator with x - n pi (pi as DP1 + 1.2246467991473532e-16 and
// n below 2^21, where that suffices).  NaN where no estimate is made.
double estimate_ulps(const Row &row, Arg a)
{
    if (std::strcmp(row.quantity, "cosh") == 0 || std::strcmp(row.quantity, "sinh") == 0)
        return estimate_hyperbolic_ulps(std::strcmp(row.quantity, "sinh") == 0, a.re);
    double x = std::fabs(a.re + a.re);
    DD exact;
    if (std::strcmp(row.against, "definition") == 0) {
        exact = dd_denominator({_redupil(x), 0}, a.im);
    } else {
        double n = multiple_of(x);
        if (!(n < 0x1p+21))
            return NAN;
        constexpr double PI_LO = 0x1.1a62633145c07p-53;  // 1.2246467991473532e-16
        DD p{-n * DP1, -std::fma(n, DP1, -n * DP1)};
        DD s = dd_add(dd_add({x, 0}, p), {-n * PI_LO, -std::fma(n, PI_LO, -n * PI_LO)});
        exact = dd_denominator(s, a.im);
    }
    if (!(exact.hi > 0x1p-1000) || !std::isfinite(exact.hi))
        return NAN;
    double ulp = std::ldexp(1.0, std::ilogb(exact.hi) - 52);
    return std::fabs((_ctansl(velmar_complex{a.re, a.im}) - exact.hi) - exact.lo) / ulp;
}

// A quick estimate of the error of _redupil at x against x - n(DP1 + DP2
// + DP3), in ulps: the multiple as the kernel forms it, x - n DP1 exact
// (as it is below 2^52 DP1), the rest in double-double.
double estimate_reduced_ulps(double x)
{
    double t = x / DP1;
    t = std::trunc(std::signbit(t) ? t - 0.5 : t + 0.5);
    double a1 = std::fma(-t, DP1, x);
    DD r = dd_add({a1, 0}, {-t * DP2, -std::fma(t, DP2, -t * DP2)});
    r = dd_add(r, {-t * DP3, -std::fma(t, DP3, -t * DP3)});
    if (!(std::fabs(r.hi) > 0x1p-1000))
        return NAN;
    double ulp = std::ldexp(1.0, std::ilogb(r.hi) - 52);
    return std::fabs((_redupil(x) - r.hi) - r.lo) / ulp;
}

// The `keep` arguments of the largest estimates: a bounded min-heap.
class Shortlist {
public:
    explicit Shortlist(std::size_t keep) : keep_(keep) {}

    void offer(double est, Arg a)
    {
        if (!(est >= 0))
            return;
        if (heap_.size() == keep_ && !(est > heap_.front().err))
            return;
        if (heap_.size() == keep_) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            heap_.pop_back();
        }
        heap_.push_back({est, a});
        std::push_heap(heap_.begin(), heap_.end(), later);
    }

    // The least estimate that still gets in: -1 until the list is full.
    double least() const { return heap_.size() == keep_ ? heap_.front().err : -1; }

    // The arguments, largest estimate first.
    std::vector<Arg> args() const
    {
        std::vector<Found> v = heap_;
        std::sort(v.begin(), v.end(), [](const Found &x, const Found &y) { return x.err > y.err; });
        std::vector<Arg> out;
        for (const Found &f : v)
            out.push_back(f.arg);
        return out;
    }

private:
    static bool later(const Found &x, const Found &y) { return x.err > y.err; }
    std::size_t keep_;
    std::vector<Found> heap_;
};

// The doubles x of the region nearest to multiples of P = DP1 + DP2 + DP3,
// binade by binade: in [2^e, 2^(e+1)) x = M 2^(e-52), and M/n is near
// a = P 2^(52-e) exactly where it is near a convergent p_k/q_k of a.  So
// M = A p_k + B p_(k-1) for small A > 0 and |B|, within [2^52, 2^53), in
// exact rational arithmetic.  Both signs where the region holds them.
std::vector<Arg> near_multiples_cf(const Region &r)
{
    std::vector<Arg> out;
    mpq_t p, a, x, f;
    mpq_inits(p, a, x, f, nullptr);
    mpz_t c, p1, p2, pn, m, lo, hi;
    mpz_inits(c, p1, p2, pn, m, lo, hi, nullptr);
    mpz_ui_pow_ui(lo, 2, 52);
    mpz_ui_pow_ui(hi, 2, 53);
    for (int e = std::max(0, std::ilogb(r.lo)); e <= std::ilogb(r.hi) && e <= 60; ++e) {
        mpq_set_d(p, DP1);
        mpq_set_d(f, DP2);
        mpq_add(p, p, f);
        mpq_set_d(f, DP3);
        mpq_add(p, p, f);
        if (52 - e >= 0)
            mpq_mul_2exp(a, p, static_cast<unsigned long>(52 - e));
        else
            mpq_div_2exp(a, p, static_cast<unsigned long>(e - 52));
        mpq_set(x, a);
        mpz_set_ui(p1, 1);
        mpz_set_ui(p2, 0);
        for (int k = 0; k < 80; ++k) {
            mpz_fdiv_q(c, mpq_numref(x), mpq_denref(x));
            mpz_mul(pn, c, p1);
            mpz_add(pn, pn, p2);
            mpz_set(p2, p1);
            mpz_set(p1, pn);
            if (mpz_cmp(p2, hi) > 0)
                break;
            for (int A = 1; A <= MULTIPLES_M; ++A)
                for (int B = -MULTIPLES_M; B <= MULTIPLES_M; ++B) {
                    mpz_mul_si(m, p1, A);
                    mpz_t t;
                    mpz_init(t);
                    mpz_mul_si(t, p2, B);
                    mpz_add(m, m, t);
                    mpz_clear(t);
                    if (mpz_cmp(m, lo) < 0 || mpz_cmp(m, hi) >= 0)
                        continue;
                    double v = std::ldexp(mpz_get_d(m), e - 52);
                    for (double sign : {1.0, -1.0})
                        if (holds(r, {sign * v, 0}))
                            out.push_back({sign * v, 0});
                }
            mpq_set_z(f, c);
            mpq_sub(f, x, f);
            if (mpq_sgn(f) == 0)
                break;
            mpq_inv(x, f);
        }
    }
    mpz_clears(c, p1, p2, pn, m, lo, hi, nullptr);
    mpq_clears(p, a, x, f, nullptr);
    return out;
}

class Search {
public:
    Search(const Row &row, Result &res, std::uint64_t seed)
        : row_(row), res_(res), g_(seed ^ fnv1a(row.id.c_str()))
    {
    }

    // Draws n arguments with the zoomed magnitude in the axis, keeping the
    // largest errors in worst; returns the band that held the largest.
    int zoom(const Axis &axis, long n, std::vector<Found> &worst)
    {
        const Region &r = *row_.region;
        double band_max[BANDS];
        for (double &b : band_max)
            b = -1;
        for (long i = 0; i < n; ++i) {
            Arg a = draw(r, g_);
            double &m = zooms_im(r) ? a.im : a.re;
            double lo = zooms_im(r) ? r.im_lo : r.lo, hi = zooms_im(r) ? r.im_hi : r.hi;
            double v = clamp_into(axis.draw(g_), lo, hi);
            m = std::copysign(v, m);
            double e = eval(a);
            offer(worst, e, a);
            int b = axis.band(v);
            if (!(e <= band_max[b]))
                band_max[b] = e;
        }
        int best = 0;
        for (int b = 1; b < BANDS; ++b)
            if (band_max[b] > band_max[best])
                best = b;
        return best;
    }

    // Each argument tried, the largest errors kept in worst.
    void try_all(const std::vector<Arg> &args, std::vector<Found> &worst)
    {
        for (Arg a : args)
            offer(worst, eval(a), a);
    }

    // Climb from a: keep any neighbour with a larger error.
    void climb(Arg a)
    {
        Found best{eval(a), a};
        for (int k = FIRST_STEP; k <= LAST_STEP; k += 2)
            for (int t = 0; t < TRIES; ++t)
                try_move(best, neighbour(*row_.region, g_, best.arg, k));
        for (int i = 0; i < 4 * ULP_WALK; ++i)
            try_move(best, ulps_away(*row_.region, best.arg, i));
    }

    // Climb from a on the double-double estimate: `moves` random moves
    // of every size from 2^-4 of a part down to single ulps, each kept when
    // the estimate grows.  The rounding errors of the first terms depend on
    // the low bits of the parts at different scales, so moves of every size
    // find their way.  Returns the argument reached.
    Arg climb_estimated(Arg a, long moves)
    {
        const Region &r = *row_.region;
        double best = estimate_ulps(row_, a);
        for (long i = 0; i < moves; ++i) {
            Arg b = i % 4 == 3 ? ulps_away(r, a, static_cast<int>(g_.below(4 * ULP_WALK)))
                               : neighbour(r, g_, a, 4 + static_cast<int>(g_.below(49)));
            // Where the error depends on Im z alone, most moves are in it.
            if (r.im_lo >= 1 && i % 4 != 3) {
                b = a;
                b.im = std::copysign(nudge(g_, std::fabs(a.im), 8 + static_cast<int>(g_.below(45)),
                                           r.im_lo, r.im_hi),
                                     a.im);
            }
            if (!holds(r, b))
                continue;
            double e = estimate_ulps(row_, b);
            if (e > best) {
                best = e;
                a = b;
            }
        }
        return a;
    }

    // count arguments from next(i, a) estimated, the SHORTLIST largest
    // estimates measured, and climbs on the estimate from the CLIMBS
    // largest of them, `moves` moves in all, measured too.
    // An argument whose bound(a), an upper bound of its estimate, is below
    // every estimate of a full list is passed over.
    template <typename Next, typename Bound>
    void estimated(long count, long moves, std::vector<Found> &worst, Next next, Bound bound)
    {
        Shortlist list(SHORTLIST);
        for (long i = 0; i < count; ++i) {
            Arg a;
            if (next(i, a) && !(bound(a) < list.least()))
                list.offer(estimate_ulps(row_, a), a);
        }
        std::vector<Arg> top = list.args();
        try_all(top, worst);
        std::vector<Arg> climbed;
        for (std::size_t k = 0; k < top.size() && k < CLIMBS; ++k)
            climbed.push_back(climb_estimated(top[k], moves / static_cast<long>(CLIMBS)));
        try_all(climbed, worst);
    }

private:
    double eval(Arg a)
    {
        double e = errors(row_, a).kernel;
        ++res_.searched;
        if (!(e <= res_.max_ulps)) {
            res_.max_ulps = e;
            res_.worst = a;
        }
        return e;
    }

    void try_move(Found &best, Arg b)
    {
        double e = eval(b);
        if (e > best.err)
            best = {e, b};
    }

    const Row &row_;
    Result &res_;
    Rng g_;
};

// NaN-aware maximum: an error of NaN never arises (the oracle counts a NaN
// result as an infinite error), but a formula that is absent is NaN.
double larger(double acc, double e)
{
    if (std::isnan(e))
        return acc;
    return std::isnan(acc) || e > acc ? e : acc;
}

}  // namespace

Result measure(const Row &row, long samples, std::uint64_t seed)
{
    const Region &reg = *row.region;
    Rng g(seed ^ fnv1a(reg.id));
    Result res;
    res.row = &row;
    res.count = samples;
    std::vector<Found> worst;
    Axis axis = zooms_im(reg) ? Axis(reg.im_lo, reg.im_hi) : Axis(reg.lo, reg.hi);
    double band_max[BANDS];
    for (double &b : band_max)
        b = -1;
    double sum = 0;
    for (long i = 0; i < samples; ++i) {
        Arg a = draw(reg, g);
        Errors e = errors(row, a);
        if (i == 0 || !(e.kernel <= res.max_ulps)) {
            res.max_ulps = e.kernel;
            res.worst = a;
        }
        sum += e.kernel;
        res.direct_max = larger(res.direct_max, e.direct);
        res.identity_max = larger(res.identity_max, e.identity);
        res.max_abs = larger(res.max_abs, e.absolute);
        offer(worst, e.kernel, a);
        double m = std::fabs(zooms_im(reg) ? a.im : a.re);
        int b = axis.band(m);
        if (!(e.kernel <= band_max[b]))
            band_max[b] = e.kernel;
    }
    res.mean_ulps = samples > 0 ? sum / static_cast<double>(samples) : 0.0;
    res.random_max = res.max_ulps;

    Search search(row, res, seed);
    int band = 0;
    for (int b = 1; b < BANDS; ++b)
        if (band_max[b] > band_max[band])
            band = b;
    for (int z = 0; z < ZOOMS; ++z) {
        axis = axis.part(band);
        band = search.zoom(axis, samples / ZOOM_SHARE + 1, worst);
    }
    // The multiple 0 leaves x as it is: nothing to search for there.
    if (std::strcmp(reg.kernel, "_redupil") == 0 && reg.lo > 0) {
        if (reg.hi <= QUOTIENT_2P52 && std::strcmp(row.against, "definition") == 0) {
            // Below 2^52 DP1 all of them and their neighbours, estimated,
            // the largest estimates measured.
            Shortlist list(SHORTLIST);
            std::vector<Arg> cands = near_multiples(reg, true);
            std::vector<Arg> cf = near_multiples_cf(reg);
            cands.insert(cands.end(), cf.begin(), cf.end());
            for (Arg a : cands) {
                double x = a.re;
                for (int k = 0; k < 4; ++k, x = std::nextafter(x, 0.0))
                    list.offer(estimate_reduced_ulps(x), {x, 0});
            }
            search.try_all(list.args(), worst);
        } else {
            search.try_all(near_multiples(reg, false), worst);
        }
    }
    if (std::strcmp(reg.kernel, "_ctansl") == 0 && reg.lo < QUOTIENT_2P52 && reg.im_hi < 34.5) {
        // The stress families and two scans of Im z alone: over the spans
        // of im_windows, with the real part of the worst argument so far or
        // a random one, and with that worst real part over the band the
        // zoom ended in and over the whole range.
        Stress stress(reg, seed ^ fnv1a(row.id.c_str()) ^ 0x5eed5eed5eed5eedu);
        Rng scan(seed ^ fnv1a(row.id.c_str()) ^ 0x5ca45ca45ca45ca4u);
        std::vector<Axis> windows;
        if (reg.im_lo >= 1)
            windows = im_windows(reg);
        Arg w = worst.empty() ? Arg{reg.hi, reg.im_hi} : worst.front().arg;
        search.estimated(samples * STRESS_SHARE, samples * CLIMB_SHARE, worst, [&](long i, Arg &a) {
            if (i % 8 == 6 && !windows.empty()) {
                const Axis &span =
                    scan.coin() ? windows.back() : windows[scan.below(windows.size())];
                double re = scan.coin() ? w.re : draw(reg, scan).re;
                a = {re, std::copysign(clamp_into(span.draw(scan), reg.im_lo, reg.im_hi), w.im)};
                return holds(reg, a);
            }
            if (i % 8 == 7) {
                bool band = (i / 8) % 2 == 0;
                double m = band ? scan.uniform(axis.lo, axis.hi) : scan.uniform(reg.im_lo, reg.im_hi);
                a = {w.re, std::copysign(clamp_into(m, reg.im_lo, reg.im_hi), w.im)};
                return holds(reg, a);
            }
            return stress.next(i, a);
        }, [](Arg) { return INFINITY; });
        // The hard imaginary parts, with the corners' real parts, that of
        // the worst argument and random ones.
        std::vector<Arg> hard;
        for (double im : HARD_IM) {
            std::vector<double> res = {clamp_into(reg.lo, reg.lo, reg.hi), reg.hi, w.re};
            for (int k = 0; k < 4; ++k)
                res.push_back(draw(reg, scan).re);
            for (double re : res)
                if (holds(reg, {re, im}))
                    hard.push_back({re, im});
        }
        search.try_all(hard, worst);
    }
    if (std::strcmp(reg.kernel, "_cchshl") == 0 && reg.lo >= 0.5 && reg.hi <= COSH_MAX_ARG) {
        bool sinh = std::strcmp(row.quantity, "sinh") == 0;
        HyperbolicStress stress(reg, sinh, axis, seed ^ fnv1a(row.id.c_str()) ^ 0x5eed5eed5eed5eedu);
        std::vector<Arg> hard;
        for (double x : HARD_X)
            if (holds(reg, {x, 0}))
                hard.push_back({x, 0});
        search.try_all(hard, worst);
        // The headroom passes over most arguments up to 20, fewer beyond,
        // and none where e^x is subnormal or x > 709.78.
        long share = reg.hi <= 20 ? HYPERBOLIC_SHARE
                     : reg.hi <= EXP_SUBNORMAL_ARG ? STRESS_SHARE
                                                   : STRESS_SHARE / 4;
        search.estimated(samples * share,
                         samples * HYPERBOLIC_CLIMB_SHARE, worst,
                         [&](long i, Arg &a) { return stress.next(i, a); },
                         [&](Arg a) { return hyperbolic_headroom(sinh, a.re); });
    }
    for (const Found &f : worst)
        search.climb(f.arg);
    for (Arg a : corners(reg))
        search.climb(a);
    return res;
}

}  // namespace velmar_accuracy
