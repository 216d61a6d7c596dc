// SPDX-License-Identifier: MIT
// A double's bit pattern and its two printed forms, for the evaluator, the
// tests and the fuzzer.
#ifndef VELMAR_DOUBLE_BITS_H
#define VELMAR_DOUBLE_BITS_H

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace velmar_bits {

inline std::uint64_t bits(double v)
{
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

inline double from_bits(std::uint64_t u)
{
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// The same bit pattern, or both NaN (whatever their sign and payload).
inline bool same(double a, double b)
{
    return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b));
}

// The shortest decimal that reads back to v.
inline std::string decimal(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The bit pattern as 0x and 16 upper-case hex digits.
inline std::string hex(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%016llX", static_cast<unsigned long long>(bits(v)));
    return buf;
}

}  // namespace velmar_bits

#endif  // VELMAR_DOUBLE_BITS_H
