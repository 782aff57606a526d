#pragma once

#include "http/HttpRequests.h"
#include "service/core/Schedule.h"
#include "service/core/UpdateRunMemory.h"

#include <string>

// Keeps the wait a busy server asks for (429 or 503 with a Retry-After that
// can be read), for the schedule to honour after the run; any other answer
// asks none.
void NoteServerWait(const HttpError& error, const std::string& game, UnixTime now, UpdateRunMemory& memory);
