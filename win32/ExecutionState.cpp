#include "win32/ExecutionState.h"

#include <windows.h>

bool KeepSystemAwake(bool awake)
{
    return SetThreadExecutionState(ES_CONTINUOUS | (awake ? ES_SYSTEM_REQUIRED : 0)) != 0;
}
