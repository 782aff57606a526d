#pragma once

#include <cstddef>
#include <string>

// Files replaced whole or not at all: the new content lies complete in a
// temporary file in the same folder, reaches the disk, and then takes the
// file's place in one step. Any failure leaves the previous file as it was.

// Flushes the complete file `temporary` to the disk and puts it in place of
// `fileName`, replacing it. A reader that holds `fileName` for a moment
// (another program reading it without letting it be replaced) is waited for,
// briefly. Returns false when either step fails; `temporary` then stays where
// it is.
bool MoveIntoPlace(const std::string& temporary, const std::string& fileName);

// Writes text to `temporary` and moves it into place of `fileName`. Returns
// false on any failure, having removed what it wrote.
bool ReplaceFileWith(const std::string& fileName, const std::string& temporary, const std::string& text);

// Reads a whole file of at most maxBytes into text, sharing it so that its
// writer may replace it meanwhile. False when it cannot be read or is larger.
bool ReadReplaceableFile(const std::string& fileName, std::size_t maxBytes, std::string& text);
