// calvorn digest: SHA-1 or SHA-256 of files through the library's digest
// exports, printed as sha1sum / sha256sum print them.
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/message_digest.hpp"
#include "cli/sum_line.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"

#include <cstdint>
#include <string>

namespace calvorn::tool {
namespace {

// Settles the algorithm once, then lets ForEachFile call the lambda with the files to hash; what
// ForEachFile returns becomes the command's exit status.
int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"sha1", false}, {"sha256", false}});
    if (PrintedHelp(kDigest, args)) return 0;
    const bool sha1 = args.Has("sha1");
    // Comparing the two flags covers both mistakes in one test: they are equal when neither is
    // given and when both are.
    if (sha1 == args.Has("sha256")) throw UsageError("give one of --sha1 and --sha256");

    // From here on, either flag is reduced to the library's hash identifier; with sha256 implied
    // by the absence of sha1, this is correct only after the check above.
    const std::int32_t hashId = sha1 ? SIG_HASH_SHA1 : SIG_HASH_SHA256;
    return ForEachFile(kDigest, args, [&](const std::string &file) {
        // The digest is complete before its line is printed, so a file that can't be read throws
        // without leaving a partial line. SHA-1 gives 20 bytes and 40 hex digits, SHA-256 gives 32
        // bytes and 64.
        const Bytes digest = DigestOfFile(hashId, file);
        PrintText(SumLine(Hex(digest.data(), digest.size()), file));
    });
}

}  // namespace

const Command kDigest = {nullptr, "digest", "SHA-1 or SHA-256 of files, in sha256sum format",
                         "Usage: calvorn digest --sha1|--sha256 [FILE...]\n"
                         "\n"
                         "Prints '<hex digest>  <file>' per file ('-' or no file: standard input), which\n"
                         "sha1sum -c and sha256sum -c read. The library hashes in one call, so SHA-1 takes\n"
                         "up to 2^31 - 1 bytes and SHA-256 up to 2^32 - 1 bytes, from files and pipes alike.\n"
                         "A file of known size is mapped, not copied. Standard input and files that do not\n"
                         "report their size (under /proc) are read to their end: up to 8 MiB through the\n"
                         "library, a longer stream through Mbed TLS's incremental digest of the same\n"
                         "algorithm, in bounded memory.\n",
                         Run};

}  // namespace calvorn::tool
