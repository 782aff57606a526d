#pragma once

#include <string>

// Whether path names a file or folder strictly inside folder. Both are
// absolute Windows paths as the system reports them for open files (UTF-16,
// with or without a "\\?\" or "\\?\UNC\" prefix); separators may repeat or
// trail and ASCII letters compare without regard to case. A path that is not
// absolute or holds a component that Windows would rewrite ("..", trailing
// dots or blanks, a stream after ':') is never inside: the answer errs
// towards refusal.
bool PathLiesInside(const std::u16string& path, const std::u16string& folder);
