#pragma once

#include "base/UniqueHandle.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

// One start of a program through the shell with the given verb, without the
// shell's own error boxes. Returns whether the shell started it; process gets
// the new process when the shell gives one. Both programs' ShellRun build on
// it: they differ only in the verbs they try and in waiting.
inline bool ShellStart(const std::string& program, const std::string& parameters, HWND owner, const char* verb,
                       UniqueHandle& process)
{
    SHELLEXECUTEINFOA info = {};
    // The record's own size: a fixed figure would only fit one word size.
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = verb;
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&info))
        return false;
    process.reset(info.hProcess);
    return true;
}
