// SPDX-License-Identifier: MIT
// A row measured: seeded random arguments over its region, then a targeted
// search.  The search first zooms: it splits the region's range of |x| (for
// _ctansl of |Im z|, on which the series' rounding depends) into bands,
// draws more arguments in the band that held the largest error, and does so
// again within it.  For _redupil it also tries the doubles closest to
// multiples of DP1 + DP2 + DP3, whose results are tiny and cancel the most.  Then it
// climbs from the worst arguments found and from the region's corners, with
// steps shrinking from a sixteenth of the argument down to single ulps.

#include "accuracy.h"
#include "measure.h"
#include "velmar_oracle.h"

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
constexpr int MULTIPLES_M = 8;
constexpr std::size_t MULTIPLES_TRIED = 4096;
constexpr double TWO53 = 0x1p+53;  // 9007199254740992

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
// between them.  Spread evenly when there are more than MULTIPLES_TRIED.
std::vector<Arg> near_multiples(const Region &r)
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
    if (all.size() <= MULTIPLES_TRIED)
        return all;
    std::vector<Arg> some;
    for (std::size_t k = 0; k < MULTIPLES_TRIED; ++k)
        some.push_back(all[k * all.size() / MULTIPLES_TRIED]);
    return some;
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
    if (std::strcmp(reg.kernel, "_redupil") == 0)
        search.try_all(near_multiples(reg), worst);
    for (const Found &f : worst)
        search.climb(f.arg);
    for (Arg a : corners(reg))
        search.climb(a);
    return res;
}

}  // namespace velmar_accuracy
