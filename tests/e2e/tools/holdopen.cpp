// Holds a file open as a reader or a running program holds it, without
// sharing deletion: nobody can move, rename, replace or delete it meanwhile,
// while others may still read and append. Prints "held" once the file is
// open; lets go after SECONDS, or without them when its standard input ends.
//   holdopen PATH [SECONDS]
#include "base/UniqueHandle.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: holdopen PATH [SECONDS]\n");
        return 2;
    }
    const UniqueHandle file(CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        std::printf("error=%lu\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    if (argc == 3) {
        Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)) * 1000);
        return 0;
    }
    char rest[256];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &read, nullptr) && read > 0) {
    }
    return 0;
}
