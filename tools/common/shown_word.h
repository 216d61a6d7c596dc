// SPDX-License-Identifier: MIT
// A word of the command line as it can be shown in a one-line message.
#ifndef VELMAR_SHOWN_WORD_H
#define VELMAR_SHOWN_WORD_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmar_cli {

// The word as it can be shown on one line: printable ASCII kept, anything
// else as \xHH, long words cut.
inline std::string shown(std::string_view w)
{
    constexpr std::size_t max_shown = 40;
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (i == max_shown) {
            out += "...";
            break;
        }
        unsigned char ch = static_cast<unsigned char>(w[i]);
        if (ch >= 0x20 && ch < 0x7f && ch != '\\') {
            out += static_cast<char>(ch);
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", ch);
            out += buf;
        }
    }
    return out;
}

}  // namespace velmar_cli

#endif /* VELMAR_SHOWN_WORD_H */
