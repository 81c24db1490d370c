// libFuzzer's start-up hook for the RSA targets: both keys are generated
// before the first input, so no input pays for key generation.
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    calvorn::fuzz::Key(false);
    calvorn::fuzz::Key(true);
    return 0;
}
