#pragma once

#include <string>
#include <vector>

// The lines of Velmor.log in RunFolder(), which is ProgramDir in these tests.
std::vector<std::string> LogLines();
