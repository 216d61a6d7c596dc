// SPDX-License-Identifier: MIT
// The batch exp, cosh and sinh over vectors of lanes, written once for
// every instruction set: velmar_batch.cpp includes this file (it has no
// guard) once per instruction set, inside the namespace that defines V and
// before velmar_batch_vector.h, whose _cchshl takes its exponentials from
// here.
//
// Each lane runs the fast path of _expl, _coshl or _sinhl
// (velmar_platform.cpp) with the fused build's operations in the same
// order, and its rounding test in the current mode with the same bound.
// The scalar functions are correctly rounded, so a lane that passes the
// test holds their result; a lane that fails it, or whose argument is rare
// (NaN, infinite, tiny, or where the result overflows or leaves the normal
// range), is handed to the scalar function.
//
// Flags: a lane of the fast path raises inexact and nothing else (every
// value it forms is a normal number or zero, and the integer work on the
// table index and the exponent raises nothing).  The scalar call of an
// element of the fast path raises inexact too (its result is not a
// double).  Rare lanes run the fast path on the argument 1, which raises
// only inexact, and only in vectors with at least one element on the fast
// path: a vector of rare elements alone goes to the scalar functions
// element by element.  So a batch raises exactly the flags of its scalar
// calls, and sets errno only through them.
//
// V supplies, beyond the operations of velmar_batch_vector.h: I, a vector
// of 64-bit integers, with as_int and as_double (the bits, unchanged),
// iset1, iadd, isub, iand and shl (by a constant count); round_nearest (to
// the nearest integer, ties to even, whatever the mode, raising nothing);
// eq, the quiet a == b; and gather2(t, j, hi, lo), the pairs t[j] of a
// table of pairs.

using D = V::D;
using M = V::M;
using I = V::I;

// The bits of 1.5 * 2^52: a whole number of magnitude below 2^51 added to
// it lands in its binade, with itself in the low bits of the significand.
static constexpr double INT_SHIFTER = 0x1.8p+52;  // 6755399441055744

// What the fast path of every lane gives: y (its rounded value before the
// scaling by 2^E, the exponent E << 52 in es), and ok, where the rounding
// test passed.
struct Lanes {
    D y;
    I es;
    M ok;
};

// reduce and table_times of the fused build on every lane: x = k L + s +
// rl with k = 1024 E + j, and 2^(j/1024) (1 + s + q) = h + l, q the
// polynomial of velmar_platform.cpp (poly).  es = E << 52 (ki - j is 1024
// E, and shifting it by 42 more places is exact in two's complement).
// neg runs the negated reduction -k, -s, -rl instead (sinh's second
// exponential).
struct Exp {
    D h, l;
    I ki, es;
};

VELMAR_LANE void reduce_v(D x, D &s, D &rl, I &ki)
{
    D kd = V::round_nearest(V::mul(x, V::set1(INV_L)));
    D t1 = V::sub(x, V::mul(kd, V::set1(L_HI)));
    D nkd = V::neg(kd);
    s = V::fma(nkd, V::set1(L_LO), t1);
    rl = V::fma(nkd, V::set1(L_LO2), V::fma(nkd, V::set1(L_LO), V::sub(t1, s)));
    // kd is whole with |kd| < 2^21: the sum is exact.
    ki = V::isub(V::as_int(V::add(kd, V::set1(INT_SHIFTER))), V::as_int(V::set1(INT_SHIFTER)));
}

VELMAR_LANE D poly_v(D s, D rl)
{
    D z = V::mul(s, s);
    D a0 = V::fma(s, V::set1(C3), V::set1(C2));
    D a1 = V::fma(s, V::set1(C5), V::set1(C4));
    D p = V::fma(z, V::fma(z, V::set1(C6), a1), a0);
    return V::fma(z, p, V::fma(rl, s, rl));
}

VELMAR_LANE Exp table_times_v(I ki, D s, D q)
{
    I j = V::iand(ki, V::iset1(EXP_N - 1));
    D th, tl;
    V::gather2(EXP_T, j, th, tl);
    Exp e;
    e.h = V::fma(th, s, th);
    D rest = V::add(V::fma(th, s, V::sub(th, e.h)), V::fma(tl, s, tl));
    e.l = V::fma(th, q, rest);
    e.ki = ki;
    e.es = V::shl(V::isub(ki, j), 42);
    return e;
}

// The rounding test of velmar_platform.cpp (round_test): where h + (l +
// err) and h + (l - err) are the same double.
VELMAR_LANE void round_test_v(D h, D l, D err, Lanes &r)
{
    D up = V::add(h, V::add(l, err));
    D down = V::add(h, V::sub(l, err));
    r.y = up;
    r.ok = V::eq(up, down);
}

// y 2^(es >> 52), by adding to the exponent field: exact and raising
// nothing where the result is a normal number, as it is on the fast path.
VELMAR_LANE D scale_v(D y, I es) { return V::as_double(V::iadd(V::as_int(y), es)); }

// e^x on the lanes of fast, x replaced by 1 elsewhere: the fast path of
// exp_impl (HYP_TINY <= |x|, EXP_NORMAL_ARG <= x <= EXP_MAX_ARG).
VELMAR_LANE M exp_fast_lanes(D x)
{
    D a = V::abs(x);
    D top = V::select(V::sign(x), V::set1(-EXP_NORMAL_ARG), V::set1(EXP_MAX_ARG));
    return V::mask_and(V::le(V::set1(HYP_TINY), a), V::le(a, top));
}

VELMAR_LANE Lanes exp_v(D x)
{
    D s, rl;
    I ki;
    reduce_v(x, s, rl, ki);
    Exp e = table_times_v(ki, s, poly_v(s, rl));
    Lanes r;
    round_test_v(e.h, e.l, V::set1(EPS_EXP), r);
    r.es = e.es;
    return r;
}

// cosh x and sinh x (ODD) for HYP_TINY <= a = |x| <= COSH_MAX_ARG, a >=
// SINH_SMALL for sinh: hyp_fast of the fused build on every lane, the sum
// negated before its rounding test where neg (sinh of x < 0).  Lanes
// beyond HYP_FAST_ONE_SIDED take h + l of e^a alone; the two-sided steps
// run on them too, with E taken as 0, so that every value they form stays
// normal, and their result is dropped.
template <bool ODD>
VELMAR_LANE Lanes hyp_v(D a, M neg)
{
    D s, rl;
    I ki;
    reduce_v(a, s, rl, ki);
    Exp e = table_times_v(ki, s, poly_v(s, rl));
    M one_sided = V::lt(V::set1(HYP_FAST_ONE_SIDED), a);
    I es = V::as_int(V::select(one_sided, V::zero(), V::as_double(e.es)));
    D err = V::set1(EPS_HYP);
    Lanes two, one;
    if (ODD) {
        I nk = V::isub(V::iset1(0), ki);
        Exp b = table_times_v(nk, V::neg(s), poly_v(V::neg(s), V::neg(rl)));
        // 2^(E2 - E), E2 the exponent of the negated reduction.
        D f = V::as_double(V::isub(V::iadd(V::as_int(V::set1(1.0)), b.es), es));
        f = V::select(one_sided, V::set1(1.0), f);
        D bh = V::mul(b.h, f);
        D bl = V::mul(b.l, f);
        D sh = V::sub(e.h, bh);
        D v = V::sub(sh, e.h);
        D l = V::add(V::add(V::sub(e.h, V::sub(sh, v)), V::sub(V::neg(bh), v)), V::sub(e.l, bl));
        round_test_v(V::select(neg, V::neg(sh), sh), V::select(neg, V::neg(l), l), err, two);
    } else {
        // recip: y0 = 1/h, res = 1 - (h + l) y0, u = res + res^2, bh =
        // 2^-2E y0, and S = h + bh + (bh u + l) by round_test3.
        D y0 = V::div(V::set1(1.0), e.h);
        D res = V::fma(V::neg(e.l), y0, V::fma(V::neg(e.h), y0, V::set1(1.0)));
        D u = V::fma(res, res, res);
        D bh = V::as_double(V::isub(V::as_int(y0), V::shl(es, 1)));
        D sh = V::add(e.h, bh);
        D se = V::add(V::sub(e.h, sh), bh);
        D m = V::fma(bh, u, e.l);
        D up = V::add(sh, V::add(V::add(se, err), m));
        D down = V::add(sh, V::add(V::sub(se, err), m));
        two.y = up;
        two.ok = V::eq(up, down);
    }
    if (ODD)
        round_test_v(V::select(neg, V::neg(e.h), e.h), V::select(neg, V::neg(e.l), e.l), err, one);
    else
        round_test_v(e.h, e.l, err, one);
    Lanes r;
    r.y = V::select(one_sided, one.y, two.y);
    r.ok = V::select_mask(one_sided, one.ok, two.ok);
    // E - 1: the results are e^a/2 and (e^a +- e^-a)/2.
    r.es = V::isub(e.es, V::iset1(std::int64_t(1) << 52));
    return r;
}

// sinh x for HYP_TINY <= |x| < SINH_SMALL: x + x c of hyp_fast, c = x^2/6
// + x^4/120 + ... with x^2/6 as a double-double, and the rounding test
// with the bound |h| EPS_SINH_SMALL.
VELMAR_LANE Lanes sinh_small_v(D x)
{
    D x2 = V::mul(x, x);
    D x2e = V::fma(x, x, V::neg(x2));
    D ch = V::mul(x2, V::set1(C3));
    D che = V::fma(x2, V::set1(C3), V::neg(ch));
    D tail = V::add(V::set1(C9), V::mul(x2, V::set1(C11)));
    tail = V::add(V::set1(C7), V::mul(x2, tail));
    tail = V::add(V::set1(C5), V::mul(x2, tail));
    D cl = V::add(V::add(che, V::add(V::mul(x2e, V::set1(C3)), V::mul(x2, V::set1(C3_LO)))),
                  V::mul(V::mul(x2, x2), tail));
    D xh = V::mul(x, ch);
    D xe = V::fma(x, ch, V::neg(xh));
    D h = V::add(x, xh);
    D l = V::add(V::add(V::sub(x, h), xh), V::add(xe, V::mul(x, cl)));
    Lanes r;
    round_test_v(h, l, V::mul(V::abs(h), V::set1(EPS_SINH_SMALL)), r);
    r.es = V::iset1(0);
    return r;
}

// One vector of W elements of f at x into y (y may be x): the lanes of
// the fast path, then the scalar function on each lane that failed its
// test or is rare.  The vector is read whole before anything is stored.
VELMAR_LANE void finish(const double *x, double *y, M fast, Lanes r, double (*scalar)(double))
{
    D out = scale_v(r.y, r.es);
    unsigned bad = V::bits(V::mask_not(V::mask_and(fast, r.ok))) & ((1u << V::W) - 1);
    if (bad == 0) {
        V::storeu(y, out);
        return;
    }
    double o[V::W];
    V::storeu(o, out);
    for (int k = 0; k < V::W; ++k)
        if (bad >> k & 1)
            o[k] = scalar(x[k]);
    std::memcpy(y, o, sizeof o);
}

// EXP_VECTORS vectors at a time, so that the long chains of operations
// of one vector overlap with those of the others.  A group with no element
// on the fast path goes to the scalar function element by element; in any
// other group the rare lanes raise no flag beyond the inexact of the
// elements on the fast path.
constexpr int EXP_VECTORS = 4;

// The fast lanes of exp, cosh and sinh.
VELMAR_LANE M exp_fast(D v) { return exp_fast_lanes(v); }

VELMAR_LANE M cosh_fast(D v)
{
    D a = V::abs(v);
    return V::mask_and(V::le(V::set1(HYP_TINY), a), V::le(a, V::set1(COSH_MAX_ARG)));
}

VELMAR_LANE M sinh_fast(D v)
{
    D a = V::abs(v);
    return V::mask_and(V::le(V::set1(HYP_TINY), a), V::le(a, V::set1(SINH_MAX_ARG)));
}

VELMAR_LANE Lanes exp_lanes(D v, M fast) { return exp_v(V::select(fast, v, V::set1(1.0))); }

VELMAR_LANE Lanes cosh_lanes(D v, M fast)
{
    return hyp_v<false>(V::select(fast, V::abs(v), V::set1(1.0)), V::sign(v));
}

VELMAR_LANE Lanes sinh_lanes(D v, M fast)
{
    D a = V::abs(v);
    M small = V::mask_and(V::lt(a, V::set1(SINH_SMALL)), fast);
    M big = V::mask_andnot(small, fast);
    Lanes r{};
    if (V::any(big))
        r = hyp_v<true>(V::select(big, a, V::set1(1.0)), V::sign(v));
    if (V::any(small)) {
        Lanes rs = sinh_small_v(V::select(small, v, V::set1(SINH_SMALL / 2)));
        if (V::any(big)) {
            r.y = V::select(small, rs.y, r.y);
            r.ok = V::select_mask(small, rs.ok, r.ok);
            r.es = V::as_int(V::select(small, V::as_double(rs.es), V::as_double(r.es)));
        } else {
            r = rs;
        }
    }
    return r;
}

// One group of G vectors of f at x into y (y may be x).
template <int G, M (*FAST)(D), Lanes (*LANES)(D, M)>
VELMAR_LANE void group(const double *x, double *y, double (*scalar)(double))
{
    D v[G];
    M fast[G];
    bool any = false;
    for (int j = 0; j < G; ++j) {
        v[j] = V::loadu(x + j * V::W);
        fast[j] = FAST(v[j]);
        any = any || V::any(fast[j]);
    }
    if (!OWN_EXP || !any) {
        for (int k = 0; k < G * V::W; ++k)
            y[k] = scalar(x[k]);
        return;
    }
    Lanes r[G];
    for (int j = 0; j < G; ++j)
        r[j] = LANES(v[j], fast[j]);
    for (int j = 0; j < G; ++j)
        finish(x + j * V::W, y + j * V::W, fast[j], r[j], scalar);
}

// The exponential of one vector, for _cchshl's batch.
void exp_block(const double *x, double *y) { group<1, exp_fast, exp_lanes>(x, y, _expl); }

// The three batch functions: whole groups, then whole vectors, then the
// scalar function on the last n mod W elements.
template <M (*FAST)(D), Lanes (*LANES)(D, M)>
VELMAR_LANE void over(std::size_t n, const double *x, double *y, double (*scalar)(double))
{
    constexpr std::size_t B = EXP_VECTORS * V::W;
    std::size_t i = 0;
    for (; i + B <= n; i += B)
        group<EXP_VECTORS, FAST, LANES>(x + i, y + i, scalar);
    for (; i + V::W <= n; i += V::W)
        group<1, FAST, LANES>(x + i, y + i, scalar);
    for (; i < n; ++i)
        y[i] = scalar(x[i]);
}

void exp_n(std::size_t n, const double *x, double *y) { over<exp_fast, exp_lanes>(n, x, y, _expl); }

void cosh_n(std::size_t n, const double *x, double *y) { over<cosh_fast, cosh_lanes>(n, x, y, _coshl); }

void sinh_n(std::size_t n, const double *x, double *y) { over<sinh_fast, sinh_lanes>(n, x, y, _sinhl); }
