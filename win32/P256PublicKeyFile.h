#pragma once

#include "base/P256PublicKey.h"

#include <string>

// Reads a publisher's public key from its PEM file (full path), opened with
// the link checks of its folder and read up to the size a key file may
// have. Throws PlatformError with the reason when the file is missing,
// cannot be read, is too large or holds no P-256 public key.
P256PublicKey ReadP256PublicKeyFile(const std::string& fileName);
