// SPDX-License-Identifier: MIT
// The long check of the nine complex functions against MPC (make cc-check):
// N seeded arguments per function, spread over the boxes of
// complex_boxes.h (the random box |X|, |Y| <= 10 and the hard regions),
// each in one rounding mode in turn (or in round-to-nearest only with
// --nearest), on all cores.  Reports per function and box the number of
// components, the largest error in ulps with its argument, and the share
// of correctly rounded components; fails if a component is 1 ulp or more
// off.
//
//   cc_check [N] [threads] [seed] [--nearest] [--fn NAME] [--box NAME]

#include "complex_boxes.h"
#include "complex_oracle.h"

#include <atomic>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace velmar_cx;

namespace {

// Worker threads divide the argument indices among themselves by stride, and each fills a private
// table of statistics by function and box. For each index and selected function a worker draws an
// argument, asks the oracle for the exact value, calls the function under the chosen rounding mode
// and scores the real and imaginary parts separately. Before it ends it merges its table into the
// shared totals under a mutex. The main thread joins them all before it reads the totals, prints
// the report and sets the exit status.
const int MODES[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
// Parallel to MODES: one index serves both arrays. Entry 0 must stay round-to-nearest, because
// --nearest selects index 0.
const char *const MODE_NAMES[4] = {"nearest", "upward", "downward", "towardzero"};

// Tally of one function and box. wx, wy and wmode belong to max_err and must change together with
// it; on a tie the earlier argument stays.
struct Stat {
    unsigned long n = 0, cr = 0, bad = 0;
    double max_err = 0;
    double wx = 0, wy = 0;
    int wmode = 0;
    void merge(const Stat &o)
    {
        n += o.n;
        cr += o.cr;
        bad += o.bad;
        if (o.max_err > max_err) {
            max_err = o.max_err;
            wx = o.wx;
            wy = o.wy;
            wmode = o.wmode;
        }
    }
};

}  // namespace

int main(int argc, char **argv)
{
    unsigned long n = 10000000;
    unsigned threads = std::thread::hardware_concurrency();
    std::uint64_t seed = 1;
    bool nearest = false;
    // -1 selects every function or every box.
    int only_fn = -1, only_box = -1;
    int pos = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--nearest")) {
            nearest = true;
        } else if (!std::strcmp(argv[i], "--fn") && i + 1 < argc) {
            ++i;
            for (int f = 0; f < FN_COUNT; ++f)
                if (!std::strcmp(argv[i], FN_NAMES[f]))
                    only_fn = f;
        } else if (!std::strcmp(argv[i], "--box") && i + 1 < argc) {
            ++i;
            for (int b = 0; b < BOX_COUNT; ++b)
                if (!std::strcmp(argv[i], BOX_NAMES[b]))
                    only_box = b;
        } else if (pos == 0) {
            // Positional values are taken in order and options may stand between them: "1000
            // --nearest 4 7" gives n = 1000, 4 threads and seed 7.
            n = std::strtoul(argv[i], nullptr, 10), ++pos;
        } else if (pos == 1) {
            threads = unsigned(std::strtoul(argv[i], nullptr, 10)), ++pos;
        } else {
            seed = std::strtoull(argv[i], nullptr, 10), ++pos;
        }
    }
    // hardware_concurrency() may return 0 when the count is unknown; with 0 no worker would start.
    if (threads == 0)
        threads = 1;
    static Stat total[FN_COUNT][BOX_COUNT];
    std::mutex lock;
    std::atomic<unsigned long> done{0};
    auto work = [&](unsigned t) {
        // One table per thread, so the counters need no lock until the merge.
        static thread_local Stat st[FN_COUNT][BOX_COUNT];
        mpfr_t re, im;
        mpfr_init2(re, 2 * ORACLE_BITS);
        mpfr_init2(im, 2 * ORACLE_BITS);
        // With 4 threads, thread 1 takes 1, 5, 9 and so on, so no index is done twice.
        for (unsigned long i = t; i < n; i += threads) {
            for (int f = 0; f < FN_COUNT; ++f) {
                if (only_fn >= 0 && f != only_fn)
                    continue;
                // The generator's state depends on seed, i and f alone, so the thread count does
                // not change the arguments drawn. The step of 16 leaves room for the nine function
                // numbers, which keeps neighbouring indices from sharing a state.
                velmar_random::SplitMix64 r{seed * 0x9E3779B97F4A7C15u + i * 16 + unsigned(f)};
                Box b = only_box >= 0 ? Box(only_box) : Box(i % BOX_COUNT);
                Arg a = box_arg(b, r);
                double x = a.x, y = a.y;
                // Multiplies the argument by -i, so a = (3, 0.5) becomes (0.5, -3). As sin z = -i
                // sinh(iz), the trigonometric functions then meet the boxes turned by a quarter.
                if (is_trig(Fn(f))) {
                    x = a.y;
                    y = -a.x;
                }
                if ((f == CCOT || f == CCOTH) && x == 0.0 && y == 0.0)
                    continue;  // the pole, a special value (tests/complex_test.cpp)
                // The mode advances only after a full round of the boxes. Taking i % 4 instead
                // could tie a box to some of the modes if BOX_COUNT were even.
                int m = nearest ? 0 : int((i / BOX_COUNT) % 4);
                exact(Fn(f), x, y, re, im, !nearest);
                // The mode is changed for this thread alone and only around the call, so the
                // oracle before it and the scoring after it run in round-to-nearest.
                std::fesetround(MODES[m]);
                velmar_complex w = FN_PTRS[f](velmar_complex(x, y));
                std::fesetround(FE_TONEAREST);
                Stat &s = st[f][b];
                const double got[2] = {w.real(), w.imag()};
                const mpfr_t *ex[2] = {&re, &im};
                for (int c = 0; c < 2; ++c) {
                    double err = ulp_error(got[c], *ex[c], MODES[m]);
                    double cr = rounded(*ex[c], MODES[m]);
                    ++s.n;
                    // == ignores the sign of a zero, so -0 counts as correct where +0 is expected.
                    if (got[c] == cr || (mpfr_zero_p(*ex[c]) && got[c] == 0.0))
                        ++s.cr;
                    if (!within_one_ulp(got[c], *ex[c], MODES[m], err)) {
                        ++s.bad;
                        // The limit of three holds for each thread, function and box, since s is
                        // this thread's own tally.
                        if (s.bad <= 3) {
                            std::lock_guard<std::mutex> g(lock);
                            std::fprintf(stderr, "%s(%a, %a) %s %s: got %a, err %g ulp\n",
                                         FN_NAMES[f], x, y, MODE_NAMES[m], c ? "im" : "re",
                                         got[c], err);
                        }
                    }
                    if (err > s.max_err) {
                        s.max_err = err;
                        s.wx = x;
                        s.wy = y;
                        s.wmode = m;
                    }
                }
            }
            // The atomic increment gives each finished index its own count, so only one thread
            // reports each million.
            unsigned long d = ++done;
            if (d % 1000000 == 0)
                std::fprintf(stderr, "%lu of %lu\n", d, n);
        }
        mpfr_clear(re);
        mpfr_clear(im);
        // The same mutex guards the error messages; here it is held for the whole merge.
        std::lock_guard<std::mutex> g(lock);
        for (int f = 0; f < FN_COUNT; ++f)
            for (int b = 0; b < BOX_COUNT; ++b)
                total[f][b].merge(st[f][b]);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work, t);
    for (auto &p : pool)
        p.join();
    unsigned long bad = 0;
    std::printf("%-6s %-11s %12s %10s %12s  %s\n", "fn", "box", "components", "max ulp",
                "CR share", "worst argument (mode)");
    for (int f = 0; f < FN_COUNT; ++f) {
        Stat all;
        for (int b = 0; b < BOX_COUNT; ++b) {
            const Stat &s = total[f][b];
            // Boxes left out by --box or --fn have no components; skipping them also avoids 0/0 in
            // the share.
            if (s.n == 0)
                continue;
            all.merge(s);
            std::printf("%-6s %-11s %12lu %10.4f %11.6f%%  %a %a (%s)\n", FN_NAMES[f],
                        BOX_NAMES[b], s.n, s.max_err, 100.0 * double(s.cr) / double(s.n), s.wx,
                        s.wy, MODE_NAMES[s.wmode]);
        }
        if (all.n)
            std::printf("%-6s %-11s %12lu %10.4f %11.6f%%  %a %a (%s)\n", FN_NAMES[f], "all",
                        all.n, all.max_err, 100.0 * double(all.cr) / double(all.n), all.wx,
                        all.wy, MODE_NAMES[all.wmode]);
        bad += all.bad;
    }
    std::printf("%s: %lu components at or above 1 ulp\n", bad ? "FAILED" : "passed", bad);
    return bad != 0;
}
