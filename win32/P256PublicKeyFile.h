#pragma once

#include "base/P256PublicKey.h"

#include <string>
#include <vector>

// Reads a publisher's public keys, one or two, from its PEM file (full
// path), opened with the link checks of its folder and read up to the size
// a key file may have. Throws PlatformError with the reason when the file is
// missing, cannot be read, is too large or holds anything but one or two
// P-256 public keys.
std::vector<P256PublicKey> ReadP256PublicKeyFile(const std::string& fileName);
