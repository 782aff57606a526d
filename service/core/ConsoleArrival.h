#pragma once

// The system's session change events, by the numbers WTSSessionNotification
// gives them (checked against its headers where they are at hand).
namespace SessionEvent {
inline constexpr unsigned long kConsoleConnect = 1;
inline constexpr unsigned long kConsoleDisconnect = 2;
inline constexpr unsigned long kRemoteConnect = 3;
inline constexpr unsigned long kRemoteDisconnect = 4;
inline constexpr unsigned long kSessionLogon = 5;
inline constexpr unsigned long kSessionLogoff = 6;
inline constexpr unsigned long kSessionLock = 7;
inline constexpr unsigned long kSessionUnlock = 8;
}

// Whether a session change may bring a player to the console, whose rights a
// patch that waits for one is applied with: a logon, or a session connected
// to the console. Every game is then checked at once, as Check now does.
bool BringsAPlayerToTheConsole(unsigned long sessionEvent);
