// Binary64 kernels of the complex functions: the hyperbolic pair, the
// reduction modulo pi and the power series of the tan/cot denominator.
//
// Every step is one binary64 operation in the current rounding mode; the
// fused steps are std::fma and nothing else is fused (build with
// -ffp-contract=off).  Comparisons that may meet a NaN are the quiet ones.

#include "velmar_subrl.h"

#include "../platform/velmar_platform.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<double>::is_iec559 &&
                  std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");
static_assert(FLT_EVAL_METHOD == 0,
              "expressions must be evaluated in their own type (no x87)");
static_assert(sizeof(velmar_complex) == 2 * sizeof(double),
              "a complex argument is two doubles");

// Largest x whose exponential is finite.
static constexpr double EXP_MAX_ARG = 0x1.62e42fefa39efp+9;  // 709.782712893384

// Largest x whose hyperbolic cosine is finite.
static constexpr double COSH_MAX_ARG = 0x1.633ce8fb9f87dp+9;  // 710.4758600739439

// pi in three pieces for the reduction.  DP1 is the double nearest pi; the
// sum DP1 + DP2 + DP3 falls short of pi by about 1.2229800505636490e-16.
static constexpr double DP1 = 0x1.921fb54442d18p+1;     // 3.141592653589793
static constexpr double DP2 = 0x1.898cc51701b84p-63;    // 1.6667485837041758e-19
static constexpr double DP3 = 0x1.48127044533e6p-129;   // 1.883041077660785e-39

// A term is negligible once its quotient by the sum is at most this.
static constexpr double SERIES_EPS = 0x1.df1e193d51e95p-127;  // 1.1e-38

// 2^63: the magnitude from which a value no longer fits an int64_t.
static constexpr double TWO63 = 0x1p+63;  // 9223372036854775808

// 172! is the first factorial beyond binary64: pass 43 reaches it.
static constexpr int MAX_PASSES = 43;

// cosh x and sinh x.  For |x| <= 0.5 the platform's cosh and sinh; above,
// one exponential e and ei = 0.5/e give (e^x -+ e^-x)/2 as fma(e, 0.5, -+ei),
// sinh stored first.  Beyond 709.78 e^x overflows while cosh and sinh do
// not until 710.4759: there both are (h*0.5)*h with h = e^(x/2).  A NaN
// fails the first test and goes through the exponential.
extern "C" void _cchshl(double x, double *c, double *s)
{
    if (std::islessequal(std::fabs(x), 0.5)) {
        *c = _coshl(x);
        *s = _sinhl(x);
    } else if (std::isgreater(x, EXP_MAX_ARG) && std::isfinite(x)) {
        double h = _expl(x * 0.5);
        double e = (h * 0.5) * h;
        *s = e;
        *c = e;
    } else {
        double e = _expl(x);
        double ei = 0.5 / e;
        *s = std::fma(e, 0.5, -ei);
        *c = std::fma(e, 0.5, ei);
    }
}

// x - t*pi with t = x/DP1 rounded by adding or subtracting 0.5 and
// truncating, taken away as ((x - t*DP1) - t*DP2) - t*DP3 in three fused
// steps.  Only a quotient of magnitude below 2^63 is converted; a larger
// finite one is already a whole number and is the multiple as it stands,
// and a NaN or infinite one gets the multiple 0, so NaN and +-inf come
// back unchanged and no invalid flag is raised.
extern "C" double _redupil(double x)
{
    double t = x / DP1;
    if (std::isgreaterequal(t, 0.0))
        t = t + 0.5;
    else
        t = t - 0.5;
    if (std::isless(std::fabs(t), TWO63))
        t = static_cast<double>(static_cast<std::int64_t>(t));
    else if (!std::isfinite(t))
        t = 0.0;
    return std::fma(-t, DP3, std::fma(-t, DP2, std::fma(-t, DP1, x)));
}

// The power series of cosh(2|Im z|) - cos r, r = _redupil(2|Re z|): with
// X = r^2 and Y = (2 Im z)^2 the sum over k >= 1 of (Y^k - (-1)^k X^k)/(2k)!,
// two terms a pass, powers and factorial as running products.  The loop
// goes on while either term of the pass is above SERIES_EPS times the sum
// (a NaN quotient ends it, an infinite one does not).  172! overflows in
// pass 43: that term is not added and the loop ends there.  A sum that
// overflows with Im z finite means cosh(2 Im z) dwarfs cos r, and that is
// the result; beyond COSH_MAX_ARG it is +inf, returned without a call.
extern "C" double _ctansl(velmar_complex z)
{
    double x = std::fabs(z.real() + z.real());
    double y = std::fabs(z.imag() + z.imag());
    x = _redupil(x);
    x = x * x;
    y = y * y;

    double x2 = 1.0;
    double y2 = 1.0;
    double f = 1.0;
    double rn = 0.0;
    double d = 0.0;
    for (int pass = 1;; ++pass) {
        rn = rn + 1.0;
        f = f * rn;
        rn = rn + 1.0;
        f = f * rn;
        x2 = x2 * x;
        y2 = y2 * y;
        double t = (y2 + x2) / f;
        d = d + t;
        bool more1 = std::isgreater(std::fabs(t / d), SERIES_EPS);

        rn = rn + 1.0;
        f = f * rn;
        rn = rn + 1.0;
        f = f * rn;
        x2 = x2 * x;
        y2 = y2 * y;
        if (std::isinf(f))
            break;
        t = (y2 - x2) / f;
        d = d + t;
        bool more2 = std::isgreater(std::fabs(t / d), SERIES_EPS);
        if (!(more1 || more2) || pass == MAX_PASSES)
            break;
    }

    if (std::isinf(d) && !std::signbit(d) && std::isfinite(z.imag())) {
        y = std::fabs(z.imag() + z.imag());
        if (std::islessequal(y, COSH_MAX_ARG))
            return _coshl(y);
    }
    return d;
}
