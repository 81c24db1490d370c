// Lines in the format of sha256sum: "<hex>  <name>". A name holding a
// backslash or a newline is escaped and the line starts with a backslash,
// as sha256sum -c expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace calvorn::tool {

std::string Hex(const std::uint8_t *data, std::size_t len);
std::string SumLine(const std::string &hex, const std::string &name);

}  // namespace calvorn::tool
