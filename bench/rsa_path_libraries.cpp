#include "rsa_path_libraries.hpp"

#include "harness.hpp"

#include <dlfcn.h>

#include <cstdlib>

namespace calvorn::bench {
namespace {

// The caps with a copy of the library (CALVORN_BENCH_RSA_PATHS).
const char *const kPathNames[] = {CALVORN_BENCH_RSA_PATHS};

template <typename Function>
Function Resolve(void *library, const char *name) {
    void *symbol = dlsym(library, name);
    Require(symbol != nullptr, std::string("dlsym ") + name);
    return reinterpret_cast<Function>(symbol);
}

PathLibrary Load(const char *name) {
    const std::string file = std::string(CALVORN_BENCH_LIBRARY_DIR) + "/libcalvorn-rsa-" + name + ".so";
    void *library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    Require(library != nullptr, "dlopen " + file);
    PathLibrary path{name, Resolve<decltype(&RSA_Encryption)>(library, "RSA_Encryption"),
                     Resolve<decltype(&RSA_Decryption)>(library, "RSA_Decryption"),
                     Resolve<decltype(&RSA_Sign)>(library, "RSA_Sign"),
                     Resolve<decltype(&RSA_Verfiy)>(library, "RSA_Verfiy")};
    // The copy chooses its path on its first working key: a refused call
    // (an empty record) makes the choice under this cap.
    const char *before = std::getenv("CALVORN_RSA_PATH");
    const std::string saved = before != nullptr ? before : "";
    setenv("CALVORN_RSA_PATH", name, 1);
    RSA_KeyRecord empty{};
    uint8_t block[128] = {};
    Require(path.verify(empty, KEY_PUBLIC, block, 0, block, 1, PADDING_PKCS1_V15, SIG_HASH_RAW) == -1,
            "an empty record is refused");
    if (before != nullptr) {
        setenv("CALVORN_RSA_PATH", saved.c_str(), 1);
    } else {
        unsetenv("CALVORN_RSA_PATH");
    }
    return path;  // never unloaded: the rows run until the process ends
}

}  // namespace

const std::vector<PathLibrary> &RsaPathLibraries() {
    static const std::vector<PathLibrary> libraries = [] {
        std::vector<PathLibrary> loaded;
        for (const char *name : kPathNames) loaded.push_back(Load(name));
        return loaded;
    }();
    return libraries;
}

}  // namespace calvorn::bench
