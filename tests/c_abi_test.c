/* SPDX-License-Identifier: MIT */
/* The kernels called from C through the header, the complex argument a
 * double _Complex passed by value. */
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
    if (failures == 0)
        printf("c abi: all calls matched\n");
    return failures != 0;
}
