// Named secrets cut into windows of a fixed size, and where any of those
// windows turns up in a piece of memory: the oracle of the residue tests.
#pragma once

#include "bytes.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace calvorn::test {

class SecretWindows {
public:
    explicit SecretWindows(std::size_t window) : window_(window) {}

    // Every window of the secret, at every offset. A window of zero octets
    // is left out: it cannot be told from cleared memory.
    void Add(const std::string &name, const uint8_t *data, std::size_t size) {
        for (std::size_t at = 0; at + window_ <= size; ++at) {
            std::string window(reinterpret_cast<const char *>(data + at), window_);
            if (window.find_first_not_of('\0') != std::string::npos) names_.emplace(std::move(window), name);
        }
    }
    void Add(const std::string &name, const Bytes &secret) { Add(name, secret.data(), secret.size()); }

    struct Hit {
        std::size_t offset;
        std::string name;
    };
    // Each offset of [data, data + size) where a window of a secret starts.
    std::vector<Hit> Find(const uint8_t *data, std::size_t size) const {
        std::vector<Hit> hits;
        for (std::size_t at = 0; at + window_ <= size; ++at) {
            const auto found = names_.find(std::string(reinterpret_cast<const char *>(data + at), window_));
            if (found != names_.end()) hits.push_back({at, found->second});
        }
        return hits;
    }

    std::size_t window() const { return window_; }
    bool empty() const { return names_.empty(); }

private:
    std::size_t window_;
    std::unordered_map<std::string, std::string> names_;
};

}  // namespace calvorn::test
