#pragma once

#include "base/NonAdminWriters.h"

#include <string>

// Reads the owner and the access list out of a security descriptor in the
// system's text form ("O:BAG:SYD:PAI(A;OICI;FA;;;SY)..."), as the system
// writes it for a file or folder. What the text leaves out is read towards
// "more can change it": no access list, or one the system calls
// NO_ACCESS_CONTROL, is a null list; rights or accounts it names in a way
// not known here count as every right, or as an account of their own.
// Throws PlatformError on text that is not a descriptor.
SecurityFacts ReadSecurityDescriptorText(const std::string& text);
