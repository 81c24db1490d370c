// calvorn key generate: a fresh RSA key straight into a record.
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"
#include "keys/key_generate.hpp"

#include <cstdio>
#include <string>

namespace calvorn::tool {
namespace {

// Checks the options, opens the output, then generates and writes the key. Both numbers are
// validated as text or as a long first, so the narrowing casts in the GenerateKey call keep their
// values.
int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"bits", true}, {"exponent", true}, {"out", true}, {"force", false}});
    if (PrintedHelp(kKeyGenerate, args)) return 0;
    args.NoOperands();
    const std::string out = args.Get("out");
    const std::string bits = args.Get("bits", "2048");
    // Compared as text, so a spelling such as "02048" is refused and the later stoul can't fail.
    if (bits != "1024" && bits != "2048") throw UsageError("--bits must be 1024 or 2048");

    const std::string exponentText = args.Get("exponent", "65537");
    std::size_t used = 0;
    // The start value of 0 matters for an empty --exponent: `used` and the text's size are then
    // both 0, and the lower limit of 3 refuses it.
    long exponent = 0;
    try {
        // Base 0 lets the prefix choose the base: "0x10001" is 65537, and "011" is octal for 9.
        exponent = std::stol(exponentText, &used, 0);
    } catch (const std::exception &) {
        used = 0;
    }
    // Mbed TLS takes the exponent as an int; the library needs it odd and >= 3.
    if (used != exponentText.size() || exponent < 3 || exponent % 2 == 0 || exponent > 0x7fffffffL) {
        throw UsageError("--exponent must be an odd number from 3 to 2147483647");
    }

    // Opened first: an existing record is refused before the key is made.
    Output output(out, KeyFile(true, args.Has("force")));
    KeyRecord key;
    GenerateKey(static_cast<unsigned>(std::stoul(bits)), static_cast<int>(exponent), key);
    output.Write(reinterpret_cast<const std::uint8_t *>(&key.record), kRecordSize);
    // Commit comes before the message below, so success is reported only once the record is
    // finished.
    output.Commit();
    std::fprintf(stderr, "wrote a %zu-bit key record (keyUnits %d, e = %u) to %s\n", key.modulusBits,
                 static_cast<int>(key.keyUnits), static_cast<unsigned>(key.record.e), output.name().c_str());
    return 0;
}

}  // namespace

const Command kKeyGenerate = {
    "key", "generate", "make a fresh RSA key as a key record",
    "Usage: calvorn key generate [--bits 1024|2048] [--exponent E] [--out KEY.rec] [--force]\n"
    "\n"
    "Generates an RSA key (default 2048 bits, e = 65537) from the operating system's\n"
    "entropy and writes it as a 1264-byte key record, mode 0600. The record's d is\n"
    "e^-1 mod (p-1)(q-1), as the library requires. An existing KEY.rec is kept unless\n"
    "--force is given. Without --out (or with '--out -') the record goes to standard\n"
    "output, never to a terminal.\n",
    Run};

}  // namespace calvorn::tool
