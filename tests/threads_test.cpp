// SPDX-License-Identifier: MIT
// Many threads calling the kernels, the batch kernels and the complex
// functions at once on shared read-only arguments: every result must have
// the bits of the single-threaded one.
// Built with -fsanitize=thread (make matrix), this also shows any data race
// in the kernels or in the platform functions they call.

#include "double_bits.h"
#include <velmar/velmar_complex.h>
#include <velmar/velmar_subrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

using velmar_bits::same;

struct Results {
    std::vector<double> c, s, r, t, e, ch, sh;
    std::vector<double> cx;  // both parts of the nine complex functions per argument
};

velmar_complex (*const COMPLEX_FUNCTIONS[])(velmar_complex) = {
    velmar_ccos,  velmar_csin,  velmar_ctan,  velmar_ccot, velmar_ccosh,
    velmar_csinh, velmar_ctanh, velmar_ccoth, velmar_cexp};
constexpr std::size_t NCX = 2 * (sizeof COMPLEX_FUNCTIONS / sizeof COMPLEX_FUNCTIONS[0]);

// The complex functions at argument i into out.cx.
void evaluate_complex(const std::vector<double> &re, const std::vector<double> &im, std::size_t i,
                      Results &out)
{
    for (std::size_t f = 0; f < NCX / 2; ++f) {
        velmar_complex w = COMPLEX_FUNCTIONS[f](velmar_complex{re[i], im[i]});
        out.cx[NCX * i + 2 * f] = w.real();
        out.cx[NCX * i + 2 * f + 1] = w.imag();
    }
}

// All four results for every argument, starting at argument `first` so
// that the threads are at different arguments at any moment.
Results evaluate(const std::vector<double> &re, const std::vector<double> &im, std::size_t first)
{
    const std::size_t n = re.size();
    Results out{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
                std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
                std::vector<double>(n), std::vector<double>(NCX * n)};
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = (first + k) % n;
        _cchshl(re[i], &out.c[i], &out.s[i]);
        out.r[i] = _redupil(re[i]);
        out.t[i] = _ctansl(velmar_complex{re[i], im[i]});
        out.e[i] = _expl(re[i]);
        out.ch[i] = _coshl(re[i]);
        out.sh[i] = _sinhl(re[i]);
        evaluate_complex(re, im, i, out);
    }
    return out;
}

// The same through the batch kernels, over the whole arrays (the complex
// functions, which have none, from the last argument down).
Results evaluate_batch(const std::vector<double> &re, const std::vector<double> &im)
{
    const std::size_t n = re.size();
    Results out{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
                std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
                std::vector<double>(n), std::vector<double>(NCX * n)};
    std::vector<velmar_complex> z;
    for (std::size_t i = 0; i < n; ++i)
        z.emplace_back(re[i], im[i]);
    velmar_cchshl_n(n, re.data(), out.c.data(), out.s.data());
    velmar_redupil_n(n, re.data(), out.r.data());
    velmar_ctansl_n(n, z.data(), out.t.data());
    velmar_exp_n(n, re.data(), out.e.data());
    velmar_cosh_n(n, re.data(), out.ch.data());
    velmar_sinh_n(n, re.data(), out.sh.data());
    for (std::size_t i = n; i-- > 0;)
        evaluate_complex(re, im, i, out);
    return out;
}

TEST(Threads, ResultsMatchSingleThreaded)
{
    // Ordinary arguments, the large-imaginary range where the series runs
    // all its passes and falls back to cosh (and cosh overflows for the
    // complex functions), large reductions, and specials.
    std::mt19937_64 g(20261222);
    std::uniform_real_distribution<double> ordinary(-4.0, 4.0), imag(25.0, 400.0),
        exp_range(-720.0, 720.0), wide(-1e20, 1e20);
    std::vector<double> re, im;
    for (int i = 0; i < 2000; ++i) {
        re.push_back(ordinary(g));
        im.push_back(ordinary(g));
        re.push_back(exp_range(g));
        im.push_back(imag(g));
        re.push_back(wide(g));
        im.push_back(ordinary(g));
    }
    const double inf = INFINITY;
    for (double v : {0.0, -0.0, 0.5, inf, -inf, std::nan("")}) {
        re.push_back(v);
        im.push_back(v);
    }

    const Results want = evaluate(re, im, 0);

    const unsigned nthreads = 16;
    std::vector<Results> got(nthreads);
    std::atomic<unsigned> ready{0};
    std::vector<std::thread> threads;
    for (unsigned k = 0; k < nthreads; ++k) {
        threads.emplace_back([&, k] {
            // Start together, so that the calls overlap.
            ready.fetch_add(1);
            while (ready.load() < nthreads)
                std::this_thread::yield();
            // Odd threads through the batch kernels.
            got[k] = k % 2 ? evaluate_batch(re, im) : evaluate(re, im, k * re.size() / nthreads);
        });
    }
    for (std::thread &t : threads)
        t.join();

    for (unsigned k = 0; k < nthreads; ++k) {
        int bad = 0;
        for (std::size_t i = 0; i < re.size() && bad < 5; ++i) {
            bool ok = same(got[k].c[i], want.c[i]) && same(got[k].s[i], want.s[i]) &&
                      same(got[k].r[i], want.r[i]) && same(got[k].t[i], want.t[i]) &&
                      same(got[k].e[i], want.e[i]) && same(got[k].ch[i], want.ch[i]) &&
                      same(got[k].sh[i], want.sh[i]);
            for (std::size_t j = NCX * i; j < NCX * (i + 1); ++j)
                ok = ok && same(got[k].cx[j], want.cx[j]);
            if (!ok) {
                ++bad;
                ADD_FAILURE() << "thread " << k << ", argument " << re[i] << " + " << im[i]
                              << "i: results differ from the single-threaded ones";
            }
        }
    }
}

}  // namespace
