// SPDX-License-Identifier: MIT
// The reduction of large arguments by pi/2 (Payne and Hanek) and the entry
// points velmar_rem_pio2 and velmar_sincos_dd: the inline code of
// velmar_trig.h in the build the processor runs, and in the build without
// fma for the tests.
#include "trig/velmar_trig.h"
#include "internal/velmar_dispatch.h"

#include <cstdint>

namespace velmar_trig {

namespace {

// Bits pos .. pos + 63 of the 352-bit integer p (11 words, least
// significant first), 0 <= pos <= 288.
inline std::uint64_t bits64(const std::uint32_t *p, int pos)
{
    int w = pos >> 5, off = pos & 31;
    std::uint64_t lo = p[w] | static_cast<std::uint64_t>(p[w + 1]) << 32;
    std::uint64_t hi = p[w + 2];
    return off == 0 ? lo : (lo >> off) | (hi << (64 - off));
}

}  // namespace

// x = m 2^E, m < 2^53 an integer, E >= -30.  The bits of 2/pi of weight
// 2^-i with i <= E - 2 make m 2^E 2^-i a multiple of 4 and are left out:
// the window is the 288 bits from i0 = 32 w0 - 63 (E - 33 < i0 <= E - 1),
// nine words from word w0 of VELMAR_TWO_OVER_PI.  The bits beyond it add
// less than 2^53 2^(E - i0 - 287) < 2^-201.  The product m W (341 bits,
// 32-bit words) has its units bit at j0 = 224 + 32 w0 - E (254 < j0 <=
// 286): q is bits j0 and j0 + 1, the fraction the 192 bits below (the rest,
// below 2^-192, is dropped), rounded to the nearest integer (q + 1 and 1 -
// f where f >= 1/2), normalised and cut to its upper 117 bits: 53 in fh
// (exact), 63 more in fl (converted in the current mode): |f - (fh + fl)|
// <= 2^-115 |f| + 2^-192.
int large_fraction(double x, double &fh, double &fl)
{
    std::uint64_t bits = bits_of(x);
    int E = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
    std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    int w0 = (E + 62) >> 5;
    const std::uint32_t *W = VELMAR_TWO_OVER_PI + w0;
    std::uint64_t m0 = m & 0xffffffffu, m1 = m >> 32;
    std::uint32_t p[11];
    std::uint64_t carry = 0;
    for (int i = 0; i < 9; ++i) {
        std::uint64_t t = static_cast<std::uint64_t>(W[8 - i]) * m0 + carry;
        p[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    p[9] = static_cast<std::uint32_t>(carry);
    p[10] = 0;
    carry = 0;
    for (int i = 0; i < 9; ++i) {
        std::uint64_t t = static_cast<std::uint64_t>(W[8 - i]) * m1 + p[i + 1] + carry;
        p[i + 1] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    p[10] = static_cast<std::uint32_t>(p[10] + carry);

    int j0 = 224 + 32 * w0 - E;
    int q = static_cast<int>(bits64(p, j0) & 3);
    std::uint64_t f1 = bits64(p, j0 - 64), f2 = bits64(p, j0 - 128), f3 = bits64(p, j0 - 192);
    bool negative = (f1 >> 63) != 0;
    if (negative) {
        q = (q + 1) & 3;
        f3 = ~f3 + 1;
        f2 = ~f2 + (f3 == 0);
        f1 = ~f1 + (f2 == 0 && f3 == 0);
    }
    int scale = 0;
    while (f1 == 0 && (f2 | f3) != 0) {
        f1 = f2;
        f2 = f3;
        f3 = 0;
        scale -= 64;
    }
    int lz = __builtin_clzll(f1 | 1);
    std::uint64_t a = lz ? (f1 << lz) | (f2 >> (64 - lz)) : f1;
    std::uint64_t b = lz ? (f2 << lz) | (f3 >> (64 - lz)) : f2;
    scale -= lz;
    double hi = static_cast<double>(static_cast<std::int64_t>(a >> 11));
    double lo = static_cast<double>(static_cast<std::int64_t>(((a & 0x7ff) << 52) | (b >> 12)));
    double sign = (negative != std::signbit(x)) ? -1.0 : 1.0;
    fh = sign * (hi * pow2(scale - 53));
    fl = sign * (lo * pow2(scale - 116));
    return std::signbit(x) ? (-q) & 3 : q;
}

}  // namespace velmar_trig

using velmar_trig::rem_pio2;
using velmar_trig::sincos_dd;

#if defined(VELMAR_FMA_DISPATCH)

namespace {
VELMAR_TARGET_FMA __attribute__((flatten)) velmar_rem_pio2_t rem_pio2_fma(double x)
{
    return rem_pio2<true>(x);
}
VELMAR_TARGET_FMA __attribute__((flatten)) velmar_sincos_t sincos_dd_fma(double x)
{
    return sincos_dd<true>(x);
}
}  // namespace

// The loader binds each name to the build the processor runs (as
// VELMAR_FMA_IFUNC does for the exported functions; these are C++ names).
extern "C" VELMAR_RESOLVER decltype(&velmar_rem_pio2) velmar_rem_pio2_resolver(void)
{
    return velmar_cpu_has_fma() ? rem_pio2_fma : velmar_rem_pio2_nofma;
}
extern "C" VELMAR_RESOLVER decltype(&velmar_sincos_dd) velmar_sincos_dd_resolver(void)
{
    return velmar_cpu_has_fma() ? sincos_dd_fma : velmar_sincos_dd_nofma;
}
velmar_rem_pio2_t velmar_rem_pio2(double x) __attribute__((ifunc("velmar_rem_pio2_resolver")));
velmar_sincos_t velmar_sincos_dd(double x) __attribute__((ifunc("velmar_sincos_dd_resolver")));

#else

velmar_rem_pio2_t velmar_rem_pio2(double x) { return rem_pio2<TARGET_HAS_FMA>(x); }
velmar_sincos_t velmar_sincos_dd(double x) { return sincos_dd<TARGET_HAS_FMA>(x); }

#endif

velmar_rem_pio2_t velmar_rem_pio2_nofma(double x) { return rem_pio2<false>(x); }
velmar_sincos_t velmar_sincos_dd_nofma(double x) { return sincos_dd<false>(x); }
