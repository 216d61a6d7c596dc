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
// iset1, iadd, isub, iand, shl and shr (by a count below 64; shr may
// shift in copies of the sign bit); eq, the quiet a == b; select_mask,
// select on masks; and tables(k, ah, al, bh, bl), the upper and lower
// parts of 2^(i/64) and 2^(j/4096) for i = bits 6 to 11 and j = bits 0
// to 5 of k (no other bit of k is read), from the pairs EXP_T1_PAIRS and
// EXP_T2_PAIRS or from the columns EXP_FAST_T (the same doubles).

using D = V::D;
using M = V::M;
using I = V::I;

// What the fast path of every lane gives: y, its rounded value before the
// scaling by 2^E (the exponent E << 52 in es), and ok, where the rounding
// test passed.
struct Lanes {
    D y;
    I es;
    M ok;
};

// fast_reduce of the fused build: x = k L12 + s + c, L12 = ln2/4096, k
// the integer x FAST_INV_L + FAST_SHIFT rounds to in the current mode
// (kbits, the bits of that sum, hold k modulo 4096 in their low 12 bits
// and E above them), s = x - kd FAST_L_NEAR exact, c = -kd FAST_L_NEAR_LO
// rounded.
VELMAR_LANE void reduce_v(D x, D &s, D &c, I &kbits)
{
    D t = V::fma(x, V::set1(FAST_INV_L), V::set1(FAST_SHIFT));
    kbits = V::as_int(t);
    D nkd = V::neg(V::sub(t, V::set1(FAST_SHIFT)));
    s = V::fma(nkd, V::set1(FAST_L_NEAR), x);
    c = V::mul(nkd, V::set1(FAST_L_NEAR_LO));
}

// table_product: 2^(k/4096) = 2^E (th + tl), k = 4096 E + 64 i + j, th +
// tl the product of 2^(i/64) and 2^(j/4096) (th and its error by fma, the
// cross terms rounded once); es = E << 52, the bits of scale_of less those
// of 1: (kbits >> 12) << 52, modulo 2^64.
VELMAR_LANE void table_product_v(I kbits, D &th, D &tl, I &es)
{
    es = V::shl(V::shr(kbits, 12), 52);
    D ah, al, bh, bl;
    V::tables(kbits, ah, al, bh, bl);
    th = V::mul(ah, bh);
    D te = V::fma(ah, bh, V::neg(th));
    tl = V::add(te, V::fma(ah, bl, V::mul(al, bh)));
}

// The rounding test of velmar_platform.cpp (round_test): where h + (l +
// err) and h + (l - err) are the same double.
VELMAR_LANE Lanes round_test_v(D h, D l, D err, I es)
{
    D up = V::add(h, V::add(l, err));
    D down = V::add(h, V::sub(l, err));
    return {up, es, V::eq(up, down)};
}

// y 2^(es >> 52), by adding to the exponent field: exact and raising
// nothing where the result is a normal number, as it is on the fast path.
VELMAR_LANE D scale_v(D y, I es) { return V::as_double(V::iadd(V::as_int(y), es)); }

// exp_fast on every lane: e^x = 2^E T e^s e^c, T = th + tl, e^s = 1 + p,
// p = s + s^2 (C2 + s C3 + s^2 C4); th + l, l = th p + (th c + tl)(1 + s),
// EPS_FAST_EXP.
VELMAR_LANE Lanes exp_v(D x)
{
    D s, c, th, tl;
    I kbits, es;
    reduce_v(x, s, c, kbits);
    table_product_v(kbits, th, tl, es);
    D z = V::mul(s, s);
    D Q = V::fma(s, V::fma(s, V::set1(C4), V::set1(C3)), V::set1(C2));
    D p = V::fma(z, Q, s);
    D u = V::fma(th, c, tl);
    D l = V::fma(th, p, V::fma(u, s, u));
    return round_test_v(th, l, V::set1(EPS_FAST_EXP), es);
}

// hyp_fast on every lane: cosh a, or sinh a (ODD) negated where neg, a =
// |x|: e^a = 2^E (th + tl) e^s e^c and e^-a = 2^E f (uh + ul) e^-s e^-c
// from the negated index, f = 2^(E2 - E) or 0 beyond HYP_FAST_ONE_SIDED,
// chosen on its bits; e^+-s = 1 +- po + ev; EPS_FAST_HYP.
template <bool ODD>
VELMAR_LANE Lanes hyp_v(D a, M neg)
{
    D s, c, th, tl, uh, ul;
    I kbits, es, es2;
    reduce_v(a, s, c, kbits);
    table_product_v(kbits, th, tl, es);
    table_product_v(V::isub(V::iset1(0), kbits), uh, ul, es2);
    D f = V::as_double(V::isub(V::iadd(V::as_int(V::set1(1.0)), es2), es));
    f = V::select(V::le(a, V::set1(HYP_FAST_ONE_SIDED)), f, V::zero());
    D vh = V::mul(uh, f);
    D vl = V::mul(ul, f);
    D z = V::mul(s, s);
    D po = V::fma(V::mul(z, s), V::set1(C3), s);
    D ev = V::mul(z, V::fma(z, V::set1(C4), V::set1(C2)));
    D ux = V::fma(th, c, tl);
    D uy = V::fma(V::neg(vh), c, vl);
    D sh, l;
    if (ODD) {
        sh = V::sub(th, vh);
        D rest = V::add(V::sub(V::sub(th, sh), vh), V::fma(V::add(ux, uy), s, V::sub(ux, uy)));
        l = V::fma(V::add(th, vh), po, V::fma(sh, ev, rest));
        sh = V::select(neg, V::neg(sh), sh);
        l = V::select(neg, V::neg(l), l);
    } else {
        sh = V::add(th, vh);
        D rest = V::add(V::add(V::sub(th, sh), vh), V::fma(V::sub(ux, uy), s, V::add(ux, uy)));
        l = V::fma(V::sub(th, vh), po, V::fma(sh, ev, rest));
    }
    // E - 1: the results are (e^a +- e^-a)/2.
    return round_test_v(sh, l, V::set1(EPS_FAST_HYP), V::isub(es, V::iset1(std::int64_t(1) << 52)));
}

// cosh_poly on every lane: 1 + z/2 + z^2 P(z), x^2 = z + ze, EPS_COSH_POLY.
VELMAR_LANE Lanes cosh_poly_v(D x)
{
    D z = V::mul(x, x);
    D ze = V::fma(x, x, V::neg(z));
    D P = V::fma(z, V::set1(C12), V::set1(C10));
    P = V::fma(z, P, V::set1(C8));
    P = V::fma(z, P, V::set1(C6));
    P = V::fma(z, P, V::set1(C4));
    D hz = V::mul(V::set1(0.5), z);
    D h = V::add(V::set1(1.0), hz);
    D e = V::add(V::sub(V::set1(1.0), h), hz);
    D l = V::add(e, V::fma(V::mul(z, z), P, V::mul(V::set1(0.5), ze)));
    return round_test_v(h, l, V::set1(EPS_COSH_POLY), V::iset1(0));
}

// sinh_poly on every lane: x + x c, c = z C3 + z^2 P(z), the bound |x|
// EPS_SINH_POLY.
VELMAR_LANE Lanes sinh_poly_v(D x)
{
    D z = V::mul(x, x);
    D ze = V::fma(x, x, V::neg(z));
    D ch = V::mul(z, V::set1(C3));
    D che = V::fma(z, V::set1(C3), V::neg(ch));
    D P = V::fma(z, V::set1(C15), V::set1(C13));
    P = V::fma(z, P, V::set1(C11));
    P = V::fma(z, P, V::set1(C9));
    P = V::fma(z, P, V::set1(C7));
    P = V::fma(z, P, V::set1(C5));
    D cl = V::fma(V::mul(z, z), P, V::add(che, V::fma(ze, V::set1(C3), V::mul(z, V::set1(C3_LO)))));
    D xh = V::mul(x, ch);
    D xe = V::fma(x, ch, V::neg(xh));
    D h = V::add(x, xh);
    D l = V::add(V::add(V::sub(x, h), xh), V::fma(x, cl, xe));
    return round_test_v(h, l, V::mul(V::abs(x), V::set1(EPS_SINH_POLY)), V::iset1(0));
}

// The W results of f at the lanes of v: those of the fast path, with the
// scalar function on each lane that failed its test or is rare.
VELMAR_LANE D finish(D v, M fast, Lanes r, double (*scalar)(double))
{
    D out = scale_v(r.y, r.es);
    unsigned bad = V::bits(V::mask_not(V::mask_and(fast, r.ok))) & ((1u << V::W) - 1);
    if (bad == 0)
        return out;
    double x[V::W], o[V::W];
    V::storeu(x, v);
    V::storeu(o, out);
    for (int k = 0; k < V::W; ++k)
        if (bad >> k & 1)
            o[k] = scalar(x[k]);
    return V::loadu(o);
}

// EXP_VECTORS vectors at a time, so that the long chains of operations
// of one vector overlap with those of the others.  A group with no element
// on the fast path goes to the scalar function element by element; in any
// other group the rare lanes raise no flag beyond the inexact of the
// elements on the fast path.
constexpr int EXP_VECTORS = V::G;

// The lanes of the fast paths: exp 2^-12 <= |x| <= 708.25; cosh and sinh
// 2^-26 <= |x| <= 708.25, by their polynomials below 0.125 (cosh) and
// 0.25 (sinh).  NaN is in none.
VELMAR_LANE M in_range(D v, double lo)
{
    D a = V::abs(v);
    return V::mask_and(V::le(V::set1(lo), a), V::le(a, V::set1(FAST_MAX)));
}

VELMAR_LANE M exp_fast(D v) { return in_range(v, FAST_EXP_MIN); }
VELMAR_LANE M hyp_fast(D v) { return in_range(v, HYP_TINY); }

VELMAR_LANE Lanes exp_lanes(D v, M fast) { return exp_v(V::select(fast, v, V::set1(1.0))); }

// The lanes of the polynomial (small) and of the exponentials (big), each
// run where a lane needs it, with 1 or half the polynomial's end in the
// other lanes.
template <bool ODD>
VELMAR_LANE Lanes hyp_lanes(D v, M fast)
{
    const double poly_end = ODD ? SINH_POLY_END : COSH_POLY_END;
    D a = V::abs(v);
    M small = V::mask_and(V::lt(a, V::set1(poly_end)), fast);
    M big = V::mask_andnot(small, fast);
    Lanes r{};
    if (V::any(big))
        r = hyp_v<ODD>(V::select(big, a, V::set1(1.0)), V::sign(v));
    if (V::any(small)) {
        D xs = V::select(small, v, V::set1(poly_end / 2));
        Lanes rs = ODD ? sinh_poly_v(xs) : cosh_poly_v(xs);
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

VELMAR_LANE Lanes cosh_lanes(D v, M fast) { return hyp_lanes<false>(v, fast); }
VELMAR_LANE Lanes sinh_lanes(D v, M fast) { return hyp_lanes<true>(v, fast); }

// f on the G vectors v, into out (which may be v), in registers: the
// arguments and results of the fast path pass through no memory, where a
// store of one width read back at another would stall.
template <int G, M (*FAST)(D), Lanes (*LANES)(D, M)>
VELMAR_LANE void vectors(const D *v, D *out, double (*scalar)(double))
{
    M fast[G];
    unsigned some = 0;
    for (int j = 0; j < G; ++j) {
        fast[j] = FAST(v[j]);
        some |= V::bits(fast[j]);
    }
    if (!OWN_EXP || some == 0) {
        for (int j = 0; j < G; ++j) {
            double x[V::W];
            V::storeu(x, v[j]);
            for (int k = 0; k < V::W; ++k)
                x[k] = scalar(x[k]);
            out[j] = V::loadu(x);
        }
        return;
    }
    // One test for the whole group: whether any lane failed or is rare.
    Lanes r[G];
    unsigned bad = 0;
    for (int j = 0; j < G; ++j) {
        r[j] = LANES(v[j], fast[j]);
        bad |= V::bits(V::mask_not(V::mask_and(fast[j], r[j].ok)));
    }
    if ((bad & ((1u << V::W) - 1)) == 0) {
        for (int j = 0; j < G; ++j)
            out[j] = scale_v(r[j].y, r[j].es);
        return;
    }
    for (int j = 0; j < G; ++j)
        out[j] = finish(v[j], fast[j], r[j], scalar);
}

// One group of G vectors of f at x into y (y may be x): read whole before
// anything is stored.
template <int G, M (*FAST)(D), Lanes (*LANES)(D, M)>
VELMAR_LANE void group(const double *x, double *y, double (*scalar)(double))
{
    D v[G];
    for (int j = 0; j < G; ++j)
        v[j] = V::loadu(x + j * V::W);
    vectors<G, FAST, LANES>(v, v, scalar);
    for (int j = 0; j < G; ++j)
        V::storeu(y + j * V::W, v[j]);
}

// The exponentials of G vectors in registers, for _cchshl's batch.
template <int G>
VELMAR_LANE void exp_vectors(const D *v, D *e)
{
    vectors<G, exp_fast, exp_lanes>(v, e, _expl);
}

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

void cosh_n(std::size_t n, const double *x, double *y) { over<hyp_fast, cosh_lanes>(n, x, y, _coshl); }

void sinh_n(std::size_t n, const double *x, double *y) { over<hyp_fast, sinh_lanes>(n, x, y, _sinhl); }
