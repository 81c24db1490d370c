/*
 * Formats digests as lowercase hex and builds checksum lines from them.
 */
#include "cli/sum_line.hpp"

namespace calvorn::tool {

std::string Hex(const std::uint8_t *data, std::size_t len) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * len);
    for (std::size_t i = 0; i < len; ++i) {
        // The high half of the byte comes first, so 0x3a becomes "3a".
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 0x0f]);
    }
    return text;
}

std::string SumLine(const std::string &hex, const std::string &name) {
    std::string escaped;
    bool needsEscape = false;
    for (char c : name) {
        if (c == '\\') {
            escaped += "\\\\";
            needsEscape = true;
        } else if (c == '\n') {
            escaped += "\\n";
            needsEscape = true;
        } else {
            escaped.push_back(c);
        }
    }
    // The leading backslash marks an escaped name. A lone backslash as the name is written
    // doubled, and a name without special characters passes unchanged.
    return (needsEscape ? "\\" : "") + hex + "  " + escaped + "\n";
}

}  // namespace calvorn::tool
