/*
 * Gives the cap as a borrowed string: a getenv result stays valid only while the environment is
 * left unchanged.
 */
#include "frame/processor_path.hpp"

#include <cstdlib>

namespace calvorn {

const char *PathCap(const char *variable, const char *built) noexcept {
#if defined(CALVORN_PATH_FROM_ENV)
    const char *fromEnvironment = std::getenv(variable);
    if (fromEnvironment != nullptr && fromEnvironment[0] != '\0') return fromEnvironment;
#else
    (void)variable;
#endif
    return built;
}

}  // namespace calvorn
