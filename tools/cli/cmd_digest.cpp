// calvorn digest: SHA-1 or SHA-256 of files through the library's digest
// exports, printed as sha1sum / sha256sum print them.
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/sum_line.hpp"
#include "cli/tool_error.hpp"
#include "io/files.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace calvorn::tool {
namespace {

int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"sha1", false}, {"sha256", false}});
    if (PrintedHelp(kDigest, args)) return 0;
    const bool sha1 = args.Has("sha1");
    if (sha1 == args.Has("sha256")) throw UsageError("give one of --sha1 and --sha256");

    std::vector<std::string> files = args.operands();
    if (files.empty()) files.push_back("-");
    // Each export hashes one buffer in one call; its length type bounds the file.
    const std::uint64_t limit = sha1 ? INT32_MAX : UINT32_MAX;
    const std::string reason = sha1 ? "HASH_1_Encrypt takes a signed 32-bit length"
                                    : "HASH_256_Encrypt takes an unsigned 32-bit length";

    int status = 0;
    for (const std::string &file : files) {
        try {
            Bytes data = ReadWholeFile(file, limit, reason);
            std::uint8_t digest[32];
            if (sha1) {
                HASH_1_Encrypt(data.data(), static_cast<std::int32_t>(data.size()), digest);
            } else {
                HASH_256_Encrypt(data.data(), static_cast<std::uint32_t>(data.size()), digest);
            }
            PrintSumLine(Hex(digest, sha1 ? 20 : 32), file);
        } catch (const ToolError &error) {
            // Like sha256sum: report the file and go on with the others.
            std::fflush(stdout);
            std::fprintf(stderr, "calvorn digest: %s\n", error.what());
            status = 1;
        }
    }
    return status;
}

}  // namespace

const Command kDigest = {
    nullptr, "digest", "SHA-1 or SHA-256 of files, in sha256sum format",
    "Usage: calvorn digest --sha1|--sha256 [FILE...]\n"
    "\n"
    "Prints '<hex digest>  <file>' per file ('-' or no file: standard input), which\n"
    "sha1sum -c and sha256sum -c read. Each file is hashed in one call, so SHA-1 takes\n"
    "files up to 2^31 - 1 bytes and SHA-256 up to 2^32 - 1 bytes.\n",
    Run};

}  // namespace calvorn::tool
