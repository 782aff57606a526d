#include "tests/service/win/WinTestSupport.h"

#include "base/ProgramDir.h"
#include "tests/win32/ProbeProcess.h"

#include <gtest/gtest.h>

#include <fstream>

std::vector<std::string> LogLines()
{
    std::ifstream log(RunFolder() + "\\Velmor.log", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

int main(int argc, char** argv)
{
    // Before the first log line: the log's path is fixed by its first use.
    ProgramDir = RunFolder();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
