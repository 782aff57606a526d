/*
 * Finds patch files in Updates, moves each to Applied and writes the version from its name into
 * the .cfg file. ApplyAll takes the sorted list from PatchFiles and hands each name to Apply,
 * which calls SetClientVersion after the move. TargetVersion serves both as the filter for names
 * and as the source of the version. Nothing is rolled back on failure: files already moved stay in
 * Applied.
 */
#include "tests/launcher/Patcher.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

const char kPartialSuffix[] = ".download";

// A search handle must be closed with FindClose, not CloseHandle.
struct FindCloser {
    void operator()(HANDLE search) const { FindClose(search); }
};
using UniqueFind = std::unique_ptr<void, FindCloser>;

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// For "game_12_x_client.zip" the head is "game_12_x", its underscores are at 4 and 7, and the
// result is "12". Without a second underscore the field runs to the end of the head.
std::string Patcher::TargetVersion(const std::string& fileName)
{
    const auto client = fileName.find("_client");
    if (client == std::string::npos)
        return {};
    const std::string head = fileName.substr(0, client);
    const auto first = head.find('_');
    if (first == std::string::npos)
        return {};
    const auto second = head.find('_', first + 1);
    return head.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Stops at the first file that fails. An empty list counts as success.
bool Patcher::ApplyAll() const
{
    const std::vector<std::string> files = PatchFiles();
    if (files.empty())
        log_.Line("No patch files found in Updates");
    for (const std::string& file : files) {
        if (!Apply(file))
            return false;
    }
    return true;
}

std::vector<std::string> Patcher::PatchFiles() const
{
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE first = FindFirstFileA((gameDir_ + "\\Updates\\*").c_str(), &found);
    // Checked before the handle gets an owner, since unique_ptr skips its deleter only for null. A
    // missing folder thus looks like one without patches.
    if (first == INVALID_HANDLE_VALUE)
        return files;
    UniqueFind search(first);
    do {
        const std::string name = found.cFileName;
        const bool isFile = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        if (isFile && !EndsWith(name, kPartialSuffix) && !TargetVersion(name).empty())
            files.push_back(name);
    } while (FindNextFileA(search.get(), &found));
    // The search promises no order of its own; sorting makes the last name decide the final
    // version.
    std::sort(files.begin(), files.end());
    return files;
}

bool Patcher::Apply(const std::string& fileName) const
{
    const std::string version = TargetVersion(fileName);
    log_.Line("Applying " + fileName);
    const std::string appliedDir = gameDir_ + "\\Applied";
    // The result is not needed: the folder may already exist, and if it is missing the move below
    // fails and is logged.
    CreateDirectoryA(appliedDir.c_str(), nullptr);
    const std::string from = gameDir_ + "\\Updates\\" + fileName;
    const std::string to = appliedDir + "\\" + fileName;
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        log_.Line("Could not move " + fileName + " to Applied, error " + std::to_string(GetLastError()));
        return false;
    }
    if (!raiseVersion_) {
        log_.Line("Client version left as it was");
        return true;
    }
    if (!SetClientVersion(version)) {
        log_.Line("Could not write client_ver to " + cfgFile_);
        return false;
    }
    log_.Line("Client version is now " + version);
    return true;
}

bool Patcher::SetClientVersion(const std::string& version) const
{
    // The inner scope closes the file before it is opened again for writing. A file that cannot be
    // read leaves text empty, so the tags are not found and nothing is written.
    std::string text;
    {
        std::ifstream in(cfgFile_, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
    }
    const std::string open = "<client_ver>";
    const auto begin = text.find(open);
    const auto end = text.find("</client_ver>");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return false;
    // In "<client_ver>12</client_ver>" begin is 0, the tag has 12 characters and end is 14, so 2
    // characters are replaced.
    text.replace(begin + open.size(), end - begin - open.size(), version);
    std::ofstream out(cfgFile_, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here lets a failed write show in the result.
    return static_cast<bool>(out.flush());
}
