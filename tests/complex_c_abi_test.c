/* SPDX-License-Identifier: MIT */
/* The complex functions called from C through <velmar/velmar_complex.h>:
 * a double _Complex argument and result by value, real part first, each
 * result bit for bit (the same on every target; run in the cross builds). */
#include <velmar/velmar_complex.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static uint64_t bits(double v)
{
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

static double _Complex cx(double re, double im)
{
    union { double _Complex z; double part[2]; } u;
    u.part[0] = re;
    u.part[1] = im;
    return u.z;
}

int main(void)
{
    /* 1.5 + 0.1i: a swapped real and imaginary part gives other values. */
    const struct {
        const char *name;
        double _Complex (*f)(double _Complex);
        uint64_t re, im;
    } cases[] = {
        {"ccos", velmar_ccos, 0x3FB233081FECFFD9u, 0xBFB994157A5D8DEAu},
        {"csin", velmar_csin, 0x3FF00A2F68BEF4D3u, 0x3F7D05B39C3327D7u},
        {"ctan", velmar_ctan, 0x4012C500A088D7F4u, 0x401AC74CCA146741u},
        {"ccot", velmar_ccot, 0x3FB1F91426E471D5u, 0xBFB9A45CA1E8B03Fu},
        {"ccosh", velmar_ccosh, 0x4002B9AA91A36474u, 0x3FCB35999B572F0Bu},
        {"csinh", velmar_csinh, 0x4000F2FA89DE64EBu, 0x3FCE0F88F2E56987u},
        {"ctanh", velmar_ctanh, 0x3FED045A743AD00Cu, 0x3F926A16B8BC3504u},
        {"ccoth", velmar_ccoth, 0x3FF1A34CB0C304C7u, 0xBF9662E2CEB723B1u},
        {"cexp", velmar_cexp, 0x4011D6528DC0E4AFu, 0x3FDCA291471E4C49u},
    };
    int failures = 0;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        union { double _Complex z; double part[2]; } w;
        w.z = cases[i].f(cx(1.5, 0.1));
        if (bits(w.part[0]) != cases[i].re || bits(w.part[1]) != cases[i].im) {
            printf("%s(1.5+0.1i): got 0x%016llX 0x%016llX, want 0x%016llX 0x%016llX\n",
                   cases[i].name, (unsigned long long)bits(w.part[0]),
                   (unsigned long long)bits(w.part[1]), (unsigned long long)cases[i].re,
                   (unsigned long long)cases[i].im);
            ++failures;
        }
    }
    return failures != 0;
}
