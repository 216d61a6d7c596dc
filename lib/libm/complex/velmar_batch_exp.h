// SPDX-License-Identifier: MIT
// The batch exp, cosh and sinh over vectors of lanes, written once for
// every instruction set: velmar_batch.cpp includes this file (it has no
// guard) once per instruction set, inside the namespace that defines V and
// before velmar_batch_vector.h, whose _cchshl takes its exponentials from
// here.
//
// Each lane runs the fast path of _expl, _coshl or _sinhl
// (velmar_exp_fast.h, velmar_platform.cpp) with the fused build's
// operations in the same order, on the same ranges, and its rounding test
// in the current mode with the same bound (velmar_exp_fast.h).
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
// select on masks; and tables(k, ah, al, bh, bl), the entries
// EXP_FAST_T[0][i], [1][i], [2][j] and [3][j] (the nearest doubles to
// 2^(i/64) and 2^(j/4096) and their relative rests) for i = bits 6 to 11
// and j = bits 0 to 5 of k (no other bit of k is read), from the pairs EXP_T1_PAIRS and
// EXP_T2_PAIRS or from the columns EXP_FAST_T (the same doubles).

using D = V::D;
using M = V::M;
using I = V::I;

// What the fast path of every lane gives: y, its rounded value before the
// scaling by 2^E (E << 52 in es, the bits of 2^E less those of 1), and
// ok, where the rounding test passed.
struct Lanes {
    D y;
    I es;
    M ok;
};

// The double whose bits are b, in every lane.
VELMAR_LANE D from_bits(std::uint64_t b) { return V::as_double(V::iset1(static_cast<std::int64_t>(b))); }

// fast_reduce of the fused build: x = k L12 + s + c, L12 = ln2/4096, k
// the integer x FAST_INV_L + FAST_SHIFT rounds to in the current mode
// (kbits, the bits of that sum, hold k modulo 4096 in their low 12 bits
// and E + 1023 above them), kd = k, s = x - kd FAST_L_NEAR exact; c =
// -kd FAST_L_NEAR_LO is formed where it is added (plus_c_v, minus_c_v).
VELMAR_LANE void reduce_v(D x, D &s, D &kd, I &kbits)
{
    D t = V::fma(x, V::set1(FAST_INV_L), V::set1(FAST_SHIFT));
    kbits = V::as_int(t);
    kd = V::sub(t, V::set1(FAST_SHIFT));
    s = V::fma(V::neg(kd), V::set1(FAST_L_NEAR), x);
}

// v + c and v - c, rounded once (plus_c, minus_c).
VELMAR_LANE D plus_c_v(D kd, D v) { return V::fma(V::neg(kd), V::set1(FAST_L_NEAR_LO), v); }
VELMAR_LANE D minus_c_v(D kd, D v) { return V::fma(kd, V::set1(FAST_L_NEAR_LO), v); }

// E << 52 for the 2^E of scale_of(kbits): its bits (kbits >> 12) << 52,
// modulo 2^64, less those of 1.
VELMAR_LANE I scale_bits_v(I kbits)
{
    return V::isub(V::shl(V::shr(kbits, 12), 52), V::as_int(V::set1(1.0)));
}

// table_product: 2^((64 i + j)/4096) = th + te + th rho, th + te the
// product of EXP_FAST_T[0][i] and [2][j] exactly by fma, rho the sum of
// their relative rests [1][i] + [3][j].
VELMAR_LANE void table_product_v(I kbits, D &th, D &te, D &rho)
{
    D ah, al, bh, bl;
    V::tables(kbits, ah, al, bh, bl);
    th = V::mul(ah, bh);
    te = V::fma(ah, bh, V::neg(th));
    rho = V::add(al, bl);
}

// The rounding test of velmar_exp_fast.h (round_test): where h + (l +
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

// exp_fast on every lane, before its rounding test: e^x = 2^E T e^s e^c,
// T = th + te + th rho, e^s = 1 + p, p = s + s^2 (C2 + s C3 + s^2 C4);
// th + l, l = th p + u (1 + s), u = th (c + rho) + te; es = E << 52.
VELMAR_LANE void exp_parts_v(D x, D &th, D &l, I &es)
{
    D s, kd, te, rho;
    I kbits;
    reduce_v(x, s, kd, kbits);
    es = scale_bits_v(kbits);
    table_product_v(kbits, th, te, rho);
    D z = V::mul(s, s);
    D Q = V::fma(s, V::fma(s, V::set1(C4), V::set1(C3)), V::set1(C2));
    D p = V::fma(z, Q, s);
    D u = V::fma(th, plus_c_v(kd, rho), te);
    l = V::fma(th, p, V::fma(u, s, u));
}

// exp_fast on every lane, with its rounding test and EPS_FAST_EXP.
VELMAR_LANE Lanes exp_v(D x)
{
    D th, l;
    I es;
    exp_parts_v(x, th, l, es);
    return round_test_v(th, l, V::set1(EPS_FAST_EXP), es);
}

// cosh a, or sinh a (ODD) negated where neg, for 40 < a = |x| <= 708.25:
// e^a/2 from exp_fast(a, y, neg), th and l negated where neg before the
// test, and 2^(E-1) for the scaling.
template <bool ODD>
VELMAR_LANE Lanes hyp_far_v(D a, M neg)
{
    D th, l;
    I es;
    exp_parts_v(a, th, l, es);
    if (ODD) {
        th = V::select(neg, V::neg(th), th);
        l = V::select(neg, V::neg(l), l);
    }
    I half = V::isub(es, V::iset1(std::int64_t(1) << 52));
    return round_test_v(th, l, V::set1(EPS_FAST_EXP), half);
}

// hyp_fast on every lane, for 0.5 <= a = |x| <= 40: cosh a, or sinh a
// (ODD) negated where neg.  e^a = 2^E (th + te + th rho) e^s e^c and e^-a
// = 2^E f (uh + ute + uh urho) e^-s e^-c from the tables at -k, whose
// bits FAST_SHIFT_BITS - k (k = kbits - FAST_SHIFT_BITS) hold 2^E2, f =
// 2^(E2 - E) built on the exponent field; e^+-s = 1 +- po + ev;
// EPS_FAST_HYP.
template <bool ODD>
VELMAR_LANE Lanes hyp_v(D a, M neg)
{
    D s, kd, th, te, rho, uh, ute, urho;
    I kbits;
    reduce_v(a, s, kd, kbits);
    I shift = V::iset1(static_cast<std::int64_t>(FAST_SHIFT_BITS));
    I kneg = V::isub(shift, V::isub(kbits, shift));
    table_product_v(kbits, th, te, rho);
    table_product_v(kneg, uh, ute, urho);
    I es = scale_bits_v(kbits);
    D f = V::as_double(V::iadd(V::as_int(V::set1(1.0)), V::isub(scale_bits_v(kneg), es)));
    D vh = V::mul(uh, f);
    D vte = V::mul(ute, f);
    D z = V::mul(s, s);
    D po = V::fma(V::mul(z, s), V::set1(C3), s);
    D ev = V::mul(z, V::fma(z, V::set1(C4), V::set1(C2)));
    D ux = V::fma(th, plus_c_v(kd, rho), te);
    D uy = V::fma(vh, minus_c_v(kd, urho), vte);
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
    // 2^(E-1): the results are (e^a +- e^-a)/2.
    return round_test_v(sh, l, V::set1(EPS_FAST_HYP), V::isub(es, V::iset1(std::int64_t(1) << 52)));
}

// a b = p + e exactly (two_prod of the fused build).
VELMAR_LANE void two_prod_v(D a, D b, D &p, D &e)
{
    p = V::mul(a, b);
    e = V::fma(a, b, V::neg(p));
}

// cosh_poly on every lane, 2^-26 <= |x| < 0.5: 1 + z/2 + z^2/24 + z^3
// R(z), z = x^2, R by Estrin's scheme, the leading terms double-double;
// EPS_COSH_POLY.
VELMAR_LANE Lanes cosh_poly_v(D x)
{
    D z, ze, p, pe, qh, qe;
    two_prod_v(x, x, z, ze);
    two_prod_v(z, z, p, pe);
    two_prod_v(p, V::set1(C4), qh, qe);
    D a0 = V::fma(z, V::set1(C8), V::set1(C6));
    D a1 = V::fma(z, V::set1(C12), V::set1(C10));
    D a2 = V::fma(z, V::set1(C16), V::set1(C14));
    D R = V::fma(p, V::fma(p, V::fma(p, V::set1(C18), a2), a1), a0);
    D hz = V::mul(V::set1(0.5), z);
    D uh = V::add(hz, qh);
    D ue = V::add(V::sub(hz, uh), qh);
    D h = V::add(V::set1(1.0), uh);
    D e = V::add(V::sub(V::set1(1.0), h), uh);
    D w = V::fma(V::add(z, z), ze, pe);
    D m = V::add(V::fma(w, V::set1(C4), V::fma(p, V::set1(C4_LO), qe)), V::mul(V::set1(0.5), ze));
    D l = V::add(e, V::add(V::fma(V::mul(z, p), R, m), ue));
    return round_test_v(h, l, V::set1(EPS_COSH_POLY), V::iset1(0));
}

// sinh_poly on every lane, 2^-26 <= |x| < 0.5: x + x c, c = z/6 +
// z^2/120 + z^3 R(z), z = x^2, R by Estrin's scheme, the leading terms
// double-double; the bound |x| EPS_SINH_POLY.
VELMAR_LANE Lanes sinh_poly_v(D x)
{
    D z, ze, p, pe, ch, che, qh, qe, xh, xe;
    two_prod_v(x, x, z, ze);
    two_prod_v(z, z, p, pe);
    two_prod_v(z, V::set1(C3), ch, che);
    two_prod_v(p, V::set1(C5), qh, qe);
    D a0 = V::fma(z, V::set1(C9), V::set1(C7));
    D a1 = V::fma(z, V::set1(C13), V::set1(C11));
    D a2 = V::fma(z, V::set1(C17), V::set1(C15));
    D R = V::fma(p, V::fma(p, V::fma(p, V::set1(C19), a2), a1), a0);
    D cH = V::add(ch, qh);
    D cE = V::add(V::sub(ch, cH), qh);
    D w = V::fma(V::add(z, z), ze, pe);
    D m3 = V::fma(ze, V::set1(C3), V::fma(z, V::set1(C3_LO), che));
    D m5 = V::fma(w, V::set1(C5), V::fma(p, V::set1(C5_LO), qe));
    D cl = V::fma(V::mul(z, p), R, V::add(V::add(m3, m5), cE));
    two_prod_v(x, cH, xh, xe);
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

// The lanes of the fast paths, those of the scalar functions: exp 2^-12
// <= |x| <= 0x1.62200ffffffffp+9 (in_exp_fast_range); cosh and sinh
// 2^-26 <= |x| <= 708.25, by their polynomials below 0.5, by hyp_fast up to
// 40 and beyond by the fast path of e^x.  NaN is in none.
VELMAR_LANE M in_range(D v, std::uint64_t lo, std::uint64_t hi)
{
    D a = V::abs(v);
    return V::mask_and(V::le(from_bits(lo), a), V::le(a, from_bits(hi)));
}

VELMAR_LANE M exp_fast(D v) { return in_range(v, FAST_EXP_MIN_BITS, FAST_EXP_MAX_BITS); }
VELMAR_LANE M hyp_fast(D v) { return in_range(v, HYP_TINY_BITS, FAST_MAX_BITS); }

VELMAR_LANE Lanes exp_lanes(D v, M fast) { return exp_v(V::select(fast, v, V::set1(1.0))); }

// r in the lanes of m, q in the others.
VELMAR_LANE Lanes select_lanes(M m, Lanes r, Lanes q)
{
    return {V::select(m, r.y, q.y), V::as_int(V::select(m, V::as_double(r.es), V::as_double(q.es))),
            V::select_mask(m, r.ok, q.ok)};
}

// The lanes of the polynomial (small), of hyp_fast (mid) and of the
// exponential (far), each run where a lane needs it, with 0.25, 1 or 64
// in the other lanes.
template <bool ODD>
VELMAR_LANE Lanes hyp_lanes(D v, M fast)
{
    D a = V::abs(v);
    M small = V::mask_and(V::lt(a, from_bits(FAST_HYP_MIN_BITS)), fast);
    M near = V::mask_and(V::le(a, from_bits(FAST_ONE_SIDED_BITS)), fast);
    M mid = V::mask_andnot(small, near);
    M far = V::mask_andnot(near, fast);
    Lanes r{};
    bool some = false;
    if (V::any(far)) {
        r = hyp_far_v<ODD>(V::select(far, a, V::set1(64.0)), V::sign(v));
        some = true;
    }
    if (V::any(mid)) {
        Lanes rm = hyp_v<ODD>(V::select(mid, a, V::set1(1.0)), V::sign(v));
        r = some ? select_lanes(mid, rm, r) : rm;
        some = true;
    }
    if (V::any(small)) {
        D xs = V::select(small, v, V::set1(0.25));
        Lanes rs = ODD ? sinh_poly_v(xs) : cosh_poly_v(xs);
        r = some ? select_lanes(small, rs, r) : rs;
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
