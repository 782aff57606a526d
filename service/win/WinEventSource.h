#pragma once

#include "base/UniqueHandle.h"
#include "service/core/ServiceEvents.h"

#include <string>
#include <vector>

// The event source "Velmor" of the Application log, whose registry entry
// the setup program adds: its EventMessageFile is Velmor.exe, which carries
// the texts (service/win/VelmorEvents.mc). Registered on first use; an
// event that cannot be written is lost, as a log line is.
class WinEventSource : public ServiceEvents::Sink {
public:
    static const wchar_t* const kSourceName;

    WinEventSource() = default;
    void Write(ServiceEvents::Type type, unsigned id, const std::vector<std::string>& strings) override;

private:
    EventSource source_;
};
