#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

// The data folders a test program makes under the temporary folder are named "cupcake-<what>-<pid>"; once
// all its cases have run, they go, so that runs leave nothing behind.
namespace {

class TempFolders : public ::testing::Environment {
public:
    void TearDown() override {
        namespace fs = std::filesystem;
        const std::string suffix = "-" + std::to_string(::getpid());
        std::error_code ec;
        const fs::path temp = fs::temp_directory_path(ec);
        if (ec) return;
        for (auto it = fs::directory_iterator(temp, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind("cupcake-", 0) == 0 && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
    }
};

[[maybe_unused]] ::testing::Environment* const tempFolders = ::testing::AddGlobalTestEnvironment(new TempFolders);

}  // namespace
