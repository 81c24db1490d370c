// calvorn crc16: the library's CRC-16 (polynomial 0x8005, reflected) of files.
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "cli/sum_line.hpp"
#include "io/input.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"

#include <cstdint>
#include <string>

namespace calvorn::tool {
namespace {

// Returns the starting value for the CRC: one of two names, or hex digits with or without "0x".
std::uint16_t ParseInit(const std::string &text) {
    if (text == "arc") return 0x0000;
    if (text == "modbus") return 0xFFFF;
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        // stoul stops at the first character that isn't a hex digit and reports where in `used`:
        // "12zz" gives 2 of 4 characters and is refused below. A minus sign is accepted and wraps,
        // so "-1" becomes a huge value that the range test catches.
        value = std::stoul(text, &used, 16);
    } catch (const std::exception &) {
        used = 0;
    }
    // The empty text needs its own test: stoul throws, `used` becomes 0, and that equals its size.
    if (text.empty() || used != text.size() || value > 0xFFFF) {
        throw UsageError("--init must be arc, modbus or a 16-bit hex value such as 0xFFFF");
    }
    return static_cast<std::uint16_t>(value);
}

// The CRC has no final step, so a file goes through in pieces, each call
// continuing from the last result.
std::uint16_t CrcOfFile(const std::string &path, std::uint16_t init) {
    InputStream in(path);
    Bytes chunk(std::size_t{1} << 20);
    // An empty file leaves this value unchanged, so its result is the initial value.
    std::uint16_t crc = init;
    for (;;) {
        const std::size_t got = in.Read(chunk.data(), chunk.size());
        // `crc` is both the start value and the place for the result, which carries the state from
        // one chunk to the next. A chunk is at most 1 MiB, so the cast loses nothing.
        if (got > 0) CRC16(crc, chunk.data(), static_cast<std::uint32_t>(got), &crc);
        // A chunk that isn't full is taken as the end of the input.
        if (got < chunk.size()) break;
    }
    return crc;
}

int Run(int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"init", true}});
    if (PrintedHelp(kCrc16, args)) return 0;
    const std::uint16_t init = ParseInit(args.Get("init", "0x0000"));
    return ForEachFile(kCrc16, args, [&](const std::string &file) {
        const std::uint16_t crc = CrcOfFile(file, init);
        // High byte first, whatever the machine's byte order, so a CRC of 0x1234 prints with the
        // digits 1234.
        const std::uint8_t bigEndian[2] = {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)};
        PrintText(SumLine(Hex(bigEndian, sizeof bigEndian), file));
    });
}

}  // namespace

const Command kCrc16 = {nullptr, "crc16", "CRC-16 of files (ARC, MODBUS or any initial value)",
                        "Usage: calvorn crc16 [--init arc|modbus|0xHHHH] [FILE...]\n"
                        "\n"
                        "Prints '<4 hex digits>  <file>' per file ('-' or no file: standard input): the\n"
                        "reflected CRC-16 of polynomial 0x8005 with no final XOR. --init arc (0x0000, the\n"
                        "default) gives CRC-16/ARC, --init modbus (0xFFFF) CRC-16/MODBUS. Files of any\n"
                        "size are read in pieces.\n",
                        Run};

}  // namespace calvorn::tool
