// SPDX-License-Identifier: MIT
// The long check of _expl, _coshl and _sinhl (make cr-check): N seeded
// arguments (default 10^9), every other one uniform over the whole range
// and the rest log-uniform, each argument checked for all three functions
// against MPFR in one of the four rounding modes in turn, on all cores,
// with progress on stderr.  It is built with the platform source itself,
// compiled to count the calls of the middle and accurate paths, and reports the
// misrounded results (the run fails on any) and how often each function
// failed its fast path and took its accurate path, for each of the two distributions.
//
//   cr_check [N] [threads] [seed]

#include "velmar_oracle.h"

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern "C" double _expl(double);
extern "C" double _coshl(double);
extern "C" double _sinhl(double);
extern thread_local unsigned long velmar_accurate_calls;
extern thread_local unsigned long velmar_middle_calls;

namespace {

using velmar_oracle::Fn;

const int MODES[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
const char *const MODE_NAMES[4] = {"nearest", "upward", "downward", "towardzero"};
const char *const FN_NAMES[3] = {"exp", "cosh", "sinh"};

std::uint64_t mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// Argument i: even i uniform over [-711, 711] (exp's whole range and
// beyond), odd i log-uniform (binary exponent -1074..9, random significand
// and sign), folded into [-711, 711].
double argument(std::uint64_t seed, std::uint64_t i)
{
    std::uint64_t a = mix(seed ^ mix(i)), b = mix(a);
    double u = static_cast<double>(a >> 11) * 0x1p-53;
    if (i % 2 == 0)
        return -711.0 + 1422.0 * u;
    int e = -1074 + static_cast<int>(b % 1084);
    double x = std::ldexp(1.0 + u, e);
    if (x > 711.0)
        x = std::fmod(x, 711.0);
    return (b >> 63) ? -x : x;
}

struct Tally {
    std::uint64_t checks = 0, bad = 0;
    std::uint64_t calls[3][2] = {}, accurate[3][2] = {}, middle[3][2] = {};
};

std::mutex report_lock;

void run(std::uint64_t seed, std::uint64_t begin, std::uint64_t end, Tally &t,
         std::atomic<std::uint64_t> &done)
{
    double (*const fns[3])(double) = {_expl, _coshl, _sinhl};
    const Fn kinds[3] = {Fn::exp, Fn::cosh, Fn::sinh};
    for (std::uint64_t i = begin; i < end; ++i) {
        double x = argument(seed, i);
        int m = static_cast<int>((i / 2) % 4);
        for (int f = 0; f < 3; ++f) {
            unsigned long before = velmar_accurate_calls, before_middle = velmar_middle_calls;
            std::fesetround(MODES[m]);
            volatile double v = x;
            double y = fns[f](v);
            std::fesetround(FE_TONEAREST);
            // e^x below -708.25 is subnormal or zero and always takes the
            // accurate path; the rate counts the rest.
            if (f != 0 || x >= -708.25) {
                t.calls[f][i % 2]++;
                t.accurate[f][i % 2] += velmar_accurate_calls - before;
                t.middle[f][i % 2] += velmar_middle_calls - before_middle;
            }
            double want = velmar_oracle::correctly_rounded(kinds[f], x, MODES[m]);
            t.checks++;
            if (std::memcmp(&y, &want, sizeof y) != 0 && !(std::isnan(y) && std::isnan(want))) {
                t.bad++;
                std::lock_guard<std::mutex> g(report_lock);
                std::printf("MISROUNDED %s(%a) %s: %a, correctly rounded %a\n", FN_NAMES[f], x,
                            MODE_NAMES[m], y, want);
            }
        }
        if ((i & 0xffff) == 0xffff)
            done += 0x10000;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    std::uint64_t n = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 1000000000u;
    unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
    std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 0) : 0xC0FFEE;
    if (threads == 0)
        threads = 1;
    std::vector<Tally> tallies(threads);
    std::vector<std::thread> pool;
    std::atomic<std::uint64_t> done{0};
    for (unsigned k = 0; k < threads; ++k)
        pool.emplace_back(run, seed, n * k / threads, n * (k + 1) / threads, std::ref(tallies[k]),
                          std::ref(done));
    std::uint64_t shown = 0;
    while (true) {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        std::uint64_t d = done.load();
        if (d * 100 / n != shown * 100 / n || d >= n) {
            std::fprintf(stderr, "cr-check: %llu of %llu arguments (%llu%%)\n",
                         (unsigned long long)d, (unsigned long long)n, (unsigned long long)(d * 100 / n));
            shown = d;
        }
        if (d + 0x10000ull * threads >= n)
            break;
    }
    for (std::thread &th : pool)
        th.join();
    Tally all;
    for (const Tally &t : tallies) {
        all.checks += t.checks;
        all.bad += t.bad;
        for (int f = 0; f < 3; ++f)
            for (int d = 0; d < 2; ++d) {
                all.calls[f][d] += t.calls[f][d];
                all.accurate[f][d] += t.accurate[f][d];
                all.middle[f][d] += t.middle[f][d];
            }
    }
    std::fprintf(stderr, "\n");
    std::printf("cr-check: %llu arguments, %llu checks (3 functions, modes in turn), %llu misrounded\n",
                (unsigned long long)n, (unsigned long long)all.checks, (unsigned long long)all.bad);
    auto rate = [](std::uint64_t k, std::uint64_t n) { return n ? double(k) / n : 0.0; };
    for (int f = 0; f < 3; ++f) {
        std::printf("  %-4s fast path failed: %.3g of uniform, %.3g of log-uniform arguments%s\n",
                    FN_NAMES[f], rate(all.middle[f][0], all.calls[f][0]),
                    rate(all.middle[f][1], all.calls[f][1]), f == 0 ? " (x >= -708.25)" : "");
        std::printf("  %-4s accurate path:    %.3g of uniform, %.3g of log-uniform arguments\n",
                    FN_NAMES[f], rate(all.accurate[f][0], all.calls[f][0]),
                    rate(all.accurate[f][1], all.calls[f][1]));
    }
    return all.bad != 0;
}
