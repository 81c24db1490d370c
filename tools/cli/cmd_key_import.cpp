// calvorn key import: a PEM or DER private key from another tool into a record.
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "io/input.hpp"
#include "io/tool_error.hpp"
#include "keys/key_import.hpp"
#include "keys/key_report.hpp"
#include "keys/record_file.hpp"

#include <cstdio>
#include <string>

namespace calvorn::tool {
namespace {

// Imports the key into memory, has the library judge it and writes it last. The three steps share
// one KeyRecord, filled by ImportPrivateKey.
int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"in", true}, {"out", true}, {"password-file", true}, {"force", false}});
    if (PrintedHelp(kKeyImport, args)) return 0;
    args.NoOperands();
    const std::string in = args.Require("in");
    // Key and password can't both come from standard input, as whichever was read first would use
    // it up.
    args.OneStandardInput({"in", "password-file"});
    const std::string out = args.Get("out");

    KeyRecord key;
    // Without --password-file the path handed over is empty; an encrypted key's password is then
    // asked for on the terminal.
    ImportPrivateKey(in, PasswordSource{args.Get("password-file")}, key);
    // The check runs on the finished record and before the write, so a refused key leaves no
    // output behind and an existing file is untouched even with --force.
    if (!AskLibrary(key).accepted()) {
        throw ToolError(DisplayName(in) + ": the library refuses this " + std::to_string(key.modulusBits) +
                        "-bit key (it takes " CALVORN_KEY_SIZE_RULE "); nothing written");
    }
    // `out` may be empty or "-" here, both meaning standard output; the message below maps the
    // same two cases to that name.
    WriteRecordFile(out, key, args.Has("force"));
    // Standard error keeps this line out of the record when the record itself goes to standard
    // output.
    std::fprintf(stderr, "wrote a %zu-bit key record (keyUnits %d, e = %u) to %s\n", key.modulusBits,
                 static_cast<int>(key.keyUnits), static_cast<unsigned>(key.record.e),
                 out.empty() || out == "-" ? "standard output" : out.c_str());
    return 0;
}

}  // namespace

// The size rule is a string macro pasted into this text and into the refusal message above, so
// both state the same rule.
const Command kKeyImport = {"key", "import", "convert a PEM or DER RSA private key into a key record",
                            "Usage: calvorn key import --in KEY.pem|KEY.der [--out KEY.rec] [--force]\n"
                            "                          [--password-file FILE]\n"
                            "\n"
                            "Reads an RSA private key in PKCS#1 or PKCS#8 form, PEM or DER, and writes it as a\n"
                            "1264-byte key record, mode 0600. The library takes\n"
                            "  " CALVORN_KEY_SIZE_RULE
                            ",\n"
                            "and keyUnits follows from the modulus; other sizes are refused. d is recomputed\n"
                            "as e^-1 mod (p-1)(q-1), so keys whose d was reduced modulo lcm(p-1, q-1) work too. An "
                            "existing KEY.rec is kept unless --force is\n"
                            "given; without --out (or with '--out -') the record goes to standard output,\n"
                            "never to a terminal.\n"
                            "\n"
                            "An encrypted key's password is read from the first line of --password-file, or\n"
                            "asked for on the terminal with echo off. It is never taken from the command line.\n",
                            Run};

}  // namespace calvorn::tool
