/* SPDX-License-Identifier: MIT */
/*
 * A C11 user of an installed velmar, built through pkg-config: the three
 * kernels called through <velmar/velmar_subrl.h> with a double _Complex
 * passed by value, a batch kernel, and the correctly rounded exp, cosh and
 * sinh under both their names, velmar_ctan of <velmar/velmar_complex.h> (a
 * double _Complex result), each result compared bit for bit; and the
 * version of the library loaded against that of the header.
 */
#include <velmar/velmar_complex.h>
#include <velmar/velmar_subrl.h>
#include <velmar/velmar_version.h>

#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

static uint64_t bits(double v)
{
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

/* re + im i as C lays a complex value out: two doubles, real part first.
   (Not every C library defines CMPLX for every compiler.) */
static double _Complex complex_of(double re, double im)
{
    union {
        double _Complex z;
        double part[2];
    } u;
    u.part[0] = re;
    u.part[1] = im;
    return u.z;
}

int main(void)
{
    double c, s;
    _cchshl(1.0, &c, &s);
    /* The batch kernel, its output on its input. */
    double _Complex zs[3] = {complex_of(1.0, 1.0), complex_of(1.0, 1.0), complex_of(1.5, 0.1)};
    velmar_ctansl_n(3, zs, (double *)zs);
    /* A complex function, its double _Complex result by value. */
    union {
        double _Complex z;
        double part[2];
    } t;
    t.z = velmar_ctan(complex_of(1.5, 0.1));
    /* 1.5 + 0.1i and not its mirror: a swapped real and imaginary part
       gives another value. */
    const struct {
        const char *what;
        double got;
        uint64_t want;
    } cases[] = {
        {"_cchshl(1) cosh", c, UINT64_C(0x3FF8B07551D9F550)},
        {"_cchshl(1) sinh", s, UINT64_C(0x3FF2CD9FC44EB982)},
        {"_redupil(3)", _redupil(3.0), UINT64_C(0xBFC21FB54442D180)},
        {"_redupil(1e6)", _redupil(1.0e6), UINT64_C(0xBFD6E254D0EC003C)},
        {"_ctansl(1+1i)", _ctansl(complex_of(1.0, 1.0)), UINT64_C(0x400AC4B543086B7B)},
        {"_ctansl(1.5+0.1i)", _ctansl(complex_of(1.5, 0.1)), UINT64_C(0x3F9ECBC95BBEECE3)},
        {"velmar_ctansl_n, third", ((double *)zs)[2], UINT64_C(0x3F9ECBC95BBEECE3)},
        {"velmar_ctan(1.5+0.1i) re", t.part[0], UINT64_C(0x4012C500A088D7F4)},
        {"velmar_ctan(1.5+0.1i) im", t.part[1], UINT64_C(0x401AC74CCA146741)},
        {"velmar_exp(1)", velmar_exp(1.0), UINT64_C(0x4005BF0A8B145769)},
        {"velmar_cosh(1)", velmar_cosh(1.0), UINT64_C(0x3FF8B07551D9F550)},
        {"velmar_sinh(-1)", velmar_sinh(-1.0), UINT64_C(0xBFF2CD9FC44EB982)},
        {"_expl(-3.5)", _expl(-3.5), bits(velmar_exp(-3.5))},
        {"_coshl(30)", _coshl(30.0), bits(velmar_cosh(30.0))},
        {"_sinhl(1e-3)", _sinhl(1e-3), bits(velmar_sinh(1e-3))},
    };
    int failed = 0;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        if (bits(cases[i].got) != cases[i].want) {
            printf("%s: got 0x%016" PRIX64 ", want 0x%016" PRIX64 "\n", cases[i].what,
                   bits(cases[i].got), cases[i].want);
            ++failed;
        }
    }
    if (strcmp(velmar_version(), VELMAR_VERSION_STRING) != 0) {
        printf("velmar_version() is %s, the header's %s\n", velmar_version(), VELMAR_VERSION_STRING);
        ++failed;
    }
    printf("c consumer: %d of %zu results differ\n", failed, sizeof cases / sizeof cases[0]);
    return failed != 0;
}
