/*
 * Asks Windows for the program's path; a result that fills the buffer counts as cut off.
 */
#include "base/ProgramDir.h"

#include <windows.h>

std::string ProgramPath()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}
