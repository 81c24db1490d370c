// calvorn key show: what a record holds and whether the library accepts it.
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "io/files.hpp"
#include "keys/key_report.hpp"
#include "keys/record_file.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace calvorn::tool {
namespace {

int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"in", true}});
    if (PrintedHelp(kKeyShow, args)) return 0;
    args.NoOperands();
    const std::string in = args.Require("in");

    KeyRecord key;
    ReadRecordFile(in, key);
    const LibraryVerdict verdict = AskLibrary(key);
    const std::vector<KeyFinding> findings = ExamineKey(key);
    std::printf("%s: RSA key record\n", DisplayName(in).c_str());
    std::printf("  modulus bits    %zu\n", key.modulusBits);
    std::printf("  keyUnits        %d (%d-byte blocks)\n", static_cast<int>(key.keyUnits),
                static_cast<int>(key.ModulusLen()));
    std::printf("  e               %u\n", static_cast<unsigned>(key.record.e));
    std::printf("  key checks      %s\n", verdict.accepted()      ? "pass (the library accepts this record)"
                                        : verdict.publicCalls ? "FAIL (private-key calls refuse this record)"
                                                              : "FAIL (every RSA call refuses this record)");
    for (const KeyFinding &finding : findings) {
        std::printf("    %-34s %s\n", finding.property.c_str(), finding.holds ? "yes" : "NO");
    }
    if (!verdict.accepted()) {
        std::string failing;
        for (const KeyFinding &finding : findings) {
            if (!finding.holds) failing += (failing.empty() ? "" : "; ") + finding.property;
        }
        std::fprintf(stderr, "calvorn key show: the library refuses %s: %s\n", DisplayName(in).c_str(),
                     failing.empty() ? "none of the properties above explains it" : ("fails " + failing).c_str());
    }
    const bool accepted = verdict.accepted();
    return accepted ? 0 : 1;
}

}  // namespace

const Command kKeyShow = {
    "key", "show", "describe a key record and run the library's key checks",
    "Usage: calvorn key show --in KEY.rec\n"
    "\n"
    "Prints the modulus size, keyUnits and e, whether the library's key checks pass\n"
    "and, property by property, what they rest on. No secret value is printed.\n"
    "Exit status 0 when the library accepts the record, 1 when it refuses it.\n",
    Run};

}  // namespace calvorn::tool
