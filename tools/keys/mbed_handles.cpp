/*
 * Seeds the random generator and turns Mbed TLS error codes into ToolError. Seeding hands the
 * generator a pointer to entropy_, which it uses again when it reseeds, so SystemRandom keeps both
 * together for its lifetime.
 */
#include "keys/mbed_handles.hpp"

#include "io/tool_error.hpp"

#include <mbedtls/error.h>

#include <cstring>
#include <string>

namespace calvorn::tool {

SystemRandom::SystemRandom() {
    static const char personal[] = "calvorn tool";
    CheckMbed(mbedtls_ctr_drbg_seed(drbg_.get(), mbedtls_entropy_func, entropy_.get(),
                                    reinterpret_cast<const unsigned char *>(personal), sizeof personal - 1),
              "cannot seed the random generator");
}

void CheckMbed(int code, const char *what) {
    if (code == 0) return;
    char text[160];
    mbedtls_strerror(code, text, sizeof text);
    throw ToolError(std::string(what) + " (" + text + ")");
}

}  // namespace calvorn::tool
