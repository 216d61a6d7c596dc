// SPDX-License-Identifier: MIT
// The error map of the tan/cot denominator: relative errors against MPFR
// over Re z in [0, pi], Im z in [-1, 1], and in log-polar coordinates
// around the poles 0, pi/2 and pi, drawn as a self-contained SVG.
#ifndef VELMAR_ACCURACY_MAP_H
#define VELMAR_ACCURACY_MAP_H

#include <cstdio>
#include <vector>

namespace velmar_accuracy {

// The three ways of computing the denominator that the map compares.
enum Method { SERIES, DIRECT, IDENTITY, METHODS };

struct Map {
    // log10 of the relative error, row-major, top row first; one grid per
    // method, for the plane and for each pole.
    std::vector<double> plane[METHODS];
    std::vector<double> pole[3][METHODS];
    double plane_max[METHODS] = {0, 0, 0};
    double pole_max[3][METHODS] = {};
};

// Every cell measured (progress on stderr when asked for).
Map error_map(bool progress);

// The picture into f, which it closes; false when writing failed.
bool write_svg(std::FILE *f, const Map &m);

}  // namespace velmar_accuracy

#endif  // VELMAR_ACCURACY_MAP_H
