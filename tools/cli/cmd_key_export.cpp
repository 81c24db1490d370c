// calvorn key export: a record back to PEM, private or public.
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"
#include "keys/key_export.hpp"
#include "keys/record_file.hpp"

#include <cstdio>
#include <string>

namespace calvorn::tool {
namespace {

// Loads the record, converts it to PEM in memory and writes the result. Since the output comes
// last, a record that can't be read or converted fails before a file is written.
int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"in", true}, {"out", true}, {"public", false}, {"force", false}});
    if (PrintedHelp(kKeyExport, args)) return 0;
    args.NoOperands();
    const std::string in = args.Require("in");
    // An absent --out gives an empty string, which is passed on to WriteWholeFile like "-" and
    // means standard output.
    const std::string out = args.Get("out");
    const bool publicOnly = args.Has("public");

    KeyRecord key;
    ReadRecordFile(in, key);
    const ExportedPem exported = ExportPem(key, publicOnly ? ExportKind::kPublic : ExportKind::kPrivate);
    // The kind of output decides how the file is handled: a private key goes through KeyFile,
    // which receives the --force choice, while a public key uses the plain text mode. With
    // --public, --force is accepted but has no effect.
    WriteWholeFile(out, exported.pem, publicOnly ? kPublicText : KeyFile(false, args.Has("force")));
    // The note goes to standard error so that it can't mix with a PEM on standard output. It
    // doesn't change the exit status, which stays 0 because the export itself succeeded.
    if (exported.crtRecomputed) {
        std::fprintf(stderr,
                     "calvorn key export: note: the record's dP, dQ or qInv disagree with its p, q and d; "
                     "the PEM carries the values computed from p, q and d (the library refuses the "
                     "record itself: see 'calvorn key show')\n");
    }
    return 0;
}

}  // namespace

const Command kKeyExport = {"key", "export", "write a key record as a PEM key (private, or --public)",
                            "Usage: calvorn key export --in KEY.rec [--out KEY.pem] [--public] [--force]\n"
                            "\n"
                            "Writes the record's key as PEM: the PKCS#1 private key (a new file is mode 0600,\n"
                            "an existing one is kept unless --force is given), or with --public the\n"
                            "SubjectPublicKeyInfo public key. Without --out (or with '--out -') the PEM goes\n"
                            "to standard output; a private key never to a terminal. The key is checked for\n"
                            "consistency first. The private PEM's dP, dQ and qInv are computed from p, q and\n"
                            "d; when the record's own values differ, a note on standard error says so.\n",
                            Run};

}  // namespace calvorn::tool
