// calvorn: a command-line host of the library. Finds the subcommand, runs
// it, and turns failures into a message on standard error and an exit
// status (1: failure, 2: usage error).
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "io/exit_cleanup.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#ifndef CALVORN_TOOL_VERSION
// Must be a string literal, since Main joins it to the text around it at compile time.
#define CALVORN_TOOL_VERSION "unknown"
#endif

namespace calvorn::tool {
namespace {

// Find, IsGroup and Overview all walk this table, so a command missing here cannot be run. Its
// order is the order of the listing.
const Command *const kCommands[] = {
    &kKeyGenerate, &kKeyImport,  &kKeyExport,  &kKeyShow,    &kDigest,  &kCrc16,
    &kAesEncrypt,  &kAesDecrypt, &kRsaEncrypt, &kRsaDecrypt, &kRsaSign, &kRsaVerify,
};

std::string FullName(const Command &command) {
    return command.group ? std::string(command.group) + " " + command.name : std::string(command.name);
}

// A null group lists every command. With a group such as "rsa", commands of other groups and those
// without a group are left out.
std::string Overview(const char *group) {
    std::string text =
        "Usage: calvorn COMMAND [OPTIONS]\n"
        "Cryptographic services of the calvorn library from the command line.\n\n"
        "Commands:\n";
    for (const Command *command : kCommands) {
        if (group && (!command->group || std::strcmp(group, command->group) != 0)) continue;
        std::string name = FullName(*command);
        // Pads short names to 16 columns: "rsa sign" has 8 characters and gets 8 spaces. The max
        // keeps a longer name from being cut.
        name.resize(std::max<std::size_t>(name.size(), 16), ' ');
        text += "  " + name + " " + command->summary + "\n";
    }
    return text +
           "\n'calvorn help COMMAND' or 'calvorn COMMAND --help' describes a command;\n"
           "'calvorn --version' prints the version. Exit status: 0 success, "
           "1 failure, 2 usage error.\n";
}

// The overview on standard output when asked for, on standard error after a usage error.
int PrintOverview(const char *group, bool asked) {
    // Status 0 goes with text the user asked for, 2 with text shown because the command line was
    // unusable.
    if (asked) {
        PrintText(Overview(group));
        return 0;
    }
    std::fputs(Overview(group).c_str(), stderr);
    return 2;
}

bool IsGroup(const char *word) {
    for (const Command *command : kCommands) {
        if (command->group && std::strcmp(word, command->group) == 0) return true;
    }
    return false;
}

bool IsHelpWord(const char *word) {
    return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0;
}

// The command named by words[0] (and words[1] for a group), or nullptr.
const Command *Find(const char *first, const char *second) {
    // A grouped command needs both words, so a null second word never matches one. An ungrouped
    // command ignores the second word, which may be its own argument.
    for (const Command *command : kCommands) {
        const bool match = command->group ? second && std::strcmp(first, command->group) == 0 &&
                                                std::strcmp(second, command->name) == 0
                                          : std::strcmp(first, command->name) == 0;
        if (match) return command;
    }
    return nullptr;
}

int UnknownCommand(const char *first, const char *second) {
    std::fprintf(stderr, "calvorn: unknown command '%s%s%s'\nTry 'calvorn --help'.\n", first, second ? " " : "",
                 second ? second : "");
    return 2;
}

// calvorn help [COMMAND [SUBCOMMAND]]
int Help(int argc, char **argv) {
    if (argc < 3) return PrintOverview(nullptr, true);
    const char *second = argc > 3 ? argv[3] : nullptr;
    if (const Command *command = Find(argv[2], second)) {
        // Words beyond the full name are refused: 'calvorn help digest x' has argc 4, above the 3
        // an ungrouped command allows.
        if (argc > (command->group ? 4 : 3)) return UnknownCommand(argv[2], second);
        PrintText(command->usage);
        return 0;
    }
    // A group name alone lists that group. With a wrong second word the error names both words,
    // but for an unknown first word it names only that one.
    if (IsGroup(argv[2]) && !second) return PrintOverview(argv[2], true);
    return UnknownCommand(argv[2], IsGroup(argv[2]) ? second : nullptr);
}

int Main(int argc, char **argv) {
    if (argc < 2) return PrintOverview(nullptr, false);
    const char *first = argv[1];
    if (IsHelpWord(first)) return PrintOverview(nullptr, true);
    if (std::strcmp(first, "help") == 0) return Help(argc, argv);
    if (std::strcmp(first, "--version") == 0) {
        PrintText("calvorn " CALVORN_TOOL_VERSION "\n");
        return 0;
    }

    const bool grouped = IsGroup(first);
    // The second word is part of the name only after a group. For 'calvorn digest FILE' it stays
    // null, and FILE is left to the command.
    const char *second = grouped && argc > 2 ? argv[2] : nullptr;
    if (const Command *command = Find(first, second)) {
        const std::string name = "calvorn " + FullName(*command);
        try {
            // The command's own arguments start after its name: index 3 for 'calvorn rsa sign', 2
            // for 'calvorn digest'.
            return command->run(argc, argv, grouped ? 3 : 2);
        } catch (const UsageError &error) {
            // UsageError must be caught ahead of the general handler to get status 2 and the hint
            // about --help.
            std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.c_str(), error.what(), name.c_str());
            return 2;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
            return 1;
        }
    }
    // 'calvorn rsa' alone is a usage error with status 2, while 'calvorn rsa --help' prints the
    // same list on standard output with status 0.
    if (grouped && (!second || IsHelpWord(second))) return PrintOverview(first, second != nullptr);
    return UnknownCommand(first, second);
}

}  // namespace

}  // namespace calvorn::tool

int main(int argc, char **argv) {
    calvorn::tool::HoldStandardDescriptors();
    calvorn::tool::InstallExitCleanup();
    // Stays 1 if Main throws, so a failure outside a command's run also ends in failure.
    int status = 1;
    try {
        status = calvorn::tool::Main(argc, argv);
    } catch (const std::exception &error) {  // a failed write of help or usage text
        std::fprintf(stderr, "calvorn: %s\n", error.what());
    }
    // Output is finished before the status is settled: a command that returned 0 still exits 1 if
    // its output could not be completed.
    return calvorn::tool::FinishStandardOutput() ? status : 1;
}
