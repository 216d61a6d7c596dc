// SPDX-License-Identifier: MIT
// velmar accuracy: the options, every row measured, and what is printed or
// written.

#include "shown_word.h"
#include "accuracy.h"
#include "map.h"
#include "report.h"

#include <mpfr.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmar_accuracy {

namespace {

constexpr int EXIT_USAGE = 2;
constexpr long DEFAULT_SAMPLES = 100000;
constexpr std::uint64_t DEFAULT_SEED = 1;

const char USAGE[] =
    "usage: velmar accuracy [--samples N] [--seed S] [--svg FILE] [--csv FILE]\n"
    "       velmar accuracy --bounds [--samples N] [--seed S]\n"
    "       velmar accuracy --bounds-markdown FILE\n"
    "       velmar accuracy --help\n"
    "\n"
    "Every kernel against MPFR, region by region: a seeded random draw, then a\n"
    "targeted search around its worst arguments, beside the direct binary64\n"
    "formulas; the table on stdout.\n"
    "\n"
    "  --samples N   random arguments per region, 1 to 100000000 (default 100000)\n"
    "  --seed S      seed of the random draw, 0 to 2^64-1 (default 1)\n"
    "  --svg FILE    also draw the error map of the tan/cot denominator as SVG\n"
    "  --csv FILE    also write the table as CSV\n"
    "  --bounds      instead of the table, the table of bounds as CSV on stdout,\n"
    "                a line per row (tests/accuracy_bounds.csv in the source\n"
    "                tree is such a table)\n"
    "  --bounds-markdown FILE\n"
    "                the Markdown rows of docs/accuracy.md's table of bounds,\n"
    "                from FILE, a CSV as --bounds writes it; measures nothing\n"
    "  -h, --help    this text\n"
    "\n"
    "A value follows its option as the next word or after '=': --samples 5 or\n"
    "--samples=5; it may not start with --.  An option given twice, or one that\n"
    "the others make useless (--svg or --csv with --bounds, anything with\n"
    "--bounds-markdown), is refused.\n"
    "\n"
    "Exit status: 0; 2 for bad input (options, or a FILE for --bounds-markdown\n"
    "that cannot be read or is no table of bounds); 1 when an output could not\n"
    "be written.\n";

using velmar_cli::shown;

// A bad command line: one line on stderr, exit status 2.
[[noreturn]] void usage_error(const std::string &msg)
{
    std::fprintf(stderr, "velmar: accuracy: %s (see velmar accuracy --help)\n", msg.c_str());
    std::exit(EXIT_USAGE);
}

// The value of option opt as a whole number from 0 to max.
std::uint64_t unsigned_arg(const char *opt, const char *word, std::uint64_t max)
{
    std::uint64_t v = 0;
    const char *end = word + std::strlen(word);
    auto r = std::from_chars(word, end, v);
    if (r.ec != std::errc() || r.ptr != end || *word == '\0' || v > max)
        usage_error(std::string(opt) + " needs a whole number up to " + std::to_string(max) +
                    ", got '" + shown(word) + "'");
    return v;
}

// The Markdown rows (docs/accuracy.md) of the bounds in the CSV file at
// path.  A file that cannot be read or is no table of bounds is bad input:
// one line on stderr, exit status 2.
int print_markdown(const char *path)
{
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "velmar: accuracy: cannot read %s: a folder, not a CSV file\n",
                     shown(path).c_str());
        return EXIT_USAGE;
    }
    errno = 0;
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "velmar: accuracy: cannot read %s%s%s\n", shown(path).c_str(),
                     errno != 0 ? ": " : "", errno != 0 ? std::strerror(errno) : "");
        return EXIT_USAGE;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Bound> bounds;
    std::string error;
    if (in.bad() || !parse_bounds_csv(text.str(), bounds, error)) {
        std::fprintf(stderr, "velmar: accuracy: cannot read %s%s%s\n", shown(path).c_str(),
                     error.empty() ? "" : ": ", error.c_str());
        return EXIT_USAGE;
    }
    for (const std::string &line : markdown_rows(bounds))
        std::printf("%s\n", line.c_str());
    return 0;
}

struct Options {
    long samples = DEFAULT_SAMPLES;
    std::uint64_t seed = DEFAULT_SEED;
    const char *svg = nullptr;
    const char *csv = nullptr;
    const char *markdown = nullptr;
    bool bounds = false;
    bool help = false;
};

// The options after "accuracy", each once, a value as the next word or
// after '='; combinations in which an option would be ignored are refused.
Options parse(int argc, char **argv)
{
    static const char *const with_value[] = {"--samples", "--seed", "--svg", "--csv",
                                             "--bounds-markdown"};
    Options o;
    std::vector<std::string> seen;
    for (int i = 0; i < argc; ++i) {
        std::string word = argv[i];
        std::string opt = word.substr(0, word.find('='));
        bool inline_value = opt.size() < word.size();
        if (opt == "-h")
            opt = "--help";
        bool flag = opt == "--help" || opt == "--bounds";
        bool known = flag;
        for (const char *v : with_value)
            known = known || opt == v;
        if (!known)
            usage_error("unknown option '" + shown(word) + "'");
        for (const std::string &s : seen)
            if (s == opt)
                usage_error(opt + " given twice");
        seen.push_back(opt);
        if (flag) {
            if (inline_value)
                usage_error(opt + " takes no value");
            if (opt == "--help")
                o.help = true;
            else
                o.bounds = true;
            continue;
        }
        // A value is never an option: one starting with -- is refused in
        // both forms, so that a forgotten value cannot swallow the next
        // option (--svg --csv would otherwise draw the map into "--csv").
        const char *val = nullptr;
        if (inline_value)
            val = argv[i] + opt.size() + 1;
        else if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
            val = argv[++i];
        if (val == nullptr || *val == '\0')
            usage_error(opt + " needs a value");
        if (std::strncmp(val, "--", 2) == 0)
            usage_error(opt + " needs a value, not the option-like '" + shown(val) + "'");
        if (opt == "--samples")
            o.samples = static_cast<long>(unsigned_arg("--samples", val, 100000000));
        else if (opt == "--seed")
            o.seed = unsigned_arg("--seed", val, UINT64_MAX);
        else if (opt == "--svg")
            o.svg = val;
        else if (opt == "--csv")
            o.csv = val;
        else
            o.markdown = val;
    }
    if (o.help && seen.size() > 1)
        usage_error("--help takes no other options");
    if (o.samples < 1)
        usage_error("--samples needs at least 1");
    if (o.markdown && seen.size() > 1)
        usage_error("--bounds-markdown takes no other option: it reads a table, measures nothing");
    if (o.bounds && (o.svg || o.csv))
        usage_error("--bounds writes the bounds alone, not with --svg or --csv");
    return o;
}

// The processors this process may run on (what taskset allows), 1 at least.
unsigned processors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Every row measured, the rows spread over the processors: each row is
// measured alone from its own seeded streams, so the results are the same
// on any number of threads.  Progress on stderr when `progress`.
std::vector<Result> measure_all(long samples, std::uint64_t seed, bool progress)
{
    const std::vector<Row> &all = rows();
    std::vector<Result> results(all.size());
    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    std::mutex lock;
    auto work = [&] {
        for (std::size_t k; (k = next++) < all.size();) {
            results[k] = measure(all[k], samples, seed);
            std::lock_guard<std::mutex> hold(lock);
            ++done;
            if (progress)
                std::fprintf(stderr, "\rvelmar accuracy: %zu of %zu rows measured\033[K", done,
                             all.size());
        }
    };
    unsigned n = std::min<std::size_t>(processors(), all.size());
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t)
        pool.emplace_back([&] {
            work();
            mpfr_free_cache();  // MPFR's constants of this thread
        });
    work();
    for (std::thread &t : pool)
        t.join();
    return results;
}

}  // namespace

// Options, then every row measured (progress on stderr only when it is a
// terminal), the map when asked for, the table or the bounds, and the files.
int accuracy_command(int argc, char **argv)
{
    Options o = parse(argc, argv);
    if (o.help) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (o.markdown)
        return print_markdown(o.markdown);
    // The output files are opened first, so that a bad path fails at once.
    std::FILE *csv_file = o.csv ? std::fopen(o.csv, "w") : nullptr;
    std::FILE *svg_file = o.svg ? std::fopen(o.svg, "w") : nullptr;
    if ((o.csv && !csv_file) || (o.svg && !svg_file)) {
        std::fprintf(stderr, "velmar: accuracy: cannot write %s\n",
                     (o.csv && !csv_file) ? o.csv : o.svg);
        if (csv_file)
            std::fclose(csv_file);
        if (svg_file)
            std::fclose(svg_file);
        return 1;
    }

    bool progress = isatty(STDERR_FILENO);
    std::vector<Result> results = measure_all(o.samples, o.seed, progress);
    Map map;
    if (o.svg)
        map = error_map(progress);
    if (progress)
        std::fprintf(stderr, "\r\033[K");

    if (o.bounds) {
        std::vector<Bound> bounds;
        for (const Result &r : results)
            bounds.push_back(bound_of(r));
        std::fputs(bounds_csv(bounds).c_str(), stdout);
        return 0;
    }
    print_table(results, o.samples, o.seed);
    int status = 0;
    if (o.csv) {
        if (write_csv(csv_file, results)) {
            std::printf("\ntable written to %s\n", o.csv);
        } else {
            std::fprintf(stderr, "velmar: accuracy: cannot write %s\n", o.csv);
            status = 1;
        }
    }
    if (o.svg) {
        if (write_svg(svg_file, map)) {
            std::printf("%serror map written to %s\n", o.csv ? "" : "\n", o.svg);
        } else {
            std::fprintf(stderr, "velmar: accuracy: cannot write %s\n", o.svg);
            status = 1;
        }
    }
    return status;
}

}  // namespace velmar_accuracy
