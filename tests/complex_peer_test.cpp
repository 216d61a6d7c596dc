// SPDX-License-Identifier: MIT
// The complex functions on the C library's own test data: the binary64
// lines of its generated test files for ccos, ccosh, cexp, csin, csinh,
// ctan and ctanh, each an argument, the correctly rounded result in one
// rounding mode and the flags and errno allowed:
//
//   = ctanh downward binary64 RE IM : RRE RIM : inexact-ok underflow errno-erange-ok
//
// Each component must be the expected double or a neighbour of it (within
// 1 ulp); overflow and underflow must be raised where the line names them,
// may be where it says "-ok", and must not be otherwise; errno likewise;
// invalid and division by zero never.  The data lives outside the tree, in
// ../shared/data/peer/glibc beside the repository (VELMAR_PEER_DATA, the
// environment variable, names another folder); without it the test skips.

#include "double_bits.h"
#include <velmar/velmar_complex.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string data_dir()
{
    if (const char *d = std::getenv("VELMAR_PEER_DATA"))
        return d;
    return std::string(VELMAR_SOURCE_DIR) + "/../shared/data/peer/glibc";
}

bool parse_double(const std::string &w, double &v)
{
    if (w == "plus_infty")
        v = INFINITY;
    else if (w == "minus_infty")
        v = -INFINITY;
    else if (w == "plus_zero")
        v = 0.0;
    else if (w == "minus_zero")
        v = -0.0;
    else if (w == "qnan_value")
        v = NAN;
    else {
        char *end = nullptr;
        v = std::strtod(w.c_str(), &end);
        return end && *end == '\0' && !w.empty();
    }
    return true;
}

int mode_of(const std::string &m)
{
    if (m == "tonearest")
        return FE_TONEAREST;
    if (m == "upward")
        return FE_UPWARD;
    if (m == "downward")
        return FE_DOWNWARD;
    if (m == "towardzero")
        return FE_TOWARDZERO;
    return -1;
}

// got is want or one of its two neighbours (NaN as NaN).
bool within_one_ulp(double got, double want)
{
    if (std::isnan(want) || std::isnan(got))
        return std::isnan(want) && std::isnan(got);
    return velmar_bits::bits(got) == velmar_bits::bits(want) ||
           got == std::nextafter(want, INFINITY) || got == std::nextafter(want, -INFINITY);
}

struct Totals {
    int lines = 0, exact = 0;
};

class Peer : public testing::TestWithParam<const char *> {};

TEST_P(Peer, WithinOneUlpAndFlags)
{
    const std::string name = GetParam();
    const std::string path = data_dir() + "/" + name + ".txt";
    std::ifstream in(path);
    if (!in)
        GTEST_SKIP() << "no peer data at " << path;
    velmar_complex (*fn)(velmar_complex) = name == "ccos"    ? velmar_ccos
                                           : name == "ccosh" ? velmar_ccosh
                                           : name == "cexp"  ? velmar_cexp
                                           : name == "csin"  ? velmar_csin
                                           : name == "csinh" ? velmar_csinh
                                           : name == "ctan"  ? velmar_ctan
                                                             : velmar_ctanh;
    Totals t;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '=')
            continue;
        std::istringstream ws(line);
        std::vector<std::string> w;
        for (std::string s; ws >> s;)
            w.push_back(s);
        // = NAME MODE binary64 RE IM : RRE RIM : FLAGS...
        ASSERT_GE(w.size(), 10u) << line;
        if (w[1] != name || w[3] != "binary64")
            continue;
        int mode = mode_of(w[2]);
        double x, y, wr, wi;
        ASSERT_TRUE(mode != -1 && w[6] == ":" && w[9] == ":" &&
                    parse_double(w[4], x) && parse_double(w[5], y) && parse_double(w[7], wr) &&
                    parse_double(w[8], wi))
            << line;
        bool over = false, over_ok = false, under = false, under_ok = false, erange = false,
             erange_ok = false;
        for (std::size_t i = 10; i < w.size(); ++i) {
            over |= w[i] == "overflow";
            over_ok |= w[i] == "overflow-ok";
            under |= w[i] == "underflow";
            under_ok |= w[i] == "underflow-ok";
            erange |= w[i] == "errno-erange";
            erange_ok |= w[i] == "errno-erange-ok";
        }
        errno = 0;
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetround(mode);
        velmar_complex r = fn(velmar_complex(x, y));
        std::fesetround(FE_TONEAREST);
        int flags = std::fetestexcept(FE_ALL_EXCEPT);
        bool set_erange = errno == ERANGE;
        ++t.lines;
        t.exact += velmar_bits::same(r.real(), wr) && velmar_bits::same(r.imag(), wi);
        EXPECT_TRUE(within_one_ulp(r.real(), wr) && within_one_ulp(r.imag(), wi))
            << line << "\n  got " << velmar_bits::hex(r.real()) << " " << velmar_bits::hex(r.imag())
            << " (" << r.real() << ", " << r.imag() << ")";
        bool got_over = flags & FE_OVERFLOW, got_under = flags & FE_UNDERFLOW;
        EXPECT_FALSE(flags & (FE_INVALID | FE_DIVBYZERO)) << line;
        EXPECT_TRUE(over ? got_over : over_ok || !got_over) << line << ": overflow " << got_over;
        EXPECT_TRUE(under ? got_under : under_ok || !got_under) << line << ": underflow " << got_under;
        EXPECT_TRUE(erange ? set_erange : erange_ok || !set_erange)
            << line << ": errno " << (set_erange ? "ERANGE" : "untouched");
    }
    EXPECT_GT(t.lines, 0) << "no binary64 line of " << name << " in " << path;
    std::printf("%s: %d lines, %d with both components the expected bits\n", name.c_str(),
                t.lines, t.exact);
}

INSTANTIATE_TEST_SUITE_P(Glibc, Peer,
                         testing::Values("ccos", "ccosh", "cexp", "csin", "csinh", "ctan", "ctanh"),
                         [](const testing::TestParamInfo<const char *> &i) {
                             return std::string(i.param);
                         });

}  // namespace
