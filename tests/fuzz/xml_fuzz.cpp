// Feeds arbitrary bytes to the XML library: parse, write, parse the output
// again, copy, assign and search. Any crash, leak, hang or undefined
// behaviour is a finding; XmlException is an expected outcome.
#include "XmlElement.h"
#include "XmlException.h"
#include "XmlQueryException.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string written(const XmlElement& element)
{
    std::ostringstream out;
    out << element;
    return out.str();
}

void parseForgiving(XmlElement& document, const std::string& text)
{
    try {
        document.parse(text);
    } catch (const XmlException&) {
        // A failed parse keeps what it built so far; that tree goes on.
    }
}

void queryForgiving(XmlElement& element, const std::string& text)
{
    try {
        element.query(text);
    } catch (const XmlException&) {
    }
}

// A copy writes exactly like its source; anything else is a broken copy.
void expectSameOutput(const std::string& expected, const XmlElement& element)
{
    if (written(element) != expected)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    XmlElement document;
    parseForgiving(document, text);
    const std::string output = written(document);

    XmlElement reread;
    parseForgiving(reread, output);
    written(reread);

    XmlElement copy(document);
    expectSameOutput(output, copy);
    XmlElement assigned;
    assigned.addChild("old", "");
    assigned = document;
    expectSameOutput(output, assigned);

    try {
        copy.find(document);
    } catch (const XmlQueryException&) {
    }
    // The head of the input as a pattern text or a plain child name.
    queryForgiving(copy, text.substr(0, 64));

    // Assignment from a descendant, then walks up from the deepest node.
    if (copy.childCount() > 0) {
        XmlElement* node = copy.childAt(copy.childCount() - 1);
        while (node->childCount() > 0)
            node = node->childAt(node->childCount() - 1);
        try {
            node->getParent(-1);
        } catch (const XmlException&) {
        }
        copy = *copy.childAt(0);
    }
    written(copy);
    return 0;
}
