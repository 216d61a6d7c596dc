// SPDX-License-Identifier: MIT
// Benchmarks of the three kernels beside the platform functions a caller
// would use instead, all in one run.  Each benchmark applies one function
// to a fixed table of arguments and stores every result, so the time is
// that of independent calls.  At the end the medians over the repetitions
// are set against each other: the summary, ours / theirs, is all that is
// printed unless --verbose asks for the benchmark library's lines too
// (after the summary); --goals adds the developers' target for each ratio.

#include "bench_vector.h"
#include "internal/velmar_internal.h"
#include <velmar/velmar_subrl.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t N = 1024;
constexpr double PI = 3.141592653589793;

// Arrays of this many elements for the batch kernels, and the functions
// they are set against.
constexpr std::size_t BIG = 1000000;

// N (or n) arguments drawn uniformly from [lo, hi], each negated with
// probability one half when both_signs is set; the same every run.
std::vector<double> table(double lo, double hi, bool both_signs, unsigned seed, std::size_t n = N)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::bernoulli_distribution neg(0.5);
    std::vector<double> v(n);
    for (double &x : v) {
        x = u(gen);
        if (both_signs && neg(gen))
            x = -x;
    }
    return v;
}

const std::vector<double> RED = table(0.0, 100.0, false, 3);
const std::vector<double> SMALL_RE = table(0.0, 0.3, true, 4);
const std::vector<double> SMALL_IM = table(0.0, 0.3, true, 5);
const std::vector<double> NEAR_RE = table(PI / 2 - 1e-3, PI / 2 + 1e-3, false, 6);
const std::vector<double> NEAR_IM = table(0.0, 1e-3, true, 7);

// The rows of the exponential and hyperbolic functions and of _cchshl run
// over 4096 arguments each: enough that the branch predictor cannot learn
// which path each argument takes.
constexpr std::size_t NP = 4096;
const std::vector<double> P_SMALL = table(0.0, 0.5, true, 11, NP);
const std::vector<double> P_MID = table(0.5, 20.0, true, 12, NP);
const std::vector<double> P_WIDE = table(0.0, 700.0, true, 13, NP);

std::vector<double> out1(NP), out2(NP);

void bench_cchshl(benchmark::State &state, const std::vector<double> &x)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i)
            _cchshl(x[i], &out1[i], &out2[i]);
        benchmark::ClobberMemory();
    }
}

void bench_cosh_sinh(benchmark::State &state, const std::vector<double> &x)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            out1[i] = std::cosh(x[i]);
            out2[i] = std::sinh(x[i]);
        }
        benchmark::ClobberMemory();
    }
}

void bench_exp(benchmark::State &state, const std::vector<double> &x)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i)
            out1[i] = std::exp(x[i]);
        benchmark::ClobberMemory();
    }
}

// One function of one argument, a direct call each (F names it).
template <double F(double)>
void bench_unary(benchmark::State &state, const std::vector<double> &x)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < x.size(); ++i)
            out1[i] = F(x[i]);
        benchmark::ClobberMemory();
    }
}

// The latency: each argument waits for the previous result (added times
// zero, which leaves the argument as it is for a finite result).
template <double F(double)>
void bench_unary_latency(benchmark::State &state, const std::vector<double> &x)
{
    for (auto _ : state) {
        double y = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i)
            y = F(x[i] + y * 0.0);
        out1[0] = y;
        benchmark::ClobberMemory();
    }
}

// The same for _cchshl, on its cosh result (which goes through memory).
void bench_cchshl_latency(benchmark::State &state, const std::vector<double> &x)
{
    for (auto _ : state) {
        double c = 0.0, s = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i)
            _cchshl(x[i] + c * 0.0, &c, &s);
        out1[0] = c;
        out2[0] = s;
        benchmark::ClobberMemory();
    }
}

double libc_exp(double x) { return std::exp(x); }
double libc_cosh(double x) { return std::cosh(x); }
double libc_sinh(double x) { return std::sinh(x); }

void bench_redupil(benchmark::State &state, const std::vector<double> &x)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < N; ++i)
            out1[i] = _redupil(x[i]);
        benchmark::ClobberMemory();
    }
}

void bench_remainder(benchmark::State &state, const std::vector<double> &x)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < N; ++i)
            out1[i] = std::remainder(x[i], PI);
        benchmark::ClobberMemory();
    }
}

void bench_ctansl(benchmark::State &state, const std::vector<double> &re,
                  const std::vector<double> &im)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < N; ++i)
            out1[i] = _ctansl(velmar_complex(re[i], im[i]));
        benchmark::ClobberMemory();
    }
}

// The direct formula cosh(2y) - cos(2x), or cosh(2y) + cos(2x) with plus.
void bench_direct(benchmark::State &state, const std::vector<double> &re,
                  const std::vector<double> &im, bool plus)
{
    for (auto _ : state) {
        for (std::size_t i = 0; i < N; ++i) {
            double c = std::cos(2.0 * re[i]);
            out1[i] = std::cosh(2.0 * im[i]) + (plus ? c : -c);
        }
        benchmark::ClobberMemory();
    }
}

// One argument over and over: z = 30i takes 43 passes of the series loop,
// z = 5i takes 20; their difference over 23 is the cost of a pass.
void bench_ctansl_fixed(benchmark::State &state, double re, double im)
{
    const std::vector<double> r(N, re), m(N, im);
    bench_ctansl(state, r, m);
}

// ---- The batch kernels --------------------------------------------------
//
// Each on its arrays of N and of BIG elements through one path, beside the
// same functions as above applied to the same arrays; times are per element.

struct Args {
    std::vector<double> hyp, red, small_re, small_im, near_re, near_im;
    std::vector<velmar_complex> small_z, near_z;
};

Args args(std::size_t n)
{
    Args a;
    a.hyp = table(0.5, 20.0, true, 1, n);
    a.red = table(0.0, 100.0, false, 3, n);
    a.small_re = table(0.0, 0.3, true, 4, n);
    a.small_im = table(0.0, 0.3, true, 5, n);
    a.near_re = table(PI / 2 - 1e-3, PI / 2 + 1e-3, false, 6, n);
    a.near_im = table(0.0, 1e-3, true, 7, n);
    for (std::size_t i = 0; i < n; ++i) {
        a.small_z.emplace_back(a.small_re[i], a.small_im[i]);
        a.near_z.emplace_back(a.near_re[i], a.near_im[i]);
    }
    return a;
}

// Elements per benchmark, by name, for the times per element.
std::map<std::string, double> ELEMENTS;

template <typename F>
void run_n(benchmark::State &state, std::size_t n, F f)
{
    std::vector<double> a(n), b(n);
    for (auto _ : state) {
        f(a.data(), b.data());
        benchmark::ClobberMemory();
    }
}

void register_batch(const std::string &size_name, const Args &a)
{
    std::size_t n = a.hyp.size();
    auto reg = [&](const std::string &name, auto f) {
        ELEMENTS[name + "/" + size_name] = static_cast<double>(n);
        benchmark::RegisterBenchmark((name + "/" + size_name).c_str(),
                                     [f, n](benchmark::State &st) { run_n(st, n, f); });
    };
    const Args *p = &a;
    reg("exp", [p, n](double *o, double *) {
        for (std::size_t i = 0; i < n; ++i)
            o[i] = std::exp(p->hyp[i]);
    });
    reg("remainder", [p, n](double *o, double *) {
        for (std::size_t i = 0; i < n; ++i)
            o[i] = std::remainder(p->red[i], PI);
    });
    reg("direct small", [p, n](double *o, double *) {
        for (std::size_t i = 0; i < n; ++i)
            o[i] = std::cosh(2.0 * p->small_im[i]) - std::cos(2.0 * p->small_re[i]);
    });
    reg("direct near", [p, n](double *o, double *) {
        for (std::size_t i = 0; i < n; ++i)
            o[i] = std::cosh(2.0 * p->near_im[i]) + std::cos(2.0 * p->near_re[i]);
    });
    reg("ctansl small", [p, n](double *o, double *) {
        for (std::size_t i = 0; i < n; ++i)
            o[i] = _ctansl(p->small_z[i]);
    });
    reg("ctansl near", [p, n](double *o, double *) {
        for (std::size_t i = 0; i < n; ++i)
            o[i] = _ctansl(p->near_z[i]);
    });
    std::size_t count;
    const velmar_batch_path *paths = velmar_batch_paths(&count);
    for (std::size_t k = 0; k < count; ++k) {
        const velmar_batch_path path = paths[k];
        if (!path.available())
            continue;
        std::string tag = std::string("[") + path.name + "]";
        reg("cchshl_n" + tag, [p, n, path](double *o, double *o2) { path.cchshl_n(n, p->hyp.data(), o, o2); });
        reg("redupil_n" + tag, [p, n, path](double *o, double *) { path.redupil_n(n, p->red.data(), o); });
        reg("ctansl_n small" + tag, [p, n, path](double *o, double *) { path.ctansl_n(n, p->small_z.data(), o); });
        reg("ctansl_n near" + tag, [p, n, path](double *o, double *) { path.ctansl_n(n, p->near_z.data(), o); });
    }
}

// Whether the summary shows the goals (--goals).
bool show_goals = false;

// Collects the median of every benchmark; the console lines go to the
// stream set with SetOutputStream.  When `progress`, a count of the
// benchmarks done on stderr.
class MedianReporter : public benchmark::ConsoleReporter {
    static double elements(const std::string &name)
    {
        auto it = ELEMENTS.find(name);
        return it == ELEMENTS.end() ? static_cast<double>(N) : it->second;
    }

public:
    explicit MedianReporter(OutputOptions opts) : ConsoleReporter(opts) {}

    std::map<std::string, double> median;
    bool progress = false;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median[r.run_name.function_name] =
                    r.GetAdjustedRealTime() / elements(r.run_name.function_name);
        ConsoleReporter::ReportRuns(runs);
        if (progress)
            std::fprintf(stderr, "\rvelmar bench: %zu benchmarks measured\033[K", median.size());
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (progress)
            std::fprintf(stderr, "\r\033[K");
    }
};

// Whether the console table gets colour codes: --benchmark_color=true or
// false as given, and for auto (the default) only when stdout is a
// terminal that is not "dumb".  The library applies the flag to its own
// console reporter, not to one handed to it, so it is read here.
bool color_wanted(int argc, char **argv)
{
    constexpr std::string_view flag = "--benchmark_color=";
    std::string_view value = "auto";
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a.substr(0, flag.size()) == flag)
            value = a.substr(flag.size());
    }
    if (value != "auto")
        return value == "true" || value == "yes" || value == "1";
    const char *term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' &&
           std::strcmp(term, "dumb") != 0;
}

// One line of the summary: our median against theirs, with the ratio
// ours / theirs and, with --goals, the goal when there is one (goal <= 0:
// none).
struct RatioLine {
    const char *what, *num, *den;
    double goal;
};

// The median of a benchmark that ran, into *v.
bool median_of(const MedianReporter &rep, const char *name, double *v)
{
    auto it = rep.median.find(name);
    if (it == rep.median.end())
        return false;
    *v = it->second;
    return true;
}

// A line whose two benchmarks both ran shows their ratio, one of which the
// filter kept only one shows that median alone.
void print_line(const MedianReporter &rep, const RatioLine &l)
{
    double a = 0, b = 0;
    bool has_a = median_of(rep, l.num, &a), has_b = median_of(rep, l.den, &b);
    if (has_a && has_b) {
        double r = a / b;
        std::printf("  %-52s %6.2f %6.2f  %6.3f", l.what, a, b, r);
        if (show_goals && l.goal > 0)
            std::printf("  <= %4.2f  %s", l.goal, r <= l.goal ? "met" : "MISSED");
        std::printf("\n");
    } else if (has_a || has_b) {
        char av[32] = "-", bv[32] = "-";
        if (has_a)
            std::snprintf(av, sizeof av, "%.2f", a);
        if (has_b)
            std::snprintf(bv, sizeof bv, "%.2f", b);
        std::printf("  %-52s %6s %6s  (only %s ran)\n", l.what, av, bv, has_a ? l.num : l.den);
    }
}

// The summary of the medians that were measured: a line whose two
// benchmarks both ran shows their ratio, one of which the filter kept only
// one shows that median alone.
void print_summary(const MedianReporter &rep)
{
    const RatioLine lines[] = {
        {"_expl / libc exp, |x| <= 0.5", "_expl/|x|<=0.5", "libc exp/|x|<=0.5", 1.0},
        {"_expl / libc exp, 0.5 < |x| <= 20", "_expl/0.5<|x|<=20", "libc exp/0.5<|x|<=20", 1.0},
        {"_expl / libc exp, |x| <= 700", "_expl/|x|<=700", "libc exp/|x|<=700", 0.84},
        {"_coshl / libc cosh, |x| <= 0.5", "_coshl/|x|<=0.5", "libc cosh/|x|<=0.5", 0.78},
        {"_coshl / libc cosh, 0.5 < |x| <= 20", "_coshl/0.5<|x|<=20", "libc cosh/0.5<|x|<=20", 1.0},
        {"_sinhl / libc sinh, |x| <= 0.5", "_sinhl/|x|<=0.5", "libc sinh/|x|<=0.5", 0.64},
        {"_sinhl / libc sinh, 0.5 < |x| <= 20", "_sinhl/0.5<|x|<=20", "libc sinh/0.5<|x|<=20", 0.58},
        {"cchshl / libc exp, 0.5 < |x| <= 20", "cchshl/0.5<|x|<=20", "exp/0.5<|x|<=20", 1.25},
        {"cchshl / (libc cosh + sinh), 0.5 < |x| <= 20", "cchshl/0.5<|x|<=20",
         "cosh+sinh/0.5<|x|<=20", 0.35},
        {"cchshl / (libc cosh + sinh), |x| <= 0.5", "cchshl/|x|<=0.5", "cosh+sinh/|x|<=0.5", 0},
        {"latency: _expl / libc exp, |x| <= 0.5", "lat _expl/|x|<=0.5", "lat libc exp/|x|<=0.5", 0},
        {"latency: _expl / libc exp, 0.5 < |x| <= 20", "lat _expl/0.5<|x|<=20",
         "lat libc exp/0.5<|x|<=20", 0},
        {"latency: _expl / libc exp, |x| <= 700", "lat _expl/|x|<=700", "lat libc exp/|x|<=700", 0},
        {"latency: _coshl / libc cosh, |x| <= 0.5", "lat _coshl/|x|<=0.5", "lat libc cosh/|x|<=0.5", 0},
        {"latency: _coshl / libc cosh, 0.5 < |x| <= 20", "lat _coshl/0.5<|x|<=20",
         "lat libc cosh/0.5<|x|<=20", 0},
        {"latency: _sinhl / libc sinh, |x| <= 0.5", "lat _sinhl/|x|<=0.5", "lat libc sinh/|x|<=0.5", 0},
        {"latency: _sinhl / libc sinh, 0.5 < |x| <= 20", "lat _sinhl/0.5<|x|<=20",
         "lat libc sinh/0.5<|x|<=20", 0},
        {"latency: cchshl / libc exp, 0.5 < |x| <= 20", "lat cchshl/0.5<|x|<=20",
         "lat libc exp/0.5<|x|<=20", 0},
        {"redupil / remainder(x, pi), 0 <= x <= 100", "redupil/0<=x<=100",
         "remainder(x,pi)/0<=x<=100", 0.32},
        {"ctansl / (cosh 2y - cos 2x), |Re z|,|Im z| <= 0.3", "ctansl/|z|<=0.3",
         "cosh(2y)-cos(2x)/|z|<=0.3", 2.6},
        {"ctansl / (cosh 2y + cos 2x), z within 1e-3 of pi/2", "ctansl/near pi/2",
         "cosh(2y)+cos(2x)/near pi/2", 1.5},
    };
    if (rep.median.empty()) {
        std::printf("\nNo benchmark ran, so no summary.\n");
        return;
    }
    std::printf("Medians in ns per call, ours beside theirs (the function a caller would\n"
                "use instead); ratio = ours / theirs, lower is better, below 1 ours is faster:\n"
                "  %-52s %6s %6s  %6s%s\n",
                "", "ours", "theirs", "ratio", show_goals ? "  goal" : "");
    auto ns = [&rep](const char *name, double *v) { return median_of(rep, name, v); };
    for (const RatioLine &l : lines)
        print_line(rep, l);
    double p43 = 0, p20 = 0;
    if (ns("ctansl/30i (43 passes)", &p43) && ns("ctansl/5i (20 passes)", &p20))
        std::printf("  %-52s %6.2f ns\n", "ctansl, one pass of the loop", (p43 - p20) / 23);
}

// The batch kernels on each path, per element, on both sizes of array.
void print_batch_summary(const MedianReporter &rep)
{
    std::size_t count;
    const velmar_batch_path *paths = velmar_batch_paths(&count);
    for (const char *size : {"1024", "1e6"}) {
        std::printf("\nBatch kernels on arrays of %s elements, ns per element; ratio = ours / theirs,\n"
                    "lower is better:\n"
                    "  %-52s %6s %6s  %6s%s\n",
                    size, "", "ours", "theirs", "ratio", show_goals ? "  goal" : "");
        for (std::size_t k = 0; k < count; ++k) {
            if (!paths[k].available())
                continue;
            const std::string p = std::string(paths[k].name), at = "[" + p + "]/" + size,
                              s = std::string("/") + size;
            const std::string names[][3] = {
                {p + ": ctansl_n / (cosh 2y - cos 2x), |z| <= 0.3", "ctansl_n small" + at, "direct small" + s},
                {p + ": ctansl_n / (cosh 2y + cos 2x), near pi/2", "ctansl_n near" + at, "direct near" + s},
                {p + ": ctansl_n / _ctansl, |z| <= 0.3", "ctansl_n small" + at, "ctansl small" + s},
                {p + ": ctansl_n / _ctansl, near pi/2", "ctansl_n near" + at, "ctansl near" + s},
                {p + ": redupil_n / remainder(x, pi), 0 <= x <= 100", "redupil_n" + at, "remainder" + s},
                {p + ": cchshl_n / exp, 0.5 < |x| <= 20", "cchshl_n" + at, "exp" + s},
            };
            // The goals are those of the vector paths; the scalar path is
            // a loop of scalar calls and has none.
            const double goals[] = {0.5, 0.3, 0.35, 0.35, 0.08, 1.15};
            const bool vector = p != "scalar";
            for (std::size_t i = 0; i < std::size(goals); ++i)
                print_line(rep, {names[i][0].c_str(), names[i][1].c_str(), names[i][2].c_str(),
                                 vector ? goals[i] : 0});
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    using benchmark::RegisterBenchmark;
    // The exponential and hyperbolic rows and _cchshl, on 4096 arguments
    // each: _expl, _coshl, _sinhl (ours unless the platform has its own or
    // the build forwards to the C library) beside the C library's, through
    // independent calls and through a chain of dependent ones ("lat").
    auto reg_p = [](const std::string &name, auto fn, const std::vector<double> &x) {
        ELEMENTS[name] = static_cast<double>(x.size());
        RegisterBenchmark(name.c_str(), fn, x);
    };
    const std::pair<const char *, const std::vector<double> *> ranges[] = {
        {"|x|<=0.5", &P_SMALL}, {"0.5<|x|<=20", &P_MID}, {"|x|<=700", &P_WIDE}};
    for (const auto &[range, x] : ranges) {
        const std::string r = range;
        reg_p("_expl/" + r, bench_unary<_expl>, *x);
        reg_p("libc exp/" + r, bench_unary<libc_exp>, *x);
        reg_p("lat _expl/" + r, bench_unary_latency<_expl>, *x);
        reg_p("lat libc exp/" + r, bench_unary_latency<libc_exp>, *x);
        if (x == &P_WIDE)
            continue;
        reg_p("_coshl/" + r, bench_unary<_coshl>, *x);
        reg_p("libc cosh/" + r, bench_unary<libc_cosh>, *x);
        reg_p("_sinhl/" + r, bench_unary<_sinhl>, *x);
        reg_p("libc sinh/" + r, bench_unary<libc_sinh>, *x);
        reg_p("lat _coshl/" + r, bench_unary_latency<_coshl>, *x);
        reg_p("lat libc cosh/" + r, bench_unary_latency<libc_cosh>, *x);
        reg_p("lat _sinhl/" + r, bench_unary_latency<_sinhl>, *x);
        reg_p("lat libc sinh/" + r, bench_unary_latency<libc_sinh>, *x);
        reg_p("cchshl/" + r, bench_cchshl, *x);
        reg_p("cosh+sinh/" + r, bench_cosh_sinh, *x);
        reg_p("exp/" + r, bench_exp, *x);
    }
    reg_p("lat cchshl/0.5<|x|<=20", bench_cchshl_latency, P_MID);
    RegisterBenchmark("redupil/0<=x<=100", bench_redupil, RED);
    RegisterBenchmark("remainder(x,pi)/0<=x<=100", bench_remainder, RED);
    RegisterBenchmark("ctansl/|z|<=0.3", bench_ctansl, SMALL_RE, SMALL_IM);
    RegisterBenchmark("cosh(2y)-cos(2x)/|z|<=0.3", bench_direct, SMALL_RE,
                      SMALL_IM, false);
    RegisterBenchmark("ctansl/near pi/2", bench_ctansl, NEAR_RE, NEAR_IM);
    RegisterBenchmark("cosh(2y)+cos(2x)/near pi/2", bench_direct, NEAR_RE,
                      NEAR_IM, true);
    RegisterBenchmark("ctansl/30i (43 passes)", bench_ctansl_fixed, 0.0, 30.0);
    RegisterBenchmark("ctansl/5i (20 passes)", bench_ctansl_fixed, 0.0, 5.0);
    const Args small = args(N), big = args(BIG);
    register_batch("1024", small);
    register_batch("1e6", big);
    velmar_bench_vector::register_all(ELEMENTS);

    // Our own options, taken out before the benchmark library reads the
    // rest: --verbose, --goals.
    bool verbose = false;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else if (i > 0 && std::strcmp(argv[i], "--goals") == 0)
            show_goals = true;
        else
            args.push_back(argv[i]);
    }
    // Defaults that the command line may override: repetitions in random
    // order, so that a drift of the clock spreads over all benchmarks.
    char rep[] = "--benchmark_repetitions=12";
    char mix[] = "--benchmark_enable_random_interleaving=true";
    char agg[] = "--benchmark_report_aggregates_only=true";
    char tim[] = "--benchmark_min_time=0.05";
    args.insert(args.begin() + 1, {rep, mix, agg, tim});
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;

    MedianReporter reporter(color_wanted(argc, argv)
                                ? benchmark::ConsoleReporter::OO_ColorTabular
                                : benchmark::ConsoleReporter::OO_Tabular);
    // The library's own lines (the machine, then one line per benchmark's
    // median, mean and spread) are kept, and shown after the summary with
    // --verbose.
    std::ostringstream raw;
    reporter.SetOutputStream(&raw);
    reporter.SetErrorStream(&raw);
    reporter.progress = isatty(STDERR_FILENO) == 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_summary(reporter);
    print_batch_summary(reporter);
    velmar_bench_vector::print_summary(reporter.median, show_goals);
    if (verbose)
        std::printf("\nThe benchmarks' own lines, per run over all arguments (%zu, or %zu for\n"
                    "exp, cosh, sinh and cchshl):\n%s", N, NP, raw.str().c_str());
    else
        std::printf("\nmake bench BENCH_ARGS=--verbose also shows every benchmark's lines.\n");
    return 0;
}
