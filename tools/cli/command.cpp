/*
 * Holds the steps subcommands share: answering --help and running one action over a list of files
 * while collecting a single exit status.
 */
#include "cli/command.hpp"

#include "cli/args.hpp"
#include "io/tool_error.hpp"

#include "io/output.hpp"

#include <cstdio>
#include <vector>

namespace calvorn::tool {

bool PrintedHelp(const Command &command, const Args &args) {
    if (!args.help()) return false;
    PrintText(command.usage);
    return true;
}

int ForEachFile(const Command &command, const Args &args, const std::function<void(const std::string &)> &each) {
    std::vector<std::string> files = args.operands();
    if (files.empty()) files.push_back("-");
    int status = 0;
    for (const std::string &file : files) {
        try {
            // A failed write would spoil the remaining files as well, so OutputError ends the
            // loop, whereas a ToolError costs just this file.
            each(file);
        } catch (const OutputError &) {
            throw;
        } catch (const ToolError &error) {
            std::fprintf(stderr, "calvorn %s: %s\n", command.name, error.what());
            status = 1;
        }
    }
    return status;
}

}  // namespace calvorn::tool
