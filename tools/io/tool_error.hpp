// The two ways a command fails: a usage error (exit 2, with a hint to
// --help) and any other failure (exit 1). Messages never carry secrets.
#pragma once

#include <stdexcept>
#include <string>

namespace calvorn::tool {

class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write that failed: fatal to the whole run, not just to one file.
class OutputError : public ToolError {
public:
    using ToolError::ToolError;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace calvorn::tool
