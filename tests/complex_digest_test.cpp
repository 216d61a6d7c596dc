// SPDX-License-Identifier: MIT
// The bits of the complex functions, the same on every target and build: a
// digest (FNV-1a over the result bits, any NaN as one pattern) of the nine
// functions on 2000 seeded arguments of each box of
// tools/ccheck/complex_boxes.h in all four rounding modes, against the
// value recorded below.  No MPFR: it runs in the cross builds.
//   complex_digest_test [--print]

#include "complex_boxes.h"
#include <velmar/velmar_complex.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t WANT = 0x7365c13c13939f59u;

std::uint64_t fnv(std::uint64_t h, double v)
{
    std::uint64_t u;
    if (std::isnan(v))
        u = 0x7ff8000000000000u;
    else
        std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) {
        h ^= (u >> (8 * i)) & 0xff;
        h *= 0x100000001b3u;
    }
    return h;
}

}  // namespace

int main(int argc, char **argv)
{
    velmar_complex (*const fns[])(velmar_complex) = {
        velmar_ccos,  velmar_csin,  velmar_ctan,  velmar_ccot, velmar_ccosh,
        velmar_csinh, velmar_ctanh, velmar_ccoth, velmar_cexp};
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    std::uint64_t h = 0xcbf29ce484222325u;
    velmar_random::SplitMix64 r{2026};
    for (int b = 0; b < velmar_cx::BOX_COUNT; ++b) {
        for (int i = 0; i < 2000; ++i) {
            velmar_cx::Arg a = velmar_cx::box_arg(velmar_cx::Box(b), r);
            for (auto f : fns) {
                for (int m : modes) {
                    std::fesetround(m);
                    velmar_complex w = f(velmar_complex(a.x, a.y));
                    std::fesetround(FE_TONEAREST);
                    h = fnv(fnv(h, w.real()), w.imag());
                }
            }
        }
    }
    if (argc > 1 && std::strcmp(argv[1], "--print") == 0)
        std::printf("0x%016llx\n", (unsigned long long)h);
    if (h != WANT) {
        std::printf("complex digest 0x%016llx, want 0x%016llx\n", (unsigned long long)h,
                    (unsigned long long)WANT);
        return 1;
    }
    return 0;
}
