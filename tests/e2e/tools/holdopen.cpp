// Holds a file open as a running program holds its own file: readers may
// share it, nobody may write, replace or delete it. Prints "held" once the
// file is open and lets go when its standard input ends.
//   holdopen PATH
#include "win32/UniqueHandle.h"

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: holdopen PATH\n");
        return 2;
    }
    const UniqueHandle file(CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        std::printf("error=%lu\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char rest[256];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &read, nullptr) && read > 0) {
    }
    return 0;
}
