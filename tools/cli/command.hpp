// One subcommand of the tool: its name, a one-line summary, its usage text
// and the function that runs it.
#pragma once

#include <functional>
#include <string>

namespace calvorn::tool {

struct Command {
    const char *group;    // "key", "rsa", "aes" or nullptr for a top-level command
    const char *name;     // "generate", "digest", ...
    const char *summary;  // one line for the overview
    const char *usage;    // the --help text
    // argv[first..argc) are the command's own arguments. Returns the exit status.
    int (*run)(int argc, char **argv, int first);
};

extern const Command kKeyGenerate, kKeyImport, kKeyExport, kKeyShow;
extern const Command kDigest, kCrc16;
extern const Command kAesEncrypt, kAesDecrypt;
extern const Command kRsaEncrypt, kRsaDecrypt, kRsaSign, kRsaVerify;

// Prints a command's usage when --help was given; true if it did.
class Args;
bool PrintedHelp(const Command &command, const Args &args);

// Runs `each` on every operand ('-' when there is none). A file that fails
// is reported as "calvorn NAME: ..." and the others still run, as sha256sum
// does. Returns the exit status: 1 if any file failed.
int ForEachFile(const Command &command, const Args &args, const std::function<void(const std::string &)> &each);

}  // namespace calvorn::tool
