// calvorn: a command-line host of the library. Finds the subcommand, runs
// it, and turns failures into a message on standard error and an exit
// status (1: failure, 2: usage error).
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/tool_error.hpp"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#ifndef CALVORN_TOOL_VERSION
#define CALVORN_TOOL_VERSION "unknown"
#endif

namespace calvorn::tool {
namespace {

const Command *const kCommands[] = {
    &kKeyGenerate, &kKeyImport, &kKeyExport, &kKeyShow, &kDigest,     &kCrc16,
    &kAesEncrypt,  &kAesDecrypt, &kRsaEncrypt, &kRsaDecrypt, &kRsaSign, &kRsaVerify,
};

std::string FullName(const Command &command) {
    return command.group ? std::string(command.group) + " " + command.name : std::string(command.name);
}

void PrintOverview(std::FILE *out, const char *group) {
    std::fprintf(out,
                 "Usage: calvorn COMMAND [OPTIONS]\n"
                 "Cryptographic services of the calvorn library from the command line.\n\n"
                 "Commands:\n");
    for (const Command *command : kCommands) {
        if (group && (!command->group || std::strcmp(group, command->group) != 0)) continue;
        std::fprintf(out, "  %-16s %s\n", FullName(*command).c_str(), command->summary);
    }
    std::fprintf(out, "\n'calvorn COMMAND --help' describes a command. Exit status: 0 success, "
                      "1 failure, 2 usage error.\n");
}

bool IsGroup(const char *word) {
    for (const Command *command : kCommands) {
        if (command->group && std::strcmp(word, command->group) == 0) return true;
    }
    return false;
}

int Main(int argc, char **argv) {
    if (argc < 2) {
        PrintOverview(stderr, nullptr);
        return 2;
    }
    const char *first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "help") == 0) {
        PrintOverview(stdout, nullptr);
        return 0;
    }
    if (std::strcmp(first, "--version") == 0) {
        std::printf("calvorn %s\n", CALVORN_TOOL_VERSION);
        return 0;
    }

    const bool grouped = IsGroup(first);
    const char *second = argc > 2 ? argv[2] : nullptr;
    for (const Command *command : kCommands) {
        const bool match = grouped ? command->group && second && std::strcmp(first, command->group) == 0 &&
                                         std::strcmp(second, command->name) == 0
                                   : !command->group && std::strcmp(first, command->name) == 0;
        if (!match) continue;
        const std::string name = "calvorn " + FullName(*command);
        try {
            return command->run(argc, argv, grouped ? 3 : 2);
        } catch (const UsageError &error) {
            std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.c_str(), error.what(), name.c_str());
            return 2;
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
            return 1;
        }
    }

    if (grouped && (!second || std::strcmp(second, "--help") == 0)) {
        PrintOverview(second ? stdout : stderr, first);
        return second ? 0 : 2;
    }
    std::fprintf(stderr, "calvorn: unknown command '%s%s%s'\nTry 'calvorn --help'.\n", first,
                 grouped && second ? " " : "", grouped && second ? second : "");
    return 2;
}

}  // namespace

}  // namespace calvorn::tool

int main(int argc, char **argv) { return calvorn::tool::Main(argc, argv); }
