#pragma once

#include <string>

// A folder of its own under the system's temporary folder, removed with
// everything in it at the end. Paths come in the platform's own form, so the
// native tests and the tests under Wine share it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const;
    // The names in the folder, sorted, each followed by a blank.
    std::string listing() const;

private:
    std::string path_;
};
