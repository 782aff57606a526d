#pragma once

#include <string>

// Appends text to a file, creating it when missing, as one write at the end of
// the file even when other threads or processes append at the same moment.
// Returns false when the file cannot be opened or written.
bool AppendToFile(const std::string& fileName, const std::string& text);

// The size of a file in bytes, or -1 when it cannot be read.
long long FileSize(const std::string& fileName);
