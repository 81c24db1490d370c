// Loads the shared library the way a host does and looks up every export.
#include "calvorn.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// One symbol name per line, blank lines skipped. A file that cannot be opened gives an empty list,
// which the caller must reject or its loop would check nothing.
std::vector<std::string> ExpectedExports() {
    std::ifstream in(CALVORN_EXPORTS_FILE);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.push_back(line);
    }
    return names;
}

class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW binds undefined functions here, so an unresolved one fails the load instead of
        // a later call.
        handle_ = dlopen(CALVORN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    void TearDown() override {
        // TearDown also runs after the assertion in SetUp has failed, when the handle is still
        // null.
        if (handle_ != nullptr) {
            EXPECT_EQ(dlclose(handle_), 0);
        }
    }
    void *handle_ = nullptr;
};

TEST_F(LoadedLibrary, EveryExportResolvesByName) {
    const auto names = ExpectedExports();
    ASSERT_FALSE(names.empty());
    for (const auto &name : names) {
        EXPECT_NE(dlsym(handle_, name.c_str()), nullptr) << name;
    }
}

TEST_F(LoadedLibrary, AllZeroRecordFailsThroughTheLoadedExport) {
    using Encrypt = decltype(&RSA_Encryption);
    auto encrypt = reinterpret_cast<Encrypt>(dlsym(handle_, "RSA_Encryption"));
    ASSERT_NE(encrypt, nullptr);
    RSA_KeyRecord record{};
    const uint8_t message[4] = {1, 2, 3, 4};
    uint8_t output[128] = {};
    // A marker value: the failing call must leave the length as it was.
    int32_t outputLen = 12345;
    EXPECT_EQ(encrypt(record, KEY_PUBLIC, message, 4, output, &outputLen, 1, PADDING_PKCS1_V15), -1);
    EXPECT_EQ(outputLen, 12345);
}

TEST(LoadUnload, RepeatedLoadingHasNoEffect) {
    for (int i = 0; i < 3; ++i) {
        void *handle = dlopen(CALVORN_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        EXPECT_EQ(dlclose(handle), 0);
    }
}

}  // namespace
