#pragma once

#include <string>

// A file of the keys and signatures that openssl wrote for the signature
// tests, in the folder their fixture names by VELMOR_SIGNED_STATE.
std::string SignedFile(const std::string& name);
