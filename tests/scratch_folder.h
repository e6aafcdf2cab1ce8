// A folder of one test's own under the temporary folder, removed with all it
// holds when the test ends, so that tests run side by side never share a file
// and none is left behind.
#ifndef TESTS_SCRATCH_FOLDER_H
#define TESTS_SCRATCH_FOLDER_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = ::testing::TempDir() + "dusk-test-XXXXXX";
        if (mkdtemp(pattern.data())) folder_ = pattern;
        else ADD_FAILURE() << "no scratch folder can be made in " << ::testing::TempDir();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::string &folder() const { return folder_; }
    // A file's place in it.
    std::string path(const std::string &name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
};

#endif
