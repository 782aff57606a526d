// Writes one event through the service's event source, as the service does:
//   eventprobe error|warning|information ID [STRING...]
// Wine stores no event; it shows an error's strings on stderr (its eventlog
// debug channel), which is what the scenario reads.
#include "service/win/WinEventSource.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: eventprobe error|warning|information ID [STRING...]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const ServiceEvents::Type type = kind == "error"     ? ServiceEvents::Type::Error
                                     : kind == "warning" ? ServiceEvents::Type::Warning
                                                         : ServiceEvents::Type::Information;
    WinEventSource source;
    source.Write(type, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)),
                 std::vector<std::string>(argv + 3, argv + argc));
    return 0;
}
