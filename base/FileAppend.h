#pragma once

#include <string>

// Appends text to a file, creating it when missing, as one write at the end of
// the file even when other threads or processes append at the same moment.
// Returns false when the file cannot be opened or written.
bool AppendToFile(const std::string& fileName, const std::string& text);

// The size of a file in bytes, or -1 when it cannot be read.
long long FileSize(const std::string& fileName);

// Copies a file over another, replacing it; for a file that cannot be moved
// while another program holds it open. Returns false when either file cannot
// be opened or the copy is not complete.
bool CopyFileOver(const std::string& source, const std::string& target);

// Empties an existing file. Returns false when it cannot be opened to write.
bool EmptyFile(const std::string& fileName);
