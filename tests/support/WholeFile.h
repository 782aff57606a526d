#pragma once

#include <string>

// Whole files in and out, for setting up what the code under test reads and
// checking what it wrote. A file that cannot be read reads as empty.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
void RemoveFile(const std::string& path);
