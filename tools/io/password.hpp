// Passwords for encrypted key files: from a file or typed at the terminal
// with echo off, never from the command line.
#pragma once

#include "io/bytes.hpp"

#include <string>

namespace calvorn::tool {

// The first line of `path`, without its line ending.
Bytes ReadPasswordFile(const std::string &path);

// Prompts on the controlling terminal and reads one line with echo off.
// Fails when there is no terminal (as in a script without --password-file).
Bytes ReadPasswordFromTerminal(const std::string &prompt);

}  // namespace calvorn::tool
