/*
 * Gives a test its own directory under the system's temporary folder and removes it with
 * everything inside on destruction.
 */
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device seed;
    for (;;) {
        const fs::path candidate = fs::temp_directory_path() / ("velmor-test-" + std::to_string(seed()));
        // create_directory returns false for a directory that already exists, so a taken name
        // leads to another draw; other errors throw.
        if (fs::create_directory(candidate)) {
            path_ = candidate.string();
            return;
        }
    }
}

TempDir::~TempDir()
{
    // With an error code remove_all does not throw on a file it cannot delete, which would end the
    // program from a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const
{
    return (fs::path(path_) / name).string();
}

std::string TempDir::listing() const
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting lets tests compare the text.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}
