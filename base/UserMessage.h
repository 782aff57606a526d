#pragma once

#include <string>

// Shows a message box on the desktop of the session at the physical console,
// titled with the program title, " - " and the caption. Every caller passes
// wait = false and ignores the response.
unsigned long SendUserMessage(const std::string& caption, const std::string& text, bool wait);
