#include "cli/command.hpp"

#include "cli/args.hpp"

#include <cstdio>

namespace calvorn::tool {

bool PrintedHelp(const Command &command, const Args &args) {
    if (!args.help()) return false;
    std::fputs(command.usage, stdout);
    return true;
}

}  // namespace calvorn::tool
