// SPDX-License-Identifier: MIT
// The batch kernels: the three kernels over whole arrays, element i bit for
// bit what the scalar kernel gives for it.
//
// Every step of the kernels is one IEEE 754 operation (addition,
// multiplication, division, fused multiply-add, truncation) and each SIMD
// instruction used here performs that same operation, correctly rounded in
// the current rounding mode, on every lane.  A lane that runs the scalar
// kernel's operations in the scalar kernel's order therefore ends with the
// scalar kernel's bits, in all four rounding modes.  Elements whose path is
// rare are handed to the scalar kernel itself.
//
// The vector code is written once (velmar_batch_vector.inc) over a small set
// of lane operations, and compiled for AVX2 with FMA (4 lanes), AVX-512F
// (8) and NEON (2).  Comparisons never raise invalid, whatever the lanes
// hold: the ordered quiet predicates on x86, integer compares of the bit
// patterns on NEON (as in the scalar kernels).  Lanes of no element, or of
// elements that have ended, get operands that raise nothing (0 or 1), so a
// batch raises no flag that its elements' scalar calls would not raise.
// The rare elements go to the exported scalar kernels.

#include "internal/math_config.h"
#include "internal/velmar_dispatch.h"
#include "internal/velmar_internal.h"
#include "kernels/velmar_subrl_constants.h"

#include "exp/velmar_exp_fast.h"
#include "exp/velmar_exp_tables.h"


#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(VELMAR_FMA_DISPATCH) && defined(__x86_64__)
#define VELMAR_BATCH_X86 1
#include <immintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#define VELMAR_BATCH_NEON 1
#include <arm_neon.h>
#endif

namespace {

using namespace velmar_exp_tables;

// The scalar kernels' constants are those of velmar_subrl_constants.h
// (EXP_MAX_ARG, the largest x whose exponential is finite, that of
// velmar_exp_tables.h).  16 times the least sum the scalar test handles
// with its two products:
static constexpr double SERIES_SMALL = 0x1p-890;  // 1.2114454386347773e-268

// Lanes of the series whose squares are at least FREE_MIN (or zero) may
// run on after their end through pass FREE_PASSES (see ctansl_v).
static constexpr double FREE_MIN = 0x1p-30;  // 9.313225746154785e-10
static constexpr int FREE_PASSES = 12;

// MAX_PASSES is the series' last pass: the scalar kernel forms its
// products without the overflow flag, so an element still running after
// the pass before it is handed to the scalar kernel.

// The running factorial of the series, the same for every element: k! for
// k = 1 .. 4*(MAX_PASSES - 1), each the product of the one before and k,
// rounded in the current mode as the scalar kernel rounds it.  It is
// filled a pass at a time as the elements of a call reach that pass, so
// that its inexact products are the ones some element's scalar call makes.
struct Factorials {
    double v[4 * (MAX_PASSES - 1) + 1];
    int passes = 0;

    // The factorials of the passes up to p.
    void reach(int p)
    {
        while (passes < p) {
            double rn = 4.0 * passes;
            double f = passes == 0 ? 1.0 : v[4 * passes];
            f = f * (rn + 1.0);
            v[4 * passes + 1] = f;
            f = f * (rn + 2.0);
            v[4 * passes + 2] = f;
            f = f * (rn + 3.0);
            v[4 * passes + 3] = f;
            f = f * (rn + 4.0);
            v[4 * passes + 4] = f;
            ++passes;
        }
    }

    // (4p - 2)! and (4p)!, the divisors of the two terms of pass p.
    double first(int p) const { return v[4 * p - 2]; }
    double second(int p) const { return v[4 * p]; }
};

// The fast paths of _expl, _coshl and _sinhl (velmar_exp.cpp), which
// the batch exp, cosh and sinh run on their lanes: the bounds of their
// rounding tests and the limits of their ranges are those of
// velmar_exp_fast.h, which the scalar functions use.
using namespace velmar_exp_fast;

// The two tables of the fast path, 2^(i/64) and 2^(j/4096) (EXP_FAST_T:
// the nearest doubles in rows 0 and 2, their relative rests in rows 1 and
// 3), also as pairs {double, rest} of each entry, the layout that one load
// reads.
struct Pairs {
    double t[64][2];
};

constexpr Pairs pairs(const double (&hi)[64], const double (&lo)[64])
{
    Pairs p{};
    for (int i = 0; i < 64; ++i) {
        p.t[i][0] = hi[i];
        p.t[i][1] = lo[i];
    }
    return p;
}

alignas(64) static constexpr Pairs EXP_T1_PAIRS_ = pairs(EXP_FAST_T[0], EXP_FAST_T[1]);
alignas(64) static constexpr Pairs EXP_T2_PAIRS_ = pairs(EXP_FAST_T[2], EXP_FAST_T[3]);
static constexpr const double (*EXP_T1_PAIRS)[2] = EXP_T1_PAIRS_.t;
static constexpr const double (*EXP_T2_PAIRS)[2] = EXP_T2_PAIRS_.t;

// The lane operations are inlined into every kernel.
#define VELMAR_LANE __attribute__((always_inline)) static inline

// ---- Lane operations and the kernels on them ---------------------------------

#if defined(VELMAR_BATCH_X86)


// AVX2 with FMA: 4 lanes; a mask is a vector of all-ones or zero lanes.
// The comparisons are the ordered quiet ones (_CMP_LT_OQ, _CMP_LE_OQ):
// false when either operand is NaN, and no flag for a quiet NaN.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2 {

struct V {
    using D = __m256d;
    using M = __m256d;
    static constexpr int W = 4;
    static constexpr int K = 3;  // vectors of the series side by side
    static constexpr int G = 2;  // vectors of exp side by side (measured: 4 is slower)

    VELMAR_LANE D set1(double v) { return _mm256_set1_pd(v); }
    VELMAR_LANE D zero() { return _mm256_setzero_pd(); }
    VELMAR_LANE D loadu(const double *p) { return _mm256_loadu_pd(p); }
    VELMAR_LANE void storeu(double *p, D v) { _mm256_storeu_pd(p, v); }
    // [r0 i0 r1 i1] [r2 i2 r3 i3] -> [r0 r2 r1 r3] [i0 i2 i1 i3] -> lanes in order.
    VELMAR_LANE void load_complex(const velmar_complex *z, D &re, D &im)
    {
        const double *p = reinterpret_cast<const double *>(z);
        D a = _mm256_loadu_pd(p);
        D b = _mm256_loadu_pd(p + 4);
        re = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8);
        im = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8);
    }
    VELMAR_LANE D add(D a, D b) { return _mm256_add_pd(a, b); }
    VELMAR_LANE D sub(D a, D b) { return _mm256_sub_pd(a, b); }
    VELMAR_LANE D mul(D a, D b) { return _mm256_mul_pd(a, b); }
    VELMAR_LANE D div(D a, D b) { return _mm256_div_pd(a, b); }
    VELMAR_LANE D fma(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }
    VELMAR_LANE D abs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    VELMAR_LANE D neg(D a) { return _mm256_xor_pd(_mm256_set1_pd(-0.0), a); }
    VELMAR_LANE D trunc(D a) { return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    VELMAR_LANE D select(M m, D a, D b) { return _mm256_blendv_pd(b, a, m); }
    VELMAR_LANE M lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    VELMAR_LANE M le(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    // The sign bit.
    VELMAR_LANE M sign(D a)
    {
        return _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), _mm256_castpd_si256(a)));
    }
    VELMAR_LANE M mask_and(M a, M b) { return _mm256_and_pd(a, b); }
    VELMAR_LANE M mask_or(M a, M b) { return _mm256_or_pd(a, b); }
    // b and not a.
    VELMAR_LANE M mask_andnot(M a, M b) { return _mm256_andnot_pd(a, b); }
    VELMAR_LANE M mask_not(M a) { return _mm256_xor_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))); }
    VELMAR_LANE bool any(M m) { return !_mm256_testz_pd(m, m); }
    VELMAR_LANE unsigned bits(M m) { return static_cast<unsigned>(_mm256_movemask_pd(m)); }
    VELMAR_LANE M select_mask(M m, M a, M b) { return _mm256_blendv_pd(b, a, m); }
    VELMAR_LANE M eq(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }

    using I = __m256i;
    VELMAR_LANE I as_int(D a) { return _mm256_castpd_si256(a); }
    VELMAR_LANE D as_double(I a) { return _mm256_castsi256_pd(a); }
    VELMAR_LANE I iset1(std::int64_t v) { return _mm256_set1_epi64x(v); }
    VELMAR_LANE I iadd(I a, I b) { return _mm256_add_epi64(a, b); }
    VELMAR_LANE I isub(I a, I b) { return _mm256_sub_epi64(a, b); }
    VELMAR_LANE I iand(I a, I b) { return _mm256_and_si256(a, b); }
    VELMAR_LANE I shl(I a, int n) { return _mm256_slli_epi64(a, n); }
    VELMAR_LANE I shr(I a, int n) { return _mm256_srli_epi64(a, n); }
    // The entries 2^(i/64) and 2^(j/4096) of the two tables, i = bits 6
    // to 11 of k and j = bits 0 to 5: each lane's pair of each table by one
    // load (faster here than gathers), its two offsets from one copy of k
    // in a general register.
    VELMAR_LANE void tables(I k, D &ah, D &al, D &bh, D &bl)
    {
        alignas(32) std::uint64_t e[4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(e), k);
        __m128d a[4], b[4];
        for (int n = 0; n < 4; ++n) {
            a[n] = _mm_load_pd(EXP_T1_PAIRS[e[n] >> 6 & 63]);
            b[n] = _mm_load_pd(EXP_T2_PAIRS[e[n] & 63]);
        }
        D a02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(a[0]), a[2], 1);
        D a13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(a[1]), a[3], 1);
        D b02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(b[0]), b[2], 1);
        D b13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(b[1]), b[3], 1);
        ah = _mm256_unpacklo_pd(a02, a13);
        al = _mm256_unpackhi_pd(a02, a13);
        bh = _mm256_unpacklo_pd(b02, b13);
        bl = _mm256_unpackhi_pd(b02, b13);
    }
};

#include "lanes/velmar_batch_exp.inc"
#include "lanes/velmar_batch_vector.inc"

}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif


// AVX-512F: 8 lanes; a mask is a mask register.  The comparisons are the
// ordered quiet ones, as for AVX2.  The bitwise operations on
// doubles go through the integer ones (those on doubles need AVX-512DQ).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace avx512 {

struct V {
    using D = __m512d;
    using M = __mmask8;
    static constexpr int W = 8;
    static constexpr int K = 1;
    static constexpr int G = 4;  // (measured: 2 is slower)

    VELMAR_LANE D set1(double v) { return _mm512_set1_pd(v); }
    VELMAR_LANE D zero() { return _mm512_setzero_pd(); }
    VELMAR_LANE D loadu(const double *p) { return _mm512_loadu_pd(p); }
    VELMAR_LANE void storeu(double *p, D v) { _mm512_storeu_pd(p, v); }
    VELMAR_LANE void load_complex(const velmar_complex *z, D &re, D &im)
    {
        const double *p = reinterpret_cast<const double *>(z);
        D a = _mm512_loadu_pd(p);
        D b = _mm512_loadu_pd(p + 8);
        re = _mm512_permutex2var_pd(a, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), b);
        im = _mm512_permutex2var_pd(a, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), b);
    }
    VELMAR_LANE D add(D a, D b) { return _mm512_add_pd(a, b); }
    VELMAR_LANE D sub(D a, D b) { return _mm512_sub_pd(a, b); }
    VELMAR_LANE D mul(D a, D b) { return _mm512_mul_pd(a, b); }
    VELMAR_LANE D div(D a, D b) { return _mm512_div_pd(a, b); }
    VELMAR_LANE D fma(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
    VELMAR_LANE D abs(D a)
    {
        return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(a),
                                                    _mm512_set1_epi64(0x7fffffffffffffff)));
    }
    VELMAR_LANE D neg(D a)
    {
        return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a),
                                                    _mm512_set1_epi64(INT64_MIN)));
    }
    // (The masked form: the plain one starts from an undefined vector.)
    VELMAR_LANE D trunc(D a)
    {
        return _mm512_mask_roundscale_pd(a, 0xff, a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    }
    VELMAR_LANE D select(M m, D a, D b) { return _mm512_mask_blend_pd(m, b, a); }
    VELMAR_LANE M lt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    VELMAR_LANE M le(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    VELMAR_LANE M sign(D a) { return _mm512_cmplt_epi64_mask(_mm512_castpd_si512(a), _mm512_setzero_si512()); }
    VELMAR_LANE M mask_and(M a, M b) { return static_cast<M>(a & b); }
    VELMAR_LANE M mask_or(M a, M b) { return static_cast<M>(a | b); }
    VELMAR_LANE M mask_andnot(M a, M b) { return static_cast<M>(~a & b); }
    VELMAR_LANE M mask_not(M a) { return static_cast<M>(~a); }
    VELMAR_LANE bool any(M m) { return m != 0; }
    VELMAR_LANE unsigned bits(M m) { return m; }
    VELMAR_LANE M select_mask(M m, M a, M b) { return static_cast<M>((m & a) | (~m & b)); }
    VELMAR_LANE M eq(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }

    using I = __m512i;
    VELMAR_LANE I as_int(D a) { return _mm512_castpd_si512(a); }
    VELMAR_LANE D as_double(I a) { return _mm512_castsi512_pd(a); }
    VELMAR_LANE I iset1(std::int64_t v) { return _mm512_set1_epi64(v); }
    VELMAR_LANE I iadd(I a, I b) { return _mm512_add_epi64(a, b); }
    VELMAR_LANE I isub(I a, I b) { return _mm512_sub_epi64(a, b); }
    VELMAR_LANE I iand(I a, I b) { return _mm512_and_si512(a, b); }
    // (The masked forms, as for trunc.)
    VELMAR_LANE I shl(I a, int n) { return _mm512_mask_slli_epi64(a, 0xff, a, static_cast<unsigned>(n)); }
    VELMAR_LANE I shr(I a, int n) { return _mm512_mask_srli_epi64(a, 0xff, a, static_cast<unsigned>(n)); }
    // The entries 2^(i/64) and 2^(j/4096) of the two tables, i = bits 6
    // to 11 of k and j = bits 0 to 5, from their columns.
    VELMAR_LANE void tables(I k, D &ah, D &al, D &bh, D &bl)
    {
        I i = shr(k, 6);
        ah = column(EXP_FAST_T[0], i);
        al = column(EXP_FAST_T[1], i);
        bh = column(EXP_FAST_T[2], k);
        bl = column(EXP_FAST_T[3], k);
    }
    // The entries j mod 64 of a column, by permutes, faster here than a
    // gather: the 16 entries of each quarter by the low 4 bits of j (the
    // permutes read no more), the quarter by bits 4 and 5.
    VELMAR_LANE D column(const double *t, I j)
    {
        D p0 = _mm512_permutex2var_pd(_mm512_loadu_pd(t), j, _mm512_loadu_pd(t + 8));
        D p1 = _mm512_permutex2var_pd(_mm512_loadu_pd(t + 16), j, _mm512_loadu_pd(t + 24));
        D p2 = _mm512_permutex2var_pd(_mm512_loadu_pd(t + 32), j, _mm512_loadu_pd(t + 40));
        D p3 = _mm512_permutex2var_pd(_mm512_loadu_pd(t + 48), j, _mm512_loadu_pd(t + 56));
        M b4 = _mm512_test_epi64_mask(j, _mm512_set1_epi64(16));
        M b5 = _mm512_test_epi64_mask(j, _mm512_set1_epi64(32));
        return _mm512_mask_blend_pd(b5, _mm512_mask_blend_pd(b4, p0, p1), _mm512_mask_blend_pd(b4, p2, p3));
    }
};

#include "lanes/velmar_batch_exp.inc"
#include "lanes/velmar_batch_vector.inc"

}  // namespace avx512
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#elif defined(VELMAR_BATCH_NEON)


// NEON on AArch64: 2 lanes; a mask is a vector of all-ones or zero lanes.
// The comparisons are integer ones on the bit patterns, as in the scalar
// kernels (the floating-point FCMGT and FCMGE raise invalid on a quiet
// NaN): they order non-negative doubles, NaN above +inf, which is all the
// kernels compare.
namespace neon {

struct V {
    using D = float64x2_t;
    using M = uint64x2_t;
    static constexpr int W = 2;
    static constexpr int K = 2;
    static constexpr int G = 4;

    VELMAR_LANE D set1(double v) { return vdupq_n_f64(v); }
    VELMAR_LANE D zero() { return vdupq_n_f64(0.0); }
    VELMAR_LANE D loadu(const double *p) { return vld1q_f64(p); }
    VELMAR_LANE void storeu(double *p, D v) { vst1q_f64(p, v); }
    VELMAR_LANE void load_complex(const velmar_complex *z, D &re, D &im)
    {
        float64x2x2_t v = vld2q_f64(reinterpret_cast<const double *>(z));
        re = v.val[0];
        im = v.val[1];
    }
    VELMAR_LANE D add(D a, D b) { return vaddq_f64(a, b); }
    VELMAR_LANE D sub(D a, D b) { return vsubq_f64(a, b); }
    VELMAR_LANE D mul(D a, D b) { return vmulq_f64(a, b); }
    VELMAR_LANE D div(D a, D b) { return vdivq_f64(a, b); }
    VELMAR_LANE D fma(D a, D b, D c) { return vfmaq_f64(c, a, b); }
    VELMAR_LANE D abs(D a) { return vabsq_f64(a); }
    VELMAR_LANE D neg(D a) { return vnegq_f64(a); }
    VELMAR_LANE D trunc(D a) { return vrndq_f64(a); }
    VELMAR_LANE D select(M m, D a, D b) { return vbslq_f64(m, a, b); }
    VELMAR_LANE M lt(D a, D b)
    {
        return vcltq_s64(vreinterpretq_s64_f64(a), vreinterpretq_s64_f64(b));
    }
    VELMAR_LANE M le(D a, D b)
    {
        return vcleq_s64(vreinterpretq_s64_f64(a), vreinterpretq_s64_f64(b));
    }
    VELMAR_LANE M sign(D a) { return vcltzq_s64(vreinterpretq_s64_f64(a)); }
    VELMAR_LANE M mask_and(M a, M b) { return vandq_u64(a, b); }
    VELMAR_LANE M mask_or(M a, M b) { return vorrq_u64(a, b); }
    VELMAR_LANE M mask_andnot(M a, M b) { return vbicq_u64(b, a); }
    VELMAR_LANE M mask_not(M a) { return veorq_u64(a, vdupq_n_u64(~std::uint64_t{0})); }
    VELMAR_LANE bool any(M m) { return (vgetq_lane_u64(m, 0) | vgetq_lane_u64(m, 1)) != 0; }
    VELMAR_LANE unsigned bits(M m)
    {
        return static_cast<unsigned>((vgetq_lane_u64(m, 0) & 1) | (vgetq_lane_u64(m, 1) & 2));
    }
    VELMAR_LANE M select_mask(M m, M a, M b) { return vbslq_u64(m, a, b); }
    // FCMEQ raises invalid only for a signalling NaN, which no lane holds.
    VELMAR_LANE M eq(D a, D b) { return vceqq_f64(a, b); }

    using I = int64x2_t;
    VELMAR_LANE I as_int(D a) { return vreinterpretq_s64_f64(a); }
    VELMAR_LANE D as_double(I a) { return vreinterpretq_f64_s64(a); }
    VELMAR_LANE I iset1(std::int64_t v) { return vdupq_n_s64(v); }
    VELMAR_LANE I iadd(I a, I b) { return vaddq_s64(a, b); }
    VELMAR_LANE I isub(I a, I b) { return vsubq_s64(a, b); }
    VELMAR_LANE I iand(I a, I b) { return vandq_s64(a, b); }
    VELMAR_LANE I shl(I a, int n) { return vshlq_s64(a, vdupq_n_s64(n)); }
    // (Arithmetic; the kernels keep only bits it does not fill.)
    VELMAR_LANE I shr(I a, int n) { return vshlq_s64(a, vdupq_n_s64(-n)); }
    // The entries 2^(i/64) and 2^(j/4096) of the two tables, i = bits 6
    // to 11 of k and j = bits 0 to 5: a load of each lane's pair.
    VELMAR_LANE void tables(I k, D &ah, D &al, D &bh, D &bl)
    {
        std::uint64_t k0 = vgetq_lane_u64(vreinterpretq_u64_s64(k), 0);
        std::uint64_t k1 = vgetq_lane_u64(vreinterpretq_u64_s64(k), 1);
        D a0 = vld1q_f64(EXP_T1_PAIRS[k0 >> 6 & 63]);
        D a1 = vld1q_f64(EXP_T1_PAIRS[k1 >> 6 & 63]);
        D b0 = vld1q_f64(EXP_T2_PAIRS[k0 & 63]);
        D b1 = vld1q_f64(EXP_T2_PAIRS[k1 & 63]);
        ah = vzip1q_f64(a0, a1);
        al = vzip2q_f64(a0, a1);
        bh = vzip1q_f64(b0, b1);
        bl = vzip2q_f64(b0, b1);
    }
};

#include "lanes/velmar_batch_exp.inc"
#include "lanes/velmar_batch_vector.inc"

}  // namespace neon

#endif

// ---- The paths ------------------------------------------------------------------

// The scalar loops: the scalar kernel on each element.
namespace scalar {

void cchshl_n(std::size_t n, const double *x, double *c, double *s)
{
    for (std::size_t i = 0; i < n; ++i)
        _cchshl(x[i], c + i, s + i);
}

void ctansl_n(std::size_t n, const velmar_complex *z, double *d)
{
    for (std::size_t i = 0; i < n; ++i)
        d[i] = _ctansl(z[i]);
}

// y[i] = F(x[i]).
template <double (*F)(double)>
void each(std::size_t n, const double *x, double *y)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = F(x[i]);
}

constexpr auto &redupil_n = each<_redupil>;
constexpr auto &exp_n = each<_expl>;
constexpr auto &cosh_n = each<_coshl>;
constexpr auto &sinh_n = each<_sinhl>;

}  // namespace scalar

bool always() { return true; }

// The batch functions of namespace isa as a path, in the order of
// velmar_batch_path, available where available() says.
#define VELMAR_BATCH_PATH(isa, available)                                            \
    {                                                                                \
        #isa, available, isa::cchshl_n, isa::redupil_n, isa::ctansl_n, isa::exp_n, \
            isa::cosh_n, isa::sinh_n                                                 \
    }

// Widest first.
const velmar_batch_path PATHS[] = {
#if defined(VELMAR_BATCH_X86)
    VELMAR_BATCH_PATH(avx512, velmar_cpu_has_avx512f),
    VELMAR_BATCH_PATH(avx2, velmar_cpu_has_avx2_fma),
#elif defined(VELMAR_BATCH_NEON)
    VELMAR_BATCH_PATH(neon, always),
#endif
    VELMAR_BATCH_PATH(scalar, always),
};

}  // namespace

extern "C" const velmar_batch_path *velmar_batch_paths(std::size_t *count)
{
    *count = sizeof PATHS / sizeof PATHS[0];
    return PATHS;
}

// The exported batch functions: the name after velmar_, its parameters
// and the arguments passed on.
#define VELMAR_BATCH_FUNCTIONS(X)                                                      \
    X(cchshl_n, (std::size_t n, const double *x, double *c, double *s), (n, x, c, s)) \
    X(redupil_n, (std::size_t n, const double *x, double *r), (n, x, r))              \
    X(ctansl_n, (std::size_t n, const velmar_complex *z, double *d), (n, z, d))       \
    X(exp_n, (std::size_t n, const double *x, double *y), (n, x, y))                  \
    X(cosh_n, (std::size_t n, const double *x, double *y), (n, x, y))                 \
    X(sinh_n, (std::size_t n, const double *x, double *y), (n, x, y))

// The entry points.  On x86-64 the loader binds each name once, through its
// resolver, to the widest path the processor runs (as for the scalar
// kernels); elsewhere there is one path, the first of PATHS.
#if defined(VELMAR_BATCH_X86)

#define VELMAR_BATCH_IFUNC(f, params, args)                                        \
    VELMAR_IFUNC(velmar_##f, velmar_cpu_has_avx512f() ? avx512::f                  \
                             : velmar_cpu_has_avx2_fma() ? avx2::f : scalar::f);
VELMAR_BATCH_FUNCTIONS(VELMAR_BATCH_IFUNC)

// The path the resolvers bind (all test the same features).
extern "C" const char *velmar_batch_build(void)
{
    auto *f = velmar_cchshl_n_resolver();
    for (const velmar_batch_path &p : PATHS)
        if (p.cchshl_n == f)
            return p.name;
    return "unknown";
}

#else

#if defined(VELMAR_BATCH_NEON)
namespace one_path = neon;
#else
namespace one_path = scalar;
#endif

#define VELMAR_BATCH_ENTRY(f, params, args) \
    extern "C" void velmar_##f params { one_path::f args; }
VELMAR_BATCH_FUNCTIONS(VELMAR_BATCH_ENTRY)

extern "C" const char *velmar_batch_build(void)
{
    return PATHS[0].name;
}

#endif

// The path of the batch exp, cosh and sinh: the batch kernels' own where
// _expl, _coshl and _sinhl are the library's, else their loop of scalar
// calls.
extern "C" const char *velmar_batch_exp_build(void)
{
    return OWN_EXP ? velmar_batch_build() : "scalar";
}
