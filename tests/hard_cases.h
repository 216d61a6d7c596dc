// SPDX-License-Identifier: MIT
// The hard cases of e^x, cosh x and sinh x the tests run: our own
// (tests/data/hard-cases/NAME.txt, where there is one) and the published
// ones, read from VELMAR_SHARED_HARD_CASES/NAME.txt and .../more/NAME.txt
// where that folder exists.  Each argument comes with its negation.
#ifndef VELMAR_TEST_HARD_CASES_H
#define VELMAR_TEST_HARD_CASES_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#if !defined(VELMAR_HARD_CASES) || !defined(VELMAR_SHARED_HARD_CASES)
#error "VELMAR_HARD_CASES and VELMAR_SHARED_HARD_CASES must name the folders of the hard-case tables"
#endif

// The arguments of one file, each with its negation; false if it cannot be read.
inline bool read_hard_case_file(const std::string &path, std::vector<double> &xs)
{
    std::ifstream in(path);
    if (!in.good())
        return false;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') {
            double x = std::strtod(line.c_str(), nullptr);
            xs.push_back(x);
            xs.push_back(-x);
        }
    return true;
}

// The hard cases of "exp", "cosh" or "sinh"; *published tells whether the
// published lists were found (a line on stderr says so where not).
inline std::vector<double> hard_cases(const char *name, bool *published = nullptr)
{
    std::vector<double> xs;
    read_hard_case_file(std::string(VELMAR_HARD_CASES) + "/" + name + ".txt", xs);
    const std::string shared = VELMAR_SHARED_HARD_CASES;
    bool found = read_hard_case_file(shared + "/" + name + ".txt", xs);
    found = read_hard_case_file(shared + "/more/" + name + ".txt", xs) && found;
    if (!found)
        std::fprintf(stderr, "note: the published hard cases of %s are missing (%s): not run\n", name,
                     shared.c_str());
    if (published)
        *published = found;
    return xs;
}

#endif  // VELMAR_TEST_HARD_CASES_H
