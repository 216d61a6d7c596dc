// SPDX-License-Identifier: MIT
// velmar-proofs: the proven bound of every row of the accuracy table.
//   velmar-proofs               id, bound and where it comes from, a row a line
//   velmar-proofs --table FILE  FILE (from velmar accuracy --bounds) with the
//                               proven column filled in, on stdout
//   velmar-proofs --check FILE  the bounds recomputed against FILE's proven
//                               column, and every searched maximum below its
//                               bound; exit status 1 otherwise
// The rows are proven on up to six threads, each row alone on one.

#include "accuracy.h"
#include "proofs.h"

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using velmar_accuracy::Bound;
using velmar_accuracy::Row;

constexpr unsigned MAX_THREADS = 6;

std::vector<velmar_proofs::Proof> prove_all()
{
    const std::vector<Row> &rows = velmar_accuracy::rows();
    std::vector<velmar_proofs::Proof> out(rows.size());
    unsigned n = std::max(1u, std::min(MAX_THREADS, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&, t] {
            for (std::size_t k = t; k < rows.size(); k += n)
                out[k] = velmar_proofs::prove(rows[k]);
            mpfr_free_cache();  // MPFR's constants of this thread
        });
    for (std::thread &t : pool)
        t.join();
    return out;
}

bool read_table(const char *path, std::vector<Bound> &bounds)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !velmar_accuracy::parse_bounds_csv(text.str(), bounds, error)) {
        std::fprintf(stderr, "velmar-proofs: cannot read %s%s%s\n", path, error.empty() ? "" : ": ",
                     error.c_str());
        return false;
    }
    if (bounds.size() != velmar_accuracy::rows().size()) {
        std::fprintf(stderr, "velmar-proofs: %s has %zu rows, the table %zu\n", path, bounds.size(),
                     velmar_accuracy::rows().size());
        return false;
    }
    return true;
}

int usage()
{
    std::fputs("usage: velmar-proofs [--table FILE | --check FILE]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 1) {
        std::vector<velmar_proofs::Proof> p = prove_all();
        const std::vector<Row> &rows = velmar_accuracy::rows();
        for (std::size_t k = 0; k < rows.size(); ++k)
            std::printf("%s,%s,%s\n", rows[k].id.c_str(),
                        velmar_accuracy::bound_text(p[k].ulps).c_str(), p[k].how.c_str());
        return 0;
    }
    if (argc != 3 || (std::strcmp(argv[1], "--table") != 0 && std::strcmp(argv[1], "--check") != 0))
        return usage();
    std::vector<Bound> bounds;
    if (!read_table(argv[2], bounds))
        return 1;
    std::vector<velmar_proofs::Proof> p = prove_all();
    if (std::strcmp(argv[1], "--table") == 0) {
        for (std::size_t k = 0; k < bounds.size(); ++k)
            bounds[k].proven = p[k].ulps;
        std::fputs(velmar_accuracy::bounds_csv(bounds).c_str(), stdout);
        return 0;
    }
    int status = 0;
    const std::vector<Row> &rows = velmar_accuracy::rows();
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        const Bound &b = bounds[k];
        std::string want = velmar_accuracy::bound_text(p[k].ulps);
        std::string have = velmar_accuracy::bound_text(b.proven);
        if (want != have) {
            std::printf("%s: proven %s, the table has %s\n", rows[k].id.c_str(), want.c_str(),
                        have.c_str());
            status = 1;
        }
        if (std::isfinite(p[k].ulps) && !(b.searched <= p[k].ulps)) {
            std::printf("%s: searched maximum %s above the proven %s\n", rows[k].id.c_str(),
                        velmar_accuracy::bound_text(b.searched).c_str(), want.c_str());
            status = 1;
        }
    }
    std::printf("%zu rows: %s\n", bounds.size(), status ? "differences above" : "the proven bounds hold");
    return status;
}
