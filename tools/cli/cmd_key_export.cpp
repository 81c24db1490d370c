// calvorn key export: a record back to PEM, private or public.
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/tool_error.hpp"
#include "io/files.hpp"
#include "keys/key_export.hpp"
#include "keys/record_file.hpp"

#include <string>

namespace calvorn::tool {
namespace {

int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"in", true}, {"out", true}, {"public", false}});
    if (PrintedHelp(kKeyExport, args)) return 0;
    args.NoOperands();
    const std::string in = args.Require("in");
    const std::string out = args.Require("out");
    const bool publicOnly = args.Has("public");
    if (!publicOnly && (out.empty() || out == "-")) {
        throw UsageError("a private key is written only to a file (mode 0600); name one with --out");
    }

    KeyRecord key;
    ReadRecordFile(in, key);
    Bytes pem = ExportPem(key, publicOnly ? ExportKind::kPublic : ExportKind::kPrivate);
    WriteWholeFile(out, pem, publicOnly ? OutputMode::kPublic : OutputMode::kSecret, false);
    return 0;
}

}  // namespace

const Command kKeyExport = {
    "key", "export", "write a key record as a PEM key (private, or --public)",
    "Usage: calvorn key export --in KEY.rec --out KEY.pem [--public]\n"
    "\n"
    "Writes the record's key as PEM: the PKCS#1 private key (mode 0600), or with\n"
    "--public the SubjectPublicKeyInfo public key ('--out -' prints it). The key is\n"
    "checked for consistency first.\n",
    Run};

}  // namespace calvorn::tool
