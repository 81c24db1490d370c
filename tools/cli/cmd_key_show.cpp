// calvorn key show: what a record holds and whether the library accepts it.
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "io/input.hpp"
#include "io/output.hpp"
#include "keys/key_report.hpp"
#include "keys/record_file.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace calvorn::tool {
namespace {

// Prints a report on standard output and, for a refused record, a one-line reason on standard
// error. A refusal is a normal result here: it gives exit status 1 through the return value, not
// through an exception.
int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"in", true}});
    if (PrintedHelp(kKeyShow, args)) return 0;
    args.NoOperands();
    const std::string in = args.Require("in");

    KeyRecord key;
    ReadRecordFile(in, key);
    // The verdict comes from the library and decides the result; the findings from ExamineKey
    // serve to explain it and don't affect the exit status.
    const LibraryVerdict verdict = AskLibrary(key);
    const std::vector<KeyFinding> findings = ExamineKey(key);
    // The status text is chosen from the widest refusal to the narrowest: failing public calls are
    // named first, then failing private calls. The OAEP and PSS text is left for a record that
    // passes both but still isn't accepted.
    std::string report = DisplayName(in) + ": RSA key record\n" + "  modulus bits    " +
                         std::to_string(key.modulusBits) + "\n" + "  keyUnits        " + std::to_string(key.keyUnits) +
                         " (" + std::to_string(key.ModulusLen()) + "-byte blocks)\n" + "  e               " +
                         std::to_string(key.record.e) + "\n" + "  key checks      " +
                         (verdict.accepted()      ? "pass (the library accepts this record)"
                          : !verdict.publicCalls  ? "FAIL (every RSA call refuses this record)"
                          : !verdict.privateCalls ? "FAIL (private-key calls refuse this record)"
                                                  : "FAIL (OAEP and PSS calls refuse this key size)") +
                         "\n";
    for (const KeyFinding &finding : findings) {
        std::string property = finding.property;
        // Pads the name to 36 characters so the answers line up; a name of 20 gets 16 spaces. The
        // max keeps resize from cutting a longer name, which just pushes its answer to the right.
        property.resize(std::max<std::size_t>(property.size(), 36), ' ');
        report += "    " + property + " " + (finding.holds ? "yes" : "NO") + "\n";
    }
    PrintText(report);
    if (!verdict.accepted()) {
        std::string failing;
        for (const KeyFinding &finding : findings) {
            // The separator goes in front of each name but the first, so two failures read "a; b".
            if (!finding.holds) failing += (failing.empty() ? "" : "; ") + finding.property;
        }
        // `failing` is empty when the library refuses a record although the findings all hold; the
        // message then says so instead of ending in an empty list.
        std::fprintf(stderr, "calvorn key show: the library refuses %s: %s\n", DisplayName(in).c_str(),
                     failing.empty() ? "none of the properties above explains it" : ("fails " + failing).c_str());
    }
    const bool accepted = verdict.accepted();
    return accepted ? 0 : 1;
}

}  // namespace

const Command kKeyShow = {"key", "show", "describe a key record and run the library's key checks",
                          "Usage: calvorn key show --in KEY.rec\n"
                          "\n"
                          "Prints the modulus size, keyUnits and e, whether the library's key checks pass\n"
                          "and, property by property, what they rest on. No secret value is printed.\n"
                          "Exit status 0 when the library accepts the record, 1 when it refuses it.\n",
                          Run};

}  // namespace calvorn::tool
