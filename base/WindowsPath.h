#pragma once

#include <string>

// A Windows path in the one spelling that two names of the same file share
// as far as the text tells: "/" read as "\", a leading "\\?\" or "\\.\"
// dropped ("\\?\UNC\" becomes "\\"), repeated separators joined, "." and
// ".." segments resolved without climbing above the root, trailing
// separators dropped and the letters A to Z lowered. What only the file
// system knows (short names, links, letters beyond A to Z) is not unified:
// such names stay different.
std::string ComparableWindowsPath(const std::string& path);

// Whether both paths name the same file by ComparableWindowsPath.
bool SameWindowsPath(const std::string& a, const std::string& b);
