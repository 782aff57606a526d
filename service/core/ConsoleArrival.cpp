/*
 * Compares the event with two numbers; a remote connect gives false.
 */
#include "service/core/ConsoleArrival.h"

bool BringsAPlayerToTheConsole(unsigned long sessionEvent)
{
    return sessionEvent == SessionEvent::kSessionLogon || sessionEvent == SessionEvent::kConsoleConnect;
}
