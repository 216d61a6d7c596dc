// SPDX-License-Identifier: MIT
// The complex functions against the C library's (velmar_bench_complex,
// `make bench-complex`): ccos, csin, ctan, ccosh, csinh, ctanh and cexp
// beside the same function of the C library, ccot and ccoth beside its
// 1/ctan and 1/ctanh, on 1024 seeded arguments with |Re z|, |Im z| <= 10
// and on 1024 near the poles (tan, cot: Re z within 1e-3 of pi/2 + k pi,
// k pi, Im z below 1e-3; tanh and coth: the same with the parts swapped),
// each benchmark repeated, the summary the ratios of the medians in ns per
// call (processor time, steadier than wall time on a shared machine) and
// the goals.

#include <velmar/velmar_complex.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using cplx = std::complex<double>;

constexpr std::size_t N = 1024;

std::uint64_t state = 0x243F6A8885A308D3u;
double uniform(double lo, double hi)
{
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return lo + (hi - lo) * double(z >> 11) * 0x1p-53;
}

std::vector<cplx> box10()
{
    std::vector<cplx> v(N);
    for (cplx &z : v)
        z = cplx(uniform(-10, 10), uniform(-10, 10));
    return v;
}

// Near the poles of tan (odd: pi/2 + k pi) or cot (k pi, k != 0) for the
// trigonometric functions; swapped for the hyperbolic ones.
std::vector<cplx> near_poles(bool odd, bool swap)
{
    std::vector<cplx> v(N);
    for (cplx &z : v) {
        double k = std::floor(uniform(1, 4));
        double re = (k + (odd ? 0.5 : 0.0)) * M_PI + uniform(-1e-3, 1e-3);
        double im = uniform(-1e-3, 1e-3);
        z = swap ? cplx(im, re) : cplx(re, im);
    }
    return v;
}

const std::vector<cplx> BOX = box10();
const std::vector<cplx> TAN_POLES = near_poles(true, false), COT_POLES = near_poles(false, false),
                        TANH_POLES = near_poles(true, true), COTH_POLES = near_poles(false, true);

template <class F>
void run(benchmark::State &state, F f, const std::vector<cplx> *args)
{
    const std::vector<cplx> &a = *args;
    for (auto _ : state) {
        for (const cplx &z : a) {
            cplx w = f(z);
            benchmark::DoNotOptimize(w);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> median;  // ns per call
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                median[r.run_name.function_name] = r.GetAdjustedCPUTime() / double(N);
        ConsoleReporter::ReportRuns(runs);
    }
};

struct Row {
    const char *fn, *libc;
    cplx (*ours)(cplx);
    cplx (*theirs)(cplx);
    const std::vector<cplx> *poles;
    double goal;
};

cplx libc_ccos(cplx z) { return std::cos(z); }
cplx libc_csin(cplx z) { return std::sin(z); }
cplx libc_ctan(cplx z) { return std::tan(z); }
cplx libc_ccot(cplx z) { return 1.0 / std::tan(z); }
cplx libc_ccosh(cplx z) { return std::cosh(z); }
cplx libc_csinh(cplx z) { return std::sinh(z); }
cplx libc_ctanh(cplx z) { return std::tanh(z); }
cplx libc_ccoth(cplx z) { return 1.0 / std::tanh(z); }
cplx libc_cexp(cplx z) { return std::exp(z); }

const Row ROWS[] = {
    {"ccos", "ccos", velmar_ccos, libc_ccos, nullptr, 0.5},
    {"csin", "csin", velmar_csin, libc_csin, nullptr, 0.5},
    {"ctan", "ctan", velmar_ctan, libc_ctan, &TAN_POLES, 0.5},
    {"ccot", "1/ctan", velmar_ccot, libc_ccot, &COT_POLES, 0.5},
    {"ccosh", "ccosh", velmar_ccosh, libc_ccosh, nullptr, 0.5},
    {"csinh", "csinh", velmar_csinh, libc_csinh, nullptr, 0.5},
    {"ctanh", "ctanh", velmar_ctanh, libc_ctanh, &TANH_POLES, 0.5},
    {"ccoth", "1/ctanh", velmar_ccoth, libc_ccoth, &COTH_POLES, 0.5},
    {"cexp", "cexp", velmar_cexp, libc_cexp, nullptr, 0.6},
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    for (const Row &r : ROWS) {
        const std::pair<const char *, const std::vector<cplx> *> sets[] = {{"box10", &BOX},
                                                                           {"poles", r.poles}};
        for (const auto &[set, args] : sets) {
            if (!args)
                continue;
            benchmark::RegisterBenchmark((std::string(r.fn) + "/" + set).c_str(), run<cplx (*)(cplx)>,
                                         r.ours, args)
                ->Repetitions(5);
            benchmark::RegisterBenchmark((std::string("libc ") + r.libc + "/" + set).c_str(),
                                         run<cplx (*)(cplx)>, r.theirs, args)
                ->Repetitions(5);
        }
    }
    MedianReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nMedians in ns per call and their ratios (ours / the C library's):\n"
                "  %-28s %8s %8s  %6s  %s\n",
                "", "ours", "libc", "ratio", "goal");
    for (const Row &r : ROWS) {
        for (const char *set : {"box10", "poles"}) {
            auto a = rep.median.find(std::string(r.fn) + "/" + set);
            auto b = rep.median.find(std::string("libc ") + r.libc + "/" + set);
            if (a == rep.median.end() || b == rep.median.end())
                continue;
            double ratio = a->second / b->second;
            std::string what = std::string(r.fn) + " / " + r.libc + ", " +
                               (std::string(set) == "box10" ? "|Re|,|Im| <= 10" : "near poles");
            std::printf("  %-28s %8.2f %8.2f  %6.3f  <= %4.2f  %s\n", what.c_str(), a->second,
                        b->second, ratio, r.goal, ratio <= r.goal ? "met" : "MISSED");
        }
    }
    return 0;
}
