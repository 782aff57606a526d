#pragma once

#include <string>

// The folder a ctest fixture prepared for a test program, as the variable the
// test's environment names it by gives it (under Wine, on drive Z:). Empty
// when the program runs without it, for the test to say how to run it.
std::string FixtureDir(const char* variable);
