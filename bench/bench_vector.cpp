// SPDX-License-Identifier: MIT
// Benchmarks of the batch exp, cosh and sinh, and of _cchshl's batch on
// them, on each x86 vector path, beside the vector functions of the same
// width a caller would use instead: SLEEF's u10 functions (Debian's
// libsleef-dev) and glibc's libmvec, both benchmark-only dependencies, and
// the C library's scalar exp.  Arrays of 1024 and 10^6 arguments with
// 0.5 < |x| <= 20; times per element.  The outside functions are declared
// here by their names and vector types.

#include "bench_vector.h"

#include "internal/velmar_internal.h"
#include <velmar/velmar_subrl.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>

extern "C" {
// These names have C linkage, so the symbol carries no type information: a wrong vector width or
// argument list here would still link and only go wrong at run time.
__m512d Sleef_expd8_u10avx512f(__m512d);
__m512d Sleef_coshd8_u10avx512f(__m512d);
__m512d Sleef_sinhd8_u10avx512f(__m512d);
__m256d Sleef_expd4_u10avx2(__m256d);
__m256d Sleef_coshd4_u10avx2(__m256d);
__m256d Sleef_sinhd4_u10avx2(__m256d);
// The names follow the x86 vector function ABI: the letter after _ZGV picks the instruction set (e
// for AVX-512, d for AVX2), N means unmasked, the digit is the lane count and v marks a vector
// argument.
__m512d _ZGVeN8v_exp(__m512d);
__m512d _ZGVeN8v_cosh(__m512d);
__m512d _ZGVeN8v_sinh(__m512d);
__m256d _ZGVdN4v_exp(__m256d);
__m256d _ZGVdN4v_cosh(__m256d);
__m256d _ZGVdN4v_sinh(__m256d);
}
#endif

namespace velmar_bench_vector {

namespace {

// The shape shared by the one-output functions: element count, input, output. It is a function
// type, so the parameters below take it as array_fn *.
typedef void array_fn(std::size_t, const double *, double *);

// n arguments with 0.5 < |x| <= 20, both signs; the same every run.
std::vector<double> arguments(std::size_t n)
{
    std::mt19937_64 gen(20);
    std::uniform_real_distribution<double> u(0.5, 20.0);
    std::bernoulli_distribution neg(0.5);
    std::vector<double> v(n);
    for (double &x : v) {
        x = u(gen);
        if (neg(gen))
            x = -x;
    }
    return v;
}

// Both arrays are built on the first call and then live to the end of the program, so the returned
// reference stays valid. Any n other than 1024 gets the million-element array, so callers must
// pass one of these two sizes.
const std::vector<double> &args(std::size_t n)
{
    static const std::vector<double> small = arguments(1024), big = arguments(1000000);
    return n == 1024 ? small : big;
}

#if defined(__x86_64__)

// An outside vector function over the array, a vector at a time (n is a
// multiple of the width).
template <__m512d (*F)(__m512d)>
__attribute__((target("avx512f"))) void over8(std::size_t n, const double *x, double *y)
{
    // There is no tail loop: 1024 / 8 = 128 and 1000000 / 8 = 125000 come out exact, while another
    // n would make the last step read and write past the arrays. The unaligned forms are needed
    // because std::vector does not promise 64-byte alignment.
    for (std::size_t i = 0; i < n; i += 8)
        _mm512_storeu_pd(y + i, F(_mm512_loadu_pd(x + i)));
}

// The four-lane counterpart of over8, with the same rule on n: 1024 / 4 = 256 and 1000000 / 4 =
// 250000 steps.
template <__m256d (*F)(__m256d)>
__attribute__((target("avx2,fma"))) void over4(std::size_t n, const double *x, double *y)
{
    for (std::size_t i = 0; i < n; i += 4)
        _mm256_storeu_pd(y + i, F(_mm256_loadu_pd(x + i)));
}

// cosh and sinh both, into two arrays.
template <__m512d (*C)(__m512d), __m512d (*S)(__m512d)>
__attribute__((target("avx512f"))) void pair8(std::size_t n, const double *x, double *c, double *s)
{
    for (std::size_t i = 0; i < n; i += 8) {
        // Loaded once and handed to both functions, so the pair is charged for a single pass over
        // the input.
        __m512d v = _mm512_loadu_pd(x + i);
        _mm512_storeu_pd(c + i, C(v));
        _mm512_storeu_pd(s + i, S(v));
    }
}

template <__m256d (*C)(__m256d), __m256d (*S)(__m256d)>
__attribute__((target("avx2,fma"))) void pair4(std::size_t n, const double *x, double *c, double *s)
{
    for (std::size_t i = 0; i < n; i += 4) {
        __m256d v = _mm256_loadu_pd(x + i);
        _mm256_storeu_pd(c + i, C(v));
        _mm256_storeu_pd(s + i, S(v));
    }
}

// The division 0.5/x of _cchshl's batch alone, a vector at a time, for
// scale: what velmar_cchshl_n adds to its exponentials.
__attribute__((target("avx512f"))) void half_over8(std::size_t n, const double *x, double *y)
{
    for (std::size_t i = 0; i < n; i += 8)
        _mm512_storeu_pd(y + i, _mm512_div_pd(_mm512_set1_pd(0.5), _mm512_loadu_pd(x + i)));
}

__attribute__((target("avx2,fma"))) void half_over4(std::size_t n, const double *x, double *y)
{
    for (std::size_t i = 0; i < n; i += 4)
        _mm256_storeu_pd(y + i, _mm256_div_pd(_mm256_set1_pd(0.5), _mm256_loadu_pd(x + i)));
}

#endif

// Has the array_fn signature so that it registers through the same helper as the vector functions.
void libc_exp(std::size_t n, const double *x, double *y)
{
    for (std::size_t i = 0; i < n; ++i)
        y[i] = std::exp(x[i]);
}

template <typename F>
void run(benchmark::State &state, std::size_t n, F f)
{
    // The inputs are fetched and both outputs allocated and zero-filled before the timed loop.
    // One-output functions simply leave b alone.
    const std::vector<double> &x = args(n);
    std::vector<double> a(n), b(n);
    for (auto _ : state) {
        f(x.data(), a.data(), b.data());
        // Makes the compiler treat the stored results as observed, so the writes cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
}

const char *const SIZES[] = {"1024", "1e6"};

// Every label but "1024" means a million, so a new entry in SIZES needs a change here and in args.
std::size_t size_of(const std::string &s) { return s == "1024" ? 1024 : 1000000; }

}  // namespace

// Must run before the benchmarks do. The reporter divides each median by the count stored in
// elements and falls back to 1024 for an unknown name, which would make a 1e6 row come out about
// 977 times too large.
void register_all(std::map<std::string, double> &elements)
{
    for (const char *size : SIZES) {
        std::size_t n = size_of(size);
        auto reg = [&](const std::string &name, auto f) {
            std::string full = "vec " + name + "/" + size;
            elements[full] = static_cast<double>(n);
            // f and n are captured by value because the benchmark runs after this function has
            // returned.
            benchmark::RegisterBenchmark(full.c_str(),
                                         [f, n](benchmark::State &st) { run(st, n, f); });
        };
        auto unary = [&](const std::string &name, array_fn *f) {
            reg(name, [f, n](const double *x, double *y, double *) { f(n, x, y); });
        };
        unary("libc exp", libc_exp);
#if defined(__x86_64__)
        __builtin_cpu_init();
        // The AVX-512 wrappers are compiled whatever the host is, and running them on a processor
        // without the feature would fault, so they are registered only after this check.
        if (__builtin_cpu_supports("avx512f")) {
            unary("sleef exp u10 [avx512]", over8<Sleef_expd8_u10avx512f>);
            unary("sleef cosh u10 [avx512]", over8<Sleef_coshd8_u10avx512f>);
            unary("sleef sinh u10 [avx512]", over8<Sleef_sinhd8_u10avx512f>);
            unary("libmvec exp [avx512]", over8<_ZGVeN8v_exp>);
            unary("division 0.5/x [avx512]", half_over8);
            // One element here yields two results, cosh and sinh, which makes its time comparable
            // to that of cchshl_n.
            reg("libmvec cosh+sinh [avx512]", [n](const double *x, double *c, double *s) {
                pair8<_ZGVeN8v_cosh, _ZGVeN8v_sinh>(n, x, c, s);
            });
        }
        // Both features are tested because the four-lane wrappers are compiled for avx2 and fma
        // together.
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
            unary("sleef exp u10 [avx2]", over4<Sleef_expd4_u10avx2>);
            unary("sleef cosh u10 [avx2]", over4<Sleef_coshd4_u10avx2>);
            unary("sleef sinh u10 [avx2]", over4<Sleef_sinhd4_u10avx2>);
            unary("libmvec exp [avx2]", over4<_ZGVdN4v_exp>);
            unary("division 0.5/x [avx2]", half_over4);
            reg("libmvec cosh+sinh [avx2]", [n](const double *x, double *c, double *s) {
                pair4<_ZGVdN4v_cosh, _ZGVdN4v_sinh>(n, x, c, s);
            });
        }
#endif
        std::size_t count;
        const velmar_batch_path *paths = velmar_batch_paths(&count);
        for (std::size_t k = 0; k < count; ++k) {
            const velmar_batch_path p = paths[k];
            if (!p.available())
                continue;
            // The leading space is part of the name: print_summary rebuilds the same " [avx2]"
            // form for its lookups.
            std::string tag = std::string(" [") + p.name + "]";
            unary("exp_n" + tag, p.exp_n);
            unary("cosh_n" + tag, p.cosh_n);
            unary("sinh_n" + tag, p.sinh_n);
            reg("cchshl_n" + tag, [n, p](const double *x, double *c, double *s) { p.cchshl_n(n, x, c, s); });
        }
    }
}

// Expects medians already divided down to ns per element. Rows whose benchmarks were filtered out
// or not registered are skipped, and with no row left nothing is printed, not even the heading.
void print_summary(const std::map<std::string, double> &median, bool goals)
{
    auto get = [&](const std::string &name, double &v) {
        auto it = median.find(name);
        if (it == median.end())
            return false;
        v = it->second;
        return true;
    };
    bool any = false;
    for (const char *size : SIZES) {
        for (const char *path : {"avx512", "avx2"}) {
            // For avx512 and 1e6 the first row looks up "vec exp_n [avx512]/1e6" against "vec
            // sleef exp u10 [avx512]/1e6". The scalar "libc exp" takes no path tag.
            const std::string p = std::string(" [") + path + "]", s = std::string("/") + size;
            const struct {
                std::string what, num, den;
                // Upper limit for the ratio; 0 means the row has no goal.
                double goal;
            } lines[] = {
                {"exp_n / SLEEF exp u10", "exp_n" + p, "sleef exp u10" + p, 2.0},
                {"cosh_n / SLEEF cosh u10", "cosh_n" + p, "sleef cosh u10" + p, 2.0},
                {"sinh_n / SLEEF sinh u10", "sinh_n" + p, "sleef sinh u10" + p, 2.0},
                {"cchshl_n / C library exp (scalar)", "cchshl_n" + p, "libc exp", 0.5},
                {"cchshl_n / libmvec cosh + sinh", "cchshl_n" + p, "libmvec cosh+sinh" + p, 1.0},
                {"exp_n / libmvec exp", "exp_n" + p, "libmvec exp" + p, 0},
            };
            for (const auto &l : lines) {
                double a = 0, b = 0;
                if (!get("vec " + l.num + s, a) || !get("vec " + l.den + s, b))
                    continue;
                // The heading waits for the first row that has both medians.
                if (!any)
                    std::printf("\nBatch exp, cosh, sinh, 0.5 < |x| <= 20, ns per element; ratio = ours /\n"
                                "theirs, lower is better:\n"
                                "  %-50s %6s %6s  %6s%s\n",
                                "", "ours", "theirs", "ratio", goals ? "  goal" : "");
                any = true;
                double r = a / b;
                std::string what = std::string(path) + ", " + size + ": " + l.what;
                std::printf("  %-50s %6.3f %6.3f  %6.3f", what.c_str(), a, b, r);
                if (goals && l.goal > 0)
                    std::printf("  <= %4.2f  %s", l.goal, r <= l.goal ? "met" : "MISSED");
                std::printf("\n");
            }
        }
    }
}

}  // namespace velmar_bench_vector
