/*
 * Loads and stores a key record as the raw bytes of its struct, with no header. Reading checks
 * only the size, not that the key is consistent.
 */
#include "keys/record_file.hpp"

#include "io/input.hpp"
#include "io/output.hpp"
#include "io/tool_error.hpp"

#include <cstring>

namespace calvorn::tool {

void ReadRecordFile(const std::string &path, KeyRecord &key) {
    Bytes data = ReadWholeFile(path, kRecordSize, "a key record is exactly 1264 bytes");
    if (data.size() != kRecordSize) {
        throw ToolError(DisplayName(path) + ": " + std::to_string(data.size()) +
                        " bytes is not a key record (a record is exactly 1264 bytes; "
                        "make one with 'calvorn key import' or 'calvorn key generate')");
    }
    std::memcpy(&key.record, data.data(), kRecordSize);
    // The file holds neither keyUnits nor modulusBits, so they are derived from n, and only after
    // the bytes are in place.
    DescribeRecord(key);
}

void WriteRecordFile(const std::string &path, const KeyRecord &key, bool force) {
    WriteWholeFile(path, reinterpret_cast<const std::uint8_t *>(&key.record), kRecordSize, KeyFile(true, force));
}

}  // namespace calvorn::tool
