// Feeds arbitrary bytes to the XML library: parse, write, parse the output
// again, search, and copies and assignments between the nodes of the trees.
// Any crash, leak, hang, undefined behaviour or a copy or assignment that
// does not write like its source is a finding; XmlException is an expected
// outcome.
#include "tests/xml/XmlExercise.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const XmlExercise exercise(std::string(reinterpret_cast<const char*>(data), size));
    if (!exercise.problem().empty()) {
        std::fprintf(stderr, "%s\n", exercise.problem().c_str());
        std::abort();
    }
    return 0;
}
