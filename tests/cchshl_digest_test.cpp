// SPDX-License-Identifier: MIT
// _cchshl with our own exp, cosh and sinh: a digest of the result bits of
// 2^20 seeded arguments (uniform over [-711, 711] and log-uniform), the
// same on every machine and C library since the three are correctly
// rounded.  CI runs it in the build with the fused multiply-add dispatch
// and in the build without it, against the one digest.  After a deliberate change of results, record the digest
// that the failure shows.

#include "double_bits.h"
#include "splitmix64.h"
#include <velmar/velmar_subrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::uint64_t RECORDED = 0xbbbd842ce53816fbu;

std::uint64_t mix(std::uint64_t z)
{
    return velmar_random::mix(z + 0x9E3779B97F4A7C15u);
}

TEST(CchshlDigest, SameEverywhere)
{
    std::uint64_t h = 0xcbf29ce484222325u;  // FNV-1a over the bytes of c and s
    auto add = [&h](double v) {
        std::uint64_t b = velmar_bits::bits(v);
        for (int i = 0; i < 8; ++i) {
            h ^= (b >> (8 * i)) & 0xff;
            h *= 0x100000001b3u;
        }
    };
    for (std::uint64_t i = 0; i < (1u << 20); ++i) {
        std::uint64_t a = mix(i), b = mix(a);
        double u = static_cast<double>(a >> 11) * 0x1p-53;
        double x;
        if (i % 2 == 0) {
            x = -711.0 + 1422.0 * u;
        } else {
            x = std::ldexp(1.0 + u, -1074 + static_cast<int>(b % 1084));
            if (x > 711.0)
                x = std::fmod(x, 711.0);
            if (b >> 63)
                x = -x;
        }
        double c, s;
        _cchshl(x, &c, &s);
        add(c);
        add(s);
    }
    EXPECT_EQ(h, RECORDED) << "digest 0x" << std::hex << h;
}

}  // namespace
