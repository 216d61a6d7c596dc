// SPDX-License-Identifier: MIT
// The batch kernels over vectors of lanes, written once for every
// instruction set.  velmar_batch.cpp includes this file (it has no guard)
// once per instruction set, inside a namespace of its own that first
// defines V, the lane operations of that set, and within the region that
// compiles every function for that set.

using D = V::D;
using M = V::M;

// V supplies the lane operations: D, a vector of doubles, and M, a lane
// mask; add, sub, mul, div, fma(a, b, c) = a*b + c fused, abs, neg, trunc
// (toward zero, raising nothing), select(m, a, b) = m ? a : b, and the
// comparisons lt(a, b) on the bit patterns of non-negative a and b, true
// when the pattern of a is below that of b.  Magnitudes order as their
// patterns do and a NaN's lies above that of +inf, so lt(a, b) is a < b
// for a non-NaN b and false when a is NaN.

// V::lt(a, b) negated: a <= b, false when a is NaN (b not NaN).
M at_most(D a, D b)
{
    return V::mask_not(V::lt(b, a));
}

// The reduction modulo pi of every lane, with the scalar kernel's steps:
// t = x/DP1, plus 0.5 or (negative non-zero quotients) minus 0.5,
// truncated while finite and 0 otherwise, then the three fused steps.
D redupil_v(D x)
{
    D t = V::div(x, V::set1(DP1));
    M down = V::mask_and(V::sign(t), V::lt(V::zero(), V::abs(t)));
    t = V::add(t, V::select(down, V::set1(-0.5), V::set1(0.5)));
    M finite = V::lt(V::abs(t), V::set1(INFINITY));
    t = V::select(finite, V::trunc(t), V::zero());
    D nt = V::neg(t);
    return V::fma(nt, V::set1(DP3), V::fma(nt, V::set1(DP2), V::fma(nt, V::set1(DP1), x)));
}

// The scalar kernel's test whether a term is not negligible beside the
// sum, for the lanes in `ask`, whose terms and sums are finite.  A zero
// term is negligible; otherwise, for |d| >= SERIES_MIN_SUM, |t| above
// |d|*SERIES_EPS_ABOVE is not and |t| below |d|*SERIES_EPS_BELOW is.
// The other cases (a smaller sum, or a term between the two products,
// where the scalar kernel divides) are returned in `rare`.  The products
// are formed on 1 in the lanes where the scalar kernel does not form them.
struct Verdict {
    M more, rare;
};

Verdict not_negligible_v(D t, D d, M ask)
{
    D a = V::abs(t);
    D b = V::abs(d);
    M live = V::mask_and(ask, V::lt(V::zero(), a));
    M small = V::mask_and(live, V::lt(b, V::set1(SERIES_MIN_SUM)));
    live = V::mask_andnot(small, live);
    D b1 = V::select(live, b, V::set1(1.0));
    M more = V::mask_and(live, V::lt(V::mul(b1, V::set1(SERIES_EPS_ABOVE)), a));
    M left = V::mask_andnot(more, live);
    D b2 = V::select(left, b, V::set1(1.0));
    M below = V::lt(a, V::mul(b2, V::set1(SERIES_EPS_BELOW)));
    M middle = V::mask_andnot(below, left);
    return {more, V::mask_or(small, middle)};
}

// One vector of _ctansl: the series of V::W elements side by side, lane
// for lane the scalar kernel's operations.  An element goes to the scalar
// kernel when it is not ordinary (a part not finite, |Im z| > SERIES_MAX_IM,
// or a reduced square of 4 or more), when its exit test is a rare case of
// not_negligible_v, or when it would reach the last pass.  The loop runs
// while any lane goes on; a lane that ends keeps its sum, and its powers
// are set to zero, so that its later steps are exact and raise nothing.
void ctansl_v(const velmar_complex *z, double *out, Factorials &fact)
{
    D re, im;
    V::load_complex(z, re, im);
    double zs[2 * V::W];
    std::memcpy(zs, z, sizeof zs);

    D x = V::abs(V::add(re, re));
    x = redupil_v(x);
    x = V::mul(x, x);
    const M ordinary = V::mask_and(V::lt(V::abs(x), V::set1(REDUCED_SQ_MAX)),
                                   at_most(V::abs(im), V::set1(SERIES_MAX_IM)));
    M on = ordinary;
    x = V::select(on, x, V::zero());
    im = V::select(on, im, V::zero());
    D y = V::abs(V::add(im, im));
    y = V::mul(y, y);

    D x2 = V::set1(1.0);
    D y2 = V::set1(1.0);
    D d = V::zero();
    D sum = V::zero();
    M rare = V::mask_none();
    for (int pass = 1; V::any(on); ++pass) {
        fact.reach(pass);
        x2 = V::mul(x2, x);
        y2 = V::mul(y2, y);
        D t = V::div(V::add(y2, x2), V::set1(fact.first(pass)));
        d = V::add(d, t);
        Verdict v1 = not_negligible_v(t, d, on);

        x2 = V::mul(x2, x);
        y2 = V::mul(y2, y);
        t = V::div(V::sub(y2, x2), V::set1(fact.second(pass)));
        d = V::add(d, t);
        M ask = V::mask_andnot(V::mask_or(v1.more, v1.rare), on);
        Verdict v2 = not_negligible_v(t, d, ask);

        M stop_rare = V::mask_or(v1.rare, v2.rare);
        M go = V::mask_andnot(stop_rare, V::mask_and(on, V::mask_or(v1.more, v2.more)));
        if (pass == MAX_PASSES - 1) {
            rare = V::mask_or(rare, V::mask_or(stop_rare, go));
            sum = V::select(on, d, sum);
            break;
        }
        M ends = V::mask_andnot(go, on);
        if (V::any(ends)) {
            rare = V::mask_or(rare, stop_rare);
            sum = V::select(ends, d, sum);
            x = V::select(go, x, V::zero());
            y = V::select(go, y, V::zero());
            x2 = V::select(go, x2, V::zero());
            y2 = V::select(go, y2, V::zero());
            on = go;
        }
    }

    double r[V::W];
    V::storeu(r, sum);
    unsigned scalar = V::bits(V::mask_or(rare, V::mask_not(ordinary)));
    for (int k = 0; k < V::W; ++k) {
        if (scalar >> k & 1) {
            r[k] = _ctansl(velmar_complex(zs[2 * k], zs[2 * k + 1]));
        }
    }
    std::memcpy(out, r, sizeof r);
}

// The three batch kernels on V: whole vectors, then the scalar kernel on
// the last n mod W elements.  Inputs of a vector are read before any of
// its results is stored, so an output may be its input array.

void redupil_n(std::size_t n, const double *x, double *r)
{
    std::size_t i = 0;
    for (; i + V::W <= n; i += V::W)
        V::storeu(r + i, redupil_v(V::loadu(x + i)));
    for (; i < n; ++i)
        r[i] = _redupil(x[i]);
}

void ctansl_n(std::size_t n, const velmar_complex *z, double *d)
{
    Factorials fact;
    std::size_t i = 0;
    for (; i + V::W <= n; i += V::W)
        ctansl_v(z + i, d + i, fact);
    for (; i < n; ++i)
        d[i] = _ctansl(z[i]);
}

// _cchshl's exponential branch (0.5 < |x| and not 709.78 < x < +inf, or
// x NaN) on V::W elements: _expl of each, then ei = 0.5/e and the two
// fused steps in the lanes.  A vector with an element of another branch
// goes through the scalar kernel element by element.
void cchshl_n(std::size_t n, const double *x, double *c, double *s)
{
    std::size_t i = 0;
    for (; i + V::W <= n; i += V::W) {
        D v = V::loadu(x + i);
        D a = V::abs(v);
        M small = at_most(a, V::set1(0.5));
        M big = V::mask_andnot(V::sign(v), V::mask_and(V::lt(V::set1(EXP_MAX_ARG), a),
                                                       V::lt(a, V::set1(INFINITY))));
        if (V::any(V::mask_or(small, big))) {
            double xs[V::W];
            V::storeu(xs, v);
            for (int k = 0; k < V::W; ++k)
                _cchshl(xs[k], c + i + k, s + i + k);
            continue;
        }
        double es[V::W];
        for (int k = 0; k < V::W; ++k)
            es[k] = _expl(x[i + k]);
        D e = V::loadu(es);
        D ei = V::div(V::set1(0.5), e);
        V::storeu(s + i, V::fma(e, V::set1(0.5), V::neg(ei)));
        V::storeu(c + i, V::fma(e, V::set1(0.5), ei));
    }
    for (; i < n; ++i)
        _cchshl(x[i], c + i, s + i);
}
