/* SPDX-License-Identifier: MIT */
/* The kernels and the complex functions called from C through the
 * headers, a complex argument or result a double _Complex passed by value,
 * real part first; each result bit for bit (the same on every target; run
 * in the cross builds). */
#include <velmar/velmar_complex.h>
#include <velmar/velmar_subrl.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static uint64_t bits(double v)
{
    uint64_t u;
    memcpy(&u, &v, sizeof u);
    return u;
}

static int check(const char *what, double got, uint64_t want)
{
    if (bits(got) == want)
        return 0;
    printf("%s: got 0x%016llX, want 0x%016llX\n", what, (unsigned long long)bits(got),
           (unsigned long long)want);
    return 1;
}

/* A complex value laid out as C defines it: an array of two doubles, real
 * part first.  (CMPLX is not in every C library.) */
static double _Complex cx(double re, double im)
{
    union { double _Complex z; double part[2]; } u;
    u.part[0] = re;
    u.part[1] = im;
    return u.z;
}

int main(void)
{
    int failures = 0;
    double c, s;
    _cchshl(2.0, &c, &s);
    failures += check("cchshl(2) cosh", c, 0x400E18FA0DF2D9BCu);
    failures += check("cchshl(2) sinh", s, 0x400D03CF63B6E1A0u);
    failures += check("redupil(3)", _redupil(3.0), 0xBFC21FB54442D180u);
    /* Real and imaginary parts in their places: 1.5 + 0.1i, then 0.1 + 1.5i. */
    failures += check("ctansl(1.5+0.1i)", _ctansl(cx(1.5, 0.1)), 0x3F9ECBC95BBEECE3u);
    failures += check("ctansl(0+5i)", _ctansl(cx(0.0, 5.0)), 0x40C5821DD053712Cu);
    failures += check("ctansl(0.75)", _ctansl(0.75), 0x3FEDBC85560740CCu);
    /* The batch kernels on arrays of double _Complex and double, with an
       odd length so that a vector and a tail are used. */
    {
        double _Complex z[5] = {cx(1.5, 0.1), cx(0.0, 5.0), cx(0.75, 0.0), cx(1.5, 0.1), cx(0.0, 5.0)};
        double x[5] = {2.0, 3.0, 2.0, 3.0, 2.0};
        double d[5], r[5], cs[5], sn[5];
        velmar_ctansl_n(5, z, d);
        velmar_redupil_n(5, x, r);
        velmar_cchshl_n(5, x, cs, sn);
        failures += check("ctansl_n[0]", d[0], 0x3F9ECBC95BBEECE3u);
        failures += check("ctansl_n[1]", d[1], 0x40C5821DD053712Cu);
        failures += check("ctansl_n[2]", d[2], 0x3FEDBC85560740CCu);
        failures += check("ctansl_n[4]", d[4], 0x40C5821DD053712Cu);
        failures += check("redupil_n[3]", r[3], 0xBFC21FB54442D180u);
        failures += check("cchshl_n[4] cosh", cs[4], 0x400E18FA0DF2D9BCu);
        failures += check("cchshl_n[4] sinh", sn[4], 0x400D03CF63B6E1A0u);
    }
    /* The complex functions at 1.5 + 0.1i: a swapped real and imaginary
       part gives other values. */
    {
        const struct {
            const char *name;
            double _Complex (*f)(double _Complex);
            uint64_t re, im;
        } cases[] = {
            {"ccos(1.5+0.1i)", velmar_ccos, 0x3FB233081FECFFD9u, 0xBFB994157A5D8DEAu},
            {"csin(1.5+0.1i)", velmar_csin, 0x3FF00A2F68BEF4D3u, 0x3F7D05B39C3327D7u},
            {"ctan(1.5+0.1i)", velmar_ctan, 0x4012C500A088D7F4u, 0x401AC74CCA146741u},
            {"ccot(1.5+0.1i)", velmar_ccot, 0x3FB1F91426E471D5u, 0xBFB9A45CA1E8B03Fu},
            {"ccosh(1.5+0.1i)", velmar_ccosh, 0x4002B9AA91A36474u, 0x3FCB35999B572F0Bu},
            {"csinh(1.5+0.1i)", velmar_csinh, 0x4000F2FA89DE64EBu, 0x3FCE0F88F2E56987u},
            {"ctanh(1.5+0.1i)", velmar_ctanh, 0x3FED045A743AD00Cu, 0x3F926A16B8BC3504u},
            {"ccoth(1.5+0.1i)", velmar_ccoth, 0x3FF1A34CB0C304C7u, 0xBF9662E2CEB723B1u},
            {"cexp(1.5+0.1i)", velmar_cexp, 0x4011D6528DC0E4AFu, 0x3FDCA291471E4C49u},
        };
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            union { double _Complex z; double part[2]; } w;
            w.z = cases[i].f(cx(1.5, 0.1));
            failures += check(cases[i].name, w.part[0], cases[i].re);
            failures += check(cases[i].name, w.part[1], cases[i].im);
        }
    }
    if (failures == 0)
        printf("c abi: all calls matched\n");
    return failures != 0;
}
