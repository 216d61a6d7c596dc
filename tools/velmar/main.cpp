// SPDX-License-Identifier: MIT
// velmar: evaluate the library's functions from the command line.
//
//   velmar cchshl X        cosh X and sinh X
//   velmar redupil X       X less a multiple of pi
//   velmar ctansl RE IM    the tan/cot denominator series of RE + IM i
//   velmar exp X, cosh X, sinh X
//                          the correctly rounded e^X, cosh X, sinh X
//   velmar COMMAND -       the arguments from standard input, a line each
//   velmar COMMAND --from FILE
//                          the arguments from FILE, a line each
//   velmar demo            the kernels on a set of telling arguments
//   velmar ctan RE IM      a complex function of RE + IM i (ccos, csin, ctan,
//                          ccot, ccosh, csinh, ctanh, ccoth, cexp)
//   velmar accuracy [...]  the kernels measured against MPFR (accuracy.cpp;
//                          a build without MPFR says so and exits with 2)
//
// Every number is printed as the shortest decimal that reads back to it and
// as its 64-bit pattern.  Bad input: one line on stderr, exit status 2.
// Output that standard output did not take: one line on stderr, status 1.

#ifdef VELMAR_HAVE_MPFR
#include "accuracy.h"
#endif
#include "double_bits.h"
#include "shown_word.h"
#include <velmar/velmar_complex.h>
#include <velmar/velmar_subrl.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int EXIT_USAGE = 2;

const char SHORT_USAGE[] = "usage: velmar COMMAND [ARG...] (velmar --help lists the commands)\n";

const char USAGE[] =
    "usage: velmar COMMAND [ARG...]\n"
    "       velmar COMMAND - | --from FILE\n"
    "       velmar -h | --help\n"
    "       velmar -v | --version\n"
    "\n"
    "commands:\n"
    "  cchshl X        cosh X and sinh X\n"
    "  redupil X       X less the multiple of pi nearest to it\n"
    "  ctansl RE IM    the denominator series of complex tan/cot at RE + IM i\n"
    "  exp X           e^X, correctly rounded\n"
    "  cosh X          cosh X, correctly rounded\n"
    "  sinh X          sinh X, correctly rounded\n"
    "  demo            the three kernels on a dozen telling arguments\n"
    "  ccos RE IM      the complex function of RE + IM i, each part rounded\n"
    "                  once: also csin, ctan, ccot, ccosh, csinh, ctanh,\n"
    "                  ccoth and cexp\n"
    "  accuracy [OPTION...]\n"
    "                  every kernel against MPFR, region by region, beside\n"
    "                  the direct formulas (needs a velmar built with MPFR)\n"
    "  help            this text, as -h and --help\n"
    "\n"
    "Many arguments: with - in their place a command reads them from standard\n"
    "input, with --from FILE from FILE, one call per line (ctansl: RE and IM\n"
    "on the line, separated by blanks; blank lines are skipped); every line\n"
    "is read before anything is printed.\n"
    "\n"
    "accuracy options (velmar accuracy --help says more):\n"
    "  --samples N     random arguments per region (default 100000)\n"
    "  --seed S        seed of the random draw (default 1)\n"
    "  --svg FILE      also draw the error map of the tan/cot denominator\n"
    "  --csv FILE      also write the table as CSV\n"
    "  --bounds        the table of bounds as CSV instead of the table\n"
    "  --bounds-markdown FILE\n"
    "                  the Markdown rows of the table of bounds in FILE, a CSV\n"
    "                  as --bounds writes it; takes no other option\n"
    "  -h, --help      the options in full\n"
    "A value follows its option as the next word or after '=' (--samples=5).\n"
    "\n"
    "A number is one of these, with letters in any case; all but the bit\n"
    "pattern may have a leading + or -:\n"
    "  decimal         1.5  -2  +1e-300  .5  (beyond the range: +-inf or +-0)\n"
    "  hex float       0x1.8p+1  -0x1p-1074   (the p exponent is required)\n"
    "  infinity        inf  infinity  -INF\n"
    "  NaN             nan  -nan  nan(N): the quiet NaN with payload N, a\n"
    "                  decimal or 0x-hex integer below 2^51 (nan(123) is\n"
    "                  bits:7FF800000000007B); -nan has the sign bit set\n"
    "  bit pattern     bits:3FF8000000000000   (exactly 16 hex digits)\n"
    "\n"
    "Each result is printed as NAME DECIMAL BITS, the decimal being the\n"
    "shortest one that reads back to the same double.\n"
    "\n"
    "Exit status: 0; 2 for bad input (including an input file that cannot be\n"
    "read); 1 when the output could not be written.\n";

using velmar_cli::shown;

[[noreturn]] void fail(const std::string &msg)
{
    std::fprintf(stderr, "velmar: %s\n", msg.c_str());
    std::exit(EXIT_USAGE);
}

// The value of a hex digit, or -1.
int hex_digit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Whether w starts with the lower-case ASCII word p, in any case.
bool starts_with_nocase(std::string_view w, std::string_view p)
{
    if (w.size() < p.size())
        return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char ch = w[i];
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != p[i])
            return false;
    }
    return true;
}

// The bits of an unsigned infinity or quiet NaN written inf, infinity,
// nan or nan(N), in any case, or nothing.  N is decimal, or hex after 0x,
// and below 2^51: it fills the significand below the quiet bit, as
// nan(123) is 0x7FF800000000007B.  Read here rather than by strtod, whose
// payloads differ between C libraries.
std::optional<std::uint64_t> special_bits(std::string_view w)
{
    constexpr std::uint64_t inf_bits = 0x7FF0000000000000;
    constexpr std::uint64_t quiet_nan_bits = 0x7FF8000000000000;
    constexpr std::uint64_t payload_max = 0x0007FFFFFFFFFFFF;  // 2^51 - 1
    if (w.size() == 3 && starts_with_nocase(w, "inf"))
        return inf_bits;
    if (w.size() == 8 && starts_with_nocase(w, "infinity"))
        return inf_bits;
    if (!starts_with_nocase(w, "nan"))
        return std::nullopt;
    w.remove_prefix(3);
    if (w.empty())
        return quiet_nan_bits;
    if (w.size() < 3 || w.front() != '(' || w.back() != ')')
        return std::nullopt;
    std::string_view n = w.substr(1, w.size() - 2);
    unsigned base = 10;
    if (starts_with_nocase(n, "0x")) {
        base = 16;
        n.remove_prefix(2);
    }
    if (n.empty())
        return std::nullopt;
    std::uint64_t payload = 0;
    for (char ch : n) {
        int v = hex_digit(ch);
        if (v < 0 || static_cast<unsigned>(v) >= base)
            return std::nullopt;
        payload = payload * base + static_cast<unsigned>(v);
        if (payload > payload_max)
            return std::nullopt;
    }
    return quiet_nan_bits | payload;
}

// One argument as a double, or nothing when it is not a number in one of
// the forms of the usage text.
std::optional<double> parse_number(std::string_view w)
{
    constexpr std::string_view bits_prefix = "bits:";
    if (starts_with_nocase(w, bits_prefix)) {
        std::string_view h = w.substr(bits_prefix.size());
        if (h.size() != 16)
            return std::nullopt;
        std::uint64_t u = 0;
        for (char ch : h) {
            int v = hex_digit(ch);
            if (v < 0)
                return std::nullopt;
            u = u << 4 | static_cast<std::uint64_t>(v);
        }
        return velmar_bits::from_bits(u);
    }

    if (w.empty() || w.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string_view body = w;
    bool negative = body[0] == '-';
    if (body[0] == '+' || body[0] == '-')
        body.remove_prefix(1);
    if (std::optional<std::uint64_t> u = special_bits(body)) {
        constexpr std::uint64_t sign_bit = 0x8000000000000000;
        return velmar_bits::from_bits(negative ? *u | sign_bit : *u);
    }
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.'))
        return std::nullopt;
    // A hex integer such as 0x3FF0000000000000 would read as a huge value,
    // not as a bit pattern: hex floats must carry their exponent.
    bool hex = starts_with_nocase(body, "0x");
    if (hex && body.find_first_of("pP") == std::string_view::npos)
        return std::nullopt;

    std::string s(w);
    char *end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size())
        return std::nullopt;
    return v;
}

double number_arg(const char *cmd, const char *word)
{
    std::optional<double> v = parse_number(word);
    if (!v)
        fail(std::string(cmd) + ": '" + shown(word) + "' is not a number (see velmar --help)");
    return *v;
}

void need_args(const char *cmd, int have, int want, const char *names)
{
    if (have == want)
        return;
    if (want == 0)
        fail(std::string(cmd) + ": takes no arguments, got " + std::to_string(have));
    fail(std::string(cmd) + ": expected " + std::to_string(want) + " argument" +
         (want == 1 ? "" : "s") + " (" + names + "), got " + std::to_string(have));
}

void print_value(const char *indent, const char *name, double v)
{
    std::printf("%s%-8s %-24s %s\n", indent, name, velmar_bits::decimal(v).c_str(), velmar_bits::hex(v).c_str());
}

void show_cchshl(const char *indent, double x)
{
    double c, s;
    _cchshl(x, &c, &s);
    print_value(indent, "cosh", c);
    print_value(indent, "sinh", s);
}

void show_redupil(const char *indent, double x)
{
    print_value(indent, "redupil", _redupil(x));
}

void show_ctansl(const char *indent, double re, double im)
{
    print_value(indent, "ctansl", _ctansl(velmar_complex{re, im}));
}

// The commands that evaluate a function: their name, their arguments, and
// what prints the results for one set of them.
struct Function {
    const char *name;
    int arity;
    const char *arg_names;
    void (*show)(const double *a);
};

const Function FUNCTIONS[] = {
    {"cchshl", 1, "X", [](const double *a) { show_cchshl("", a[0]); }},
    {"redupil", 1, "X", [](const double *a) { show_redupil("", a[0]); }},
    {"ctansl", 2, "RE IM", [](const double *a) { show_ctansl("", a[0], a[1]); }},
    {"exp", 1, "X", [](const double *a) { print_value("", "exp", velmar_exp(a[0])); }},
    {"cosh", 1, "X", [](const double *a) { print_value("", "cosh", velmar_cosh(a[0])); }},
    {"sinh", 1, "X", [](const double *a) { print_value("", "sinh", velmar_sinh(a[0])); }},
};

// The arguments of f, arity numbers a line, from the lines of in (named
// `from` in messages); blank lines are skipped.  Any bad line fails the
// whole input before a result is printed.
std::vector<double> read_arguments(const Function &f, std::istream &in, const std::string &from)
{
    std::vector<double> values;
    std::string line;
    for (long n = 1; std::getline(in, line); ++n) {
        std::vector<std::string_view> words;
        std::string_view rest = line;
        for (;;) {
            std::size_t b = rest.find_first_not_of(" \t");
            if (b == std::string_view::npos)
                break;
            rest.remove_prefix(b);
            std::size_t e = rest.find_first_of(" \t");
            words.push_back(rest.substr(0, e));
            rest.remove_prefix(e == std::string_view::npos ? rest.size() : e);
        }
        if (words.empty())
            continue;
        std::string where = std::string(f.name) + ": " + from + " line " + std::to_string(n);
        if (static_cast<int>(words.size()) != f.arity)
            fail(where + ": expected " + std::to_string(f.arity) + " number" +
                 (f.arity == 1 ? "" : "s") + " (" + f.arg_names + "), got " +
                 std::to_string(words.size()));
        for (std::string_view w : words) {
            std::optional<double> v = parse_number(w);
            if (!v)
                fail(where + ": '" + shown(w) + "' is not a number (see velmar --help)");
            values.push_back(*v);
        }
    }
    if (in.bad())
        fail(std::string(f.name) + ": cannot read " + from);
    return values;
}

// f on its command-line arguments, on standard input (-) or on a file
// (--from FILE).
int evaluate(const Function &f, int nargs, char **args)
{
    std::vector<double> values;
    if (nargs == 1 && std::strcmp(args[0], "-") == 0) {
        values = read_arguments(f, std::cin, "standard input");
    } else if (nargs >= 1 && std::strcmp(args[0], "--from") == 0) {
        if (nargs != 2)
            fail(std::string(f.name) + ": --from takes one FILE, got " + std::to_string(nargs - 1));
        std::string name = "'" + shown(args[1]) + "'";
        struct stat st;
        if (::stat(args[1], &st) == 0 && S_ISDIR(st.st_mode))
            fail(std::string(f.name) + ": cannot read " + name + ": a folder");
        errno = 0;
        std::ifstream in(args[1]);
        if (!in)
            fail(std::string(f.name) + ": cannot read " + name +
                 (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
        values = read_arguments(f, in, name);
    } else {
        need_args(f.name, nargs, f.arity, f.arg_names);
        for (int i = 0; i < nargs; ++i)
            values.push_back(number_arg(f.name, args[i]));
    }
    for (std::size_t i = 0; i < values.size(); i += static_cast<std::size_t>(f.arity))
        f.show(&values[i]);
    return 0;
}

struct DemoCase {
    const char *what;
    char kernel;  // 'c' cchshl, 'r' redupil, 't' ctansl
    double a, b;
};

int demo()
{
    const double nan = std::nan("");
    const double inf = INFINITY;
    const DemoCase cases[] = {
        {"cchshl 1: an ordinary argument, one exponential", 'c', 1.0, 0},
        {"cchshl 0.5: the branch edge, the platform's cosh and sinh", 'c', 0.5, 0},
        {"cchshl -inf: cosh +inf, sinh -inf", 'c', -inf, 0},
        {"cchshl 710: finite although e^710 overflows (the algorithm as first written\n"
         "  gave +inf; docs/design.md)",
         'c', 710.0, 0},
        {"redupil 3: multiple 1, 3 - DP1 (4 ulp above the double nearest 3 - pi)", 'r', 3.0, 0},
        {"redupil 7.853981633974483: quotient 2.5, rounded away from zero to 3", 'r',
         7.853981633974483, 0},
        {"redupil 1e6: multiple 318310; the fused steps keep 1e6 - 318310*DP1 exact, the\n"
         "  constants' shortfall leaves it 7e5 ulp from 1e6 - 318310*pi",
         'r', 1.0e6, 0},
        {"redupil 3e19: quotient beyond 64-bit integers, taken as it stands", 'r', 3.0e19, 0},
        {"redupil nan: NaN, no invalid flag", 'r', nan, 0},
        {"ctansl 1+1i: an ordinary argument", 't', 1.0, 1.0},
        {"ctansl 1.5707963267948966: the pole of tan; the reduction's shortfall leaves\n"
         "  1.389e-38 where the denominator is 7.5e-33 (relative error about 1)",
         't', 1.5707963267948966, 0},
        {"ctansl 0: the pole of cot", 't', 0.0, 0.0},
        {"ctansl 0.1+0.1i: the diagonal (the algorithm as first written gave\n"
         "  0.04000000000000001)",
         't', 0.1, 0.1},
        {"ctansl 32i: the factorial overflows in the last pass (the algorithm as first\n"
         "  written gave NaN)",
         't', 0.0, 32.0},
        {"ctansl 100i: the powers overflow, cosh 200 does not (the algorithm as first\n"
         "  written gave +inf)",
         't', 0.0, 100.0},
    };
    for (const DemoCase &k : cases) {
        std::printf("%s\n", k.what);
        switch (k.kernel) {
        case 'c': show_cchshl("  ", k.a); break;
        case 'r': show_redupil("  ", k.a); break;
        default: show_ctansl("  ", k.a, k.b); break;
        }
    }
    return 0;
}

// The exit status once the output is out: when standard output did not
// take all of it (a full disk, a closed descriptor), one line on stderr and
// status 1 in place of 0.
int finish(int status)
{
    bool failed = std::ferror(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) != 0)
        failed = true;
    if (!failed)
        return status;
    std::string why = errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
    std::fprintf(stderr, "velmar: error writing standard output%s\n", why.c_str());
    return status != 0 ? status : 1;
}

int complex_command(const char *cmd, int nargs, char **args);

// The command named by argv[1] on the arguments after it; its exit status.
int run(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs(SHORT_USAGE, stderr);
        return EXIT_USAGE;
    }
    const char *cmd = argv[1];
    int nargs = argc - 2;
    char **args = argv + 2;

    if (std::strcmp(cmd, "--version") == 0 || std::strcmp(cmd, "-v") == 0) {
        need_args(cmd, nargs, 0, "");
        std::printf("velmar %s\npaths: %s\n", velmar_version(), velmar_paths());
        return 0;
    }
    if (std::strcmp(cmd, "--help") == 0 || std::strcmp(cmd, "-h") == 0 ||
        std::strcmp(cmd, "help") == 0) {
        need_args(cmd, nargs, 0, "");
        std::fputs(USAGE, stdout);
        return 0;
    }
    for (const Function &f : FUNCTIONS)
        if (std::strcmp(cmd, f.name) == 0)
            return evaluate(f, nargs, args);
    if (std::strcmp(cmd, "demo") == 0) {
        need_args(cmd, nargs, 0, "");
        return demo();
    }
    if (std::strcmp(cmd, "accuracy") == 0) {
#ifdef VELMAR_HAVE_MPFR
        return velmar_accuracy::accuracy_command(nargs, args);
#else
        fail("accuracy needs MPFR, and this velmar was built without it "
             "(install libmpfr-dev and build again)");
#endif
    }
    if (int status = complex_command(cmd, nargs, args); status >= 0)
        return status;
    fail("unknown command '" + shown(cmd) + "' (see velmar --help)");
}

// The complex functions: `velmar ctan 1.5 0.1` prints the real and the
// imaginary part.  -1 where cmd names none of them.
int complex_command(const char *cmd, int nargs, char **args)
{
    const struct {
        const char *name;
        velmar_complex (*f)(velmar_complex);
    } fns[] = {{"ccos", velmar_ccos},   {"csin", velmar_csin},   {"ctan", velmar_ctan},
               {"ccot", velmar_ccot},   {"ccosh", velmar_ccosh}, {"csinh", velmar_csinh},
               {"ctanh", velmar_ctanh}, {"ccoth", velmar_ccoth}, {"cexp", velmar_cexp}};
    for (const auto &fn : fns) {
        if (std::strcmp(cmd, fn.name) != 0)
            continue;
        need_args(cmd, nargs, 2, "RE IM");
        double re = number_arg(cmd, args[0]);
        double im = number_arg(cmd, args[1]);
        velmar_complex w = fn.f(velmar_complex{re, im});
        print_value("", "re", w.real());
        print_value("", "im", w.imag());
        return 0;
    }
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    return finish(run(argc, argv));
}
