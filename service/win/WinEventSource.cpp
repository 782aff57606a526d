#include "service/win/WinEventSource.h"

#include "base/CodePageText.h"

const wchar_t* const WinEventSource::kSourceName = L"Velmor";

namespace {

WORD EventType(ServiceEvents::Type type)
{
    switch (type) {
    case ServiceEvents::Type::Information: return EVENTLOG_INFORMATION_TYPE;
    case ServiceEvents::Type::Warning: return EVENTLOG_WARNING_TYPE;
    case ServiceEvents::Type::Error: return EVENTLOG_ERROR_TYPE;
    }
    return EVENTLOG_INFORMATION_TYPE;
}

}  // namespace

void WinEventSource::Write(ServiceEvents::Type type, unsigned id, const std::vector<std::string>& strings)
{
    // Registered again after a failure: the setup program may add the
    // entry while the service runs.
    if (!source_)
        source_.reset(RegisterEventSourceW(nullptr, kSourceName));
    if (!source_)
        return;
    std::vector<std::u16string> wide;
    try {
        for (const std::string& text : strings)
            wide.push_back(WideText(text));
    } catch (...) {
        return;
    }
    std::vector<LPCWSTR> pointers;
    for (const std::u16string& text : wide)
        pointers.push_back(reinterpret_cast<LPCWSTR>(text.c_str()));
    ReportEventW(source_.get(), EventType(type), 0, id, nullptr, static_cast<WORD>(pointers.size()), 0,
                 pointers.empty() ? nullptr : pointers.data(), nullptr);
}
