// SPDX-License-Identifier: MIT
// Unsigned 128-bit fixed-point arithmetic for the accurate path of our
// e^x, cosh x and sinh x (velmar_exp_accurate.cpp): words, products,
// shifts, and the decomposition of a double.  Private to the library.
#ifndef VELMAR_U128_H
#define VELMAR_U128_H

#include <cstdint>
#include <cstring>

namespace velmar_exp_fast {

struct U128 {
    std::uint64_t hi, lo;
};

inline U128 u128(const std::uint64_t w[2]) { return {w[0], w[1]}; }

inline U128 mul64(std::uint64_t a, std::uint64_t b)
{
#if defined(__SIZEOF_INT128__)
    unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffu)};
#endif
}

inline U128 add(U128 a, U128 b)
{
    std::uint64_t lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo), lo};
}

inline U128 sub(U128 a, U128 b)
{
    return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo};
}

inline bool less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

inline bool negative(U128 a) { return (a.hi >> 63) != 0; }

inline U128 shr(U128 a, int n)
{
    if (n == 0)
        return a;
    if (n >= 128)
        return {0, 0};
    if (n >= 64)
        return {0, a.hi >> (n - 64)};
    return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}

inline U128 shl(U128 a, int n)
{
    if (n == 0)
        return a;
    if (n >= 128)
        return {0, 0};
    if (n >= 64)
        return {a.lo << (n - 64), 0};
    return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

// a*b as four words, most significant first.
struct U256 {
    std::uint64_t w[4];
};

inline U256 mul_full(U128 a, U128 b)
{
    U128 ll = mul64(a.lo, b.lo), lh = mul64(a.lo, b.hi);
    U128 hl = mul64(a.hi, b.lo), hh = mul64(a.hi, b.hi);
    U128 mid = add({0, lh.lo}, {0, hl.lo});
    mid = add(mid, {0, ll.hi});
    U128 top = add(hh, {0, lh.hi});
    top = add(top, {0, hl.hi});
    top = add(top, {0, mid.hi});
    return {{top.hi, top.lo, mid.lo, ll.lo}};
}

// (a*b) >> 127, truncated: the product of two Q1.127 numbers whose product
// is below 2.
inline U128 mulq(U128 a, U128 b)
{
    U256 p = mul_full(a, b);
    return {(p.w[0] << 1) | (p.w[1] >> 63), (p.w[1] << 1) | (p.w[2] >> 63)};
}

// A double as m*2^q, m an integer below 2^53 (x finite, nonzero).
inline void decompose(double x, std::uint64_t &m, int &q)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    int be = static_cast<int>((u >> 52) & 0x7ff);
    m = u & ((std::uint64_t(1) << 52) - 1);
    if (be == 0) {
        q = -1074;
    } else {
        m |= std::uint64_t(1) << 52;
        q = be - 1075;
    }
}

}  // namespace velmar_exp_fast

#endif  // VELMAR_U128_H
