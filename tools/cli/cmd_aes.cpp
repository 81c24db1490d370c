// calvorn aes encrypt|decrypt: AES-ECB on whole blocks through the library,
// streamed in pieces, so any file size runs in the same small memory. ECB
// blocks are independent and the AES exports keep no state, so each piece
// is shared out to a few threads.
#include "calvorn.h"
#include "cli/args.hpp"
#include "cli/command.hpp"
#include "io/input.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace calvorn::tool {
namespace {

constexpr std::size_t kAesBlock = 16;
// Read and written at once; a whole number of blocks.
constexpr std::size_t kPiece = std::size_t{8} << 20;
// Upper limit for the slices of one piece, and so for the threads working at once, the calling one
// included.
constexpr unsigned kMaxThreads = 8;

// hardware_concurrency() may return 0 when the count is unknown; the lower bound of 1 keeps the
// division in CryptPiece valid.
unsigned ThreadCount() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

// Runs the export over `len` bytes in place, in one slice per thread.
bool CryptPiece(bool encrypt, std::uint8_t *data, std::size_t len, const Bytes &key, unsigned threads) {
    const std::size_t blocks = len / kAesBlock;
    // Rounded up to whole blocks, so there are at most `threads` slices and no block is split
    // between two. With 10 blocks and 8 threads, (10 + 7) / 8 = 2 blocks, or 32 bytes, go to a
    // slice and five slices cover the piece. `len` must be a multiple of 16, which RunAes checks
    // before the call: a length of 1 to 15 would give a step of 0 here.
    const std::size_t perThread = (blocks + threads - 1) / threads * kAesBlock;
    const auto keyLen = static_cast<std::int32_t>(key.size());
    std::atomic<bool> ok{true};
    // The slices don't overlap, so the threads share the buffer without locking. The last one may
    // be shorter than perThread, hence the min.
    auto slice = [&](std::size_t offset) {
        const auto sliceLen = static_cast<std::int32_t>(std::min(perThread, len - offset));
        std::uint8_t *at = data + offset;
        const std::int32_t status = encrypt ? AES_Encryption(at, sliceLen, at, key.data(), keyLen)
                                            : AES_Decryption(at, sliceLen, at, key.data(), keyLen);
        // Threads store nothing but false here, so the order in which they finish doesn't matter;
        // the atomic makes concurrent stores valid.
        if (status != 0) ok = false;
    };
    std::vector<std::thread> helpers;
    // Helpers start at the second slice because the calling thread works on the first one itself:
    // eight slices need seven helpers.
    std::size_t offset = perThread;
    for (; offset < len; offset += perThread) helpers.emplace_back(slice, offset);
    if (len > 0) slice(0);
    // Joining has to come before the return: the helpers use this function's locals by reference,
    // and the result is final only when they are done.
    for (std::thread &helper : helpers) helper.join();
    return ok;
}

std::string NotWholeBlocks(const std::string &name, std::uint64_t size) {
    return name + ": " + std::to_string(size) +
           " bytes is not a whole number of 16-byte blocks (ECB without padding: pad the input yourself)";
}

// Shared body of both directions. Arguments, key and, where the size is known, the input length
// are checked before the output is opened, so these mistakes are reported without touching it.
int RunAes(const Command &command, bool encrypt, int argc, char **argv, int first) {
    Args args(argc, argv, first, {{"key-file", true}, {"in", true}, {"out", true}});
    if (PrintedHelp(command, args)) return 0;
    args.NoOperands();
    args.OneStandardInput({"key-file", "in"});
    const std::string keyFile = args.Require("key-file");
    const std::string in = args.Require("in");

    const Bytes key = ReadWholeFile(keyFile, 32, "an AES key file holds 16, 24 or 32 raw bytes");
    // Lengths between the valid ones, such as 20 bytes, are refused here.
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
        throw ToolError(DisplayName(keyFile) + ": " + std::to_string(key.size()) +
                        " bytes is not an AES key (16, 24 or 32 raw bytes)");
    }
    InputStream input(in);
    // A pipe has no size to test in advance; its length is checked piece by piece in the loop
    // below.
    if (input.sized() && input.size() % kAesBlock != 0) throw ToolError(NotWholeBlocks(input.name(), input.size()));

    Output output(args.Get("out"), encrypt ? kPublicBinary : kSecretData);
    Bytes piece(kPiece);
    const unsigned threads = ThreadCount();
    std::uint64_t total = 0;
    for (;;) {
        // The loop relies on Read filling the whole buffer except at the end of the input; a short
        // count in mid-stream would be taken for the end, or for a broken block.
        const std::size_t got = input.Read(piece.data(), piece.size());
        total += got;
        // `total` includes the current piece, so an input of 8 MiB plus 10 bytes is reported as
        // 8388618 bytes.
        if (got % kAesBlock != 0) throw ToolError(NotWholeBlocks(input.name(), total));
        // Reached with 0 for an empty input, which gives an empty output, and after an input that
        // is an exact multiple of the piece size.
        if (got == 0) break;
        if (!CryptPiece(encrypt, piece.data(), got, key, threads))
            throw ToolError(std::string(encrypt ? "AES_Encryption" : "AES_Decryption") + " failed");
        output.Write(piece.data(), got);
        if (got < piece.size()) break;
    }
    // Reached only after the whole input was processed and written; an error on the way throws
    // past it and leaves the output uncommitted.
    output.Commit();
    return 0;
}

int RunEncrypt(int argc, char **argv, int first) {
    return RunAes(kAesEncrypt, true, argc, argv, first);
}
int RunDecrypt(int argc, char **argv, int first) {
    return RunAes(kAesDecrypt, false, argc, argv, first);
}

}  // namespace

const Command kAesEncrypt = {"aes", "encrypt", "AES-ECB encryption of whole 16-byte blocks",
                             "Usage: calvorn aes encrypt --key-file KEY --in IN [--out OUT]\n"
                             "\n"
                             "Encrypts IN with AES in ECB mode under KEY (16, 24 or 32 raw bytes: AES-128, -192,\n"
                             "-256). IN must be a whole number of 16-byte blocks: nothing is padded. Files of any\n"
                             "size are streamed in 8 MiB pieces. Without --out (or with '--out -') the\n"
                             "ciphertext goes to standard output, never to a terminal.\n",
                             RunEncrypt};

const Command kAesDecrypt = {"aes", "decrypt", "AES-ECB decryption of whole 16-byte blocks",
                             "Usage: calvorn aes decrypt --key-file KEY --in IN [--out OUT]\n"
                             "\n"
                             "Decrypts IN with AES in ECB mode under KEY (16, 24 or 32 raw bytes). IN must be a\n"
                             "whole number of 16-byte blocks; no padding is removed. Files of any size are\n"
                             "streamed in 8 MiB pieces. A new OUT is created mode 0600; without --out (or with\n"
                             "'--out -') the plaintext goes to standard output, never to a terminal.\n",
                             RunDecrypt};

}  // namespace calvorn::tool
