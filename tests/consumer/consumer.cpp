// SPDX-License-Identifier: MIT
// A C++17 user of an installed velmar, built through find_package(velmar):
// the three kernels called through <velmar/velmar_subrl.h> with a
// std::complex<double> passed by value, and velmar_ctan returning one, each
// result compared bit for bit.
#include <velmar/velmar_complex.h>
#include <velmar/velmar_subrl.h>

#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

std::uint64_t bits(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

struct Case {
    const char *what;
    double got;
    std::uint64_t want;
};

}  // namespace

int main()
{
    double c, s;
    _cchshl(1.0, &c, &s);
    const std::complex<double> t = velmar_ctan(std::complex<double>(1.5, 0.1));
    // 1.5 + 0.1i and not its mirror: a swapped real and imaginary part gives
    // another value.
    const Case cases[] = {
        {"_cchshl(1) cosh", c, 0x3FF8B07551D9F550},
        {"_cchshl(1) sinh", s, 0x3FF2CD9FC44EB982},
        {"_redupil(3)", _redupil(3.0), 0xBFC21FB54442D180},
        {"_redupil(1e6)", _redupil(1.0e6), 0xBFD6E254D0EC003C},
        {"_ctansl(1+1i)", _ctansl(std::complex<double>(1.0, 1.0)), 0x400AC4B543086B7B},
        {"_ctansl(1.5+0.1i)", _ctansl(std::complex<double>(1.5, 0.1)), 0x3F9ECBC95BBEECE3},
        {"velmar_ctan(1.5+0.1i) re", t.real(), 0x4012C500A088D7F4},
        {"velmar_ctan(1.5+0.1i) im", t.imag(), 0x401AC74CCA146741},
    };
    int failed = 0;
    for (const Case &k : cases) {
        if (bits(k.got) != k.want) {
            std::printf("%s: got 0x%016llX, want 0x%016llX\n", k.what,
                        static_cast<unsigned long long>(bits(k.got)),
                        static_cast<unsigned long long>(k.want));
            ++failed;
        }
    }
    std::printf("c++ consumer: %d of %zu results differ\n", failed, std::size(cases));
    return failed != 0;
}
