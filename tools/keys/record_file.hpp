// Key record files: exactly the 1264 bytes of an RSA_KeyRecord, created 0600.
#pragma once

#include "keys/key_record.hpp"

#include <string>

namespace calvorn::tool {

void ReadRecordFile(const std::string &path, KeyRecord &key);
// An existing regular file is kept unless `force`.
void WriteRecordFile(const std::string &path, const KeyRecord &key, bool force);

}  // namespace calvorn::tool
