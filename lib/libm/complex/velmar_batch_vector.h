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
// (toward zero, raising nothing), select(m, a, b) = m ? a : b, sign (the
// sign bit set), and the quiet comparisons lt(a, b) and le(a, b), a < b
// and a <= b, which the kernels make only on non-negative values or NaN,
// with b never NaN: false when a is NaN.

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

// The exit test.  The scalar kernel goes on after a pass while either term
// t is not negligible beside its sum d, and decides that for sums of at
// least its SERIES_MIN_SUM = 2^-894 with two products: |t| above
// d*SERIES_EPS_ABOVE is not negligible, |t| below d*SERIES_EPS_BELOW is
// (so is t = 0), and only between the two does it divide.  The vector loop
// makes the first comparison for both terms in every pass: a lane goes on
// exactly where one of them holds.  Where a lane ends, the second
// comparison is made for both terms of its last pass after the loop; if
// either fails, the scalar kernel's test would have divided, and the
// element goes to the scalar kernel.  The products are formed in every
// lane, where the scalar kernel forms them only as its tests require: they
// are normal numbers or zero, so they can raise only inexact, and the
// scalar kernel has raised inexact by then for every element with a
// non-zero term: in the reduction and squaring of a non-zero real part,
// else in the product by SERIES_EPS_ABOVE at the first test (exact, as is
// the other, when (2 Im z)^2 is a power of two), else in the division by
// 24 of the first pass.  (Batch.RaisesTheFlagsOfItsScalarCalls holds a
// batch to raising inexact only where its scalar calls do.)

// V::K vectors of _ctansl: the series of V::K * V::W elements side by
// side, lane for lane the scalar kernel's operations.  An element goes to
// the scalar kernel when it is not ordinary (a part not finite,
// |Im z| > SERIES_MAX_IM, a reduced square X of 4 or more, or X + Y below
// SERIES_SMALL, with Y = (2 Im z)^2), when its exit test would divide, or
// when it would reach the last pass.  The loop runs while any lane goes
// on, and each lane's sum is taken at the pass where it ends.
//
// Every partial sum of an ordinary element is at least (X + Y)/3: the
// terms in Y are positive and add at least Y/2, and those in X alternate
// and shrink (X < 4), so that their partial sums stay above
// X/2 - X^2/24 >= X/3.  With X + Y >= SERIES_SMALL = 2^-890 the sums never
// fall below the scalar kernel's SERIES_MIN_SUM = 2^-894, where its test
// takes its other course.
//
// A lane that has ended must not go on raising flags its element would not
// raise: underflow, once its powers or terms leave the normal range.  It
// is stopped by setting its squares to zero (its powers become 0 in its
// next step and its terms are zero from then on, exact).  That ties each
// pass to the exit tests of the one before, so where it is sure to be
// harmless the lanes that have ended run on instead, and are stopped only
// from pass FREE_PASSES + 1: in vectors where every ordinary lane has X
// and Y zero or at least 2^-30, max(X, Y) >= 2^-30 and |Y - X| zero or at
// least 2^-30 max(X, Y).  For such a lane every power up to pass p is at
// least 2^(-60 p), and every non-zero term at least 2^(-60 p - 30)/(4p)!:
// a first term (Y^k + X^k)/(2k)! >= max(X, Y)^k/(2k)!, a second
// |Y^k - X^k|/(2k)! >= |Y - X| max(X, Y)^(k-1)/(2k)!, with k <= 2p.
// Through pass 12 that is at least 2^-750/48! > 2^-953, a normal number
// (at pass 13 it would be 2^-810/52! < 2^-1035).
void ctansl_v(const velmar_complex *z, double *out, Factorials &fact)
{
    constexpr int K = V::K;
    double zs[2 * V::W * K];
    std::memcpy(zs, z, sizeof zs);
    D x[K], y[K], x2[K], y2[K], d[K], sum[K];
    M on[K], scalar[K];
    bool low = false;
    for (int j = 0; j < K; ++j) {
        D re, im;
        V::load_complex(z + j * V::W, re, im);
        x[j] = V::abs(V::add(re, re));
        x[j] = redupil_v(x[j]);
        x[j] = V::mul(x[j], x[j]);
        on[j] = V::mask_and(V::lt(V::abs(x[j]), V::set1(REDUCED_SQ_MAX)),
                            V::le(V::abs(im), V::set1(SERIES_MAX_IM)));
        x[j] = V::select(on[j], x[j], V::zero());
        im = V::select(on[j], im, V::zero());
        y[j] = V::abs(V::add(im, im));
        y[j] = V::mul(y[j], y[j]);
        // y + x is the sum of the first pass's first term, formed there again.
        on[j] = V::mask_andnot(V::lt(V::add(y[j], x[j]), V::set1(SERIES_SMALL)), on[j]);
        x[j] = V::select(on[j], x[j], V::zero());
        y[j] = V::select(on[j], y[j], V::zero());
        scalar[j] = V::mask_not(on[j]);

        // Whether the lanes that end may run on through pass FREE_PASSES.
        // The difference and the product by 2^-30 are exact or normal:
        // they raise nothing beyond inexact.
        D m = V::select(V::lt(x[j], y[j]), y[j], x[j]);
        D g = V::abs(V::sub(y[j], x[j]));
        M tiny = V::mask_or(
            V::mask_or(V::mask_and(V::lt(V::zero(), x[j]), V::lt(x[j], V::set1(FREE_MIN))),
                       V::mask_and(V::lt(V::zero(), y[j]), V::lt(y[j], V::set1(FREE_MIN)))),
            V::mask_or(V::lt(m, V::set1(FREE_MIN)),
                       V::mask_and(V::lt(V::zero(), g), V::lt(g, V::mul(m, V::set1(FREE_MIN))))));
        low = low || V::any(V::mask_and(on[j], tiny));
        x2[j] = V::set1(1.0);
        y2[j] = V::set1(1.0);
        d[j] = V::zero();
        sum[j] = V::zero();
    }
    int free_passes = low ? 0 : FREE_PASSES;

    // The two terms and sums of each lane's last pass, for its exit test.
    D last_t1[K], last_d1[K], last_a2[K];
    for (int j = 0; j < K; ++j)
        last_t1[j] = last_d1[j] = last_a2[j] = V::zero();
    for (int pass = 1;; ++pass) {
        bool any = false;
        for (int j = 0; j < K; ++j)
            any = any || V::any(on[j]);
        if (!any)
            break;
        fact.reach(pass);
        D f1 = V::set1(fact.first(pass));
        D f2 = V::set1(fact.second(pass));
        for (int j = 0; j < K; ++j) {
            if (pass > free_passes) {
                x[j] = V::select(on[j], x[j], V::zero());
                y[j] = V::select(on[j], y[j], V::zero());
            }
            x2[j] = V::mul(x2[j], x[j]);
            y2[j] = V::mul(y2[j], y[j]);
            D t1 = V::div(V::add(y2[j], x2[j]), f1);
            D d1 = V::add(d[j], t1);

            x2[j] = V::mul(x2[j], x[j]);
            y2[j] = V::mul(y2[j], y[j]);
            D t2 = V::div(V::sub(y2[j], x2[j]), f2);
            d[j] = V::add(d1, t2);
            D a2 = V::abs(t2);

            // The lane goes on where a term is above its sum times
            // SERIES_EPS_ABOVE: there the scalar kernel goes on too.
            D above = V::set1(SERIES_EPS_ABOVE);
            M go = V::mask_and(on[j], V::mask_or(V::lt(V::mul(d1, above), t1),
                                                 V::lt(V::mul(d[j], above), a2)));
            M ends = V::mask_andnot(go, on[j]);
            last_t1[j] = V::select(ends, t1, last_t1[j]);
            last_d1[j] = V::select(ends, d1, last_d1[j]);
            last_a2[j] = V::select(ends, a2, last_a2[j]);
            sum[j] = V::select(ends, d[j], sum[j]);
            if (pass == MAX_PASSES - 1)
                scalar[j] = V::mask_or(scalar[j], go);
            on[j] = go;
        }
        if (pass == MAX_PASSES - 1)
            break;
    }

    // Where a lane ended, the scalar kernel ends too if both terms of that
    // pass are below their sums times SERIES_EPS_BELOW; otherwise one of
    // its tests divides, and the element goes to the scalar kernel.
    double r[V::W * K];
    for (int j = 0; j < K; ++j) {
        M below = V::mask_and(V::lt(last_t1[j], V::mul(last_d1[j], V::set1(SERIES_EPS_BELOW))),
                              V::lt(last_a2[j], V::mul(sum[j], V::set1(SERIES_EPS_BELOW))));
        scalar[j] = V::mask_or(scalar[j], V::mask_not(below));
        V::storeu(r + j * V::W, sum[j]);
        unsigned k_scalar = V::bits(scalar[j]);
        for (int k = 0; k < V::W; ++k)
            if (k_scalar >> k & 1)
                r[j * V::W + k] =
                    _ctansl(velmar_complex(zs[2 * (j * V::W + k)], zs[2 * (j * V::W + k) + 1]));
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
    for (; i + V::W * V::K <= n; i += V::W * V::K)
        ctansl_v(z + i, d + i, fact);
    for (; i < n; ++i)
        d[i] = _ctansl(z[i]);
}

// _cchshl's exponential branch (0.5 < |x| and not 709.78 < x < +inf, or
// x NaN) on CCHSHL_VECTORS vectors of V::W elements: e = _expl(x) of each
// by the batch exp (exp_vectors, in registers: the same bits), then
// ei = 0.5/e and the two fused steps in the lanes, each the scalar
// kernel's operation in the current mode.  A group with an element of
// another branch goes a vector at a time, and a vector with such an
// element through the scalar kernel element by element.
constexpr int CCHSHL_VECTORS = EXP_VECTORS;

// Whether every element of v takes the exponential branch.
VELMAR_LANE bool exponential_branch(D v)
{
    D a = V::abs(v);
    M small = V::le(a, V::set1(0.5));
    M big = V::mask_andnot(V::sign(v), V::mask_and(V::lt(V::set1(EXP_MAX_ARG), a),
                                                   V::lt(a, V::set1(INFINITY))));
    return !V::any(V::mask_or(small, big));
}

// c and s of the exponential branch from e, stored at c and s.
VELMAR_LANE void cchshl_store(D e, double *c, double *s)
{
    D ei = V::div(V::set1(0.5), e);
    V::storeu(s, V::fma(e, V::set1(0.5), V::neg(ei)));
    V::storeu(c, V::fma(e, V::set1(0.5), ei));
}

void cchshl_n(std::size_t n, const double *x, double *c, double *s)
{
    constexpr std::size_t B = V::W * CCHSHL_VECTORS;
    std::size_t i = 0;
    for (; i + B <= n; i += B) {
        D v[CCHSHL_VECTORS];
        bool all = true;
        for (int j = 0; j < CCHSHL_VECTORS; ++j) {
            v[j] = V::loadu(x + i + j * V::W);
            all = all && exponential_branch(v[j]);
        }
        if (all) {
            exp_vectors<CCHSHL_VECTORS>(v, v);
            for (int j = 0; j < CCHSHL_VECTORS; ++j)
                cchshl_store(v[j], c + i + j * V::W, s + i + j * V::W);
            continue;
        }
        // The arguments are held here, since c or s may be x.
        double xs[B];
        for (int j = 0; j < CCHSHL_VECTORS; ++j)
            V::storeu(xs + j * V::W, v[j]);
        for (int j = 0; j < CCHSHL_VECTORS; ++j) {
            if (exponential_branch(v[j])) {
                D e;
                exp_vectors<1>(&v[j], &e);
                cchshl_store(e, c + i + j * V::W, s + i + j * V::W);
            } else {
                for (int k = j * V::W; k < (j + 1) * V::W; ++k)
                    _cchshl(xs[k], c + i + k, s + i + k);
            }
        }
    }
    for (; i < n; ++i)
        _cchshl(x[i], c + i, s + i);
}
