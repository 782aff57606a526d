#pragma once

#include <string>

// Every version comparison of the patch pipeline works on normalized texts,
// compared as byte strings (std::string's own ordering on unsigned bytes).

// Pads the field before the first "." and the rest after it with leading
// zeros to at least 10 characters each: "0.9" -> "0000000000.0000000009".
std::string normalizeVersion(const std::string& text);

// What a feed item's title says about its patch: the part before the first
// "_client", split at "_", gives prefix, target and base. No base means a full
// patch (base "0.0").
struct PatchTitle {
    bool isPatch = false;  // false when the title has no "_client"
    std::string target;    // normalized
    std::string base;      // normalized
};

PatchTitle ParsePatchTitle(const std::string& title);

// Whether a launcher that reported a patch applied really reached the version
// the patch's file name leads to, or went beyond it (a launcher applies
// whatever lies in Updates, and may update itself further). installedVersion
// is client_ver as the launcher wrote it. A file name that names no target
// cannot be checked and counts as reached.
bool ReachedPatchTarget(const std::string& patchFileName, const std::string& installedVersion);

// What tells one patch from another: its base and target as the rules compare
// them, so that "0.10" and "0.010" name the same patch. A file name that is
// no patch's stands for itself.
std::string PatchVersionsKey(const std::string& patchFileName);
