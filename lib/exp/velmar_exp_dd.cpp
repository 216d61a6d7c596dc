// SPDX-License-Identifier: MIT
// velmar_exp_dd: e^x as an unrounded double-double for the complex
// functions (internal/velmar_internal.h), from the middle path of e^x.
#include "internal/math_config.h"
#include "internal/velmar_internal.h"

#include "exp/velmar_exp_constants.h"
#include "exp/velmar_exp_middle.h"

using namespace velmar_exp_fast;

// e^x = (h + l) 2^e for |x| <= 746, by the middle path of e^x in the build
// without fma on every processor (reduce, poly and table_times with FMA =
// false), so that the bits are the same everywhere.  |h + l - e^x 2^-e| <=
// 0x1.bp-73 with h in [0.9993, 2.0007] (proofs/exp_middle_nofma.gappa, in
// every mode, from the reduction's |s| <= 0x1.62e43p-12 and |r - s - rl|
// <= 2^-75; proofs/reduce_k.gappa proves the choice of k behind them for
// |x| <= 711, and the same script with 746 holds in every mode too), so
// the relative error is below 2^-72.2, inside the 2^-70 (EPS_EXP) that the
// middle path's rounding test allows.  Below EXP_TINY (zero and the
// subnormals included) h = 1 and l = x, within x^2 < 2^-108 relative.
// Only inexact is raised (every operand and result is normal or zero),
// errno is not touched, and nothing is rounded for the caller: it rounds
// (h + l) 2^e itself, and may scale h and l apart.  Not for NaN,
// infinities or |x| > 746 (the caller's special cases).
velmar_dd_exp velmar_exp_dd(double x)
{
    if (std::fabs(x) < EXP_TINY)
        return {1.0, x, 0};
    Reduced r = reduce<false>(x);
    velmar_dd_exp d;
    table_times<false>(r.k, r.s, poly<false>(r.s, r.rl), d.h, d.l, d.e);
    return d;
}
